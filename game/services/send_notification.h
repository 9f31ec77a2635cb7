#pragma once
// The two reminders: each time the component's scene loads, whatever the app had scheduled or
// shown goes, and two fresh reminders are set for one and two days from now.
#include "platform/core/component.h"
#include "platform/services/local_notifications.h"

namespace game {

class csSendNotification : public engine::Component {
 public:
  static constexpr const char* kChannelId = "channel_id";
  static engine::NotificationChannel channel();
  /// The first (`second` false) or the second reminder, firing that far after `now`.
  static engine::Notification reminder(bool second, engine::LocalTime now);

  void start() override;
};

}  // namespace game
