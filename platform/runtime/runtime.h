#pragma once
// Everything one running game needs, wired together: the store, the audio device, input,
// the display, the platform services, the world and the UI router. Both drivers (the window
// and the headless one) and the tests build one of these.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/audio/audio_device.h"
#include "platform/core/display.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/services/platform_services.h"
#include "platform/services/app_update_service.h"
#include "platform/services/link_notice.h"
#include "platform/services/local_notifications.h"
#include "platform/services/review_service.h"
#include "platform/services/rewarded_ads.h"
#include "platform/ui/ui.h"

namespace engine {

class Runtime {
 public:
  /// `prefs` and `audio` may be null: an in-memory store and a simulated device stand in.
  Runtime(std::unique_ptr<PrefStore> prefs, std::unique_ptr<AudioDevice> audio, std::uint64_t seed);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// Runs one frame: audio advances on real time, input and UI at the frame's start.
  void frame(float realSeconds);

  PrefStore& prefs() { return *prefs_; }
  AudioDevice& audio() { return *audio_; }
  Input& input() { return input_; }
  Display& display() { return display_; }
  PlatformServices& platformServices() { return services_; }
  RewardedAds& ads() { return ads_; }
  ReviewService& review() { return review_; }
  AppUpdateService& updates() { return updates_; }
  LocalNotifications& notifications() { return notifications_; }
  LinkNotice& linkNotice() { return linkNotice_; }
  World& world() { return *world_; }
  UISystem& ui() { return ui_; }

  /// The app's ids with the ad service: public values every install carries, not secrets.
  static constexpr const char* kAdsGameIdAndroid = "aerostat-android-5731";
  static constexpr const char* kAdsGameIdIOS = "aerostat-ios-5732";
  static constexpr bool kAdsTestMode = true;

 private:
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<AudioDevice> audio_;
  Input input_;
  Display display_;
  PlatformServices services_;
  RewardedAds ads_;  // outlives the world, whose overlay buttons reach it
  ReviewService review_;  // likewise for the review sheet
  AppUpdateService updates_;
  LocalNotifications notifications_;
  LinkNotice linkNotice_;  // outlives the world, whose OK button reaches it
  UISystem ui_;
  std::unique_ptr<World> world_;
};

}  // namespace engine
