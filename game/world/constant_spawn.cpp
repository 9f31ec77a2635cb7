/*
 * Runs a timer in update() that clones a random template near the spawner, schedules its removal,
 * and keeps references so that DeleteAllSpawned() can clear clones early.
 */
#include "game/world/constant_spawn.h"

#include <algorithm>

#include "platform/core/world.h"

namespace game {

void constantSpawn::update() {
  if (!(time().time > spawnTime)) return;
  engine::Random& rng = world().random();
  // The upper bound is exclusive, as the index draw below relies on: x runs from -10 to 9, y from
  // -50 to 49.
  int a = rng.range(-10, 10);
  int b = rng.range(-50, 50);
  // An empty list keeps the rhythm but places nothing.
  if (!objList.empty()) {
    const engine::Template& tpl = objList[static_cast<std::size_t>(rng.range(0, static_cast<int>(objList.size())))];
    engine::Vec2 at = gameObject().transform.position() + engine::Vec2{static_cast<float>(a), static_cast<float>(b)};
    if (engine::GameObject* clone = engine::instantiate(world(), tpl, at, gameObject().transform.rotation())) {
      currentAliveObjects.emplace_back(clone);
      world().destroy(clone, kCloneLifetime);
    }
  }
  // Counted from the current time, so a long frame causes no burst of catch-up spawns.
  spawnTime = time().time + timeBetweenSpawn;
  std::erase_if(currentAliveObjects, [](const engine::Ref<engine::GameObject>& o) { return !o || o->isDestroyed(); });
}

void constantSpawn::DeleteAllSpawned() {
  for (auto& o : currentAliveObjects)
    if (o) world().destroy(o.get());
}

}  // namespace game
