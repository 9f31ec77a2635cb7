#include "app/autopilot.h"

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "content/templates/obstacles.h"
#include "game/run/game_state_manager.h"
#include "game/run/player.h"
#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/runtime/runtime.h"

namespace {

namespace keys = game::keys;

enum class Up { Nothing, Shield, ShieldEndingSoon, Barrier };
enum class End { Smashed, Passed, Crashed };

// A shuriken placed above the balloon's path early in a run, with a power-up up or not: the
// pilot flies into it only when the plan's smash counts the hit and the power-up will last.
TEST(AutopilotSmash, FliesIntoTheGoalsObstacleOnlyWhileAPowerUpThatCountsTheHitLasts) {
  engine::log::setQuiet(true);
  constexpr int kShuriken = 3, kMeteor = 2;
  struct Case {
    const char* what;
    Up up;
    app::Smash smash;
    End end;
  } cases[] = {
      {"shield up, a shuriken goal", Up::Shield, {kShuriken, true, false}, End::Smashed},
      {"shield up, no smash to make", Up::Shield, {}, End::Passed},
      {"shield up, a meteor goal", Up::Shield, {kMeteor, true, false}, End::Passed},
      {"no power-up", Up::Nothing, {kShuriken, true, false}, End::Passed},
      {"the shield ends before the contact", Up::ShieldEndingSoon, {kShuriken, true, false}, End::Passed},
      {"barrier up, a barrier goal", Up::Barrier, {kShuriken, false, true}, End::Smashed},
      {"barrier up, a shield goal", Up::Barrier, {kShuriken, true, false}, End::Passed},
  };
  for (const Case& c : cases) {
    engine::Runtime rt(nullptr, nullptr, 5);
    rt.prefs().setInt(keys::PlayerShieldLvl.name, 3);
    rt.prefs().setInt(keys::PlayerBarrierLvl.name, 1);
    ASSERT_TRUE(app::bootToGameScene(rt)) << c.what;
    engine::World& w = rt.world();
    auto* state = w.findObjectOfType<game::GameStateManager>();
    state->StartGame();
    for (int i = 0; i < 30; ++i) rt.frame(app::kHeadlessFrame);
    engine::GameObject* balloon = w.findWithTag("Player");
    game::Player& player = *balloon->getComponent<game::Player>();
    if (c.up == Up::Shield || c.up == Up::ShieldEndingSoon) player.addShield();
    if (c.up == Up::Barrier) player.addBarrier();
    rt.frame(app::kHeadlessFrame);
    // Off before the balloon can get there, though it is up while it would climb.
    if (c.up == Up::ShieldEndingSoon) player.shieldTimeLeft = 0.6f;
    const engine::Vec2 at = balloon->transform.position();
    engine::Ref<engine::GameObject> target(
        engine::instantiate(w, content::targetingObstacles()[2], {at.x + 7.f, at.y + 2.6f}));
    ASSERT_EQ(target->name(), "Shuriken");
    const app::Plan plan{app::Pickups::Ignore, c.smash};
    bool holding = false;
    // Until it has passed the balloon (the clean-up border takes it later).
    auto ahead = [&] { return target && target->transform.position().x > balloon->transform.position().x - 2.f; };
    for (int i = 0; i < 150 && ahead() && state->CurrentState == game::ProcessState::Running; ++i) {
      holding = app::autopilotFly(w, {900.f, 600.f}, holding, plan);
      rt.frame(app::kHeadlessFrame);
    }
    const End end = state->CurrentState != game::ProcessState::Running ? End::Crashed
                    : target                                            ? End::Passed
                                                                        : End::Smashed;
    EXPECT_EQ(end, c.end) << c.what;
  }
}

}  // namespace
