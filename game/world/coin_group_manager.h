#pragma once
// Sits on the root of a coin group: tells the mission tracker when the group was emptied, or
// how many of its coins were taken when it scrolls off at the border unfinished. Every direct
// child of the root is one coin.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

class CurrentGoalHandler;

class CoinGroupManager : public engine::Component {
 public:
  engine::Ref<CurrentGoalHandler> objCurrentGoalHandler;
  /// Direct children on first activation.
  std::int32_t initialCoin = 0;

  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(engine::Collider2D& other) override;

  /// Coins still in the group; one taken this frame no longer counts, although it still exists.
  std::int32_t coinsLeft() const;

 private:
  CurrentGoalHandler* tracker();
  void finish(bool atBorder);
  bool counted_ = false;
  bool finished_ = false;
};

}  // namespace game
