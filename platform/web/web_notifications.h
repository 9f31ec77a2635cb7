#pragma once
// Reminders in the browser: the page's Notification API, when the player has allowed it on
// this site (asked from the settings' reminders line); otherwise nothing shows and the game
// plays on, and the settings say why.
#include <memory>

#include "platform/services/local_notifications.h"

namespace engine::web {

std::unique_ptr<NotificationPresenter> makePageNotificationPresenter();

}  // namespace engine::web
