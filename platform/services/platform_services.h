#pragma once
// Phone services seen from the desktop: small local stand-ins that behave as the game expects
// and send nothing off the machine.
#include <string>

namespace engine {

/// The platform the app runs on; the desktop is neither phone, so it picks no iOS-only ids.
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class PlatformServices {
 public:
  /// Starts the services' initialisation; it completes on its own, nobody waits for it.
  void initializeAsync();
  bool initialized() const { return initialized_; }
  /// The analytics service starts collecting (locally: a log line, nothing leaves the machine).
  void startAnalyticsDataCollection();
  bool analyticsCollecting() const { return analyticsCollecting_; }

  /// The app's persistent-data folder as the platform reports it (no trailing separator);
  /// empty when the app has none (tests that keep no files).
  std::string persistentDataPath;

  RuntimePlatform runtimePlatform = RuntimePlatform::LinuxPlayer;
  bool isIOS() const { return runtimePlatform == RuntimePlatform::IPhonePlayer; }

 private:
  bool initialized_ = false;
  bool analyticsCollecting_ = false;
};

}  // namespace engine
