/*
 * Sorts each contact by the toucher's tag and, for the balloon, runs the subclass's effect and
 * then the counting that is common to all kinds. A subclass's apply only forwards to one Player
 * method, so the order of marking, applying, counting and destroying is kept in one place.
 */
#include "game/powerups/power_up_pickups.h"

#include "game/missions/current_goal_handler.h"
#include "game/run/player.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"

namespace game {

void PowerUpPickup::onTriggerEnter(engine::Collider2D& other) {
  if (gone_) return;
  engine::GameObject& toucher = other.gameObject();
  if (toucher.compareTag("Player")) {
    // The balloon's pickup collider sits on a direct child of the object carrying Player.
    engine::GameObject* balloon = toucher.transform.parent();
    Player* player = balloon ? balloon->getComponent<Player>() : nullptr;
    if (!player) {
      // Returning before gone_ is set leaves the pickup in play for a later contact.
      engine::log::warning("PowerUp: a \"Player\" collider without a Player parent touched " + gameObject().name());
      return;
    }
    // Marked before the effect runs, so a contact raised while it is being applied is ignored too.
    gone_ = true;
    apply(*player);
    // The kind's enum value is the array index; a kind without a slot is not counted here but is
    // still reported to the tracker.
    if (auto k = static_cast<std::size_t>(kind_); k < player->powerUpsTaken.size()) ++player->powerUpsTaken[k];
    if (CurrentGoalHandler* tracker = world().findObjectOfType<CurrentGoalHandler>()) tracker->collectPowerUp(kind_);
    world().destroy(&gameObject());
  } else if (toucher.compareTag("Border")) {
    gone_ = true;
    world().destroy(&gameObject());
  }
}

void CoinMagnetHandler::apply(Player& player) { player.addMagnet(); }
void PlayerShieldHandler::apply(Player& player) { player.addShield(); }
void SlowDownHandler::apply(Player& player) { player.slowDown(); }
void CoinDoubleHandler::apply(Player& player) { player.addCoinDoubler(); }
void BarrierHandler::apply(Player& player) { player.addBarrier(); }

}  // namespace game
