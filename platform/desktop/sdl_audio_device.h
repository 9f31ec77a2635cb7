#pragma once
// Sound through SDL2_mixer: one mixer channel per voice.
#include <memory>

#include "platform/audio/audio_device.h"

namespace engine {

/// Opens the audio output; nullptr (with a warning logged) when there is none to open, or
/// while another device from here is still open. Callers then fall back to the simulated device.
std::unique_ptr<AudioDevice> makeSdlAudioDevice();

}  // namespace engine
