// The home screen: panels slide in over the blurred run and out again on the Part's clock,
// the back key offers the exit popup only on the home screen, the touch prompt pulses.
#include <gtest/gtest.h>

#include "content/ui/home_screen.h"
#include "content/ui/ui_kit.h"
#include "game/economy/cs_load_coins.h"
#include "game/frontend/exit_popup.h"
#include "game/frontend/home_screen_transitions.h"
#include "game/frontend/text_animation.h"
#include "game/missions/save_load_progress.h"
#include "game/run/pause_menu.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui.h"
#include "tests/support/game_fixture.h"
#include "tests/support/process.h"

namespace {

using game::csHomeScreenTransitions;
using game::ProcessState;

// Starts each test on the home screen of the real game scene and keeps the component that moves
// the panels, so that tests can open them by call as well as by button.
class HomeScreen : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    toMainScene();
    transitions = world().findObjectOfType<csHomeScreenTransitions>();
    ASSERT_NE(transitions, nullptr);
  }

  // Relies on find returning only objects that are active: a closed panel still exists, yet it
  // counts as not shown.
  bool shown(const char* name) { return world().find(name) != nullptr; }
  // A missing or hidden object gives -1, -1, which is neither the open nor the closed position, so
  // an equality check on a hidden panel fails instead of reading a null pointer.
  engine::Vec2 positionOf(const char* name) {
    engine::GameObject* o = world().find(name);
    return o ? o->getComponent<engine::UIRect>()->anchoredPosition : engine::Vec2{-1.f, -1.f};
  }
  // Gives -1 while the popup or the layer above it is off, which differs from 0, the scale of a
  // popup that is active but has not begun to grow.
  float popupScale() {
    engine::GameObject* o = world().find("ExitPopup");
    return o ? o->transform.localScale.x : -1.f;
  }
  // The key is handled in the next frame, so one passes here; timings measured after back() start
  // that one frame late.
  void back() {
    rt->input().pressBack();
    frames(1);
  }

  // Belongs to the scene loaded in SetUp. A test that loads a scene again must look it up anew
  // before using it.
  csHomeScreenTransitions* transitions = nullptr;
};

TEST_F(HomeScreen, OpensOnTheMenuWithEveryPanelClosedOffToTheRight) {
  EXPECT_TRUE(shown("MasterPanel"));
  EXPECT_TRUE(shown("StartButton"));
  EXPECT_FALSE(shown("HomeBlur"));
  EXPECT_FALSE(shown("BlurCamera")) << "the blur's camera draws nothing while no panel is open";
  EXPECT_FALSE(shown("ExitBackPanel"));
  EXPECT_FALSE(shown("SaveNotice")) << "the store saves: nothing to tell";
  // Pointers to the members let one loop cover all five panels. They are reached through the
  // component because a closed panel cannot be found by name.
  for (const auto& panel : {&csHomeScreenTransitions::missionsPanel, &csHomeScreenTransitions::messagePanel,
                            &csHomeScreenTransitions::settingsPanel, &csHomeScreenTransitions::shopPanel,
                            &csHomeScreenTransitions::powerupPanel}) {
    engine::GameObject* p = (transitions->*panel).get();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->activeSelf()) << p->name();
    EXPECT_EQ(p->getComponent<engine::UIRect>()->anchoredPosition, csHomeScreenTransitions::kClosedPosition);
  }
}

// The slide waits 0.2 s and then takes 0.7 s. The checks lie around those points: at 0.18 still at
// 1000, at 0.25 between the two ends, at 0.85 not yet centred and at 0.92 exactly on the open
// position.
TEST_F(HomeScreen, ShopSlidesInAfterAFifthOfASecondAndIsCentredAtPointNine) {
  transitions->EnableShopPanel();
  EXPECT_TRUE(shown("ShopPanel"));
  EXPECT_TRUE(shown("HomeBlur"));
  EXPECT_TRUE(shown("BlurCamera"));
  EXPECT_FALSE(shown("MasterPanel"));
  seconds(0.18f);
  EXPECT_EQ(positionOf("ShopPanel").x, 1000.f) << "held for the delay";
  seconds(0.07f);
  EXPECT_LT(positionOf("ShopPanel").x, 1000.f);
  EXPECT_GT(positionOf("ShopPanel").x, 0.f);
  seconds(0.6f);  // 0.85 s
  EXPECT_GT(positionOf("ShopPanel").x, 0.f) << "still easing in";
  seconds(0.07f);  // 0.92 s
  EXPECT_EQ(positionOf("ShopPanel"), csHomeScreenTransitions::kOpenPosition);
}

