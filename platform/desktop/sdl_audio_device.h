#pragma once
// Sound through SDL2_mixer: one mixer channel per voice.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_device.h"

namespace engine {

/// Opens the audio output; nullptr (with a warning logged) when there is none to open, or
/// while another device from here is still open. Callers then fall back to the simulated device.
std::unique_ptr<AudioDevice> makeSdlAudioDevice();

/// `frames` frames of `in` (`inChannels` a frame) as `outChannels` a frame into `out`: a
/// mono clip on both sides of a stereo device, a stereo one folded to its mean on a mono one.
/// Counts of 1 and 2 only.
void framesForDevice(const std::int16_t* in, std::size_t frames, int inChannels, std::int16_t* out, int outChannels);

}  // namespace engine
