#pragma once
// Owns every sound effect and music track under a short name, and the two stored volumes.
// The first manager survives scene loads; any later one removes itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

struct Sound {
  std::string name;
  engine::ClipPtr clip;
  float pitch = 1.f;
  bool loop = false;
  engine::Ref<engine::AudioSource> source;
};

class csAudioManager : public engine::Component {
 public:
  /// One per thread, as the mission tracker's.
  static thread_local engine::Ref<csAudioManager> Instance;

  std::vector<Sound> sounds;
  std::vector<Sound> music;
  float soundLevel = 1.f;
  float musicLevel = 1.f;

  void awake() override;

  void PlaySound(std::string_view name);
  void PlayMusic(std::string_view name);
  void PauseMusic(std::string_view name);
  void StopMusic(std::string_view name);
  void IfNotPlayingStart(std::string_view name);
  /// Ends a game-over fade and sets every music source back to the stored level (the home
  /// screen after a run would otherwise play at a fifth of it).
  void RestoreMusicVolume();
  void IfPausedStart(std::string_view name);
  /// Keeps a looping sound going at `gain` (0..1) of the sound level: above 0 it plays, from
  /// its start when it was silent; at 0 it stops. The burner's roar follows the burner so.
  void SetLoopGain(std::string_view name, float gain);
  void SetSoundValue(float value);
  void SetMusicValue(float value);
  float GetSoundValue() const { return soundLevel; }
  float GetMusicValue() const { return musicLevel; }
  /// Fades every music source from the stored level to a fifth of it over 3 seconds; the
  /// next PlayMusic ends the fade.
  void GameOverLowerMusic();

  /// The entry of that name, first in array order (tests and tools look at its source).
  const Sound* findSound(std::string_view name) const;
  const Sound* findMusic(std::string_view name) const;

 private:
  void stopMusic(float volume);
  std::uint64_t fade_ = 0;  // the game-over fade's tween, 0 when none ran
  engine::AudioSource* musicSource(std::string_view name);
};

/// Binds the settings screen's music slider to the manager's music level.
class csMusicSliderHandler : public engine::Component {
 public:
  engine::Ref<engine::Slider> _slider;
  void start() override;
};

/// Binds the settings screen's sound slider to the manager's sound-effect level.
class csSoundSliderHandler : public engine::Component {
 public:
  engine::Ref<engine::Slider> _slider;
  void start() override;
};

}  // namespace game
