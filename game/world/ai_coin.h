#pragma once
// An AI coin: goes straight into the stored AI-coin balance, never doubled.
#include "game/world/coin.h"

namespace game {

class AICoin : public Pickup {
 protected:
  void report(CoinManager& manager) override;
  bool leavesAtBorder() const override { return true; }
};

}  // namespace game
