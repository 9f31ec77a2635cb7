/*
 * Waits out the delay in a routine, so start returns at once, then asks the world for the next
 * scene.
 */
#include "game/frontend/boot_to_game.h"

#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace game {

namespace {

engine::Routine loadAfter(engine::World& world, float delay, std::string scene) {
  co_await engine::seconds(delay);
  world.loadScene(scene);
}

}  // namespace

void BootToGame::start() { startRoutine(loadAfter(world(), delay, nextScene)); }

}  // namespace game
