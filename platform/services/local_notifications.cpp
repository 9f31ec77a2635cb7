/*
 * Keeps channels and timed reminders in one schedule, writes it to a text file as it changes, and
 * hands reminders that fall due to a presenter. The file is a header line followed by
 * tab-separated records with percent-escaped text, so encodeSchedule and decodeSchedule must agree
 * on field order. useStorage replaces the whole schedule in memory, so it belongs before channels
 * are registered and reminders sent. From then on advance moves due reminders out of the schedule
 * and keeps the presenter's handles, which cancelAllDisplayedNotifications closes.
 */
#include "platform/services/local_notifications.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/core/log.h"
#include "platform/files/files.h"

namespace engine {

namespace {

using namespace std::chrono;

constexpr std::string_view kHeader = "aerostat-notifications 1";
// Ids run from 1 up to this value and then wrap to 1; it lies below the largest 32-bit int, so id
// + 1 cannot overflow.
constexpr int kMaxId = 1'000'000'000;
// Years 1970 to 9999: nothing a real clock gives lies outside.
constexpr std::int64_t kLatestTime = 253402300799;

// Tab and newline delimit the file's fields and records, so they must not appear raw inside a
// field: a tab becomes %09, and "5%" is stored as "5%25". Bytes from 0x80 up pass unchanged, which
// keeps UTF-8 text intact.
std::string escapeField(std::string_view s) {
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

bool unescapeField(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    unsigned value = 0;
    // Both hex digits must be present: for "%4", i + 2 is 2 and the size is 2, so the field is
    // refused.
    if (i + 2 >= s.size()) return false;
    auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, value, 16);
    // from_chars may stop early without an error, as after the 4 in "%4g"; the pointer check
    // catches that.
    if (ec != std::errc() || p != s.data() + i + 3) return false;
    out += static_cast<char>(value);
    i += 2;
  }
  // The limit applies to the decoded bytes, so 512 percent signs still fit although they take 1536
  // bytes in the file.
  return out.size() <= kMaxNotificationField;
}

// The number must fill the whole field, so "12x" and an empty field fail. On failure v keeps its
// old value, which lets a bad "next" line leave nextId as it was.
template <typename T>
bool wholeNumber(std::string_view s, T& v, T min, T max) {
  // Into a temporary: a number out of range must not stay behind once the line is refused.
  T parsed{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || parsed < min || parsed > max) return false;
  v = parsed;
  return true;
}

// Empty pieces are kept, so an empty text field still counts towards a record's field total. The
// result has at least one element even for an empty line, which is why decodeSchedule can read
// f[0] unchecked.
std::vector<std::string_view> split(std::string_view line, char sep) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    std::size_t end = line.find(sep, start);
    out.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// Applies the same field and time limits as decodeSchedule, so that a reminder accepted now is not
// refused for them when the file is read back.
bool fieldsFit(const Notification& n, const std::string& channel) {
  for (const std::string* s : {&n.title, &n.text, &n.smallIcon, &n.largeIcon, &channel})
    if (s->size() > kMaxNotificationField) return false;
  const std::int64_t t = n.fireTime.time_since_epoch().count();
  return t >= 0 && t <= kLatestTime;
}

}  // namespace

LocalTime systemLocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm lt{};
  localtime_r(&now, &lt);
  const year_month_day day{year{lt.tm_year + 1900}, month{static_cast<unsigned>(lt.tm_mon + 1)},
                           std::chrono::day{static_cast<unsigned>(lt.tm_mday)}};
  return local_days{day} + hours{lt.tm_hour} + minutes{lt.tm_min} + seconds{lt.tm_sec};
}

std::string formatLocalTime(LocalTime t) {
  // floor rounds down even before 1970, so the time of day stays non-negative. A count of 90061
  // seconds is one day plus 3661 seconds: 1970-01-02 01:01:01.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> time{t - day};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<long>(time.hours().count()),
                static_cast<long>(time.minutes().count()), static_cast<long>(time.seconds().count()));
  return buf;
}

std::string encodeSchedule(const NotificationSchedule& schedule) {
  std::string out(kHeader);
  out += "\nnext\t" + std::to_string(schedule.nextId) + "\n";
  for (const NotificationChannel& c : schedule.channels)
    out += "channel\t" + escapeField(c.id) + "\t" + escapeField(c.name) + "\t" + escapeField(c.description) + "\t" +
           std::to_string(static_cast<int>(c.importance)) + "\n";
  for (const ScheduledNotification& s : schedule.scheduled) {
    const Notification& n = s.notification;
    out += "notification\t" + std::to_string(s.id) + "\t" + escapeField(s.channelId) + "\t" +
           std::to_string(n.fireTime.time_since_epoch().count()) + "\t" + escapeField(n.title) + "\t" +
           escapeField(n.text) + "\t" + escapeField(n.smallIcon) + "\t" + escapeField(n.largeIcon) + "\n";
  }
  return out;
}

