#pragma once
// Cloud bands for the parallax sky: wide transparent strips that tile side by side,
// drawn as SVG text in the same puffy style as the single cloud sprites.
#include <string>

namespace content {

/// Every band has this viewBox (and width/height). Clouds keep clear of all four
/// edges, so copies laid side by side join with no seam and no cut cloud.
inline constexpr float kCloudBandViewWidth = 2400.0f;
inline constexpr float kCloudBandViewHeight = 400.0f;

/// How many different bands there are.
int cloudBandCount();

/// Band `variant` (wrapped into 0..cloudBandCount()-1). Bands 0 and 1 hold a few big,
/// bright near clouds; 2 and 3 smaller, paler, see-through far ones for a slower layer.
/// The same variant always gives the same text.
std::string cloudBandSvg(int variant);

}  // namespace content
