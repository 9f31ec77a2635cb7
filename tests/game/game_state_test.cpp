/*
 * Drives the main scene through its run states by pressing buttons, calling components directly
 * and stepping time, then checks state, music, visible objects, time scale and the collision
 * matrix. The fixture enters the main scene before each of its tests, so these begin on the home
 * screen. Tests that reload the scene step a frame or two before looking, which gives the new
 * scene's start code time to act. The last test does without the fixture and loads the scene into
 * a bare runtime.
 */
#include <gtest/gtest.h>

#include "game/run/game_start_handler.h"
#include "game/run/pause_menu.h"
#include "game/run/player.h"
#include "tests/support/game_fixture.h"

using game::ProcessState;
using testing_support::GameFixture;

class GameState : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    toMainScene();
  }
  // Looks the holder up by name on each call, so no pointer has to be kept across a scene reload.
  // The result is null when no such object is found.
  game::GameStartHandler* startFlags() {
    engine::GameObject* o = world().find("GamehomeHandler");
    return o ? o->getComponent<game::GameStartHandler>() : nullptr;
  }
  // False for a missing object as well as an inactive one, so a failed lookup and a hidden button
  // read the same here.
  bool active(const std::string& name) {
    engine::GameObject* o = world().find(name);
    return o && o->activeInHierarchy();
  }
};

TEST_F(GameState, OpensOnHomeWithIdleMusic) {
  ASSERT_NE(state(), nullptr);
  EXPECT_EQ(state()->GetState(), ProcessState::Home);
  EXPECT_TRUE(musicPlaying("Idle"));
  EXPECT_FALSE(musicPlaying("InGame"));
  EXPECT_TRUE(active("StartButton"));
  EXPECT_FALSE(active("PauseButton"));
  // The pair of layers 7 and 10 starts out colliding. A crash switches it off, and a scene load
  // has to bring it back; both are checked further down.
  EXPECT_TRUE(world().collisionMatrix().collides(7, 10));
}

TEST_F(GameState, StartControlStartsARun) {
  press("StartButton");
  EXPECT_EQ(state()->GetState(), ProcessState::Running);
  EXPECT_FALSE(musicPlaying("Idle"));
  EXPECT_TRUE(musicPlaying("InGame"));
  EXPECT_FALSE(active("HomeUI"));
  EXPECT_TRUE(active("PauseButton"));
}

TEST_F(GameState, PauseStopsTimeAndResumeContinuesTheMusic) {
  press("StartButton");
  // A second of play moves the track well away from its start, so the last check can tell a resume
  // from a restart.
  seconds(1.f);
  press("PauseButton");
  EXPECT_EQ(state()->GetState(), ProcessState::Paused);
  EXPECT_EQ(world().timeScale(), 0.f);
  EXPECT_TRUE(game::PauseMenu::GameIsPaused);
  EXPECT_TRUE(active("PauseMenu"));
  EXPECT_FALSE(active("PauseButton"));
  EXPECT_FALSE(musicPlaying("InGame"));

  // Both values are taken after the pause took hold, so a single step or clock advance in the next
  // second shows up as a difference.
  long steps = world().time().fixedStepCount;
  float clock = world().time().time;
  seconds(1.f);
  EXPECT_EQ(world().time().fixedStepCount, steps) << "no physics step while paused";
  EXPECT_EQ(world().time().time, clock);

  // Read before the resume. The tolerance below leaves room for the frames that press() itself
  // runs, in which the track may already move on.
  float at = audio->position(musicSource("InGame")->voiceId());
  press("ResumeButton");
  EXPECT_EQ(state()->GetState(), ProcessState::Running);
  EXPECT_EQ(world().timeScale(), 1.f);
  EXPECT_FALSE(game::PauseMenu::GameIsPaused);
  EXPECT_FALSE(active("PauseMenu"));
  EXPECT_TRUE(active("PauseButton"));
  EXPECT_TRUE(musicPlaying("InGame"));
  EXPECT_NEAR(audio->position(musicSource("InGame")->voiceId()), at, 0.05f) << "continues where it paused";
}

