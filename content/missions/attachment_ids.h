#pragma once
// What an attached coin or diamond hangs on. The pickup templates carry these ids and the
// attached-pickup missions match them, so both sides must take them from here.
#include <cstdint>

namespace content::attachment {

/// A free pickup: reported as an ordinary coin only, never as an attached one.
inline constexpr std::int32_t kFree = 0;
/// Tied to another balloon drifting through the sky.
inline constexpr std::int32_t kOtherBalloon = 1;
/// Resting on a cloud.
inline constexpr std::int32_t kCloud = 2;
/// Sitting on one of the coin-carrying mountains.
inline constexpr std::int32_t kMountain = 3;

inline constexpr std::int32_t kAll[] = {kOtherBalloon, kCloud, kMountain};

}  // namespace content::attachment
