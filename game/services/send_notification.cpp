/*
 * Loading the scene clears the old reminders and schedules a new pair, so a player who keeps
 * coming back keeps pushing them further off. The permission line works apart from this: update()
 * polls the service and rewrites the label and button, while press() only sends the request and
 * leaves the result to a later update.
 */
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
  // Counted from the caller's time, not from the other reminder: a start at 18:00 on Monday gives
  // 18:00 on Tuesday and on Wednesday.
  n.fireTime = now + std::chrono::hours(second ? 48 : 24);
  return n;
}

void csSendNotification::start() {
  engine::LocalNotifications* notifications = world().services().notifications;
  if (!notifications) return;
  notifications->cancelAllDisplayedNotifications();
  // Without this, each load would add two more pending reminders to those already set.
  notifications->cancelAllScheduledNotifications();
  notifications->registerChannel(channel());
  // Read once, so the pair stays exactly 24 hours apart.
  const engine::LocalTime now = notifications->clock();
  notifications->sendNotification(reminder(false, now), kChannelId);
  notifications->sendNotification(reminder(true, now), kChannelId);
}

std::string csReminderPermission::caption(engine::NotificationPermission p) {
  using P = engine::NotificationPermission;
  switch (p) {
    case P::Askable: return "Reminders: off. Tap to allow";
    case P::Granted: return "Reminders: on";
    case P::Denied: return "Reminders: blocked by the browser";
    case P::Unavailable: return "Reminders: not available in this browser";
    // Shares the empty caption with any value not listed.
    case P::NotAsked: break;
  }
  return "";
}

void csReminderPermission::press() {
  engine::LocalNotifications* n = world().services().notifications;
  // Checks the current answer again, as it may have changed since update() last set the button.
  if (n && n->permission() == engine::NotificationPermission::Askable) n->requestPermission();
}

void csReminderPermission::update() {
  engine::LocalNotifications* n = world().services().notifications;
  // With no notification service this reads as NotAsked, which leaves the label empty and the
  // button disabled.
  const engine::NotificationPermission p = n ? n->permission() : engine::NotificationPermission::NotAsked;
  if (auto* l = label.get()) l->text = caption(p);
  // Only an unasked browser can change its answer from here.
  if (auto* b = button.get()) b->interactable = p == engine::NotificationPermission::Askable;
}

}  // namespace game