// A pause taken as the balloon crashes used to turn the dead run back into a live one whose
// obstacles could no longer touch it.
TEST_F(GameState, PauseActsOnlyDuringARunAndItsButtonGoesAtTheCrash) {
  game::PauseMenu* pause = world().findObjectOfType<game::PauseMenu>();
  ASSERT_NE(pause, nullptr);
  // Called directly because the pause button is not active on the home screen; the component has
  // to refuse by itself.
  pause->Pause();
  EXPECT_EQ(state()->GetState(), ProcessState::Home) << "nothing to pause on the home screen";
  EXPECT_EQ(world().timeScale(), 1.f);

  press("StartButton");
  seconds(1.f);
  world().findObjectOfType<game::Player>()->killPlayer();
  EXPECT_FALSE(active("PauseButton")) << "hidden at the crash itself, before the next touch is read";
  for (ProcessState s : {ProcessState::Dead, ProcessState::WaitRevive, ProcessState::ScoreWindow}) {
    SCOPED_TRACE(std::string(game::toString(s)));
    // The field is written directly, without SetState(), to put each state in place for the two
    // calls below.
    state()->CurrentState = s;
    pause->Pause();
    EXPECT_EQ(state()->GetState(), s);
    EXPECT_EQ(world().timeScale(), 1.f);
    EXPECT_FALSE(game::PauseMenu::GameIsPaused);
    EXPECT_FALSE(active("PauseMenu"));
    pause->Resume();
    EXPECT_EQ(state()->GetState(), s) << "a resume without a pause revives nothing";
  }
  EXPECT_FALSE(world().collisionMatrix().collides(7, 10));
}

// The frame's clock moves before its touches are read, so a pause pressed in the frame of a
// crash still lets that frame's physics steps run: the balloon died paused, at time scale 0,
// and the run end never came.
TEST_F(GameState, ACrashInThePausesOwnFrameEndsThePause) {
  press("StartButton");
  seconds(1.f);
  // The two calls follow each other with no frame between them. Pressing the button would step
  // frames and separate the pause from the crash.
  world().findObjectOfType<game::PauseMenu>()->Pause();
  world().findObjectOfType<game::Player>()->killPlayer();
  EXPECT_EQ(world().timeScale(), 1.f);
  EXPECT_FALSE(game::PauseMenu::GameIsPaused);
  EXPECT_FALSE(active("PauseMenu"));
  EXPECT_TRUE(musicPlaying("InGame")) << "as at any crash";
  seconds(10.f);
  EXPECT_EQ(state()->GetState(), ProcessState::ScoreWindow) << "the revive offer ran out";
}

TEST_F(GameState, RunningEntryActionsRunAgainOnEveryEntry) {
  press("StartButton");
  engine::GameObject* home = state()->RunningToDisable.front().get();
  ASSERT_NE(home, nullptr);
  // Switched on by hand, so that the object can only end up inactive if entering Running disables
  // it once more.
  home->setActive(true);
  state()->SetState(ProcessState::Dead);
  EXPECT_TRUE(home->activeSelf()) << "other states have no entry actions";
  state()->SetState(ProcessState::Running);
  EXPECT_FALSE(home->activeSelf());
}

TEST_F(GameState, RestartSkipsHomeAndHomeShowsIt) {
  struct Case {
    bool pauseOnHome;
    ProcessState expected;
    bool idle;
  } cases[] = {{false, ProcessState::Running, false}, {true, ProcessState::Home, true}};
  for (const Case& c : cases) {
    // Set before the reload, because the new scene picks its first state from it. With false it
    // goes straight to Running and the InGame music, with true it stays on Home with Idle.
    startFlags()->setPauseOnHome(c.pauseOnHome);
    world().reloadActiveScene();
    frames(2);
    EXPECT_EQ(state()->GetState(), c.expected);
    EXPECT_EQ(musicPlaying("Idle"), c.idle);
    EXPECT_EQ(musicPlaying("InGame"), !c.idle);
  }
}

TEST_F(GameState, StartFlagsHolderLivesAcrossLoadsAndStartsServices) {
  engine::GameObject* holder = world().find("GamehomeHandler");
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->survivesLoads());
  world().reloadActiveScene();
  frames(1);
  // Comparing addresses shows that the holder itself outlived the load, not that a new object took
  // its name.
  EXPECT_EQ(world().find("GamehomeHandler"), holder);
  EXPECT_TRUE(rt->platformServices().initialized());
  EXPECT_TRUE(rt->platformServices().analyticsCollecting());
  EXPECT_TRUE(rt->display().neverSleep);
  EXPECT_FALSE(startFlags()->getcheckForUpdate()) << "the first home screen's update check took it, and it stays taken";
}

TEST_F(GameState, LayerSwitchComesBackAtSceneStart) {
  // Switches the pair off as a crash does, without playing a run, so the reload has something to
  // undo.
  world().collisionMatrix().ignoreLayerCollision(7, 10, true);
  world().reloadActiveScene();
  frames(2);
  EXPECT_TRUE(world().collisionMatrix().collides(7, 10));
}

TEST(GameStateAlone, MissingStartFlagsHolderOpensOnHome) {
  engine::Runtime rt(nullptr, nullptr, 1);
  // Content is registered first because the scene is then loaded by name. Nothing here goes
  // through toMainScene(), and the state manager has to settle on Home without the holder's flags.
  content::registerContent(rt.world());
  rt.world().loadSceneNow(content::kMainGameScene);
  rt.frame(app::kHeadlessFrame);
  auto* s = rt.world().findObjectOfType<game::GameStateManager>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetState(), ProcessState::Home);
}
