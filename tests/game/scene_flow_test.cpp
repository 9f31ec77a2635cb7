#include <gtest/gtest.h>

#include "content/screens/screens.h"
#include "game/audio_settings/display_settings.h"
#include "game/frontend/scene_loaders.h"
#include "game/run/game_start_handler.h"
#include "platform/core/animator.h"
#include "platform/core/display.h"
#include "platform/core/log.h"
#include "platform/runtime/touch_script.h"
#include "tests/support/game_fixture.h"

using engine::RecordingAudioDevice;

namespace {

class SceneFlow : public testing_support::GameFixture {
 protected:
  game::SceneLoader* loader() {
    engine::GameObject* o = world().find("SceneLoader");
    return o ? o->getComponent<game::SceneLoader>() : nullptr;
  }
  engine::Animator* cover() {
    engine::GameObject* o = world().find("SceneCover");
    return o ? o->getComponent<engine::Animator>() : nullptr;
  }
  engine::GameObject* coverPicture() {
    engine::GameObject* root = world().find("SceneCover");
    return root ? root->transform.child(0) : nullptr;
  }
  engine::Image* coverSky() {
    engine::GameObject* c = coverPicture();
    engine::GameObject* sky = c && c->transform.childCount() > 0 ? c->transform.child(0) : nullptr;
    return sky ? sky->getComponent<engine::Image>() : nullptr;
  }
  /// Runs frames until the scene is `name`; the seconds it took, or -1.
  float secondsUntilScene(std::string_view name, float limit = 5.f) {
    for (int i = 0; i * app::kHeadlessFrame < limit; ++i) {
      if (world().activeSceneName() == name) return static_cast<float>(i) * app::kHeadlessFrame;
      frames(1);
    }
    return -1.f;
  }
};

}  // namespace

TEST_F(SceneFlow, CoverClosesAtOnceAndTheSceneLoadsHalfASecondLater) {
  toMainScene();
  ASSERT_NE(loader(), nullptr);
  loader()->LoadScene("Settings");
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->currentClip(), "Close") << "the cover starts with the request";
  EXPECT_TRUE(coverPicture()->activeSelf());
  EXPECT_TRUE(coverSky()->raycastTarget) << "nothing under the closing cover is pressed";
  float t = secondsUntilScene("Settings");
  EXPECT_NEAR(t, 0.5f, 1.5f * app::kHeadlessFrame);
}

TEST_F(SceneFlow, CoverIsShutWhenTheLoadStartsAndOpensOnTheNextScene) {
  toMainScene();
  loader()->LoadScene("Message");
  seconds(0.45f);
  auto* rect = coverPicture()->getComponent<engine::UIRect>();
  EXPECT_EQ(rect->anchorMin.x, 0.f) << "closed inside the loader's wait";
  EXPECT_EQ(rect->anchoredPosition.x, 0.f);
  secondsUntilScene("Message");
  EXPECT_EQ(cover()->currentClip(), "Reveal") << "the new scene plays the reveal";
  ASSERT_NE(coverSky(), nullptr);
  EXPECT_FALSE(coverSky()->raycastTarget) << "touches reach the new scene at once";
  seconds(0.7f);
  EXPECT_FALSE(coverPicture()->activeSelf()) << "an open cover draws nothing";
}

