/*
 * Shows, asks for and closes notifications by running small pieces of JavaScript against the
 * page's Notification object. The objects shown are kept on Module, in a table keyed by a running
 * number, and that number is the handle show() returns and close() takes back.
 */
#include "platform/web/web_notifications.h"

#include <emscripten.h>

namespace engine::web {

namespace {

class PageNotifications : public NotificationPresenter {
 public:
  std::uint64_t show(const ScheduledNotification& n, const NotificationChannel&) override {
    // Handles count up from 1, so 0 is free to mean that nothing was shown. The counter does not
    // go back on close, so a later notification cannot take over an old handle.
    const int shown = EM_ASM_INT(
        {
          if (typeof Notification == "undefined" || Notification.permission != "granted") return 0;
          const handle = (Module.notificationsShown = (Module.notificationsShown || 0) + 1);
          (Module.notifications = Module.notifications || {})[handle] =
              new Notification(UTF8ToString($0), {body : UTF8ToString($1), icon : "icon-192.png"});
          return handle;
        },
        n.notification.title.c_str(), n.notification.text.c_str());
    return static_cast<std::uint64_t>(shown);
  }
  NotificationPermission permission() const override {
    // The numbers are private to this script and the switch below and must change together. The
    // browser's "default" state, not asked yet, falls through to 3.
    const int answer = EM_ASM_INT({
      if (typeof Notification == "undefined") return 0;
      if (Notification.permission == "granted") return 1;
      if (Notification.permission == "denied") return 2;
      return 3;
    });
    switch (answer) {
      case 0: return NotificationPermission::Unavailable;
      case 1: return NotificationPermission::Granted;
      case 2: return NotificationPermission::Denied;
      default: return NotificationPermission::Askable;
    }
  }
  // Called from a press's frame, within the touch's user activation, which browsers require.
  void requestPermission() override {
    EM_ASM({
      if (typeof Notification == "undefined" || Notification.permission != "default") return;
      try {
        const asked = Notification.requestPermission();
        // Some browsers return no promise here, hence the test of asked. A rejected promise would
        // bypass the surrounding try, which sees only what is thrown at once.
        if (asked && asked.catch) asked.catch(function(e) { console.warn("notifications: " + e); });
      } catch (e) {
        console.warn("notifications: " + e);
      }
    });
  }
  void close(std::uint64_t handle) override {
    // A handle of 0, or one already closed, finds no entry and does nothing.
    EM_ASM(
        {
          const n = Module.notifications && Module.notifications[$0];
          if (n) n.close();
          if (n) delete Module.notifications[$0];
        },
        static_cast<int>(handle));
  }
};

}  // namespace

std::unique_ptr<NotificationPresenter> makePageNotificationPresenter() { return std::make_unique<PageNotifications>(); }

}  // namespace engine::web
