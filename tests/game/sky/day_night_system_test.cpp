// The sky dome's cycle: its clock and seasons, the banded mesh, sun and moon on their curves,
// the moon and night sky recoloured through their own materials, and the shooting-star window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/sky/day_night_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"

using engine::Color;
using engine::GameObject;
using game::DayNightSystem;

namespace {

// Frames are as long as the fixed step, so that a number of frames stands for the same number of
// fixed updates. The star counts depend on that.
constexpr float kStep = engine::Time::fixedDeltaTime;

// The same colour at both ends makes the result independent of the hour, so a band's colour tells
// which gradient it came from.
engine::Gradient flat(Color c) { return engine::Gradient({{0.f, c}, {1.f, c}}); }

}  // namespace

// The `with...` flags and the vertex count must be set before `build()`, which reads them. An
// object that is left out keeps its null pointer, and the world owns those that are made.
class DayNight : public testing::Test {
 protected:
  engine::World w;
  DayNightSystem* cycle = nullptr;
  engine::MeshRenderer* mesh = nullptr;
  GameObject *sun = nullptr, *moon = nullptr, *nightSky = nullptr;
  engine::ParticleSystem* meteors = nullptr;
  engine::Light2D* skylight = nullptr;
  std::shared_ptr<engine::Material> moonAsset;
  engine::SpriteRenderer* moonTwin = nullptr;  // another user of the moon's material

  // Which named objects the scene has.
  bool withSky = true, withSun = true, withMoon = true, withNight = true, withMeteors = true;
  // Vertices beyond the six that the bands colour.
  int extraVertices = 2;

  void build() {
    w.build([&] {
      skylight = &w.createObject("Skylight").addComponent<engine::Light2D>();
      if (withSky) {
        mesh = &w.createObject("SkyGradient").addComponent<engine::MeshRenderer>();
        // The vertices start white, so a clear colour on the extra ones later shows that the cycle
        // wrote to them and did not just skip them.
        mesh->vertices.resize(static_cast<std::size_t>(6 + extraVertices), {{}, Color::white()});
      }
      // Parents off the origin tell world from local coordinates apart.
      GameObject& rig = w.createObject("Rig");
      rig.transform.localPosition = {10.f, 2.f};
      if (withSun) sun = &w.createObject("sun", &rig);
      moonAsset = std::make_shared<engine::Material>("MoonAsset");
      if (withMoon) {
        moon = &w.createObject("moon", &rig);
        moon->addComponent<engine::SpriteRenderer>().setSharedMaterial(moonAsset);
        moonTwin = &w.createObject("Twin").addComponent<engine::SpriteRenderer>();
        moonTwin->setSharedMaterial(moonAsset);
      }
      if (withNight) {
        nightSky = &w.createObject("NightSky");
        nightSky->addComponent<engine::SpriteRenderer>();
      }
      if (withMeteors) {
        meteors = &w.createObject("ShootingStars").addComponent<engine::ParticleSystem>();
        meteors->maxParticles = 1000;
        // With no emission of its own and a life of 100 s, the system gains particles just from
        // the cycle and loses none during a test. The particle count is then the number of stars
        // emitted.
        meteors->emissionRate = 0.f;
        meteors->lifetime = {100.f, 100.f};
      }
      cycle = &w.createObject("DayNight").addComponent<DayNightSystem>();
      cycle->skyColors = flat(Color::rgb(0, 0, 255));
      cycle->skyMiddleColors = flat(Color::rgb(0, 255, 0));
      cycle->skyBottomColors = flat(Color::rgb(255, 0, 0));
      // Black to white over the day makes brightness equal the hour divided by 24, so hour 6 gives
      // 0.25.
      cycle->lightColors = engine::Gradient({{0.f, Color::black()}, {1.f, Color::white()}});
      // The sun's height equals the hour and its horizontal position is minus the hour, so the
      // expected positions can be read straight off the clock.
      cycle->sunCurve = engine::AnimationCurve::linear({{0.f, 0.f}, {24.f, 24.f}});
      cycle->sunHorizontalCurve = engine::AnimationCurve::linear({{0.f, 0.f}, {24.f, -24.f}});
      cycle->moonCurve = engine::AnimationCurve::constant(1.5f);
      cycle->moonHorizontalCurve = engine::AnimationCurve::constant(-3.f);
      // Falls from 1 at hour 0 to 0 at hour 24, so hour 18 leaves 0.25.
      cycle->nightSkyTransparency = engine::AnimationCurve::linear({{0.f, 1.f}, {24.f, 0.f}});
    });
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) w.frame(kStep);
  }
  int meteorCount() const { return meteors->particleCount(); }
};

