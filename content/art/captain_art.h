#pragma once
// The captain who talks the player through the first flight: a cheerful old aviator in a
// peaked cap, drawn head and shoulders, facing left towards his message.
#include <string>

namespace content {

/// The name content draws him by (registered with the other generated sprites).
inline constexpr const char* kCaptainSprite = "gen:captain";
/// The captain's picture, kCaptainArtWidth x kCaptainArtHeight.
std::string captainSvg();
inline constexpr float kCaptainArtWidth = 250.f;
inline constexpr float kCaptainArtHeight = 330.f;

}  // namespace content
