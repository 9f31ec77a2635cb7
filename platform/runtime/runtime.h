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
  World& world() { return *world_; }
  UISystem& ui() { return ui_; }

 private:
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<AudioDevice> audio_;
  Input input_;
  Display display_;
  PlatformServices services_;
  UISystem ui_;
  std::unique_ptr<World> world_;
};

}  // namespace engine
