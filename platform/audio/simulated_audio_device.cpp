/*
 * Models playback without sound: each voice id maps to a state record that play, pause, resume and
 * stop switch between stopped, playing and paused, while update moves the playing ones forward.
 * Calls on an id missing from the map change nothing. The recording variant logs each call with
 * its raw arguments and passes it to the simulated base, so clamping shows in the voice state but
 * not in the log.
 */
#include "platform/audio/simulated_audio_device.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// NaN is tested first because every comparison with it is false, so std::clamp would hand it back
// unchanged.
float clampVolume(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
float clampPitch(float p) { return std::isnan(p) ? 1.f : std::clamp(p, 0.125f, 8.f); }

}  // namespace

const SimulatedAudioDevice::VoiceState* SimulatedAudioDevice::find(Voice voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

SimulatedAudioDevice::VoiceState* SimulatedAudioDevice::find(Voice voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

AudioDevice::Voice SimulatedAudioDevice::createVoice() {
  Voice v = nextVoice_++;
  voices_.emplace(v, VoiceState{});
  return v;
}

void SimulatedAudioDevice::destroyVoice(Voice voice) { voices_.erase(voice); }

void SimulatedAudioDevice::play(Voice voice, const ClipPtr& clip, float volume, float pitch, bool loop) {
  VoiceState* s = find(voice);
  if (!s) return;
  s->clip = clip;
  s->volume = clampVolume(volume);
  s->pitch = clampPitch(pitch);
  s->loop = loop;
  // A paused voice starts over as well; only resume keeps the position.
  s->position = 0.0;
  // Nothing to sound: the voice is cut, as a real mixer would leave it.
  s->state = clip && clip->seconds() > 0.f ? State::Playing : State::Stopped;
}

void SimulatedAudioDevice::pause(Voice voice) {
  VoiceState* s = find(voice);
  // Only a playing voice can become paused, so resume cannot revive one that was stopped or has
  // ended.
  if (s && s->state == State::Playing) s->state = State::Paused;
}

void SimulatedAudioDevice::resume(Voice voice) {
  VoiceState* s = find(voice);
  if (s && s->state == State::Paused) s->state = State::Playing;
}

void SimulatedAudioDevice::stop(Voice voice) {
  VoiceState* s = find(voice);
  if (!s) return;
  s->state = State::Stopped;
  // An explicit stop rewinds to 0, whereas a one-shot that runs out stays at its full length.
  s->position = 0.0;
}

void SimulatedAudioDevice::setVolume(Voice voice, float volume) {
  if (VoiceState* s = find(voice)) s->volume = clampVolume(volume);
}

bool SimulatedAudioDevice::isPlaying(Voice voice) const {
  const VoiceState* s = find(voice);
  return s && s->state == State::Playing;
}

bool SimulatedAudioDevice::isPaused(Voice voice) const {
  const VoiceState* s = find(voice);
  return s && s->state == State::Paused;
}

void SimulatedAudioDevice::update(float realSeconds) {
  // The negated comparison also rejects NaN, which would otherwise spoil the stored positions for
  // good.
  if (!(realSeconds > 0.f) || !std::isfinite(realSeconds)) return;
  for (auto& [id, s] : voices_) {
    if (s.state != State::Playing) continue;
    // Playing is entered only through play with a clip longer than zero, or by resuming such a
    // voice, so the clip is not null and the fmod below never divides by zero.
    const double length = s.clip->seconds();
    // Position counts clip time: half a real second at pitch 2 moves it by 1 second.
    s.position += static_cast<double>(realSeconds) * s.pitch;
    if (s.position < length) continue;
    if (s.loop) {
      // The overshoot is kept so loops stay in time, even when a frame spans several rounds: 4.75
      // in a 2-second clip becomes 0.75.
      s.position = std::fmod(s.position, length);
    } else {
      s.position = length;
      s.state = State::Stopped;
    }
  }
}

bool SimulatedAudioDevice::hasVoice(Voice voice) const { return find(voice) != nullptr; }

ClipPtr SimulatedAudioDevice::clip(Voice voice) const {
  const VoiceState* s = find(voice);
  return s ? s->clip : nullptr;
}

std::string SimulatedAudioDevice::clipName(Voice voice) const {
  const VoiceState* s = find(voice);
  return s && s->clip ? s->clip->name : std::string();
}

float SimulatedAudioDevice::position(Voice voice) const {
  const VoiceState* s = find(voice);
  return s ? static_cast<float>(s->position) : 0.f;
}

float SimulatedAudioDevice::volume(Voice voice) const {
  const VoiceState* s = find(voice);
  return s ? s->volume : 0.f;
}

float SimulatedAudioDevice::pitch(Voice voice) const {
  const VoiceState* s = find(voice);
  return s ? s->pitch : 0.f;
}

bool SimulatedAudioDevice::looping(Voice voice) const {
  const VoiceState* s = find(voice);
  return s && s->loop;
}

// ---- RecordingAudioDevice

AudioDevice::Voice RecordingAudioDevice::createVoice() {
  // The base runs first here because the event needs the new id; the other overrides log before
  // they act.
  Voice v = SimulatedAudioDevice::createVoice();
  events_.push_back({Kind::Create, v, std::string(), 0.f, 0.f, false});
  return v;
}

void RecordingAudioDevice::destroyVoice(Voice voice) {
  events_.push_back({Kind::Destroy, voice, std::string(), 0.f, 0.f, false});
  SimulatedAudioDevice::destroyVoice(voice);
}

void RecordingAudioDevice::play(Voice voice, const ClipPtr& clip, float volume, float pitch, bool loop) {
  // A null clip is logged with an empty name, and the base then leaves the voice stopped.
  events_.push_back({Kind::Play, voice, clip ? clip->name : std::string(), volume, pitch, loop});
  SimulatedAudioDevice::play(voice, clip, volume, pitch, loop);
}

void RecordingAudioDevice::pause(Voice voice) {
  events_.push_back({Kind::Pause, voice, std::string(), 0.f, 0.f, false});
  SimulatedAudioDevice::pause(voice);
}

void RecordingAudioDevice::resume(Voice voice) {
  events_.push_back({Kind::Resume, voice, std::string(), 0.f, 0.f, false});
  SimulatedAudioDevice::resume(voice);
}

void RecordingAudioDevice::stop(Voice voice) {
  events_.push_back({Kind::Stop, voice, std::string(), 0.f, 0.f, false});
  SimulatedAudioDevice::stop(voice);
}

void RecordingAudioDevice::setVolume(Voice voice, float volume) {
  events_.push_back({Kind::SetVolume, voice, std::string(), volume, 0.f, false});
  SimulatedAudioDevice::setVolume(voice, volume);
}

std::size_t RecordingAudioDevice::count(Kind kind) const {
  return static_cast<std::size_t>(
      std::count_if(events_.begin(), events_.end(), [kind](const Event& e) { return e.kind == kind; }));
}

std::size_t RecordingAudioDevice::playCount(const std::string& clipName) const {
  // Counts play calls by clip name, so clips sharing a name add up, and calls that started no
  // sound are included.
  return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
    return e.kind == Kind::Play && e.clip == clipName;
  }));
}

}  // namespace engine
