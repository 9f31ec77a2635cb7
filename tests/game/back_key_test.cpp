// The back key (a phone's back, Escape) does the one thing the player expects: the front-most
// layer answers it and nothing behind; a screen goes home; a scene switch under way takes no
// press at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/scenes/scenes.h"
#include "content/scenes/tutorial_scene.h"
#include "content/screens/screens.h"
#include "game/frontend/exit_popup.h"
#include "game/run/pause_menu.h"
#include "game/services/review_handler.h"
#include "game/services/update_handler.h"
#include "platform/services/rewarded_ads.h"
#include "tests/support/game_fixture.h"

namespace {

using game::ProcessState;

class BackKey : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    toMainScene();
    ASSERT_EQ(state()->GetState(), ProcessState::Home);
  }
  bool shown(const std::string& name) { return world().find(name) != nullptr; }
  void back() {
    rt->input().pressBack();
    frames(1);
  }
  float popupScale() {
    engine::GameObject* o = world().find("ExitPopup");
    return o ? o->transform.localScale.x : -1.f;
  }
};

// Each layer over the home screen answers back itself: a popup closes, the ad clip goes on;
// the exit popup never opens behind one.
TEST_F(BackKey, APopupOrTheAdClipOverTheHomeScreenTakesItsOwnBack) {
  struct Case {
    const char* what;
    std::function<void()> open;
    std::function<bool()> isOpen;
    bool staysOpen;
  } cases[] = {
      {"rate-us popup",
       [&] { world().findObjectOfType<game::CSReviewHandler>()->rateUsPopup->setActive(true); },
       [&] { return shown("RateUsPopup"); }, false},
      {"update popup",
       [&] { world().findObjectOfType<game::csUpdateHandler>()->gameUpdatePopup->setActive(true); },
       [&] { return shown("GameUpdatePopup"); }, false},
      {"ad clip",
       [&] {
         rt->ads().load("DoubleCoin", nullptr);
         seconds(rt->ads().config.loadSeconds + 0.1f);
         rt->ads().show("DoubleCoin", nullptr);
       },
       [&] { return rt->ads().isShowing(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    frames(2);
    ASSERT_TRUE(c.isOpen());
    back();
    seconds(0.7f);
    EXPECT_EQ(c.isOpen(), c.staysOpen);
    EXPECT_FALSE(shown("ExitBackPanel")) << "nothing behind answers";
    EXPECT_FALSE(rt->display().quitRequested);
    if (c.staysOpen) {
      seconds(10.f);
      ASSERT_FALSE(c.isOpen());
    }
  }
}

// STAY, then back while the popup shrinks away: it comes back, and stays.
TEST_F(BackKey, BackWhileTheExitPopupClosesReopensIt) {
  back();
  seconds(1.f);
  ASSERT_FLOAT_EQ(popupScale(), 1.f);
  press("ExitCancelButton");
  seconds(0.1f);
  back();
  seconds(1.f);
  EXPECT_TRUE(shown("ExitBackPanel"));
  EXPECT_FLOAT_EQ(popupScale(), 1.f);
  press("ExitConfirmButton");
  EXPECT_TRUE(rt->display().quitRequested) << "and its buttons answer";
}

// On each screen scene and in the tutorial back is the way home.
TEST_F(BackKey, OnEveryScreenSceneAndInTheTutorialBackGoesHome) {
  std::vector<std::string> scenes{content::kTutorialScene};
  for (content::Screen s : content::kScreens) scenes.push_back(content::sceneName(s));
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    world().loadSceneNow(scene);
    seconds(1.5f);
    ASSERT_EQ(world().activeSceneName(), scene);
    back();
    seconds(1.5f);
    EXPECT_EQ(world().activeSceneName(), content::kMainGameScene);
    EXPECT_EQ(state()->GetState(), ProcessState::Home);
    EXPECT_FALSE(shown("ExitBackPanel"));
  }
}

// Paused, back and the pause key both resume; a second press of either pauses only through
// the pause key, never back.
TEST_F(BackKey, PausedBackAndThePauseKeyResume) {
  struct Case {
    const char* what;
    std::function<void()> key;
  } cases[] = {
      {"back", [&] { rt->input().pressBack(); }},
      {"pause key", [&] { rt->input().pressButton(std::vector<std::string>{"PauseButton", "ResumeButton"}); }},
  };
  press("StartButton");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    press("PauseButton");
    ASSERT_EQ(state()->GetState(), ProcessState::Paused);
    c.key();
    frames(2);
    EXPECT_EQ(state()->GetState(), ProcessState::Running);
    EXPECT_FALSE(game::PauseMenu::GameIsPaused);
  }
}

// A tap on PLAY a tenth of a second after VEHICLES lands under a switch already begun: no
// run starts, and the switch goes on to the vehicles.
TEST_F(BackKey, NoButtonTakesAPressOnceASceneSwitchHasBegun) {
  press(content::sceneButtonName(content::Screen::Vehicles));
  seconds(0.1f);
  press("StartButton");
  EXPECT_EQ(state()->GetState(), ProcessState::Home);
  back();
  seconds(1.5f);
  EXPECT_EQ(world().activeSceneName(), content::sceneName(content::Screen::Vehicles));
  EXPECT_TRUE(shown("HomeButton")) << "and the new scene takes presses once it shows";
  press("HomeButton");
  seconds(1.5f);
  EXPECT_EQ(world().activeSceneName(), content::kMainGameScene);
}

}  // namespace
