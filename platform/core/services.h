#pragma once
// What the game reaches the machine through. The drivers (desktop or headless) fill this in;
// game code cannot tell which backend stands behind a pointer.

namespace engine {

class PrefStore;
class AudioDevice;
class Input;
class Display;
class PlatformServices;
class RewardedAds;
class ReviewService;
class AppUpdateService;
class LocalNotifications;
class UISystem;

struct Services {
  PrefStore* prefs = nullptr;
  AudioDevice* audio = nullptr;
  Input* input = nullptr;
  Display* display = nullptr;
  PlatformServices* platform = nullptr;
  RewardedAds* ads = nullptr;
  ReviewService* review = nullptr;
  AppUpdateService* updates = nullptr;
  LocalNotifications* notifications = nullptr;
  UISystem* ui = nullptr;
};

}  // namespace engine
