/*
 * Drives one device voice, created on the first play that has a clip; before that, volume is only
 * stored and pause or stop do nothing. The device is remembered with the voice, so later calls and
 * the release reach the device that made it.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace engine {

AudioSource::~AudioSource() {
  if (voiceDevice_ && voice_ >= 0) voiceDevice_->destroyVoice(voice_);
}

AudioDevice* AudioSource::device() const { return world().services().audio; }

AudioDevice::Voice AudioSource::voice() {
  if (voice_ < 0 && device()) {
    voiceDevice_ = device();
    voice_ = voiceDevice_->createVoice();
  }
  return voice_;
}

void AudioSource::setVolume(float v) {
  volume_ = clamp01(v);
  if (voice_ >= 0 && voiceDevice_) voiceDevice_->setVolume(voice_, volume_);
}

void AudioSource::play() {
  if (!clip || voice() < 0) return;
  // Resuming refreshes only the volume; a changed clip, pitch or loop waits for the next play from
  // the start.
  if (voiceDevice_->isPaused(voice_)) {
    voiceDevice_->setVolume(voice_, volume_);
    voiceDevice_->resume(voice_);
    return;
  }
  voiceDevice_->play(voice_, clip, volume_, pitch, loop);
}

void AudioSource::pause() {
  if (voice_ >= 0 && voiceDevice_) voiceDevice_->pause(voice_);
}

void AudioSource::stop() {
  if (voice_ >= 0 && voiceDevice_) voiceDevice_->stop(voice_);
}

bool AudioSource::isPlaying() const { return voice_ >= 0 && voiceDevice_ && voiceDevice_->isPlaying(voice_); }
bool AudioSource::isPaused() const { return voice_ >= 0 && voiceDevice_ && voiceDevice_->isPaused(voice_); }

void AudioSource::onDestroy() {
  if (voiceDevice_ && voice_ >= 0) voiceDevice_->destroyVoice(voice_);
  // Clearing both fields keeps the destructor from releasing the voice twice.
  voice_ = -1;
  voiceDevice_ = nullptr;
}

}  // namespace engine
