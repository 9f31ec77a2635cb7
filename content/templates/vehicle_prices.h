#pragma once
// What each vehicle costs on the vehicle screen, indexed by vehicle number like the templates.
#include <cstdint>
#include <vector>

namespace content {

struct VehiclePrice {
  std::int32_t cost = 0;
  /// 0 coins, 1 AI coins (the card's currency numbers).
  std::int32_t currency = 0;
  /// Not for sale: unlocked elsewhere (vehicle 28 by the review reward).
  bool rewarded = false;
};

/// One entry per vehicle template; vehicle 0 is free and owned from the start.
const std::vector<VehiclePrice>& vehiclePrices();

/// The vehicle a review unlocks.
inline constexpr int kReviewRewardVehicle = 28;

}  // namespace content