// A window still making the new scene's pictures keeps the cover shut over it, a second at
// most; where nothing draws (headless) it opens at once.
TEST_F(SceneFlow, TheCoverOpensOnceTheNewSceneIsDrawnWithItsPictures) {
  struct Case {
    const char* name;
    bool drawing;          // a renderer draws each frame
    float picturesUntil;   // seconds after the switch it stops reporting pictures pending (< 0: never)
    float opensAfter;      // seconds after the switch the cover starts to open
  };
  for (const Case& c : {Case{"headless", false, -1.f, 0.f}, Case{"pictures made", true, 0.3f, 0.3f},
                        Case{"pictures never made", true, -1.f, 1.f}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    toMainScene();
    engine::Display& display = rt->display();
    float sinceSwitch = -1.f;
    if (c.drawing) {
      world().onRenderPhase = [&](engine::World&) {
        display.picturesPending = c.picturesUntil >= 0.f && sinceSwitch >= c.picturesUntil ? 0 : 4;
        ++display.framesDrawn;
      };
      frames(1);
    }
    loader()->LoadScene("Settings");
    ASSERT_GE(secondsUntilScene("Settings"), 0.f);
    for (sinceSwitch = 0.f; cover()->currentClip() == "Close" && sinceSwitch < 3.f; sinceSwitch += app::kHeadlessFrame) frames(1);
    EXPECT_EQ(cover()->currentClip(), "Reveal");
    EXPECT_NEAR(sinceSwitch, c.opensAfter, 2.5f * app::kHeadlessFrame);
  }
}

TEST_F(SceneFlow, MusicKeepsPlayingAcrossTheSwitchAndHomeOpensOnTheHomeScreen) {
  toMainScene();
  ASSERT_TRUE(musicPlaying("Idle"));
  engine::AudioSource* idle = musicSource("Idle");
  audio->clearEvents();
  loader()->LoadScene("Settings");
  ASSERT_GE(secondsUntilScene("Settings"), 0.f);
  seconds(0.5f);
  EXPECT_TRUE(musicPlaying("Idle"));
  EXPECT_EQ(musicSource("Idle"), idle) << "the surviving manager plays on";
  for (const auto& e : audio->events())
    EXPECT_FALSE(e.voice == idle->voiceId() && (e.kind == RecordingAudioDevice::Kind::Stop ||
                                                e.kind == RecordingAudioDevice::Kind::Play))
        << "the music was not restarted";

  press("HomeButton");
  ASSERT_GE(secondsUntilScene(content::kMainGameScene), 0.f);
  frames(2);
  ASSERT_NE(state(), nullptr);
  EXPECT_EQ(state()->CurrentState, game::ProcessState::Home);
  EXPECT_TRUE(musicPlaying("Idle"));
}

// Every screen scene has its frame, and its home button leads back; one by one, by names.
TEST_F(SceneFlow, EveryScreenSceneIsReachableAndItsHomeButtonLeadsBack) {
  toMainScene();
  for (content::Screen s : content::kScreens) {
    SCOPED_TRACE(content::sceneName(s));
    loader()->LoadScene(content::sceneName(s));
    ASSERT_GE(secondsUntilScene(content::sceneName(s)), 0.f);
    seconds(0.6f);
    engine::GameObject* title = world().find("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<engine::Label>()->text, content::screenTitle(s));
    press("HomeButton");
    ASSERT_GE(secondsUntilScene(content::kMainGameScene), 0.f);
    seconds(0.6f);
  }
}

// A player's walk by button names, as a touch script: from the home screen into every screen
// scene (through its panel's button, or the menu's for the vehicles) and home again.
TEST_F(SceneFlow, ATouchScriptWalksThroughEveryScreenSceneAndBack) {
  struct Leg {
    const char* panelButton;  // nullptr: the scene's button is on the main menu
    content::Screen screen;
  };
  const Leg legs[] = {{"MissionsButton", content::Screen::Missions}, {"MessagesButton", content::Screen::Message},
                      {"SettingsButton", content::Screen::Settings}, {"ShopButton", content::Screen::Shop},
                      {"PowerUpsButton", content::Screen::PowerUps}, {nullptr, content::Screen::Vehicles}};
  // Each leg: open the panel, press its way to the scene once it has slid in, then the
  // scene's home button once the cover has opened.
  std::string script;
  struct Check {
    double at;
    std::string scene;
  };
  std::vector<Check> checks;
  double t = 2.0;
  for (const Leg& leg : legs) {
    if (leg.panelButton) script += std::to_string(t) + " press " + leg.panelButton + "\n";
    script += std::to_string(t + 1.0) + " press " + content::sceneButtonName(leg.screen) + "\n";
    checks.push_back({t + 1.0 + 0.6, content::sceneName(leg.screen)});
    script += std::to_string(t + 2.4) + " press HomeButton\n";
    checks.push_back({t + 2.4 + 0.6, std::string(content::kMainGameScene)});
    t += 4.0;
  }
  world().loadSceneNow(content::kBootScene);
  engine::ScriptPlayer player(engine::parseTouchScript(script));
  std::size_t next = 0;
  for (long i = 0; next < checks.size(); ++i) {
    double now = static_cast<double>(i) * app::kHeadlessFrame;
    if (now >= checks[next].at) {
      EXPECT_EQ(world().activeSceneName(), checks[next].scene) << "at " << checks[next].at << " s";
      if (world().activeSceneName() != checks[next].scene) return;
      ++next;
    }
    player.feed(*rt, now);
    rt->frame(app::kHeadlessFrame);
  }
  EXPECT_EQ(state()->CurrentState, game::ProcessState::Home);
}

TEST_F(SceneFlow, AnUnknownSceneNameLeavesTheCoverOpen) {
  toMainScene();
  engine::log::Capture log;
  loader()->LoadScene("Nowhere");
  seconds(1.f);
  EXPECT_EQ(world().activeSceneName(), content::kMainGameScene);
  EXPECT_NE(cover()->currentClip(), "Close");
  EXPECT_TRUE(log.contains("no scene named Nowhere"));
}

// A restart reloads the game scene at once, with no cover.
TEST_F(SceneFlow, AReloadWithoutTheLoaderShowsNoCover) {
  toMainScene();
  seconds(1.f);
  world().reloadActiveScene();
  frames(2);
  EXPECT_NE(cover()->currentClip(), "Close");
  EXPECT_FALSE(coverPicture()->activeSelf());
}

class PolicyGate : public SceneFlow {
 protected:
  void SetUp() override {
    agreedToPolicy = false;
    SceneFlow::SetUp();
  }
};

TEST_F(PolicyGate, AgreeingStoresFirstThenGoesToTheGame) {
  world().loadSceneNow(content::kBootScene);
  ASSERT_GE(secondsUntilScene("PrivacyPolicy"), 0.f);
  seconds(0.6f);
  EXPECT_NE(world().find("PolicyText"), nullptr);
  press("PolicyLinkButton");
  ASSERT_FALSE(rt->display().openedLinks.empty());
  EXPECT_EQ(rt->display().openedLinks.back().rfind("https://", 0), 0u) << rt->display().openedLinks.back();

  EXPECT_TRUE(rt->platformServices().initialized());
  EXPECT_FALSE(rt->platformServices().analyticsCollecting()) << "nothing is collected before the player agrees";
  press("AgreeButton");
  EXPECT_EQ(rt->prefs().getInt("PrivacyPolicy", 0), 1) << "stored before the switch";
  EXPECT_TRUE(rt->platformServices().analyticsCollecting());
  EXPECT_EQ(world().activeSceneName(), "PrivacyPolicy");
  ASSERT_GE(secondsUntilScene(content::kMainGameScene), 0.f);
  frames(2);
  EXPECT_EQ(state()->CurrentState, game::ProcessState::Home);
}

// The boot scene: the stored settings at the first frame, the gate after the splash.
TEST_F(PolicyGate, BootAppliesTheSettingsAtOnceAndTheGateAfterTheSplash) {
  rt->prefs().setInt("FrameRate", 30);
  rt->prefs().setString("GraphicQuality", "mediumQuality");
  world().loadSceneNow(content::kBootScene);
  frames(1);
  EXPECT_EQ(rt->display().targetFrameRate, 30);
  EXPECT_FLOAT_EQ(rt->display().resolutionScale, 0.75f);
  float t = secondsUntilScene("PrivacyPolicy");
  EXPECT_NEAR(t, content::kBootSplashSeconds + 0.5f, 2.5f * app::kHeadlessFrame);
}

TEST_F(PolicyGate, ALinkThatCannotBeOpenedShowsItsAddressUntilDismissed) {
  auto& display = rt->display();
  display.urlOpener = [&display](const std::string& link) { display.linkFailed(link); };
  world().loadSceneNow(content::kBootScene);
  ASSERT_GE(secondsUntilScene("PrivacyPolicy"), 0.f);
  seconds(0.6f);
  press("PolicyLinkButton");
  frames(1);
  ASSERT_TRUE(rt->linkNotice().isShowing());
  engine::GameObject* address = world().find(engine::LinkNotice::kAddressName);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->getComponent<engine::Label>()->text, display.openedLinks.back());
  press("AgreeButton");
  EXPECT_EQ(rt->prefs().getInt("PrivacyPolicy", 0), 0) << "the notice covers the screen behind it";
  press(engine::LinkNotice::kCloseButtonName);
  frames(1);
  EXPECT_FALSE(rt->linkNotice().isShowing());
  EXPECT_EQ(world().find(engine::LinkNotice::kNoticeName), nullptr);
  press("AgreeButton");
  EXPECT_EQ(rt->prefs().getInt("PrivacyPolicy", 0), 1);
}
