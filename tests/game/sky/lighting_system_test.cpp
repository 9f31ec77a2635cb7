// The main scene's day-night cycle: the clock and its day boundary, the seasons with their
// emitters and mission reports, the night switches, the moon and the shared sky material.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "content/scenes/scenes.h"
#include "content/scenes/sky_layer.h"
#include "content/sky/sky_dressing.h"
#include "content/sky/sky_palette.h"
#include "game/missions/current_goal_handler.h"
#include "game/run/game_state_manager.h"
#include "game/sky/lighting_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"
#include "platform/runtime/runtime.h"

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using game::LightingSystem;

namespace {

constexpr float kStep = engine::Time::fixedDeltaTime;

// Distinct colours at midnight and at the end of the day, so a sample shows where it was taken.
engine::Gradient ramp(Color from, Color to) { return engine::Gradient({{0.f, from}, {1.f, to}}); }

void expectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
}

}  // namespace

// A small sky: the cycle, the "Skylight", a moon with its light, the camera it is measured
// from, three emitters (each with a child emitter) and two sprites sharing the sky material.
class Lighting : public testing::Test {
 protected:
  engine::World w;
  LightingSystem* cycle = nullptr;
  engine::Light2D* skylight = nullptr;
  engine::Light2D* moonLight = nullptr;
  GameObject* moon = nullptr;
  GameObject* camera = nullptr;
  ParticleSystem *star = nullptr, *rain = nullptr, *snow = nullptr;
  engine::SpriteRenderer *backdrop = nullptr, *sharer = nullptr;
  std::shared_ptr<engine::Material> skyMaterial;
  game::CurrentGoalHandler* tracker = nullptr;

  // Settings the test may change before build().
  std::string season = "summer";
  bool snowing = false;
  bool withStateMachine = false;
  Levels catalogue;
  game::GameStateManager* stateMachine = nullptr;

  ParticleSystem* emitter(const std::string& name) {
    GameObject& o = w.createObject(name);
    auto* p = &o.addComponent<ParticleSystem>();
    w.createObject(name + " Child", &o).addComponent<ParticleSystem>();
    return p;
  }
  static ParticleSystem* childOf(ParticleSystem* p) {
    return p->gameObject().transform.child(0)->getComponent<ParticleSystem>();
  }

  void build() {
    w.build([&] {
      if (!catalogue.levels.empty()) {
        tracker = &w.createObject("Tracker").addComponent<game::CurrentGoalHandler>();
        tracker->levelGoal = catalogue;
      }
      if (withStateMachine) stateMachine = &w.createObject("GameManager").addComponent<game::GameStateManager>();
      camera = &w.createObject("Camera");
      camera->transform.localPosition = {100.f, 0.f};
      skylight = &w.createObject("Skylight").addComponent<engine::Light2D>();
      skylight->kind = engine::Light2D::Kind::Global;
      moon = &w.createObject("Moon");
      moon->transform.localPosition = {0.f, 3.f};
      moonLight = &moon->addComponent<engine::Light2D>();
      moonLight->setEnabled(false);
      star = emitter("Stars");
      rain = emitter("Rain");
      snow = emitter("Snow");
      skyMaterial = std::make_shared<engine::Material>("Sky", engine::Shader::SkyGradient);
      backdrop = &w.createObject("Backdrop").addComponent<engine::SpriteRenderer>();
      sharer = &w.createObject("Sharer").addComponent<engine::SpriteRenderer>();
      backdrop->setSharedMaterial(skyMaterial);
      sharer->setSharedMaterial(skyMaterial);

      cycle = &w.createObject("LightingSystem").addComponent<LightingSystem>();
      cycle->bgSkyColorTop = ramp(Color::rgb(0, 0, 50), Color::rgb(0, 0, 250));
      cycle->bgSkyColorBot = ramp(Color::rgb(50, 0, 0), Color::rgb(250, 0, 0));
      cycle->bgSkyColors = ramp(Color::rgb(0, 50, 0), Color::rgb(0, 250, 0));
      cycle->lightColors = ramp(Color::rgb(10, 10, 10), Color::rgb(250, 250, 250));
      // x offset = 10 × the signed fraction, so the position reads the fraction back.
      cycle->moonCurve = engine::AnimationCurve::linear({{-0.5f, -5.f}, {0.5f, 5.f}});
      cycle->moonLightIntensity = engine::AnimationCurve::linear({{0.f, 0.f}, {1.f, 2.f}});
      cycle->moonObj = moon;
      cycle->moonLight = moonLight;
      cycle->relativeObj = camera;
      cycle->star = star;
      cycle->rain = rain;
      cycle->snow = snow;
      cycle->bgSprite = {backdrop, sharer};
      cycle->currentSeason = season;
    });
    if (snowing) snow->play(true);
  }