// Two clocks start at the close: the menu returns and the blur goes at 0.3 s, checked at 0.28 and
// 0.32, while the panel is switched off at 0.7 s, checked at 0.68 and 0.72. Between them the menu
// and the leaving panel are both on screen.
TEST_F(HomeScreen, ClosingBringsTheMenuBackAtPointThreeWhileThePanelSlidesOutToPointSeven) {
  transitions->EnableShopPanel();
  // Lets the opening slide finish, so the close starts from the centred position.
  seconds(1.f);
  transitions->DisableShopPanel();
  seconds(0.28f);
  EXPECT_FALSE(shown("MasterPanel"));
  EXPECT_TRUE(shown("HomeBlur"));
  seconds(0.04f);  // 0.32 s
  EXPECT_TRUE(shown("MasterPanel"));
  EXPECT_FALSE(shown("HomeBlur"));
  EXPECT_FALSE(shown("BlurCamera"));
  EXPECT_TRUE(shown("ShopPanel")) << "still sliding away";
  EXPECT_GT(positionOf("ShopPanel").x, 0.f);
  seconds(0.36f);  // 0.68 s
  EXPECT_TRUE(shown("ShopPanel"));
  seconds(0.04f);  // 0.72 s
  EXPECT_FALSE(shown("ShopPanel"));
  EXPECT_EQ(world().find("HomeCanvas")->transform.child(0)->getComponent<engine::UIRect>()->anchoredPosition,
            engine::Vec2{}) << "the home screen itself never moves";
  // Read through the component because the panel is off by now. It must be parked at the closed
  // position, from where the next opening starts.
  EXPECT_EQ(transitions->shopPanel->getComponent<engine::UIRect>()->anchoredPosition,
            csHomeScreenTransitions::kClosedPosition);
}