NotificationSchedule decodeSchedule(std::string_view text, int* skipped) {
  NotificationSchedule out;
  int bad = 0;
  std::vector<std::string_view> lines = split(text.substr(0, kMaxScheduleFileBytes), '\n');
  // The encoder ends its last record with a newline, which split reports as one extra empty line;
  // without this it would count as damaged.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  // With a different header no record is interpreted: the result is an empty schedule and every
  // line counts as skipped.
  if (lines.empty() || lines[0] != kHeader) {
    if (skipped) *skipped = static_cast<int>(lines.size());
    return out;
  }
  int maxId = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // The limits sit in the branch conditions, so a record past them matches no branch, leaves ok
    // false and is counted like a damaged one.
    std::vector<std::string_view> f = split(lines[i], '\t');
    bool ok = false;
    if (f[0] == "next" && f.size() == 2) {
      ok = wholeNumber(f[1], out.nextId, 1, kMaxId);
    } else if (f[0] == "channel" && f.size() == 5 && out.channels.size() < kMaxNotificationChannels) {
      NotificationChannel c;
      int importance = 0;
      ok = unescapeField(f[1], c.id) && unescapeField(f[2], c.name) && unescapeField(f[3], c.description) &&
           wholeNumber(f[4], importance, 0, 4) && !c.id.empty();
      c.importance = static_cast<Importance>(importance);
      if (ok) {
        // For a repeated channel id the later line wins; for a repeated notification id the first
        // one stays and the later is refused.
        std::erase_if(out.channels, [&](const NotificationChannel& o) { return o.id == c.id; });
        out.channels.push_back(std::move(c));
      }
    } else if (f[0] == "notification" && f.size() == 8 && out.scheduled.size() < kMaxScheduledNotifications) {
      ScheduledNotification s;
      std::int64_t fire = 0;
      Notification& n = s.notification;
      ok = wholeNumber(f[1], s.id, 1, kMaxId) && unescapeField(f[2], s.channelId) && wholeNumber<std::int64_t>(f[3], fire, 0, kLatestTime) &&
           unescapeField(f[4], n.title) && unescapeField(f[5], n.text) && unescapeField(f[6], n.smallIcon) &&
           unescapeField(f[7], n.largeIcon) &&
           std::none_of(out.scheduled.begin(), out.scheduled.end(), [&](const ScheduledNotification& o) { return o.id == s.id; });
      n.fireTime = LocalTime{seconds{fire}};
      if (ok) {
        maxId = std::max(maxId, s.id);
        out.scheduled.push_back(std::move(s));
      }
    }
    if (!ok) ++bad;
  }
  // New ids must start past those in use: a stored next of 3 beside a reminder with id 7 becomes
  // 8. At the top id it restarts at 1, and sendNotification steps over ids still taken.
  if (out.nextId <= maxId) out.nextId = maxId < kMaxId ? maxId + 1 : 1;
  if (skipped) *skipped = bad;
  return out;
}

std::uint64_t RecordingNotificationPresenter::show(const ScheduledNotification& n, const NotificationChannel&) {
  shown.push_back(n);
  // The size after the push makes the first handle 1, so it cannot be mistaken for 0, which means
  // nothing was shown.
  return shown.size();
}

LocalNotifications::LocalNotifications() : presenter_(std::make_unique<RecordingNotificationPresenter>()) {}

LocalNotifications::~LocalNotifications() = default;

void LocalNotifications::setPresenter(std::unique_ptr<NotificationPresenter> presenter) {
  // Null selects the recorder, so advance and the cancel call can use presenter_ without a check.
  presenter_ = presenter ? std::move(presenter) : std::make_unique<RecordingNotificationPresenter>();
}

