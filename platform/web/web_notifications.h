#pragma once
// Reminders in the browser: the page's Notification API, when the player has allowed it on
// this site; otherwise nothing shows and the game plays on (the settings say so).
#include <memory>

#include "platform/services/local_notifications.h"

namespace engine::web {

std::unique_ptr<NotificationPresenter> makePageNotificationPresenter();

}  // namespace engine::web
