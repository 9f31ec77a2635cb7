#pragma once
// The two reminders: each time the component's scene loads, whatever the app had scheduled or
// shown goes, and two fresh reminders are set for one and two days from now.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/services/local_notifications.h"
#include "platform/ui/ui.h"

namespace game {

class csSendNotification : public engine::Component {
 public:
  static constexpr const char* kChannelId = "channel_id";
  static engine::NotificationChannel channel();
  /// The first (`second` false) or the second reminder, firing that far after `now`.
  static engine::Notification reminder(bool second, engine::LocalTime now);

  void start() override;
};

/// The settings' reminders line, where the platform asks the player (the browser): it says
/// whether reminders will show, and a press asks for them while the browser has not been
/// asked. It follows the answer, which the browser gives later.
class csReminderPermission : public engine::Component {
 public:
  static std::string caption(engine::NotificationPermission p);

  engine::Ref<engine::Button> button;
  engine::Ref<engine::Label> label;

  void press();
  void update() override;
};

}  // namespace game