void LocalNotifications::useStorage(std::filesystem::path path) {
  path_ = std::move(path);
  schedule_ = {};
  if (path_.empty()) return;
  std::vector<std::uint8_t> bytes;
  std::string why;
  auto read = files::readRegularFile(path_.string(), kMaxScheduleFileBytes, bytes, why);
  if (read == files::ReadResult::Failed || read == files::ReadResult::Unreadable) log::warning("notifications: the stored schedule cannot be read: " + why);
  if (read != files::ReadResult::Read) return;
  int skipped = 0;
  schedule_ = decodeSchedule({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &skipped);
  if (skipped) log::warning("notifications: " + std::to_string(skipped) + " damaged lines of the stored schedule left out");
  const LocalTime now = clock();
  // This trims only the copy in memory; the file keeps the old reminders until the next save.
  std::erase_if(schedule_.scheduled, [now](const ScheduledNotification& s) { return s.notification.fireTime <= now; });
}

void LocalNotifications::save() {
  if (path_.empty()) return;
  const std::string text = encodeSchedule(schedule_);
  std::string why;
  // A failed write is only logged: the schedule in memory stays in force and the next change tries
  // again.
  if (!files::replaceFile(path_.string(), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, why))
    log::warning("notifications: the schedule could not be saved: " + why);
}

void LocalNotifications::record(std::string call) {
  // The most recent calls are what a test looks at; a long session keeps no more.
  if (calls.size() >= kMaxRecordedCalls) calls.erase(calls.begin());
  calls.push_back(std::move(call));
}

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
  // Recorded before the checks, so calls also lists registrations that are then ignored.
  record("registerChannel " + channel.id);
  if (channel.id.empty() || channel.id.size() > kMaxNotificationField || channel.name.size() > kMaxNotificationField ||
      channel.description.size() > kMaxNotificationField)
    return;
  auto& channels = schedule_.channels;
  auto same = std::find_if(channels.begin(), channels.end(), [&](const NotificationChannel& c) { return c.id == channel.id; });
  // Overwriting a known id needs no free slot, so an existing channel can be updated even when all
  // 16 are taken.
  if (same != channels.end()) *same = channel;
  else if (channels.size() < kMaxNotificationChannels) channels.push_back(channel);
  else return;
  save();
}

int LocalNotifications::sendNotification(const Notification& n, const std::string& channelId) {
  const bool known = std::any_of(schedule_.channels.begin(), schedule_.channels.end(),
                                 [&](const NotificationChannel& c) { return c.id == channelId; });
  // A refused send changes neither the schedule nor nextId. A fire time already past is accepted
  // and falls due on the next advance.
  if (!known || !fieldsFit(n, channelId) || schedule_.scheduled.size() >= kMaxScheduledNotifications) {
    record("send refused " + channelId);
    return -1;
  }
  auto inUse = [this](int id) {
    return std::any_of(schedule_.scheduled.begin(), schedule_.scheduled.end(), [id](const ScheduledNotification& s) { return s.id == id; });
  };
  // The search ends because fewer than 64 ids are in use here. If nextId is 5 and 5 is taken, 6 is
  // tried; nextId then becomes 7.
  int id = schedule_.nextId;
  while (inUse(id)) id = id < kMaxId ? id + 1 : 1;
  schedule_.nextId = id < kMaxId ? id + 1 : 1;
  schedule_.scheduled.push_back({id, channelId, n});
  record("send " + std::to_string(id) + " " + channelId + " " + formatLocalTime(n.fireTime));
  save();
  return id;
}

void LocalNotifications::cancelAllDisplayedNotifications() {
  record("cancelAllDisplayed");
  // The exchange empties displayed_ before the first close, so each handle is closed once.
  // Scheduled reminders are untouched.
  for (std::uint64_t h : std::exchange(displayed_, {})) presenter_->close(h);
}

void LocalNotifications::cancelAllScheduledNotifications() {
  record("cancelAllScheduled");
  if (schedule_.scheduled.empty()) return;
  schedule_.scheduled.clear();
  save();
}

void LocalNotifications::advance() {
  if (schedule_.scheduled.empty()) return;
  const LocalTime now = clock();
  std::vector<ScheduledNotification> due;
  std::erase_if(schedule_.scheduled, [&](ScheduledNotification& s) {
    if (s.notification.fireTime > now) return false;
    due.push_back(std::move(s));
    return true;
  });
  if (due.empty()) return;
  // Due reminders leave the stored schedule before the presenter is called, and frames with
  // nothing due never write the file.
  save();
  for (const ScheduledNotification& s : due) {
    auto channel = std::find_if(schedule_.channels.begin(), schedule_.channels.end(),
                                [&](const NotificationChannel& c) { return c.id == s.channelId; });
    // A reminder whose channel is missing or set to None is used up silently, as it has already
    // left the schedule.
    if (channel == schedule_.channels.end() || channel->importance == Importance::None) continue;
    if (std::uint64_t h = presenter_->show(s, *channel)) displayed_.push_back(h);
  }
}

NotificationPermission LocalNotifications::permission() const {
  return presenter_ ? presenter_->permission() : NotificationPermission::NotAsked;
}

void LocalNotifications::requestPermission() {
  if (presenter_) presenter_->requestPermission();
}

}  // namespace engine
