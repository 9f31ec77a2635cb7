#pragma once
// The run's coin and diamond counters, the doubler's multiplier, and the pickups' rewards.
#include <cstdint>

#include "platform/core/component.h"

namespace game {

class CoinManager : public engine::Component {
 public:
  std::int32_t coinCollectedInRun = 0;
  std::int32_t diamondCollectedInRun = 0;
  std::int32_t attachedCoinCollectedInRun = 0;
  std::int32_t attachedDiamondCollectedInRun = 0;
  /// 2 while the coin doubler runs, else 1.
  std::int32_t PowerUpMultiplier = 1;
};

}  // namespace game
