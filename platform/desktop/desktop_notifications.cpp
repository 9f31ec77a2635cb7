#include "platform/desktop/desktop_notifications.h"

#include <libnotify/notify.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/log.h"

namespace engine {

namespace {

struct Job {
  enum Kind { Show, Close } kind;
  std::uint64_t handle;
  std::string title, text, icon;
  int urgency;
};

// Shared by the presenter and its thread, so a thread stuck in a call to a hung daemon can be
// left behind at exit without touching freed memory.
struct Queue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  bool stop = false;
  bool busy = true;  // from the start: reaching the daemon may take a while too
};

// A session bus that is already there. Without one, GLib would fork this threaded process to
// start a bus of its own (dbus-launch), and a child forked beside busy threads can hang before
// it runs anything.
bool sessionBusThere() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void work(std::shared_ptr<Queue> q) {
  const bool bus = sessionBusThere();
  bool ready = bus && notify_init("Aerostat");
  if (!bus) log::warning("notifications: no desktop session bus; reminders are not shown");
  else if (!ready) log::warning("notifications: the desktop's notification service cannot be reached; reminders are not shown");
  std::map<std::uint64_t, NotifyNotification*> shown;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(q->mutex);
      q->busy = false;
      q->wake.wait(lock, [&] { return q->stop || !q->jobs.empty(); });
      if (q->stop) break;
      job = std::move(q->jobs.front());
      q->jobs.pop_front();
      q->busy = true;
    }
    if (!ready) continue;
    GError* error = nullptr;
    if (job.kind == Job::Show) {
      NotifyNotification* n = notify_notification_new(job.title.c_str(), job.text.c_str(), job.icon.empty() ? nullptr : job.icon.c_str());
      notify_notification_set_urgency(n, static_cast<NotifyUrgency>(job.urgency));
      notify_notification_set_hint_string(n, "desktop-entry", kDesktopEntryName);
      if (notify_notification_show(n, &error)) {
        shown[job.handle] = n;
      } else {
        log::warning(std::string("notifications: a reminder could not be shown: ") + (error ? error->message : "no reason given"));
        g_object_unref(n);
      }
    } else if (auto it = shown.find(job.handle); it != shown.end()) {
      notify_notification_close(it->second, &error);  // gone already is fine
      g_object_unref(it->second);
      shown.erase(it);
    }
    if (error) g_error_free(error);
  }
  for (auto& [handle, n] : shown) g_object_unref(n);
  if (ready) notify_uninit();
}

class DesktopNotificationPresenter : public NotificationPresenter {
 public:
  explicit DesktopNotificationPresenter(std::filesystem::path iconsDir)
      : iconsDir_(std::move(iconsDir)), queue_(std::make_shared<Queue>()), thread_(work, queue_) {}

  ~DesktopNotificationPresenter() override {
    bool busy;
    {
      std::lock_guard lock(queue_->mutex);
      queue_->stop = true;
      busy = queue_->busy;
    }
    queue_->wake.notify_all();
    // A call still waiting on the daemon is not waited for: the thread owns what it uses.
    if (busy) thread_.detach();
    else thread_.join();
  }

  std::uint64_t show(const ScheduledNotification& n, const NotificationChannel& channel) override {
    const std::uint64_t handle = ++last_;
    std::string icon;
    for (const std::string& name : {n.notification.largeIcon, n.notification.smallIcon}) {
      std::filesystem::path file = iconsDir_ / (name + ".svg");
      std::error_code ec;
      if (!name.empty() && name.find('/') == std::string::npos && std::filesystem::is_regular_file(file, ec)) {
        icon = file.string();
        break;
      }
    }
    const int urgency = channel.importance == Importance::High ? NOTIFY_URGENCY_CRITICAL
                        : channel.importance == Importance::Low ? NOTIFY_URGENCY_LOW
                                                                : NOTIFY_URGENCY_NORMAL;
    push({Job::Show, handle, n.notification.title, n.notification.text, icon, urgency});
    return handle;
  }

  void close(std::uint64_t handle) override { push({Job::Close, handle, {}, {}, {}, 0}); }

 private:
  void push(Job job) {
    {
      std::lock_guard lock(queue_->mutex);
      queue_->jobs.push_back(std::move(job));
    }
    queue_->wake.notify_one();
  }

  std::filesystem::path iconsDir_;
  std::uint64_t last_ = 0;
  std::shared_ptr<Queue> queue_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<NotificationPresenter> makeDesktopNotificationPresenter(std::filesystem::path iconsDir) {
  return std::make_unique<DesktopNotificationPresenter>(std::move(iconsDir));
}

}  // namespace engine
