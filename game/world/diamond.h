#pragma once
// A diamond: worth coins to the run's count and one diamond besides.
#include "game/world/coin.h"

namespace game {

class Diamond : public Pickup {
 protected:
  void report(CoinManager& manager) override;
  bool leavesAtBorder() const override { return true; }
};

}  // namespace game
