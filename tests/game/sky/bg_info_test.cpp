// The background helpers: the blur camera's screen-sized target and the vehicles' cloud
// colour sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

#include "content/art/balloon_art.h"
#include "content/templates/vehicles.h"
#include "game/sky/blur_renderer.h"
#include "game/sky/cs_bg_info.h"
#include "platform/core/display.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/render_components.h"

using engine::Color;

// The world keeps a pointer to `display`, so `display` is declared first: members are destroyed in
// reverse order, and the world must go before it.
class Blur : public testing::Test {
 protected:
  engine::Display display;
  std::unique_ptr<engine::World> w;
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>("Blur", engine::Shader::Blur);

  void SetUp() override {
    display.width = 1600;
    display.height = 900;
    engine::Services services;
    services.display = &display;
    w = std::make_unique<engine::World>(services);
    camera = &w->createObject("BlurCamera").addComponent<engine::Camera>();
  }
  // The active flag is set before the component is added. An inactive object can thus be fully
  // configured, and have the display changed, before the blur first runs.
  game::BlurRenderer& addBlur(bool active = true) {
    engine::GameObject& o = w->createObject("Blur");
    o.setActive(active);
    auto& b = o.addComponent<game::BlurRenderer>();
    b.blurCamera = camera;
    b.blurMaterial = material;
    return b;
  }
};

TEST_F(Blur, TargetTakesTheScreenSizeAtActivation) {
  engine::GameObject& o = addBlur(false).gameObject();
  display.width = 1920;  // the size that counts is the one when it first runs
  display.height = 1080;
  o.setActive(true);
  w->frame(0.02f);
  auto target = camera->targetTexture;
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->width(), 1920);
  EXPECT_EQ(target->height(), 1080);
  EXPECT_EQ(target->depthBits(), 24);
  // The camera draws into the same texture that the material samples, so the two must be one
  // object and not just equal in size.
  EXPECT_EQ(material->getTexture("_RenTex"), target);
  // A later resize is not followed.
  display.width = 800;
  // The target is compared by identity as well as by width, so a new texture made at the old size
  // would fail too.
  w->frame(0.02f);
  EXPECT_EQ(camera->targetTexture, target);
  EXPECT_EQ(target->width(), 1920);
}

TEST_F(Blur, OldTargetIsReleased) {
  // The test holds its own reference, which keeps the old texture alive after the camera drops it,
  // so that `released()` can still be asked.
  auto old = std::make_shared<engine::RenderTexture>(64, 64);
  camera->targetTexture = old;
  addBlur();
  w->frame(0.02f);
  EXPECT_TRUE(old->released());
  ASSERT_NE(camera->targetTexture, old);
  EXPECT_FALSE(camera->targetTexture->released());
  EXPECT_EQ(camera->targetTexture->width(), 1600);
}

// The inputs have alpha 0, 0.25 and 2, so the value is forced to 1 from below and from above while
// red, green and blue stay as given. The getters also write the result back, which is why the
// public fields are read again after the calls.
TEST(BGInfo, GettersMakeAlphaOneAndKeepIt) {
  engine::World w;
  auto& info = w.createObject("Vehicle").addComponent<game::csBGInfo>();
  info.baseCloudMainColour = {0.9f, 0.8f, 0.7f, 0.f};
  info.baseCloudSecondColour = {0.1f, 0.2f, 0.3f, 0.25f};
  info.randomCloudColour = {0.5f, 0.5f, 0.5f, 2.f};
  EXPECT_EQ(info.getBaseCloudMainColour(), (Color{0.9f, 0.8f, 0.7f, 1.f}));
  EXPECT_EQ(info.getBaseCloudSecondColour(), (Color{0.1f, 0.2f, 0.3f, 1.f}));
  EXPECT_EQ(info.getRandomCloudColour(), (Color{0.5f, 0.5f, 0.5f, 1.f}));
  EXPECT_EQ(info.baseCloudMainColour.a, 1.f);
  EXPECT_EQ(info.baseCloudSecondColour.a, 1.f);
  EXPECT_EQ(info.randomCloudColour.a, 1.f);
}

TEST(BGInfo, EveryVehicleCarriesLightCloudColoursOfItsOwn) {
  engine::World w;
  const auto& templates = content::vehicleTemplates();
  // One template per balloon style, so a style added without a template fails here before any
  // colour is looked at.
  ASSERT_EQ(templates.size(), content::balloonStyles().size());
  std::set<std::tuple<float, float, float>> distinct;
  for (const auto& t : templates) {
    SCOPED_TRACE(t.name);
    engine::GameObject* v = engine::instantiate(w, t, {0.f, 0.f}, 0.f);
    ASSERT_NE(v, nullptr);
    auto* info = v->getComponent<game::csBGInfo>();
    ASSERT_NE(info, nullptr);
    for (Color c : {info->getBaseCloudMainColour(), info->getBaseCloudSecondColour(), info->getRandomCloudColour()}) {
      // Tinted, but still a cloud: no channel darker than 60%.
      EXPECT_GE(std::min({c.r, c.g, c.b}), 0.6f);
      EXPECT_LE(std::max({c.r, c.g, c.b}), 1.f);
    }
    // Just the main colour decides whether two vehicles count as different. Some may share one:
    // with 11 templates the integer half is 5, so six distinct colours are enough.
    Color m = info->getBaseCloudMainColour();
    distinct.insert({m.r, m.g, m.b});
  }
  // Most balloons give their clouds a look of their own.
  EXPECT_GT(distinct.size(), templates.size() / 2);
}
