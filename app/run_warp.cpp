/*
 * Adjusts each newly loaded scene once: RunWarp shifts the starting x of camera and score, SkyWarp
 * sets hour and season. Both poll every frame and store the load count only after acting, so they
 * retry until their objects exist and act again after a reload.
 */
#include "app/run_warp.h"

#include "game/run/camera_movement.h"
#include "game/run/game_state_manager.h"
#include "game/run/score_manager.h"
#include "game/sky/lighting_system.h"
#include "platform/core/world.h"

namespace app {

void RunWarp::update() {
  engine::World& w = world();
  if (warpedLoad_ == w.sceneLoadCount()) return;
  auto* state = w.findObjectOfType<game::GameStateManager>();
  if (!state || state->CurrentState != game::ProcessState::Running) return;
  // Moving the start back by 500 makes a balloon at its real start count as 500 further on.
  if (auto* camera = w.findObjectOfType<game::CameraMovement>()) camera->initXPos -= metres;
  if (auto* score = w.findObjectOfType<game::ScoreManager>()) score->initXPos -= metres;
  warpedLoad_ = w.sceneLoadCount();
}

void SkyWarp::update() {
  engine::World& w = world();
  if (warpedLoad_ == w.sceneLoadCount()) return;
  auto* sky = w.findObjectOfType<game::LightingSystem>();
  if (!sky) return;
  if (hours >= 0.f) sky->setTimeOfDay(hours);
  if (!season.empty()) sky->applySeason(season);
  warpedLoad_ = w.sceneLoadCount();
}

}  // namespace app
