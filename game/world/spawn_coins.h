#pragma once
// Timed spawners that place one template at a random offset every few seconds while a balloon
// is in the scene: SpawnCoins for a coin, SpawnObstacles for an obstacle.
#include "platform/core/component.h"
#include "platform/core/template.h"

namespace game {

class TimedTemplateSpawner : public engine::Component {
 public:
  float maxX = 0.f, minX = 0.f;
  float maxY = 0.f, minY = 0.f;
  float timeBetweenSpawn = 1.f;

 protected:
  /// Clones `what` once its time has come and a balloon exists.
  void tick(const engine::Template& what);

 private:
  float spawnTime = 0.f;
};

class SpawnCoins : public TimedTemplateSpawner {
 public:
  engine::Template coin;
  void update() override { tick(coin); }
};

}  // namespace game
