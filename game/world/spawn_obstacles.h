/*
 * Feeds its one template to the shared timed spawner every update.
 */
#pragma once
#include "game/world/spawn_coins.h"

namespace game {

class SpawnObstacles : public TimedTemplateSpawner {
 public:
  engine::Template obstacle;
  void update() override { tick(obstacle); }
};

}  // namespace game
