/*
 * Prints the stored schedule as tab-separated lines, channels before reminders, without changing
 * the file. It decodes through decodeSchedule, so it applies the same limits as the game, while
 * errors go to a separate stream from the listing.
 */
#include "platform/services/notifications_command.h"

#include <ostream>

#include "platform/core/text.h"
#include "platform/files/files.h"

namespace engine {

int runNotificationsCommand(const std::filesystem::path& file, const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err, LocalTime now) {
  if (args.size() != 1 || args[0] != "list") {
    err << "usage: aerostat notifications list\n";
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  std::string why;
  switch (files::readRegularFile(file.string(), kMaxScheduleFileBytes, bytes, why)) {
    // A missing file counts as an empty schedule: no output and a successful exit.
    case files::ReadResult::Missing: return 0;  // nothing scheduled yet
    case files::ReadResult::Failed:
    case files::ReadResult::Unreadable: err << "aerostat: cannot read " << printable(file.string()) << ": " << why << "\n"; return 1;
    case files::ReadResult::Read: break;
  }
  int skipped = 0;
  const NotificationSchedule s = decodeSchedule({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &skipped);
  for (const NotificationChannel& c : s.channels)
    out << "channel\t" << printable(c.id) << "\t" << printable(c.name) << "\t" << printable(c.description) << "\t"
        << static_cast<int>(c.importance) << "\n";
  // Past reminders are listed too, since decoding drops none by time. One firing exactly at now is
  // already marked "(past)", the same boundary useStorage applies.
  for (const ScheduledNotification& n : s.scheduled) {
    const Notification& m = n.notification;
    out << "notification\t" << n.id << "\t" << formatLocalTime(m.fireTime) << (m.fireTime <= now ? " (past)" : "") << "\t"
        << printable(n.channelId) << "\t" << printable(m.title) << "\t" << printable(m.text) << "\t"
        << printable(m.smallIcon) << "\t" << printable(m.largeIcon) << "\n";
  }
  // Damaged lines are reported but leave the exit code at 0, because the readable records were
  // printed.
  if (skipped) err << "aerostat: " << skipped << " damaged lines of the schedule were left out\n";
  return 0;
}

}  // namespace engine
