#pragma once
// The cover that hides a scene switch: a sky wipe with a puffy cloud edge on either side.
#include <string>

namespace content {

/// The sky of the cover, a ramp from evening blue to a warm horizon with a few soft clouds;
/// it is stretched over the whole screen.
std::string coverSkySvg();
/// A column of heaped cloud puffs, fading out on its right side, to sit on the cover's left edge
/// (mirrored for the right edge by `mirrored`).
std::string coverEdgeSvg(bool mirrored);

/// The edge's drawn width in reference pixels, for a canvas 1080 high, and how much of it
/// lies over the cover's own sky (its fading side).
inline constexpr float kCoverEdgeWidth = 260.f;
inline constexpr float kCoverEdgeOverlap = 110.f;

}  // namespace content
