#pragma once
// A game in a run in flight, for the benchmarks: booted past the policy, the run started,
// the burner held and the balloon's obstacle contacts off so the run never stops.
#include <memory>

#include "app/game_app.h"
#include "content/scenes/scenes.h"
#include "game/run/game_state_manager.h"
#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/runtime/runtime.h"

namespace bench {

inline std::unique_ptr<engine::Runtime> flyingGame() {
  engine::log::setQuiet(true);
  auto rt = std::make_unique<engine::Runtime>(nullptr, nullptr, 7);
  rt->prefs().setInt(game::keys::PrivacyPolicy.name, 1);
  content::registerContent(rt->world());
  rt->world().loadSceneNow(content::kBootScene);
  for (int i = 0; i < 200 && rt->world().activeSceneName() != content::kMainGameScene; ++i) rt->frame(app::kHeadlessFrame);
  rt->frame(app::kHeadlessFrame);
  if (auto* state = rt->world().findObjectOfType<game::GameStateManager>()) state->StartGame();
  rt->input().pressDown(0, {900.f, 600.f});  // the burner on: thrust every step
  rt->world().collisionMatrix().ignoreLayerCollision(7, 10, true);
  for (int i = 0; i < 120; ++i) rt->frame(app::kHeadlessFrame);
  return rt;
}

}  // namespace bench
