#include "platform/web/web_notifications.h"

#include <emscripten.h>

namespace engine::web {

namespace {

class PageNotifications : public NotificationPresenter {
 public:
  std::uint64_t show(const ScheduledNotification& n, const NotificationChannel&) override {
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
  void close(std::uint64_t handle) override {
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
