#include "game/world/coin_group_manager.h"

#include "game/missions/current_goal_handler.h"
#include "game/world/coin.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"

namespace game {

void CoinGroupManager::start() {
  if (counted_) return;
  counted_ = true;
  objCurrentGoalHandler = world().findObjectOfType<CurrentGoalHandler>();
  initialCoin = static_cast<std::int32_t>(gameObject().transform.childCount());
}

CurrentGoalHandler* CoinGroupManager::tracker() {
  if (!objCurrentGoalHandler) objCurrentGoalHandler = world().findObjectOfType<CurrentGoalHandler>();
  return objCurrentGoalHandler.get();
}

std::int32_t CoinGroupManager::coinsLeft() const {
  std::int32_t left = 0;
  for (const engine::GameObject* child : gameObject().transform.children()) {
    const Pickup* pickup = child->getComponent<Pickup>();
    if (!pickup || !pickup->collected()) ++left;
  }
  return left;
}

void CoinGroupManager::finish(bool atBorder) {
  finished_ = true;
  const std::int32_t left = coinsLeft();
  if (left == 0) {
    // Emptied, even if its last coin went in the same step as the border touch. A group built
    // without coins was never emptied by the player.
    if (initialCoin > 0)
      if (auto* t = tracker()) t->increaseCoinGroupCollected();
  } else if (atBorder) {
    if (auto* t = tracker()) t->CoinCollectedFromGroup(initialCoin - left);
  }
  world().destroy(&gameObject());
}

void CoinGroupManager::fixedUpdate() {
  if (!finished_ && coinsLeft() == 0) finish(false);
}

void CoinGroupManager::onTriggerEnter(engine::Collider2D& other) {
  if (finished_ || !other.gameObject().compareTag("Border")) return;
  start();  // a group cloned and at the border within one frame is counted first
  finish(true);
}

}  // namespace game
