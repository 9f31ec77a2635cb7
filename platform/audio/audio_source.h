#pragma once
// A component that plays one clip through one voice of the audio device.
#include "platform/audio/audio_device.h"
#include "platform/core/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  ClipPtr clip;
  float pitch = 1.f;
  bool loop = false;

  float volume() const { return volume_; }
  void setVolume(float v);

  /// Plays from the start; a paused source carries on from where it paused.
  void play();
  void pause();
  void stop();
  bool isPlaying() const;
  bool isPaused() const;
  /// The device voice, or -1 before the first play.
  AudioDevice::Voice voiceId() const { return voice_; }

  void onDestroy() override;

 private:
  AudioDevice* device() const;
  AudioDevice::Voice voice();
  float volume_ = 1.f;
  AudioDevice::Voice voice_ = -1;
  AudioDevice* voiceDevice_ = nullptr;
};

}  // namespace engine