  void step(int n = 1) {
    for (int i = 0; i < n; ++i) w.frame(kStep);
  }
  /// Puts the clock just past the end of the day and runs the boundary step.
  void endDay() {
    cycle->timeOfDay = 24.5f;
    step();
  }
};

TEST_F(Lighting, StepPastMidnightResetsToExactlyZeroThenContinues) {
  build();
  cycle->timeSpeed = 5.f;  // 0.1 h per step
  cycle->timeOfDay = 24.001f;
  step();
  EXPECT_EQ(cycle->timeOfDay, 0.f);  // not advanced in the same step
  EXPECT_EQ(cycle->totalDaysThisSeason, 1);
  step();
  EXPECT_NEAR(cycle->timeOfDay, 0.1f, 1e-6f);
  // Exactly 24 is not past the end: it advances.
  cycle->timeOfDay = 24.f;
  step();
  EXPECT_NEAR(cycle->timeOfDay, 24.1f, 1e-5f);
  EXPECT_EQ(cycle->totalDaysThisSeason, 1);
}

TEST_F(Lighting, BoundaryStepLeavesTheStarsAlone) {
  build();
  cycle->timeOfDay = 20.f;
  step();
  ASSERT_TRUE(star->isPlaying());
  // A boundary step at an hour that would otherwise stop them does not touch them.
  cycle->timeOfDay = 24.5f;
  step();
  EXPECT_TRUE(cycle->starStatus());
  EXPECT_TRUE(star->isPlaying());
}

TEST_F(Lighting, DefaultsTurnToRainAfterTheSecondDay) {
  build();
  // From 08:00 at 0.1 h/s the first day ends after 160 s and the second after 400 s
  // (within a second: the clock sums a small step many times).
  const int perSecond = static_cast<int>(1.f / kStep);
  step(159 * perSecond);
  EXPECT_EQ(cycle->totalDaysThisSeason, 0);
  step(2 * perSecond);
  EXPECT_EQ(cycle->totalDaysThisSeason, 1);
  EXPECT_EQ(cycle->currentSeason, "summer");
  step(238 * perSecond);
  EXPECT_EQ(cycle->currentSeason, "summer");
  step(2 * perSecond);
  EXPECT_EQ(cycle->currentSeason, "rain");
  EXPECT_EQ(cycle->totalDaysThisSeason, 0);
}

TEST_F(Lighting, WithARunStateMachineTheDayMovesOnlyWhileRunning) {
  using game::ProcessState;
  struct Case {
    ProcessState state;
    bool moves;
  } const cases[] = {
      {ProcessState::Home, false},     {ProcessState::Running, true},  {ProcessState::Dead, false},
      {ProcessState::WaitRevive, false}, {ProcessState::LevelUp, false}, {ProcessState::ScoreWindow, false},
  };
  withStateMachine = true;
  catalogue.levels.push_back(LevelGoal{});
  Goal rain;
  rain.type = Goal::Type::SurviveSeason;
  rain.timeFrame = Goal::TimeFrame::AllTime;
  rain.purchaseIndex = 1;
  rain.targetValue = 1;
  catalogue.levels[0].lvl = 1;
  catalogue.levels[0].goals = {rain};
  build();
  step();  // the first frame opens the state machine on the home screen
  cycle->seasonLength = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    stateMachine->CurrentState = c.state;
    cycle->timeOfDay = 24.5f;  // a boundary is due: only a running cycle crosses it
    const std::string before = cycle->currentSeason;
    step();
    EXPECT_EQ(cycle->currentSeason != before, c.moves);
    EXPECT_EQ(cycle->timeOfDay, c.moves ? 0.f : 24.5f);
  }
  // Only the run's rain reached the tracker.
  EXPECT_TRUE(tracker->levelGoal.levels[0].goals[0].isAchieved);
  EXPECT_EQ(tracker->levelGoal.levels[0].goals[0].currentRunProgress, 1);
}

