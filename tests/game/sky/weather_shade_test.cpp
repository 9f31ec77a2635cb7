// Rain and snow cloud the sky over and clear again: the shade eases in, holds while the game
// is paused (it must never compound on the colours it wrote), and leaves the cycle's own
// colours and a full sun once the weather is gone.
#include <gtest/gtest.h>

#include "content/scenes/sky_layer.h"
#include "content/sky/sky_dressing.h"
#include "game/sky/lighting_system.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"

using content::sky::overcastOf;
using content::sky::WeatherShade;
using engine::Color;

namespace {

constexpr float kStep = engine::Time::fixedDeltaTime;

// Compares red, green and blue within 1e-4; alpha is left out, so the sun's fade is checked
// separately.
void expectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
}

class Weather : public testing::Test {
 protected:
  engine::World w;
  game::LightingSystem* cycle = nullptr;
  WeatherShade* shade = nullptr;
  engine::Light2D* skylight = nullptr;
  engine::SpriteRenderer* sun = nullptr;

  // A failed ASSERT in here keeps the test body from running, so the tests use these pointers
  // without checking them again. The objects belong to the world `w`.
  void SetUp() override {
    w.registerScene("Sky", [](engine::World& world) {
      engine::GameObject& camera = world.createObject("Main Camera");
      camera.addComponent<engine::Camera>();
      content::buildSkyLayer(world, camera);
    });
    w.loadSceneNow("Sky");
    cycle = w.findObjectOfType<game::LightingSystem>();
    ASSERT_NE(cycle, nullptr);
    shade = cycle->gameObject().getComponent<WeatherShade>();
    ASSERT_NE(shade, nullptr);
    skylight = w.find("Skylight")->getComponent<engine::Light2D>();
    sun = w.find("Sun")->getComponent<engine::SpriteRenderer>();
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a quotient that lands just under a whole number
    // doesn't lose one: 2 s at 0.02 s a step gives 100 frames.
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) w.frame(kStep);
  }
  Color top() const { return cycle->bgSprite.front()->sharedMaterial()->getColor("Color_Top"); }
  // The expected colours are worked out afresh from the cycle's unshaded samples, so shade laid
  // over shade would show as a mismatch. The skylight takes only 0.6 of the depth, the sky all of
  // it.
  void expectShadedBy(float depth) {
    expectColor(skylight->color, overcastOf(cycle->GetCurrentDaylightColor(), depth * 0.6f));
    expectColor(top(), overcastOf(cycle->GetCurrentBGSkyTopColor(), depth));
  }
};

}  // namespace

TEST_F(Weather, ClearSkyIsTheCyclesOwn) {
  run(2.f);
  EXPECT_EQ(shade->overcast(), 0.f);
  expectShadedBy(0.f);
  EXPECT_FLOAT_EQ(sun->color.a, 1.f);
}

TEST_F(Weather, RainAndSnowCloudOverToTheirDepth) {
  struct Case {
    const char* season;
    float depth;
  };
  // Both cases share one world, so winter starts from the rain's finished shade and not from a
  // clear sky.
  for (Case c : {Case{"rain", shade->rainDepth}, Case{"winter", shade->snowDepth}}) {
    SCOPED_TRACE(c.season);
    cycle->applySeason(c.season);
    // The extra second lets the ease finish before the depth is compared.
    run(shade->easeSeconds + 1.f);
    EXPECT_FLOAT_EQ(shade->overcast(), c.depth);
    expectShadedBy(c.depth);
    // The grey is darker and less saturated than the clear colour.
    Color clear = cycle->GetCurrentBGSkyTopColor(), now = top();
    EXPECT_LT(now.b - now.r, clear.b - clear.r);
    // The sun fades twice as fast as the sky greys: a depth of 0.3 leaves an alpha of 0.4, and
    // from 0.5 on it stays at 0.
    EXPECT_NEAR(sun->color.a, std::max(0.f, 1.f - 2.f * c.depth), 1e-5f);
  }
}

TEST_F(Weather, PausedFramesDoNotDeepenTheShade) {
  cycle->applySeason("rain");
  run(2.f);
  const float overcast = shade->overcast();
  const Color light = skylight->color, sky = top();
  // Frames still run at scale 0, 50 of them here, but no game time passes.
  w.setTimeScale(0.f);
  run(1.f);
  EXPECT_FLOAT_EQ(shade->overcast(), overcast);
  expectColor(skylight->color, light);
  expectColor(top(), sky);
}

TEST_F(Weather, ClearsWhenTheWeatherStops) {
  cycle->applySeason("rain");
  run(shade->easeSeconds + 1.f);
  cycle->applySeason("summer");
  run(shade->easeSeconds + 1.f);
  // An exact comparison: the ease has to land on 0, not merely come near it.
  EXPECT_EQ(shade->overcast(), 0.f);
  expectShadedBy(0.f);
  EXPECT_FLOAT_EQ(sun->color.a, 1.f);
}