TEST_F(DayNight, FullDayLastsFourMinutesAndSeasonsAlternate) {
  build();
  engine::log::Capture log;
  cycle->timeOfDay = 0.f;
  // Steps until each boundary, with the defaults (0.1 h/s, two days a season).
  std::vector<int> boundaries;
  // At 0.1 hours a second a day takes 240 s, or 12000 steps, and the step that resets the clock
  // adds one more. The four boundaries are expected near 12001, 24002, 36003 and 48004, inside the
  // loop's limit of 60000. The tolerance of 50 leaves room for float error that builds up over
  // thousands of additions.
  int steps = 0;
  std::vector<std::string> seasons;
  while (boundaries.size() < 4 && steps < 60000) {
    int before = cycle->totalDaysThisSeason;
    std::string season = cycle->currentSeason;
    step();
    ++steps;
    // Either change marks the end of a day, and the clock must then read exactly 0, with no
    // remainder carried over. The season turns at every second boundary, so the list starts with
    // one summer and then has two winters.
    if (cycle->totalDaysThisSeason != before || cycle->currentSeason != season) {
      boundaries.push_back(steps);
      seasons.push_back(cycle->currentSeason);
      EXPECT_EQ(cycle->timeOfDay, 0.f);
    }
  }
  ASSERT_EQ(boundaries.size(), 4u);
  const int day = static_cast<int>(240.f / kStep);  // 12000 steps
  for (std::size_t i = 0; i < boundaries.size(); ++i)
    EXPECT_NEAR(boundaries[i], static_cast<int>(i + 1) * (day + 1), 50) << i;  // + the boundary step
  EXPECT_EQ(seasons, (std::vector<std::string>{"summer", "winter", "winter", "summer"}));
  EXPECT_TRUE(log.contains("Current Season: winter"));
  EXPECT_TRUE(log.contains("Current Season: summer"));
}

TEST_F(DayNight, BandsLightSunAndMoon) {
  build();
  // Stops the clock, so the hour set here is still exact when the colours and positions are worked
  // out.
  cycle->timeSpeed = 0.f;
  cycle->timeOfDay = 6.f;
  step();
  const Color top = Color::rgb(0, 0, 255), middle = Color::rgb(0, 255, 0), bottom = Color::rgb(255, 0, 0);
  // The vertex order is middle, top, bottom in pairs, not top to bottom.
  const std::vector<Color> want = {middle, middle, top, top, bottom, bottom, Color::clear(), Color::clear()};
  ASSERT_EQ(mesh->vertices.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(mesh->vertices[i].color, want[i]) << "vertex " << i;
  EXPECT_EQ(cycle->GetCurrentSkyColor("top"), top);
  EXPECT_EQ(cycle->GetCurrentSkyColor("middle"), middle);
  // A name other than "top" or "middle" falls back to the bottom colour instead of failing.
  EXPECT_EQ(cycle->GetCurrentSkyColor("anything"), bottom);
  EXPECT_NEAR(skylight->color.r, 0.25f, 1e-4f);
  EXPECT_EQ(skylight->color, cycle->GetCurrentSkylightColor());
  // Heights are world y; horizontal curves are local x (the rig sits at x 10).
  EXPECT_FLOAT_EQ(sun->transform.position().y, 6.f);
  // The rig at (10, 2) separates the two spaces: the sun's world height is 6 despite the rig's 2,
  // while its x of -6 is local. For the moon, local -3 becomes world 7.
  EXPECT_FLOAT_EQ(sun->transform.localPosition.x, -6.f);
  EXPECT_FLOAT_EQ(moon->transform.position().y, 1.5f);
  EXPECT_FLOAT_EQ(moon->transform.localPosition.x, -3.f);
  EXPECT_FLOAT_EQ(moon->transform.position().x, 7.f);
}

TEST_F(DayNight, MoonAndNightSkyFadeThroughTheirOwnMaterials) {
  build();
  cycle->timeSpeed = 0.f;
  cycle->timeOfDay = 18.f;
  step();
  auto* moonRenderer = moon->getComponent<engine::SpriteRenderer>();
  // Tinting goes through an instance that belongs to this renderer. Writing to the shared material
  // would recolour the twin and the asset as well.
  ASSERT_TRUE(moonRenderer->hasOwnInstance());
  EXPECT_EQ(moonRenderer->effective()->color(), Color::white().withAlpha(0.5f));  // height 1.5
  // The asset and its other user keep their colour.
  EXPECT_EQ(moonAsset->color(), Color::white());
  EXPECT_FALSE(moonTwin->hasOwnInstance());
  auto* night = nightSky->getComponent<engine::SpriteRenderer>();
  ASSERT_TRUE(night->hasOwnInstance());
  EXPECT_NEAR(night->effective()->color().a, 0.25f, 1e-5f);
}

TEST_F(DayNight, ShootingStarWindowCrossesMidnightWithEvenRounding) {
  build();
  // With the clock stopped and a probability of 1, each step in an open window emits exactly one
  // star, so the count shows the same state as `canShootStars()`.
  cycle->timeSpeed = 0.f;
  cycle->startShootingStarsAt = 20;
  cycle->stopShootingStarsAt = 4;
  cycle->shootingStarProbability = 1.f;
  struct Case {
    float hour;
    bool open;
  };
  // Walked in order, from a closed window.
  const std::vector<Case> night = {
      {12.f, false},  {19.4f, false},  {19.5f, true},  // 19.5 rounds to 20
      {23.f, true},   {0.5f, true},    {2.5f, true},   {3.4f, true},
      {3.5f, false},  // rounds to 4
      {4.4f, false},  {19.49f, false},
  };
  for (const Case& c : night) {
    SCOPED_TRACE(c.hour);
    cycle->timeOfDay = c.hour;
    // Earlier stars are still alive, so the difference over one step is what counts.
    int before = meteorCount();
    step();
    EXPECT_EQ(cycle->canShootStars(), c.open);
    EXPECT_EQ(meteorCount() - before, c.open ? 1 : 0);
  }
}

// Exact halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and 0.5 becomes 0, while
// 2.51 is past the half and becomes 3. Ordinary rounding up would open the window in the rows that
// expect it closed.
TEST_F(DayNight, HalfHoursRoundToTheEvenHour) {
  struct Case {
    float hour;
    int start;
    bool opens;
  };
  const std::vector<Case> cases = {
      {2.5f, 2, true}, {2.5f, 3, false}, {3.5f, 4, true}, {3.5f, 3, false}, {2.51f, 3, true}, {0.5f, 0, true},
  };
  build();
  cycle->timeSpeed = 0.f;
  cycle->stopShootingStarsAt = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << " start " << c.start);
    cycle->startShootingStarsAt = c.start;
    // Hour 12 is the stop hour. Without this step a window opened by one row would still be open
    // in the next and hide its result.
    cycle->timeOfDay = 12.f;  // close the window
    step();
    cycle->timeOfDay = c.hour;
    step();
    EXPECT_EQ(cycle->canShootStars(), c.opens);
  }
}