// Every panel by its menu button and back by its own close button, as a player would.
TEST_F(HomeScreen, EveryPanelOpensFromItsButtonAndClosesFromItsOwn) {
  // Each panel's close button is named "Close" plus the panel's own name, so the table needs no
  // third column.
  struct Case {
    const char* button;
    const char* panel;
  } cases[] = {{"MissionsButton", "MissionsPanel"},
               {"MessagesButton", "MessagePanel"},
               {"SettingsButton", "SettingsPanel"},
               {"ShopButton", "ShopPanel"},
               {"PowerUpsButton", "PowerUpPanel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    press(c.button);
    // A full second outlasts both the 0.9 s opening and the 0.7 s closing, so each check sees a
    // panel at rest.
    seconds(1.f);
    EXPECT_EQ(positionOf(c.panel), csHomeScreenTransitions::kOpenPosition);
    EXPECT_FALSE(shown("MasterPanel"));
    EXPECT_TRUE(shown("BlurCamera"));
    press((std::string("Close") + c.panel).c_str());
    seconds(1.f);
    EXPECT_FALSE(shown(c.panel));
    EXPECT_TRUE(shown("MasterPanel"));
    EXPECT_FALSE(shown("HomeBlur"));
    EXPECT_FALSE(shown("BlurCamera"));
    // The run starts from a press on this same screen, so a tap that went through a panel would
    // show here as Running.
    EXPECT_EQ(state()->GetState(), ProcessState::Home) << "no tap on the menu reached the balloon's run";
  }
  press("StartButton");
  EXPECT_EQ(state()->GetState(), ProcessState::Running) << "PLAY still starts the run afterwards";
}

TEST_F(HomeScreen, PanelsShowTheirScreensContentAndVehiclesGoesToItsScene) {
  press("SettingsButton");
  seconds(1.f);
  engine::GameObject* sound = world().find("SettingsSoundSlider");
  ASSERT_NE(sound, nullptr) << "the settings panel holds the settings screen";
  // Climbs from the slider through its parents. If none is called SettingsPanel, up ends as null
  // and the check after the loop fails.
  engine::GameObject* up = sound;
  while (up && up->name() != "SettingsPanel") up = up->transform.parent();
  EXPECT_NE(up, nullptr) << "inside the panel";
  press("CloseSettingsPanel");
  seconds(1.f);
  // The slider goes with its panel, as a switched-off parent hides everything below it.
  EXPECT_EQ(world().find("SettingsSoundSlider"), nullptr);

  // Only possible after the settings panel has closed, since the menu with this button is off
  // while a panel is open.
  press("VehiclesSceneButton");
  seconds(1.f);
  EXPECT_EQ(world().activeSceneName(), "Vehicles");
  press("HomeButton");
  seconds(1.f);
  EXPECT_EQ(world().activeSceneName(), content::kMainGameScene);
  EXPECT_EQ(state()->GetState(), ProcessState::Home);
  EXPECT_TRUE(shown("MasterPanel"));
}

// The prompt follows the device last used, so it must change while the screen stays open. The
// frame after useDevice gives it the chance to do so.
TEST_F(HomeScreen, PromptNamesTheControlsOfTheDeviceInUse) {
  for (auto device : {engine::InputDevice::Gamepad, engine::InputDevice::Keyboard, engine::InputDevice::Mouse,
                      engine::InputDevice::Touch}) {
    rt->input().useDevice(device);
    frames(1);
    EXPECT_EQ(world().find("Hint")->getComponent<engine::Label>()->text, engine::controlsHint(device));
  }
}

// The backing layer comes with the key, the popup after a wait of 0.3 s and a growth of another
// 0.3 s. Counted from the key, the checks fall at about 0.27, 0.33 and 0.63 s: not begun, growing
// and at full size.
TEST_F(HomeScreen, BackKeyGrowsTheExitPopupFromPointThreeToPointSix) {
  back();
  EXPECT_TRUE(shown("ExitBackPanel")) << "the backing layer at once";
  seconds(0.27f);
  EXPECT_EQ(popupScale(), 0.f);
  seconds(0.06f);
  EXPECT_GT(popupScale(), 0.f);
  EXPECT_LT(popupScale(), 1.f);
  seconds(0.3f);
  EXPECT_EQ(popupScale(), 1.f);
}

TEST_F(HomeScreen, CancelShrinksThePopupFromPointTwoToPointFourThenHidesTheLayer) {
  back();
  seconds(1.f);
  press("ExitCancelButton");  // two frames: the click lands on the second
  seconds(0.15f);
  EXPECT_EQ(popupScale(), 1.f);
  seconds(0.1f);
  EXPECT_GT(popupScale(), 0.f);
  EXPECT_LT(popupScale(), 1.f);
  EXPECT_TRUE(shown("ExitBackPanel"));
  seconds(0.17f);
  EXPECT_EQ(popupScale(), -1.f) << "gone with its layer";
  EXPECT_FALSE(shown("ExitBackPanel"));
  EXPECT_FALSE(rt->display().quitRequested);
  // A second press shows that the cancel left the popup ready to open again, not only out of
  // sight.
  back();
  EXPECT_TRUE(shown("ExitBackPanel")) << "and it can be offered again";
}

// Quitting only raises a flag on the display here, so the test can read it and go on.
TEST_F(HomeScreen, ConfirmQuitsTheApp) {
  back();
  seconds(1.f);
  press("ExitConfirmButton");
  EXPECT_TRUE(rt->display().quitRequested);
}

// The same key has two meanings on this screen: the first press closes the open panel without
// offering the exit, and only the next one, with the menu back, brings the popup.
TEST_F(HomeScreen, BackKeyWithAPanelOpenClosesThePanelInstead) {
  press("SettingsButton");
  seconds(1.f);
  back();
  EXPECT_FALSE(shown("ExitBackPanel"));
  seconds(1.f);
  EXPECT_FALSE(shown("SettingsPanel"));
  EXPECT_TRUE(shown("MasterPanel"));
  back();
  EXPECT_TRUE(shown("ExitBackPanel")) << "with the panel closed, back offers to quit";
}

// Out of the home screen back never offers to quit: it does nothing in a run and on the score
// window, and on the pause menu it is that menu's resume.
TEST_F(HomeScreen, BackKeyOutsideTheHomeScreenNeverOffersToQuit) {
  struct Case {
    const char* what;
    // Each case brings the game into its state with its own steps. The score window is set
    // directly, as a whole run would add nothing to what the back key does there.
    std::function<void()> enter;
    ProcessState before, after;
  } cases[] = {
      {"running", [&] { press("StartButton"); }, ProcessState::Running, ProcessState::Running},
      {"paused: resumes", [&] { press("StartButton"); press("PauseButton"); }, ProcessState::Paused, ProcessState::Running},
      {"score window", [&] { state()->SetState(ProcessState::ScoreWindow); }, ProcessState::ScoreWindow, ProcessState::ScoreWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene for every case, so that the run or pause left by the one before cannot decide
    // the result.
    world().loadSceneNow(content::kMainGameScene);
    frames(2);
    c.enter();
    ASSERT_EQ(state()->GetState(), c.before);
    back();
    // The popup only grows after a delay, so some frames pass before the checks to catch one that
    // comes late.
    frames(40);
    EXPECT_EQ(state()->GetState(), c.after);
    EXPECT_EQ(game::PauseMenu::GameIsPaused, c.after == ProcessState::Paused);
    EXPECT_FALSE(rt->display().quitRequested);
    // Found by its component, because the layer it controls is off and the lookup by name would
    // miss it.
    auto* popup = world().findObjectOfType<game::PopupTween>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->exitBackPanel->activeSelf());
  }
}

TEST_F(HomeScreen, MenuShowsTheStoredBalancesAndLevelAndRereadsTheBalancesWhenItReturns) {
  // The figure is the second child of its balance pill; a change in the order of the children
  // breaks this lookup.
  auto amount = [&](const char* pill) {
    return world().find(pill)->transform.child(1)->getComponent<engine::Label>()->text;
  };
  auto level = [&] { return world().find("LevelText")->getComponent<engine::Label>()->text; };
  EXPECT_EQ(amount("CoinBalance"), "0");
  EXPECT_EQ(amount("AICoinBalance"), "50");
  EXPECT_EQ(amount("ShardBalance"), "10");
  // The fallback of -1 could not be mistaken for the default of 10, so 10 proves that the value
  // was written and not merely displayed.
  EXPECT_EQ(rt->prefs().getInt("TotalShards", -1), 10) << "the first shown balance is stored";
  EXPECT_EQ(level(), "Level: 1");
  // Changed behind the menu's back, with no message sent: the new balance can only appear because
  // the menu reads it again when the shop closes.
  rt->prefs().setInt("TotalCoin", 1234);
  rt->prefs().setInt("PlayerLevel", 4);
  press("ShopButton");
  seconds(1.f);
  press("CloseShopPanel");
  seconds(1.f);
  EXPECT_EQ(amount("CoinBalance"), "1234");
  // The level changes only at a run's end, which reloads the scene: the caption reads it once.
  EXPECT_EQ(level(), "Level: 1");
  world().loadSceneNow(content::kMainGameScene);
  frames(2);
  EXPECT_EQ(level(), "Level: 4");
}

// The score board's two figures used to stand on the menu as two unexplained "0m".
TEST_F(HomeScreen, TheScoreBoardsFiguresAreCaptionedOnTheMenu) {
  // Pairs each caption with the figure it explains, so that swapped captions would be caught as
  // well as missing ones.
  const struct {
    const char* caption;
    const char* text;
    const char* figure;
  } rows[] = {{"ScoreCaption", "SCORE", "ScoreText"}, {"BestCaption", "BEST", "HighScoreText"}};
  auto rectOf = [&](const char* name) {
    return world().find(name)->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f);
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.caption);
    ASSERT_TRUE(shown(r.caption));
    EXPECT_EQ(world().find(r.caption)->getComponent<engine::Label>()->text, r.text);
    const engine::Rect caption = rectOf(r.caption), figure = rectOf(r.figure);
    // The caption's right edge may touch the figure's left edge but not cross it. The next check
    // lets their middles differ by up to half the figure's height.
    EXPECT_LE(caption.x + caption.w, figure.x) << "left of its figure";
    EXPECT_NEAR(caption.center().y, figure.center().y, figure.h / 2) << "on its figure's line";
  }
  press("StartButton");
  EXPECT_FALSE(shown("ScoreCaption")) << "the run's HUD goes without";
  EXPECT_FALSE(shown("BestCaption"));
}