TEST_F(Lighting, SeasonsRotateWithTheirEmitters) {
  struct Expect {
    const char* season;
    bool rain, rainChild, snow, snowChild;
  };
  // seasonLength 2: every second boundary changes the season.
  const std::vector<Expect> afterEachBoundary = {
      {"summer", false, false, false, false}, {"rain", true, true, false, false},
      {"rain", true, true, false, false},     {"winter", false, false, true, true},
      {"winter", false, false, true, true},   {"summer", false, false, false, false},
  };
  build();
  for (std::size_t i = 0; i < afterEachBoundary.size(); ++i) {
    SCOPED_TRACE("boundary " + std::to_string(i + 1));
    endDay();
    const Expect& e = afterEachBoundary[i];
    EXPECT_EQ(cycle->currentSeason, e.season);
    EXPECT_EQ(cycle->totalDaysThisSeason, i % 2 == 0 ? 1 : 0);
    EXPECT_EQ(rain->isPlaying(), e.rain);
    EXPECT_EQ(childOf(rain)->isPlaying(), e.rainChild);
    EXPECT_EQ(snow->isPlaying(), e.snow);
    EXPECT_EQ(childOf(snow)->isPlaying(), e.snowChild);
  }
}

TEST_F(Lighting, SeasonLengthZeroOrLessNeverChanges) {
  for (int length : {0, -1}) {
    SCOPED_TRACE(length);
    build();
    cycle->seasonLength = length;
    for (int d = 1; d <= 5; ++d) endDay();
    EXPECT_EQ(cycle->currentSeason, "summer");
    EXPECT_EQ(cycle->totalDaysThisSeason, 5);
    EXPECT_FALSE(rain->isPlaying());
    w.clear();
  }
}

TEST_F(Lighting, SceneStartingInWinterTurnsToSummerAndStopsTheSnow) {
  season = "winter";
  snowing = true;
  build();
  ASSERT_TRUE(snow->isPlaying());
  endDay();
  EXPECT_EQ(cycle->currentSeason, "winter");
  endDay();
  EXPECT_EQ(cycle->currentSeason, "summer");
  EXPECT_FALSE(snow->isPlaying());
  EXPECT_FALSE(childOf(snow)->isPlaying());
  EXPECT_FALSE(rain->isPlaying());
}