// When both hours are 5 the start wins. The walk comes back to 5 and then 5.4, which also rounds
// to 5, and the window stays open.
TEST_F(DayNight, EqualStartAndStopNeverCloses) {
  build();
  cycle->timeSpeed = 0.f;
  cycle->startShootingStarsAt = 5;
  cycle->stopShootingStarsAt = 5;
  for (float hour : {5.f, 6.f, 12.f, 23.f, 0.f, 4.f, 5.f, 5.4f}) {
    cycle->timeOfDay = hour;
    step();
    EXPECT_TRUE(cycle->canShootStars()) << hour;
  }
}

TEST_F(DayNight, ProbabilityZeroNeverEmitsOneAlwaysDoes) {
  build();
  cycle->timeSpeed = 0.f;
  cycle->timeOfDay = 21.f;
  cycle->startShootingStarsAt = 21;
  cycle->stopShootingStarsAt = 4;
  cycle->shootingStarProbability = 0.f;
  // The window is open for all 200 steps, so the zero count comes from the probability and not
  // from a closed window. The 50 steps after that give 50 stars.
  step(200);
  EXPECT_TRUE(cycle->canShootStars());
  EXPECT_EQ(meteorCount(), 0);
  cycle->shootingStarProbability = 1.f;
  step(50);
  EXPECT_EQ(meteorCount(), 50);
}

TEST_F(DayNight, MissingObjectsLeaveTheRestRunning) {
  withSky = withSun = withMoon = withNight = withMeteors = false;
  build();
  cycle->timeOfDay = 12.f;
  cycle->startShootingStarsAt = 12;
  cycle->shootingStarProbability = 1.f;
  // Ten steps are 0.2 s, which moves the clock by about 0.02 hours. It still rounds to the start
  // hour of 12, so the window would open if it were looked at.
  step(10);
  EXPECT_GT(cycle->timeOfDay, 12.f);
  // The skylight is still there and follows the moving clock, so the missing objects have not
  // stopped the update.
  EXPECT_NEAR(skylight->color.r, cycle->timeOfDay / 24.f, 1e-4f);
  EXPECT_FALSE(cycle->canShootStars());  // no shooting-star object: the window is never looked at
}