// A store that cannot save (here: its folder is missing) keeps the session in memory; the
// player hears of it once per launch, and the exit popup no longer says all is saved.
class HomeScreenUnsaved : public testing_support::GameFixture {
 protected:
  // Boots the game itself instead of calling the base SetUp, because the store that cannot save
  // has to be there from the start.
  void SetUp() override {
    // The failing store is expected, so its log lines are kept out of the test output.
    engine::log::setQuiet(true);
    // The folder "missing" is never made, so the database file has nowhere to go.
    boot(std::make_unique<engine::PrefStore>(dir / "missing" / "prefs.sqlite3"));
    ASSERT_FALSE(rt->prefs().canSave());
    toMainScene();
  }
  // Quiet is a setting of the whole log, not of this fixture; left on, it would hush the tests
  // that run afterwards.
  void TearDown() override { engine::log::setQuiet(false); }
  bool shown(const char* name) { return world().find(name) != nullptr; }
  testing_support::TempDir dir;
};

TEST_F(HomeScreenUnsaved, TellsThePlayerOnceThatProgressCannotBeSaved) {
  ASSERT_TRUE(shown("SaveNotice"));
  EXPECT_NE(world().find("SaveNotice")->transform.child(0)->getComponent<engine::Label>()->text.find("cannot be saved"),
            std::string::npos);
  // The exit popup must tell the same story as the notice, as a player who quits now loses what
  // the session holds.
  rt->input().pressBack();
  seconds(1.f);
  EXPECT_EQ(world().find("ExitPopup")->transform.child(1)->getComponent<engine::Label>()->text,
            content::SaveProblemNotice::kExitNote);
  press("ExitCancelButton");
  // Together with the second spent on the popup this is longer than the notice's own time, so it
  // must be gone.
  seconds(content::SaveProblemNotice::kSeconds);
  EXPECT_FALSE(shown("SaveNotice")) << "it goes after a while";

  // The new scene builds its home screen afresh, so the fact that the notice was given has to be
  // remembered outside the scene.
  world().loadSceneNow(content::kMainGameScene);  // home again after a run
  frames(5);
  EXPECT_TRUE(shown("MasterPanel"));
  EXPECT_FALSE(shown("SaveNotice")) << "once per launch";
}

