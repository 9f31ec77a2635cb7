#pragma once
// Places one coin template at a random offset every few seconds while a balloon is in the scene.
#include "platform/core/component.h"
#include "platform/core/template.h"

namespace game {

class SpawnCoins : public engine::Component {
 public:
  engine::Template coin;
  float maxX = 0.f, minX = 0.f;
  float maxY = 0.f, minY = 0.f;
  float timeBetweenSpawn = 1.f;

  void update() override;

 private:
  float spawnTime = 0.f;
};

}  // namespace game
