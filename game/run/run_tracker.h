#pragma once
// Adds a run's coins to the stored balance and reads it back for the run-end screens.
#include <cstdint>

#include "platform/core/component.h"

namespace game {

class RunTracker : public engine::Component {
 public:
  std::int32_t totCoins = 0;
  static constexpr std::int32_t coinMultiplier = 1;

  void start() override;
  void addCoins(std::int32_t coin);
  std::int32_t getCoins() const;
};

}  // namespace game