// A damaged progress file, set aside at the game scene's start, is told on the home screen
// once: the next scene finds no damaged file to tell of.
TEST_F(HomeScreen, TellsOnceThatTheMissionsStartAgainFromADamagedFile) {
  EXPECT_FALSE(shown("ProgressResetNotice")) << "nothing damaged: nothing to tell";
  testing_support::TempDir dir;
  // The scene from SetUp has already started, so the new path is first used by the load below,
  // which then meets the damaged file.
  rt->platformServices().persistentDataPath = (dir / "save").string();
  // Plain words that cannot be read as saved progress, so the game sets the file aside and starts
  // the missions again.
  testing_support::writeFile(dir / "saveProgress", "not a progress stream");
  engine::log::setQuiet(true);
  world().loadSceneNow(content::kMainGameScene);
  frames(2);
  engine::log::setQuiet(false);
  ASSERT_TRUE(shown("ProgressResetNotice"));
  EXPECT_EQ(world().find("ProgressResetNotice")->transform.child(0)->getComponent<engine::Label>()->text,
            game::SaveLoadProgress::kDamagedMessage);
  seconds(content::ProgressResetNotice::kSeconds + 0.1f);
  EXPECT_FALSE(shown("ProgressResetNotice")) << "it goes after a while";
  world().loadSceneNow(content::kMainGameScene);
  frames(2);
  EXPECT_FALSE(shown("ProgressResetNotice")) << "once";
}

