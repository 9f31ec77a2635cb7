#pragma once
// The game's sounds and music, all synthesized here on first use and shared afterwards.
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio_device.h"

namespace content {

/// The clip with this name (a sound or a music loop), or nullptr if there is none. Each is made
/// once per process; later calls return the same clip.
engine::ClipPtr makeSound(std::string_view name);

/// A worker thread that is joined when it goes.
class SoundMaker {
 public:
  template <typename F>
  explicit SoundMaker(F&& work) : thread_(std::forward<F>(work)) {}
  SoundMaker(SoundMaker&&) noexcept = default;
  SoundMaker& operator=(SoundMaker&&) = delete;
  ~SoundMaker() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

/// Starts making every clip on a few threads of its own and returns at once; `makeSound`
/// then waits only for the clip it asks for, if that is not done yet. The threads are
/// joined when the returned handle goes. Where there are no threads (the browser build) it
/// makes nothing ahead: each clip is made when a scene first asks for it, behind its cover.
std::vector<SoundMaker> prepareSounds();

/// The sound effects: the one-shots "coin_pick_1", "mission_complete", "powerup",
/// "rockdestroy", "witch", "gameover", "click" (every button) and "levelup", and the burner's
/// loop "burner".
std::vector<std::string> soundNames();
/// Whether the clip of that name is meant to loop (the music and the burner).
bool loops(std::string_view name);
/// Seamless loops: "Idle", "InGame".
std::vector<std::string> musicNames();

}  // namespace content
