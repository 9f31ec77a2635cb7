#pragma once
// The sound output the engine plays through. One voice per audio source: replaying a voice
// restarts it, and different voices sound together.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// PCM samples, signed 16-bit, interleaved when stereo.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;

  float seconds() const {
    return channels > 0 && sampleRate > 0
               ? static_cast<float>(samples.size() / static_cast<std::size_t>(channels)) / static_cast<float>(sampleRate)
               : 0.f;
  }
};
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioDevice {
 public:
  using Voice = int;
  virtual ~AudioDevice() = default;

  /// A new silent voice; ids are never reused while the device lives.
  virtual Voice createVoice() = 0;
  virtual void destroyVoice(Voice voice) = 0;

  /// Starts the clip from its beginning (a voice that was sounding is cut and restarted).
  virtual void play(Voice voice, const ClipPtr& clip, float volume, float pitch, bool loop) = 0;
  /// Holds the voice where it is; `resume` carries on from there.
  virtual void pause(Voice voice) = 0;
  virtual void resume(Voice voice) = 0;
  virtual void stop(Voice voice) = 0;
  virtual void setVolume(Voice voice, float volume) = 0;

  /// True while the voice sounds: not after stop, not while paused, not once a one-shot clip ended.
  virtual bool isPlaying(Voice voice) const = 0;
  virtual bool isPaused(Voice voice) const = 0;

  /// Called once a frame with the real (unscaled) frame time; simulated devices advance playback here.
  virtual void update(float realSeconds) { (void)realSeconds; }
};

}  // namespace engine
