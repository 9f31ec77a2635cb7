#pragma once
// The authored look of the sky over a day: the ramps and curves the lighting cycle (main
// scene) and the sky dome showcase sample. Gradients run over the day fraction (0 midnight,
// 0.5 noon); dome curves over the hour.
#include "platform/render/gradient.h"

namespace content::sky {

// Main scene (LightingSystem).
engine::Gradient skyTop();       // material "Color_Top"
engine::Gradient skyBottom();    // material "Color_Bot"
engine::Gradient skyFog();       // the haze near the horizon
/// The whole world's tint. Night stays at or above ~45% grey so the run stays readable.
engine::Gradient daylight();
/// The moon's x from the camera over the signed fraction -0.5..0.5: up from the left at
/// dusk, overhead at midnight, down to the right by dawn, out of view all day.
engine::AnimationCurve moonPath();
engine::AnimationCurve moonGlow();

/// The darkest any channel of daylight() gets.
inline constexpr float kNightFloor = 0.45f;

// The sky dome (DayNightSystem).
engine::Gradient domeTop();
engine::Gradient domeMiddle();
engine::Gradient domeBottom();
engine::Gradient domeLight();
engine::AnimationCurve domeSunHeight();
engine::AnimationCurve domeSunX();
engine::AnimationCurve domeMoonHeight();
engine::AnimationCurve domeMoonX();
engine::AnimationCurve domeNightSky();

}  // namespace content::sky
