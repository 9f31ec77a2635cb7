#pragma once
// A silent audio device for headless runs and tests: nothing is heard, but every voice keeps
// the state a real mixer would (playing, paused, where in the clip it is).
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace engine {

class SimulatedAudioDevice : public AudioDevice {
 public:
  Voice createVoice() override;
  void destroyVoice(Voice voice) override;

  void play(Voice voice, const ClipPtr& clip, float volume, float pitch, bool loop) override;
  void pause(Voice voice) override;
  void resume(Voice voice) override;
  void stop(Voice voice) override;
  void setVolume(Voice voice, float volume) override;

  bool isPlaying(Voice voice) const override;
  bool isPaused(Voice voice) const override;

  /// Moves every sounding voice on by realSeconds × its pitch.
  void update(float realSeconds) override;

  // What a voice holds; unknown voices read as empty (0, "", false).
  bool hasVoice(Voice voice) const;
  std::size_t voiceCount() const { return voices_.size(); }
  ClipPtr clip(Voice voice) const;
  std::string clipName(Voice voice) const;
  /// Seconds into the clip, in clip time.
  float position(Voice voice) const;
  /// After clamping to 0..1 (NaN reads 0).
  float volume(Voice voice) const;
  /// Held within 1/8..8 like the real device; NaN plays at 1.
  float pitch(Voice voice) const;
  bool looping(Voice voice) const;

 private:
  enum class State { Stopped, Playing, Paused };
  struct VoiceState {
    ClipPtr clip;
    State state = State::Stopped;
    double position = 0.0;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
  };
  const VoiceState* find(Voice voice) const;
  VoiceState* find(Voice voice);

  std::map<Voice, VoiceState> voices_;
  Voice nextVoice_ = 1;
};

/// Also writes down every call made on it, in order, for tests to read.
class RecordingAudioDevice : public SimulatedAudioDevice {
 public:
  enum class Kind { Create, Destroy, Play, Pause, Resume, Stop, SetVolume };
  /// The arguments as they were passed (volume and pitch unclamped); calls on unknown voices
  /// are recorded too, although they change nothing.
  struct Event {
    Kind kind;
    Voice voice = 0;
    std::string clip;  // Play only
    float volume = 0.f;  // Play, SetVolume
    float pitch = 0.f;  // Play
    bool loop = false;  // Play
  };

  Voice createVoice() override;
  void destroyVoice(Voice voice) override;
  void play(Voice voice, const ClipPtr& clip, float volume, float pitch, bool loop) override;
  void pause(Voice voice) override;
  void resume(Voice voice) override;
  void stop(Voice voice) override;
  void setVolume(Voice voice, float volume) override;

  const std::vector<Event>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  std::size_t count(Kind kind) const;
  /// How many times this clip was started, on any voice.
  std::size_t playCount(const std::string& clipName) const;

 private:
  std::vector<Event> events_;
};

}  // namespace engine