TEST_F(Lighting, SeasonChangeIsLoggedAndReportedToTheMissions) {
  // One goal per season number; each counts the season changes that begin its season.
  LevelGoal level;
  level.lvl = 1;
  for (int season : {1, 2, 0}) {
    Goal g;
    g.type = Goal::Type::SurviveSeason;
    g.purchaseIndex = season;
    g.targetValue = 10;
    g.title = "season " + std::to_string(season);
    level.goals.push_back(g);
  }
  catalogue.levels.push_back(level);
  build();
  ASSERT_NE(tracker, nullptr);
  auto progress = [&] {
    std::vector<int> out;
    for (const Goal& g : tracker->levelGoal.levels[0].goals) out.push_back(g.currentRunProgress);
    return out;
  };
  engine::log::Capture log;
  endDay();
  EXPECT_EQ(progress(), (std::vector<int>{0, 0, 0}));
  endDay();
  EXPECT_EQ(progress(), (std::vector<int>{1, 0, 0}));  // rain is season 1
  EXPECT_TRUE(log.contains("Current Season: rain"));
  endDay(), endDay();
  EXPECT_EQ(progress(), (std::vector<int>{1, 1, 0}));  // winter is 2
  EXPECT_TRUE(log.contains("Current Season: winter"));
  endDay(), endDay();
  EXPECT_EQ(progress(), (std::vector<int>{1, 1, 1}));  // summer is 0
  EXPECT_TRUE(log.contains("Current Season: summer"));
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(Lighting, NightSwitchesUseStrictComparisons) {
  build();
  cycle->timeSpeed = 0.f;  // every step samples exactly the hour set
  struct Case {
    float hour;
    bool stars, moonLight;
  };
  // Walked in order: each row starts from the state the row before left.
  const std::vector<Case> night = {
      {19.f, false, false},  // exactly 19: nothing starts
      {19.01f, true, true},  {23.f, true, true},  {2.f, true, true},
      {4.f, true, true},     // exactly 4: the stars stay
      {4.01f, false, true},  // past 4 they stop; the moon light waits for 6
      {6.f, false, true},    // exactly 6: the light stays on
      {6.01f, false, false}, {18.99f, false, false},
  };
  for (const Case& c : night) {
    SCOPED_TRACE(c.hour);
    cycle->timeOfDay = c.hour;
    step();
    EXPECT_EQ(star->isPlaying(), c.stars);
    EXPECT_EQ(cycle->starStatus(), c.stars);
    EXPECT_EQ(moonLight->enabled(), c.moonLight);
  }
  // The stars start without their child emitter.
  cycle->timeOfDay = 20.f;
  step();
  EXPECT_TRUE(star->isPlaying());
  EXPECT_FALSE(childOf(star)->isPlaying());
}

TEST_F(Lighting, MoonFollowsTheSignedDayFraction) {
  build();
  cycle->timeSpeed = 0.f;
  struct Case {
    float hour, fraction;
  };
  const std::vector<Case> cases = {
      {0.f, 0.f},        {6.f, 0.25f},        {12.f, 0.5f},  // noon itself is still +0.5
      {12.24f, -0.49f},  {18.f, -0.25f},      {23.76f, -0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    cycle->timeOfDay = c.hour;
    step();
    EXPECT_NEAR(moon->transform.position().x, 100.f + 10.f * c.fraction, 1e-3f);
    EXPECT_FLOAT_EQ(moon->transform.position().y, 3.f);
  }
  // It follows the camera it is measured from.
  camera->transform.localPosition.x = 250.f;
  cycle->timeOfDay = 6.f;
  step();
  EXPECT_NEAR(moon->transform.position().x, 252.5f, 1e-3f);
}

TEST_F(Lighting, MoonLightIntensityOnlyWhileOn) {
  build();
  cycle->timeSpeed = 0.f;
  moonLight->intensity = 7.f;
  cycle->timeOfDay = 12.f;
  step();
  EXPECT_EQ(moonLight->intensity, 7.f);  // off: untouched
  cycle->timeOfDay = 21.f;
  step();
  EXPECT_NEAR(moonLight->intensity, 2.f * 21.f / 24.f, 1e-4f);
}

TEST_F(Lighting, SkylightAndSharedMaterialFollowTheDay) {
  build();
  // The first renderer drawing with its own copy must not divert the write: the shared one
  // still carries the colours to every sharer.
  backdrop->material().setColor("Color_Top", Color::black());
  cycle->timeSpeed = 0.f;
  cycle->timeOfDay = 18.f;
  step();
  const float t = 18.f / 24.f;
  expectColor(skylight->color, cycle->lightColors.evaluate(t));
  expectColor(skyMaterial->getColor("Color_Top"), cycle->bgSkyColorTop.evaluate(t));
  expectColor(skyMaterial->getColor("Color_Bot"), cycle->bgSkyColorBot.evaluate(t));
  ASSERT_FALSE(sharer->hasOwnInstance());
  expectColor(sharer->effective()->getColor("Color_Top"), cycle->bgSkyColorTop.evaluate(t));
  expectColor(backdrop->material().getColor("Color_Top"), Color::black());
  // The queries sample the same moment.
  expectColor(cycle->GetCurrentDaylightColor(), cycle->lightColors.evaluate(t));
  expectColor(cycle->GetCurrentSkyfogColor(), cycle->bgSkyColors.evaluate(t));
  expectColor(cycle->GetCurrentBGSkyTopColor(), cycle->bgSkyColorTop.evaluate(t));
  expectColor(cycle->GetCurrentBGSkyBotColor(), cycle->bgSkyColorBot.evaluate(t));
}

TEST_F(Lighting, ApplySeasonSwitchesWeatherWithoutTellingTheMissions) {
  LevelGoal level;
  Goal g;
  g.type = Goal::Type::SurviveSeason;
  g.purchaseIndex = 2;
  g.targetValue = 3;
  level.goals.push_back(g);
  catalogue.levels.push_back(level);
  build();
  cycle->setTimeOfDay(22.f);
  cycle->applySeason("winter");
  EXPECT_EQ(cycle->currentSeason, "winter");
  EXPECT_TRUE(snow->isPlaying());
  EXPECT_TRUE(childOf(snow)->isPlaying());
  EXPECT_FALSE(rain->isPlaying());
  EXPECT_TRUE(star->isPlaying());
  EXPECT_TRUE(moonLight->enabled());
  EXPECT_EQ(tracker->levelGoal.levels[0].goals[0].currentRunProgress, 0);
  cycle->setTimeOfDay(10.f);
  cycle->applySeason("rain");
  EXPECT_TRUE(rain->isPlaying());
  EXPECT_FALSE(snow->isPlaying());
  EXPECT_FALSE(star->isPlaying());
  EXPECT_FALSE(moonLight->enabled());
  // The cycle carries on from the season set.
  cycle->seasonLength = 1;
  endDay();
  EXPECT_EQ(cycle->currentSeason, "winter");
}

// The main scene's sky, built the way the game scene builds it.
TEST(SkyLayer, TimeAndSeasonSetAfterLoadShowOnTheNextFrame) {
  engine::World w;
  w.registerScene("Sky", [](engine::World& world) {
    GameObject& camera = world.createObject("Main Camera");
    camera.addComponent<engine::Camera>();
    camera.transform.localPosition = {40.f, 0.f};
    content::buildSkyLayer(world, camera);
  });
  w.loadSceneNow("Sky");
  auto* cycle = w.findObjectOfType<LightingSystem>();
  ASSERT_NE(cycle, nullptr);
  cycle->setTimeOfDay(22.f);
  cycle->applySeason("winter");
  w.frame(kStep);

  const float t = cycle->timeOfDay / 24.f;
  // The snow has just begun to cloud the sky over.
  auto* shade = cycle->gameObject().getComponent<content::sky::WeatherShade>();
  ASSERT_NE(shade, nullptr);
  const float overcast = shade->overcast();
  EXPECT_GT(overcast, 0.f);
  auto* skylight = w.find("Skylight")->getComponent<engine::Light2D>();
  EXPECT_EQ(skylight->kind, engine::Light2D::Kind::Global);
  expectColor(skylight->color, content::sky::overcastOf(content::sky::daylight().evaluate(t), overcast * 0.6f));
  ASSERT_FALSE(cycle->bgSprite.empty());
  const auto& material = cycle->bgSprite.front()->sharedMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->shader(), engine::Shader::SkyGradient);
  expectColor(material->getColor("Color_Top"), content::sky::overcastOf(content::sky::skyTop().evaluate(t), overcast));
  expectColor(material->getColor("Color_Bot"), content::sky::overcastOf(content::sky::skyBottom().evaluate(t), overcast));
  float u = t - 1.f;  // after noon: the signed fraction is negative
  EXPECT_NEAR(cycle->moonObj->transform.position().x, content::sky::moonPath().evaluate(u) + 40.f, 1e-3f);
  EXPECT_TRUE(cycle->moonLight->enabled());
  EXPECT_TRUE(cycle->star->isPlaying());
  EXPECT_TRUE(cycle->snow->isPlaying());
  EXPECT_FALSE(cycle->rain->isPlaying());
  // Rain and snow ride the camera so they cover the view wherever it is.
  EXPECT_EQ(cycle->rain->gameObject().transform.parent(), w.find("Main Camera"));
  EXPECT_EQ(cycle->snow->gameObject().transform.parent(), w.find("Main Camera"));
  EXPECT_TRUE(cycle->star->localSpace);
}

// The sky of the real game scene on screens from 4:3 to 21:9: the sun stays whole in the view
// whenever it shows above the bottom edge, and the backdrop and the weather span the width.
TEST(SkyLayer, TheSkysPiecesStayInsideEveryAspect) {
  const struct {
    const char* what;
    int width, height;
  } screens[] = {{"4:3", 1440, 1080}, {"16:9", 1920, 1080}, {"21:9", 2520, 1080}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.what);
    engine::Runtime rt(nullptr, nullptr, 1);
    rt.display().width = screen.width;
    rt.display().height = screen.height;
    content::registerContent(rt.world());
    ASSERT_TRUE(app::bootToGameScene(rt));
    engine::World& w = rt.world();
    GameObject* camera = w.find("Main Camera");
    ASSERT_NE(camera, nullptr);
    const float halfHeight = camera->getComponent<engine::Camera>()->orthographicSize;
    const float halfWidth = halfHeight * static_cast<float>(screen.width) / static_cast<float>(screen.height);

    auto* cycle = w.findObjectOfType<LightingSystem>();
    GameObject* sun = w.find("Sun");
    ASSERT_TRUE(cycle && sun);
    const float radius = sun->getComponent<engine::SpriteRenderer>()->size.x / 2.f;
    int shown = 0;
    for (float hour = 4.f; hour <= 20.f; hour += 0.25f) {
      cycle->setTimeOfDay(hour);
      rt.frame(kStep);
      const engine::Vec2 at = sun->transform.position() - camera->transform.position();
      if (at.y + radius <= -halfHeight) continue;  // below the view
      ++shown;
      EXPECT_LE(at.x + radius, halfWidth) << "cut at the right edge at " << hour << " h";
      EXPECT_GE(at.x - radius, -halfWidth) << "cut at the left edge at " << hour << " h";
      EXPECT_LE(at.y + radius, halfHeight) << hour << " h";
    }
    EXPECT_GT(shown, 40) << "the sun is up most of the day";

    GameObject* backdrop = w.find("SkyBackdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_GE(backdrop->getComponent<engine::SpriteRenderer>()->size.x / 2.f, halfWidth);
    for (engine::ParticleSystem* weather : {cycle->rain.get(), cycle->snow.get()}) {
      ASSERT_NE(weather, nullptr);
      EXPECT_GE(weather->shapeExtents.x, halfWidth);
    }
  }
}

TEST(SkyPalette, NightLightKeepsTheWorldReadable) {
  const engine::Gradient light = content::sky::daylight();
  for (int i = 0; i <= 240; ++i) {
    Color c = light.evaluate(static_cast<float>(i) / 240.f);
    SCOPED_TRACE(i);
    EXPECT_GE(std::min({c.r, c.g, c.b}), content::sky::kNightFloor);
  }
  // The moon is out of the view (half width under 11 units) at noon and central at midnight.
  const auto path = content::sky::moonPath();
  EXPECT_GT(std::abs(path.evaluate(0.5f)), 11.f);
  EXPECT_GT(std::abs(path.evaluate(-0.5f)), 11.f);
  EXPECT_NEAR(path.evaluate(0.f), 0.f, 0.5f);
}
