#pragma once
// Reminders on the desktop through the freedesktop notification service (libnotify). The
// calls go over D-Bus on a thread of their own, so a slow or missing notification daemon
// never holds up a frame; without one, nothing shows and the game plays on.
#include <filesystem>
#include <memory>

#include "platform/services/local_notifications.h"

namespace engine {

/// The desktop entry a notification names as its sender (the `desktop-entry` hint), so the
/// desktop shows the game's name and icon with it and groups it under the game's settings.
inline constexpr const char* kDesktopEntryName = "io.aerostat.Aerostat";

/// `iconsDir` holds the app's notification icons as NAME.svg ("icon_0", "icon_1").
std::unique_ptr<NotificationPresenter> makeDesktopNotificationPresenter(std::filesystem::path iconsDir);

}  // namespace engine
