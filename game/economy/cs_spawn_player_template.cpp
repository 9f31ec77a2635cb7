#include "game/economy/cs_spawn_player_template.h"

#include <algorithm>

#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace game {

void csSpawnPlayerTemplate::awake() {
  engine::GameObject* player = world().find("Player");
  if (!player || vehicleTemplates.empty()) return;
  int vehicle = keys::read(*world().services().prefs, keys::ActiveVehicle);
  if (vehicle < 0 || vehicle >= static_cast<int>(vehicleTemplates.size())) {
    // An edited store must not leave the balloon invisible: fall back to the free vehicle.
    engine::log::warning("ActiveVehicle " + std::to_string(vehicle) + " has no vehicle; flying vehicle 0");
    vehicle = 0;
  }
  engine::Vec2 at = player->transform.position();
  engine::GameObject* clone = engine::instantiate(world(), vehicleTemplates[static_cast<std::size_t>(vehicle)], at, 0.f);
  if (clone) clone->transform.setParent(player, true);
}

}  // namespace game
