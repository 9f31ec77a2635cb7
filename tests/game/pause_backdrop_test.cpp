// The pause menu shows the run behind it blurred: the camera that feeds the blur runs only
// while the menu is up, into a target of the screen's size.
#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui.h"
#include "tests/support/game_fixture.h"

class PauseBackdrop : public testing_support::GameFixture {};

TEST_F(PauseBackdrop, BlursTheRunOnlyWhileTheMenuShows) {
  toMainScene();
  press("StartButton");
  engine::GameObject* feed = world().find("BlurCamera");
  EXPECT_EQ(feed, nullptr) << "no second view is drawn during play";
  press("PauseButton");
  feed = world().find("BlurCamera");
  ASSERT_NE(feed, nullptr);
  auto* camera = feed->getComponent<engine::Camera>();
  ASSERT_TRUE(camera->targetTexture);
  EXPECT_EQ(camera->targetTexture->width(), 1920);
  EXPECT_EQ(camera->targetTexture->height(), 1080);
  engine::GameObject* backdrop = world().find("PauseBackdrop");
  ASSERT_NE(backdrop, nullptr);
  auto material = backdrop->getComponent<engine::Image>()->material;
  ASSERT_TRUE(material);
  EXPECT_EQ(material->shader(), engine::Shader::Blur);
  EXPECT_EQ(material->getTexture("_RenTex"), camera->targetTexture);
  press("ResumeButton");
  EXPECT_EQ(world().find("BlurCamera"), nullptr);
  EXPECT_EQ(world().find("PauseBackdrop"), nullptr);
}
