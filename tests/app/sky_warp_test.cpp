// The screenshot options: every load of the game scene opens at the asked hour and season.
#include <gtest/gtest.h>

#include "app/run_warp.h"
#include "content/scenes/sky_layer.h"
#include "game/sky/lighting_system.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"

TEST(SkyWarp, EachLoadOpensAtTheAskedHourAndSeason) {
  engine::World w;
  w.registerScene("Sky", [](engine::World& world) {
    engine::GameObject& camera = world.createObject("Main Camera");
    camera.addComponent<engine::Camera>();
    content::buildSkyLayer(world, camera);
  });
  engine::GameObject& o = w.createObject("SkyWarp");
  auto& warp = o.addComponent<app::SkyWarp>();
  warp.hours = 22.f;
  warp.season = "winter";
  w.dontDestroyOnLoad(o);
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    w.loadSceneNow("Sky");
    w.frame(engine::Time::fixedDeltaTime);
    w.frame(engine::Time::fixedDeltaTime);
    auto* cycle = w.findObjectOfType<game::LightingSystem>();
    ASSERT_NE(cycle, nullptr);
    EXPECT_NEAR(cycle->timeOfDay, 22.f, 0.01f);
    EXPECT_EQ(cycle->currentSeason, "winter");
    EXPECT_TRUE(cycle->snow->isPlaying());
    EXPECT_TRUE(cycle->star->isPlaying());
    // Later frames run the cycle on from there; the warp does not hold the clock.
    for (int i = 0; i < 100; ++i) w.frame(engine::Time::fixedDeltaTime);
    EXPECT_GT(cycle->timeOfDay, 22.1f);
  }
}