// Each coinID stands for one stored balance with its own default: 0 gives 0 coins, 1 gives 50 AI
// coins, 2 gives 10 shards. An id outside these, here 3, leaves the label as it was and stores
// nothing.
TEST(LoadCoins, ShowsAndStoresEachBalanceWithItsDefault) {
  struct Case {
    int coinID;
    const char* key;
    const char* shown;
  } cases[] = {{0, "TotalCoin", "0"}, {1, "TotalAICoin", "50"}, {2, "TotalShards", "10"}, {3, nullptr, "as made"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coinID);
    // A new runtime for every case, so a balance stored by one cannot be mistaken for the work of
    // the next.
    engine::Runtime rt(nullptr, nullptr, 1);
    engine::World& w = rt.world();
    engine::Label* text = nullptr;
    // The id and the label are set inside the build, before the first frame runs, so the component
    // has both when it loads its balance.
    w.build([&] {
      auto& o = w.createObject("Balance");
      text = &o.addComponent<engine::Label>();
      text->text = "as made";
      auto& load = o.addComponent<game::csLoadCoins>();
      load.coinID = c.coinID;
      load.txtTotalCoins = text;
    });
    rt.frame(1.f / 60.f);
    EXPECT_EQ(text->text, c.shown);
    // -7 is no possible default, so getting it back means the key was not written. The check of
    // c.key comes first because a std::string must not be made from a null pointer.
    for (const char* key : {"TotalCoin", "TotalAICoin", "TotalShards"})
      EXPECT_EQ(rt.prefs().getInt(key, -7) != -7, c.key && std::string(c.key) == key) << key;
  }
}

// Works with a runtime of its own and fixed frames of a sixtieth of a second, so that half a
// second is 30 frames and the ends can be counted.
TEST(TextAnimation, PromptSwingsToTheSecondColourAndBackEveryHalfSecond) {
  engine::Runtime rt(nullptr, nullptr, 1);
  engine::World& w = rt.world();
  const engine::Color main = content::ui::palette::cream, secondary = content::ui::palette::gold;
  engine::Label* text = nullptr;
  w.build([&] {
    auto& o = w.createObject("Prompt");
    text = &o.addComponent<engine::Label>();
    text->color = main;
    auto& anim = o.addComponent<game::csTextAnimation>();
    anim.touchTxt = &o;
    anim.main = main;
    anim.secondary = secondary;
  });
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) rt.frame(1.f / 60.f);
  };
  // 15 frames are a quarter of a second, the middle of the first leg, where the colour must have
  // left one end without reaching the other.
  run(15);
  EXPECT_NE(text->color, main);
  EXPECT_NE(text->color, secondary);
  EXPECT_GT(text->color.b, secondary.b) << "on its way to the second colour";
  // Each leg ends exactly on its colour; the ends come every half second (a frame either way).
  std::vector<std::pair<int, bool>> ends;  // frame, reached the second colour
  // Goes on to frame 130, which takes in the ends near 30, 60, 90 and 120 but stops well before
  // the fifth near 150.
  for (int frame = 16; frame <= 130; ++frame) {
    run(1);
    if (text->color == secondary) ends.push_back({frame, true});
    if (text->color == main) ends.push_back({frame, false});
  }
  // Also shows that an end colour is met in a single frame each time; one held for two frames
  // would add a fifth entry.
  ASSERT_EQ(ends.size(), 4u);
  for (std::size_t i = 0; i < ends.size(); ++i) {
    // Even entries are arrivals at the second colour and odd ones returns to the main colour, as
    // the swing starts out from the main one.
    EXPECT_EQ(ends[i].second, i % 2 == 0) << "starting towards the second colour";
    // The slack grows by a frame with each leg, since each may end a frame off: the first is
    // allowed 30 give or take 1, the fourth 120 give or take 4.
    EXPECT_NEAR(ends[i].first, 30 * static_cast<int>(i + 1), 1 + static_cast<int>(i)) << "leg " << i;
  }
}

}  // namespace
