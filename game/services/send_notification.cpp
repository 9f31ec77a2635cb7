#include "game/services/send_notification.h"

#include "platform/core/world.h"

namespace game {

engine::NotificationChannel csSendNotification::channel() {
  return {kChannelId, "Notification Channel", "Reminder notifications", engine::Importance::Default};
}

engine::Notification csSendNotification::reminder(bool second, engine::LocalTime now) {
  engine::Notification n;
  n.title = second ? "We miss you!" : "Time to collect some coins!";
  n.text = second ? "Let's destroy some mountains!" : "Get your balloon and set a new high score!";
  n.smallIcon = "icon_0";
  n.largeIcon = "icon_1";
  n.fireTime = now + std::chrono::hours(second ? 48 : 24);
  return n;
}

void csSendNotification::start() {
  engine::LocalNotifications* notifications = world().services().notifications;
  if (!notifications) return;
  notifications->cancelAllDisplayedNotifications();
  notifications->cancelAllScheduledNotifications();
  notifications->registerChannel(channel());
  const engine::LocalTime now = notifications->clock();
  notifications->sendNotification(reminder(false, now), kChannelId);
  notifications->sendNotification(reminder(true, now), kChannelId);
}

}  // namespace game
