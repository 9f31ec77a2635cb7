#pragma once
// Local notifications on the desktop, shaped like the phone SDKs: channels, notifications
// scheduled for a fire time on the device's local clock, and cancelling all that are shown
// or all that are scheduled. The schedule is kept in a file of the data folder, so it
// outlives the game; one that falls due while the game runs is shown through a presenter
// (the desktop's notification service in a window, a recorder in headless runs and tests).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The device's wall clock: a date and time of day with no zone.
using LocalTime = std::chrono::local_seconds;
LocalTime systemLocalNow();
/// "2024-05-01 10:00:00".
std::string formatLocalTime(LocalTime t);

/// The platform's levels: none 0, low 2, default 3, high 4.
enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  LocalTime fireTime{};
};

struct ScheduledNotification {
  int id = 0;
  std::string channelId;
  Notification notification;
};

/// What is kept between launches.
struct NotificationSchedule {
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
  int nextId = 1;
};

/// Limits on what a stored schedule may hold; anything past them is not read.
inline constexpr std::size_t kMaxNotificationChannels = 16;
inline constexpr std::size_t kMaxScheduledNotifications = 64;
inline constexpr std::size_t kMaxNotificationField = 512;  // bytes of one text field
inline constexpr std::size_t kMaxScheduleFileBytes = 64 * 1024;

std::string encodeSchedule(const NotificationSchedule& schedule);
/// Reads what it can: a line that is damaged, too long or past the limits is skipped and
/// counted in `skipped`; never throws.
NotificationSchedule decodeSchedule(std::string_view text, int* skipped = nullptr);

/// Whether reminders may show. A desktop shows them without asking; a browser asks the player
/// once, and only from a press of theirs.
enum class NotificationPermission {
  NotAsked,      // the platform asks no one (the desktop)
  Askable,       // the browser will ask the player when the game requests it
  Granted,
  Denied,        // the player or the browser said no; only the browser's settings undo it
  Unavailable,   // this browser has no notifications
};

/// Shows a notification on the desktop and takes it away again.
class NotificationPresenter {
 public:
  virtual ~NotificationPresenter() = default;
  virtual NotificationPermission permission() const { return NotificationPermission::NotAsked; }
  /// Asks the player where the platform asks; the answer comes later, through permission().
  virtual void requestPermission() {}
  /// Shows it; the handle closes it later (0: nothing was shown).
  virtual std::uint64_t show(const ScheduledNotification& n, const NotificationChannel& channel) = 0;
  virtual void close(std::uint64_t handle) = 0;
};

/// Remembers what it was asked to show and close (headless runs, tests).
class RecordingNotificationPresenter : public NotificationPresenter {
 public:
  std::vector<ScheduledNotification> shown;
  std::vector<std::uint64_t> closed;
  std::uint64_t show(const ScheduledNotification& n, const NotificationChannel& channel) override;
  void close(std::uint64_t handle) override { closed.push_back(handle); }
};

class LocalNotifications {
 public:
  LocalNotifications();
  ~LocalNotifications();

  /// The local clock; tests inject their own.
  std::function<LocalTime()> clock = systemLocalNow;
  void setPresenter(std::unique_ptr<NotificationPresenter> presenter);
  NotificationPresenter* presenter() { return presenter_.get(); }
  NotificationPermission permission() const;
  void requestPermission();

  /// Takes the schedule kept at `path` (empty: memory only). Reminders that fell due while
  /// the game was closed are dropped, not shown late: the player is back already.
  void useStorage(std::filesystem::path path);

  void registerChannel(const NotificationChannel& channel);
  /// Schedules `n` on a registered channel; returns its id, or -1 when the channel is unknown,
  /// the schedule is full or a field is too long.
  int sendNotification(const Notification& n, const std::string& channelId);
  void cancelAllDisplayedNotifications();
  void cancelAllScheduledNotifications();

  const NotificationSchedule& schedule() const { return schedule_; }
  /// How many are on the desktop now.
  std::size_t displayedCount() const { return displayed_.size(); }
  /// Every call the game made, in order ("cancelAllDisplayed", "registerChannel channel_id",
  /// "send 1 channel_id 2024-05-02 10:00:00", ...), for tests and headless runs.
  std::vector<std::string> calls;
  static constexpr std::size_t kMaxRecordedCalls = 256;

  /// Shows what has fallen due; the runtime calls it every frame.
  void advance();

 private:
  void save();
  void record(std::string call);

  std::filesystem::path path_;
  NotificationSchedule schedule_;
  std::unique_ptr<NotificationPresenter> presenter_;
  std::vector<std::uint64_t> displayed_;
};

}  // namespace engine
