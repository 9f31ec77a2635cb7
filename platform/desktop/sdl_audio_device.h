#pragma once
// Sound through SDL2_mixer: one mixer channel per voice, summed on a mix bus of our own with
// headroom and a limiter, so voices that peak together never clip.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_device.h"

namespace engine {

/// Opens the audio output; nullptr (with a warning logged) when there is none to open, or
/// while another device from here is still open. Callers then fall back to the simulated device.
std::unique_ptr<AudioDevice> makeSdlAudioDevice();

/// The last stage of the mix: the summed voices (full scale 1) scaled by `kHeadroom` and held
/// under `kCeiling` by a gain that drops at once to what the loudest frame allows and comes
/// back over `kReleaseSeconds`. Quiet passages pass scaled and otherwise untouched.
class MixLimiter {
 public:
  static constexpr float kHeadroom = 0.7f;          // about -3 dB for the sum of every voice
  static constexpr float kCeiling = 0.891f;         // -1 dBFS
  static constexpr float kReleaseSeconds = 0.12f;

  explicit MixLimiter(int sampleRate);
  /// In place, `frames` frames of `channels` interleaved samples.
  void process(float* samples, std::size_t frames, int channels);
  float gain() const { return gain_; }

 private:
  float release_;
  float gain_ = 1.f;
};

/// `frames` frames of `in` (`inChannels` a frame) as `outChannels` a frame into `out`: a
/// mono clip on both sides of a stereo device, a stereo one folded to its mean on a mono one.
/// Counts of 1 and 2 only.
void framesForDevice(const std::int16_t* in, std::size_t frames, int inChannels, std::int16_t* out, int outChannels);

}  // namespace engine
