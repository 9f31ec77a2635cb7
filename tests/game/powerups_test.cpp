/*
 * Plays power-ups in the real game scene and checks their effects, bars, countdowns, sounds and
 * mission progress. startRun() stores the upgrade levels, enters a run and lets wire() fill in the
 * fields, bars and coin manager the scene lacks; the helpers rely on that having happened. The
 * first tests call the player's methods directly, with one parameterised suite for the three timed
 * effects. The Pickups tests then spawn the objects themselves and let physics bring about the
 * contact.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/templates/powerups.h"
#include "game/missions/current_goal_handler.h"
#include "game/powerups/power_up_pickups.h"
#include "game/powerups/power_up_sliders.h"
#include "game/powerups/upgrade_stats.h"
#include "game/run/camera_movement.h"
#include "game/run/player.h"
#include "game/world/coin_manager.h"
#include "game/world/cs_hover_powerup.h"
#include "platform/core/template.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "tests/support/game_fixture.h"

using testing_support::GameFixture;

namespace {

// The real game scene in a run, with the upgrade levels a test asks for. Whatever the scene
// does not wire yet (bars, fields, coin manager) is wired here the way the scene is meant to.
class PowerUps : public GameFixture {
 protected:
  // Brings the game to a running state with known levels. The levels are stored before the main
  // scene is entered, so whatever reads them there finds the test's values. Call it before using
  // player(), field() or coins().
  void startRun(int magnetLvl, int shieldLvl, int doubleLvl, int slowLvl) {
    rt->prefs().setInt("CoinMagnetLvl", magnetLvl);
    rt->prefs().setInt("PlayerShieldLvl", shieldLvl);
    rt->prefs().setInt("CoinDoubleLvl", doubleLvl);
    rt->prefs().setInt("SlowDownLvl", slowLvl);
    toMainScene();
    press("StartButton");
    // The effects are timed here without the world getting in the way: no spawner.
    if (engine::GameObject* spawner = world().find("MasterSpawner")) spawner->setActive(false);
    wire();  // the HUD is up now
    // Forgets sounds from menus and start-up, so powerupSounds() counts from zero for the test.
    audio->clearEvents();
  }

  // Each part is added only where it is missing, so wiring the scene twice, or a scene that
  // already has a part, does no harm. An empty magnetSlider stands for all three bars being
  // absent.
  void wire() {
    game::Player& p = *player();
    world().build([&] {
      engine::GameObject& b = *balloon();
      if (!b.transform.child(0)->getComponent<engine::Collider2D>())
        content::dressPowerUpFields(world(), *b.transform.child(0), *b.transform.child(1), *b.transform.child(2));
      if (!p.magnetSlider) {
        engine::GameObject* hud = world().find("HUD");
        ASSERT_NE(hud, nullptr);
        engine::GameObject& bars = content::makePowerUpBars(world(), *hud);
        // The row order is fixed by makePowerUpBars: 0 magnet, 1 shield, 2 double coin. The last
        // test checks the bar names against it.
        auto row = [&](std::size_t i) { return bars.transform.child(i); };
        p.magnetSlider = row(0);
        p.objMagnetSliderHandler = row(0)->getComponent<game::csMagnetSliderHandler>();
        p.shieldSlider = row(1);
        p.objShieldSliderHandler = row(1)->getComponent<game::csShieldSliderHandler>();
        p.doubleCoinSlider = row(2);
        p.objCoinDoubleSliderHandler = row(2)->getComponent<game::csCoinDoubleSliderHandler>();
      }
      if (!p.coinManagerObj) p.coinManagerObj = &world().createObject("Coins").addComponent<game::CoinManager>();
    });
  }

  // Looked up by name on each call, so nothing is kept across a scene change.
  engine::GameObject* balloon() { return world().find("Player"); }
  game::Player* player() { return balloon()->getComponent<game::Player>(); }
  // The index is the balloon's child order, the same numbers as Player's coinmagnetID, shieldID
  // and barrierID.
  engine::GameObject& field(int child) { return *balloon()->transform.child(static_cast<std::size_t>(child)); }
  game::CoinManager& coins() { return *player()->coinManagerObj; }
  std::size_t powerupSounds() { return audio->playCount("powerup"); }
};

// One timed power-up: how to start it, what it switches on, its bar and its time left.
struct Timed {
  // Also becomes the suffix of the generated test name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  void (game::Player::*start)();
  int child;  // -1: no field
  // Pointers to members let one test body work on the magnet, shield and doubler fields of
  // whichever player the test has.
  engine::Ref<engine::GameObject> game::Player::*bar;
  float game::Player::*timeLeft;
  int seconds;  // from the levels startRun sets below
};

// The seconds hold for startRun(1, 2, 3, 0): magnet level 1 gives 7, shield level 2 gives 9,
// doubler level 3 gives 11. A change in the upgrade tables or in those arguments has to be matched
// here.
const Timed kTimed[] = {
    {"Magnet", &game::Player::addMagnet, game::Player::coinmagnetID, &game::Player::magnetSlider,
     &game::Player::magnetTimeLeft, 7},
    {"Shield", &game::Player::addShield, game::Player::shieldID, &game::Player::shieldSlider,
     &game::Player::shieldTimeLeft, 9},
    {"Doubler", &game::Player::addCoinDoubler, -1, &game::Player::doubleCoinSlider, &game::Player::doubleTimeLeft,
     11},
};

// Uses WithParamInterface and not TestWithParam, because PowerUps already brings in the test base
// class and a second copy would be ambiguous.
class TimedEffects : public PowerUps, public ::testing::WithParamInterface<Timed> {};

// Also finds the slider while the bar is hidden, which the second-magnet test needs: it asks
// before the first pickup.
engine::Slider* sliderOf(engine::GameObject& bar) { return bar.getComponentInChildren<engine::Slider>(true); }

TEST_P(TimedEffects, RunForTheTableDurationDrainingTheBarThenEnd) {
  const Timed& t = GetParam();
  startRun(1, 2, 3, 0);
  game::Player& p = *player();
  engine::GameObject& bar = *(p.*t.bar);
  // The doubler has no field on the balloon, so for it the coin multiplier of 2 is the sign that
  // the effect is on.
  auto effectOn = [&] { return t.child < 0 ? coins().PowerUpMultiplier == 2 : field(t.child).activeSelf(); };

  (p.*t.start)();
  EXPECT_TRUE(bar.activeSelf());
  ASSERT_NE(sliderOf(bar), nullptr);
  EXPECT_EQ(sliderOf(bar)->maxValue, static_cast<float>(t.seconds));
  EXPECT_EQ(sliderOf(bar)->value(), static_cast<float>(t.seconds));
  EXPECT_EQ(p.*t.timeLeft, static_cast<float>(t.seconds));
  EXPECT_EQ(powerupSounds(), 1u);
  EXPECT_TRUE(effectOn());

  // Stops two seconds before the end: the magnet runs 5 of 7 s, the doubler 9 of 11 s.
  seconds(static_cast<float>(t.seconds) - 2.f);
  EXPECT_NEAR(p.*t.timeLeft, 2.f, 0.05f);
  EXPECT_NEAR(sliderOf(bar)->value(), 2.f, 0.05f) << "the bar drains with the time left";
  EXPECT_TRUE(effectOn());

  // The effect ends on the very frame the bar empties.
  int framesLeft = 0;
  // About 120 frames are expected for the last two seconds. The limit of 600 keeps the test from
  // hanging if the bar never disappears.
  while (bar.activeSelf() && framesLeft < 600) {
    // Checked before each frame while the bar is up. Together with the check after the loop, this
    // pins the end of the effect to the frame in which the bar goes.
    ASSERT_TRUE(effectOn());
    frames(1);
    ++framesLeft;
  }
  EXPECT_NEAR(framesLeft / 60.f, 2.f, 0.05f);
  EXPECT_EQ(p.*t.timeLeft, 0.f);
  EXPECT_FALSE(effectOn());
  EXPECT_EQ(coins().PowerUpMultiplier, 1);
}

// No frame is run after the start call, so the zero duration must already have ended the effect by
// the time that call returns.
TEST_P(TimedEffects, ALevelZeroTableEndsTheEffectInTheFrameItStarts) {
  const Timed& t = GetParam();
  startRun(0, 0, 0, 0);
  game::Player& p = *player();
  (p.*t.start)();
  EXPECT_FALSE((p.*t.bar)->activeSelf());
  EXPECT_EQ(p.*t.timeLeft, 0.f);
  EXPECT_EQ(coins().PowerUpMultiplier, 1);
  for (int child : {0, 1, 2}) EXPECT_FALSE(field(child).activeSelf()) << child;
  EXPECT_EQ(powerupSounds(), 1u) << "the pickup still sounds";
}

TEST_P(TimedEffects, PausingHoldsTheCountdown) {
  const Timed& t = GetParam();
  startRun(1, 2, 3, 0);
  game::Player& p = *player();
  (p.*t.start)();
  seconds(1.f);
  float left = p.*t.timeLeft;
  world().setTimeScale(0.f);
  // Thirty seconds is longer than the longest duration, 11 s, so a countdown that ignored the time
  // scale would have run out. The comparison is exact because not even one frame's worth may be
  // taken off.
  seconds(30.f);
  EXPECT_EQ(p.*t.timeLeft, left);
  EXPECT_TRUE((p.*t.bar)->activeSelf());
  world().setTimeScale(1.f);
  seconds(1.f);
  EXPECT_NEAR(p.*t.timeLeft, left - 1.f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TimedEffects, ::testing::ValuesIn(kTimed),
                         [](const auto& info) { return std::string(info.param.name); });

// The second pickup refills the shared time but leaves the first countdown running. Both then
// subtract from the same value, so it falls by 2 a second: after 3.4 s 7 - 6.8 = 0.2 is left, and
// 0.15 s later it is used up.
TEST_F(PowerUps, ASecondMagnetRefillsTheBarAndBothCountdownsDrainIt) {
  startRun(1, 0, 0, 0);  // 7 seconds
  game::Player& p = *player();
  engine::Slider* bar = sliderOf(*p.magnetSlider);
  p.addMagnet();
  seconds(5.f);
  EXPECT_NEAR(p.magnetTimeLeft, 2.f, 0.05f);

  p.addMagnet();
  EXPECT_EQ(p.magnetTimeLeft, 7.f);
  EXPECT_EQ(bar->value(), 7.f);
  EXPECT_EQ(powerupSounds(), 2u);
  seconds(3.4f);
  EXPECT_TRUE(field(game::Player::coinmagnetID).activeSelf()) << "two countdowns drain 7 s in 3.5 s";
  EXPECT_TRUE(p.magnetSlider->activeSelf());
  seconds(0.15f);
  EXPECT_FALSE(field(game::Player::coinmagnetID).activeSelf());
  EXPECT_FALSE(p.magnetSlider->activeSelf());
  EXPECT_EQ(p.magnetTimeLeft, 0.f);

  // Both countdowns have ended: a fresh magnet runs its full time again.
  p.addMagnet();
  // 6.8 s is inside the full 7 and 7.1 s is past it. A countdown left over from before would have
  // ended this magnet after 3.5 s.
  seconds(6.8f);
  EXPECT_TRUE(field(game::Player::coinmagnetID).activeSelf());
  seconds(0.3f);
  EXPECT_FALSE(field(game::Player::coinmagnetID).activeSelf());
}

TEST_F(PowerUps, TheBarrierAbsorbsOneHitHoweverManyArePickedUp) {
  startRun(0, 0, 0, 0);
  game::Player& p = *player();
  p.addBarrier();
  p.addBarrier();
  EXPECT_EQ(p.barrierCountLeft, 1) << "a barrier does not add up";
  EXPECT_TRUE(field(game::Player::barrierID).activeSelf());
  EXPECT_EQ(powerupSounds(), 2u);
  seconds(30.f);
  EXPECT_TRUE(field(game::Player::barrierID).activeSelf()) << "no timer: it waits for its hit";

  p.removeBarrierLayer();
  EXPECT_EQ(p.barrierCountLeft, 0);
  EXPECT_FALSE(field(game::Player::barrierID).activeSelf());
  // A hit with no barrier left must not switch the field on. The next pickup sets the count to 1
  // and does not add to it, so what this call leaves behind has no influence.
  p.removeBarrierLayer();
  EXPECT_FALSE(field(game::Player::barrierID).activeSelf());
  p.addBarrier();
  EXPECT_EQ(p.barrierCountLeft, 1) << "a new barrier after an overdrawn count still holds one hit";
  EXPECT_TRUE(field(game::Player::barrierID).activeSelf());
}

TEST_F(PowerUps, SlowDownTakesTheTableValueOfTheLevelAtPickupTime) {
  startRun(0, 0, 0, 3);
  game::Player& p = *player();
  game::CameraMovement& camera = *p.objCameraMovement;
  camera.initXPos -= 2000.f;  // far enough into the run that the full value applies
  frames(1);
  // Read after the frame, so the difference below contains the slow-down alone. Level 3 moves
  // initXPos by 300 and level 5 by 500.
  float origin = camera.initXPos;
  p.slowDown();
  EXPECT_FLOAT_EQ(camera.initXPos - origin, 300.f);
  EXPECT_EQ(powerupSounds(), 1u);

  // Raised in the middle of the run: the second pickup must use the new level, not one remembered
  // from the start.
  p.objSlowDownStats->setSlowDownLvl(5);
  origin = camera.initXPos;
  p.slowDown();
  EXPECT_FLOAT_EQ(camera.initXPos - origin, 500.f);
  EXPECT_EQ(powerupSounds(), 2u);
}

// The pickups as the world meets them: cloned from their templates, touched through physics.
class Pickups : public PowerUps {
 protected:
  // Replaces the level's goals with five of its own, one per kind in kind order, so a goal's index
  // is also its kind. counted() and the cast to Goal::PowerUp depend on that order.
  void SetUp() override {
    GameFixture::SetUp();
    startRun(1, 1, 1, 1);
    // One goal per kind counts pickups, far from done so nothing is announced.
    LevelGoal* level = game::CurrentGoalHandler::Instance->currentEntry();
    ASSERT_NE(level, nullptr);
    level->goals.clear();
    for (int kind = 0; kind < 5; ++kind) {
      Goal g;
      g.isActive = true;
      g.type = Goal::Type::CollectXPowerUp;
      g.powerup = static_cast<Goal::PowerUp>(kind);
      g.targetValue = 100;
      level->goals.push_back(g);
    }
  }
  int counted(int kind) { return game::CurrentGoalHandler::Instance->currentEntry()->goals[kind].currentRunProgress; }
  // Takes the template by the same kind number. The returned pointer goes stale once the pickup is
  // taken, so tests that expect this store it in a Ref.
  engine::GameObject* spawn(int kind, engine::Vec2 at) {
    return engine::instantiate(world(), content::powerUpTemplates()[static_cast<std::size_t>(kind)], at);
  }
  // Somewhere the balloon is not: ahead of it, in the upper half of the view.
  engine::Vec2 awayFromBalloon() { return world().find("Main Camera")->transform.position() + engine::Vec2{4.5f, 2.f}; }
};

// A marker a normal run is not expected to produce. The slow-down case only asks whether initXPos
// has moved away from it.
constexpr float kUntouched = -12345.f;

TEST_F(Pickups, EachKindAppliesItsEffectReportsItselfAndDisappears) {
  struct Case {
    int kind;
    bool (*applied)(game::Player&);
  };
  // The kinds run one after another in the same run, and earlier effects stay active. Each check
  // therefore looks at a value that belongs to its own kind.
  const Case cases[] = {
      {0, [](game::Player& p) { return p.magnetTimeLeft > 0.f; }},
      {1, [](game::Player& p) { return p.shieldTimeLeft > 0.f; }},
      {2, [](game::Player& p) { return p.objCameraMovement->initXPos != kUntouched; }},
      {3, [](game::Player& p) { return p.doubleTimeLeft > 0.f; }},
      {4, [](game::Player& p) { return p.barrierCountLeft == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    game::Player& p = *player();
    // Set again before each case, so a change by an earlier pickup cannot pass for this one's.
    p.objCameraMovement->initXPos = kUntouched;
    std::size_t sounds = powerupSounds();
    engine::Ref<engine::GameObject> pickup = spawn(c.kind, balloon()->transform.position());
    frames(3);
    EXPECT_FALSE(pickup) << "taken and removed";
    EXPECT_TRUE(c.applied(p));
    EXPECT_EQ(powerupSounds(), sounds + 1);
    // Progress adds up over the cases: after kind 2 the counters read 1, 1, 1, 0, 0. A pickup
    // reporting the wrong kind breaks the pattern.
    for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(counted(kind), kind <= c.kind ? 1 : 0) << "kind " << kind;
  }
}

TEST_F(Pickups, OnlyAPlayerColliderTakesAPickupAndTheBorderJustRemovesIt) {
  // An untagged body in the way changes nothing.
  engine::Vec2 at = awayFromBalloon();
  world().build([&] {
    engine::GameObject& stranger = world().createObject("Stranger");
    stranger.transform.setPosition(at);
    // A body of its own makes the stranger take part in trigger contacts, so the pickup is refused
    // by its rule and not for lack of a contact.
    stranger.addComponent<engine::Rigidbody2D>().bodyType = engine::Rigidbody2D::BodyType::Kinematic;
    stranger.addComponent<engine::CircleCollider2D>().radius = 1.f;
  });
  engine::Ref<engine::GameObject> ignored = spawn(1, at);
  frames(3);
  EXPECT_TRUE(ignored);
  EXPECT_EQ(player()->shieldTimeLeft, 0.f);
  EXPECT_EQ(counted(1), 0);

  // The balloon's own power-up fields are not its pickup collider either.
  player()->addMagnet();
  // addMagnet has just played the pickup sound; clearing it lets the final check expect zero.
  audio->clearEvents();
  // 2.6 units above the balloon's centre the pickup is within the magnet field but off the basket.
  engine::Ref<engine::GameObject> nearby = spawn(4, balloon()->transform.position() + engine::Vec2{0.f, 2.6f});
  frames(2);
  EXPECT_TRUE(nearby) << "inside the magnet's reach, but the reach takes nothing";
  EXPECT_EQ(player()->barrierCountLeft, 0);
  // Removed by hand, so it cannot drift into the basket later and add a sound or an effect.
  world().destroy(nearby.get());

  world().build([&] {
    engine::GameObject& border = world().createObject("Border");
    border.setTag("Border");
    // Placed 2.5 below the stranger, whose radius is 1, so the next pickup meets the border and
    // not the stranger.
    border.transform.setPosition(at + engine::Vec2{0.f, -2.5f});
    auto& edge = border.addComponent<engine::BoxCollider2D>();
    edge.isTrigger = true;
  });
  engine::Ref<engine::GameObject> scrolledAway = spawn(0, at + engine::Vec2{0.f, -2.5f});
  frames(3);
  EXPECT_FALSE(scrolledAway);
  EXPECT_EQ(counted(0), 0) << "no mission progress";
  EXPECT_EQ(powerupSounds(), 0u) << "no effect";
}

TEST_F(Pickups, TheyDriftLeftAndBobInStep) {
  engine::Vec2 at = awayFromBalloon();
  engine::GameObject* early = spawn(2, at);
  frames(7);
  // Spawned seven frames after the first and 1.5 lower. If the bob began at spawn time, the two
  // would be out of phase and the gap would change.
  engine::GameObject* late = spawn(3, at + engine::Vec2{0.f, -1.5f});
  const float speed = early->getComponent<game::csHoverPowerup>()->moveSpeed;
  frames(2);
  for (int i = 0; i < 30; ++i) {
    frames(1);
    // Same clock, same bob: the vertical gap stays what it was placed with.
    EXPECT_NEAR(early->transform.position().y - late->transform.position().y, 1.5f, 1e-3f);
  }
  EXPECT_GT(speed, 0.f);
  // The early pickup has lived 7 + 2 + 30 = 39 frames at 60 a second. The factor 0.9 leaves some
  // slack for the first frames.
  EXPECT_LT(early->transform.position().x, at.x - 0.9f * speed * 39.f / 60.f);
}

TEST_F(PowerUps, TheBarsAreHiddenUntilUsedAndLetTouchesThrough) {
  startRun(1, 1, 1, 0);
  game::Player& p = *player();
  for (engine::GameObject* bar : {p.magnetSlider.get(), p.shieldSlider.get(), p.doubleCoinSlider.get()})
    EXPECT_FALSE(bar->activeSelf()) << bar->name();
  EXPECT_EQ(p.magnetSlider->name(), "MagnetBar");
  EXPECT_EQ(p.shieldSlider->name(), "ShieldBar");
  EXPECT_EQ(p.doubleCoinSlider->name(), "DoubleCoinBar");

  p.addShield();
  frames(1);
  auto* r = p.shieldSlider->getComponent<engine::UIRect>();
  // The centre of the visible shield bar on a 1920 by 1080 screen, so the touch certainly lands on
  // the bar.
  engine::Vec2 onBar = r->screenRect(1920.f, 1080.f).center();
  rt->input().pressDown(0, onBar);
  frames(2);
  // The burner flag is set only if the bar does not swallow the touch.
  EXPECT_TRUE(p.addForce) << "a touch on a bar still fires the burner";
  rt->input().release(0, onBar);
}

}  // namespace
