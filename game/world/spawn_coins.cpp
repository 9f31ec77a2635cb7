#include "game/world/spawn_coins.h"

#include "platform/core/world.h"

namespace game {

void TimedTemplateSpawner::tick(const engine::Template& what) {
  if (!(time().time > spawnTime)) return;
  // Nothing appears before there is a balloon to meet it; the check repeats every frame.
  if (!world().findWithTag("Player")) return;
  engine::Random& rng = world().random();
  float x = rng.range(minX, maxX);
  float y = rng.range(minY, maxY);
  engine::instantiate(world(), what, gameObject().transform.position() + engine::Vec2{x, y},
                      gameObject().transform.rotation());
  spawnTime = time().time + timeBetweenSpawn;
}

}  // namespace game
