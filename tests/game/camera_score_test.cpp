/*
 * Tests the camera's speed, the score and the coin balance in a small world built by hand, where a
 * camera carries the balloon as its child. A test sets the game state, shifts the point distance
 * is counted from, runs frames of 0.02 s and reads the resulting speed, score or label. Camera and
 * score each keep their own starting point, so a test that needs them to agree has to set both.
 */
#include <gtest/gtest.h>

#include "game/run/camera_movement.h"
#include "game/run/game_state_manager.h"
#include "game/run/run_tracker.h"
#include "game/run/score_manager.h"
#include "platform/runtime/runtime.h"

using game::ProcessState;

// A camera carrying a balloon, a state machine and a score, without the rest of the game.
class RunFixture : public ::testing::Test {
 protected:
  // Must be declared before w, which refers to the world inside it; members are initialised in the
  // order they are declared.
  engine::Runtime rt{nullptr, nullptr, 1};
  engine::World& w = rt.world();
  game::GameStateManager* state = nullptr;
  game::CameraMovement* camera = nullptr;
  game::ScoreManager* score = nullptr;
  engine::Label* scoreText = nullptr;
  engine::Label* bestText = nullptr;
  engine::GameObject* balloon = nullptr;

  void SetUp() override { build(); }

  // The high score test calls this again after clearing the world, to get a new score component.
  // Every pointer of the fixture is set anew here, and none from an earlier build may be used
  // afterwards.
  void build() {
    w.build([&] {
      auto& m = w.createObject("GameManager");
      state = &m.addComponent<game::GameStateManager>();
      auto& cam = w.createObject("Main Camera");
      // As a child of the camera the balloon moves along with it, so distance grows without any
      // flying code.
      balloon = &w.createObject("Player", &cam);
      balloon->setTag("Player");
      balloon->transform.localPosition = {-4.f, 0.f};
      camera = &cam.addComponent<game::CameraMovement>();
      camera->objStateManager = state;
      camera->playerPos = balloon;
      auto& labels = w.createObject("Labels");
      scoreText = &labels.addComponent<engine::Label>();
      bestText = &w.createObject("Best").addComponent<engine::Label>();
      score = &m.addComponent<game::ScoreManager>();
      score->objStateManager = state;
      score->scoreText = scoreText;
      score->highScoreText = bestText;
      score->playerPos = balloon;
    });
    rt.frame(0.02f);
  }
  // Sets the state directly and so skips whatever StartGame() does, such as moving the starting
  // points; the test about long waits calls StartGame() for that reason.
  void enter(ProcessState s) { state->CurrentState = s; }
  /// Puts the balloon `d` units past where the camera's distance counts from.
  void atDistance(float d) { camera->initXPos = balloon->transform.position().x - d; }
  // Measures the real movement over one frame instead of trusting currentSpeed: 0.12 units in 0.02
  // s is a speed of 6.
  float step() {
    float x0 = w.find("Main Camera")->transform.position().x;
    rt.frame(0.02f);
    return (w.find("Main Camera")->transform.position().x - x0) / 0.02f;
  }
};

// The cases fit 6 + distance / 100, capped at 15: 450 gives 10.5, 900 just reaches the cap, and
// 5000 stays on it.
TEST_F(RunFixture, SpeedLaw) {
  struct Case {
    float distance;
    float speed;
  } cases[] = {{0.f, 6.f}, {450.f, 10.5f}, {900.f, 15.f}, {5000.f, 15.f}};
  enter(ProcessState::Running);
  for (const Case& c : cases) {
    atDistance(c.distance);
    EXPECT_NEAR(step(), c.speed, 0.05f) << c.distance;
    EXPECT_NEAR(camera->currentSpeed, c.speed, 0.05f) << c.distance;
  }
}

TEST_F(RunFixture, CameraStandsStillOrCreepsByState) {
  struct Case {
    ProcessState state;
    float speed;
  } cases[] = {{ProcessState::Home, 1.f}, {ProcessState::Paused, 0.f}, {ProcessState::LevelUp, 0.f},
               {ProcessState::ScoreWindow, 0.f}};
  for (const Case& c : cases) {
    enter(c.state);
    EXPECT_NEAR(step(), c.speed, 1e-3f) << int(c.state);
  }
  // The creep on the home screen depends on an active balloon, so switching it off stops the
  // camera in the same state that moved it before.
  balloon->setActive(false);
  enter(ProcessState::Home);
  EXPECT_NEAR(step(), 0.f, 1e-3f) << "no balloon, no creep";
}

// Slowing down works by shortening the distance that sets the speed. At 500 the speed is 11;
// taking off 3 leaves 8, which belongs to distance 200. Taking off 7 would leave 4, below the
// starting speed, so distance stops at 0 and speed at 6.
TEST_F(RunFixture, SlowDownMovesTheDistanceOrigin) {
  struct Case {
    int speed;
    float distanceAfter;
    float speedAfter;
  } cases[] = {{3, 200.f, 8.f}, {7, 0.f, 6.f}, {5, 0.f, 6.f}};
  enter(ProcessState::Running);
  for (const Case& c : cases) {
    atDistance(500.f);
    step();
    ASSERT_NEAR(camera->currentSpeed, 11.f, 0.05f);
    float scoreBefore = score->distance();
    camera->SlowDown(c.speed);
    step();
    EXPECT_NEAR(camera->distance, c.distanceAfter, 0.5f) << c.speed;
    EXPECT_NEAR(camera->currentSpeed, c.speedAfter, 0.05f) << c.speed;
    EXPECT_GE(score->distance(), scoreBefore) << "the score is not reduced";
  }
}

TEST_F(RunFixture, DeathSlowsTheCameraExponentially) {
  enter(ProcessState::Running);
  atDistance(900.f);
  step();
  enter(ProcessState::Dead);
  for (int i = 0; i < 50; ++i) step();
  // Each dead frame multiplies the speed by 0.98, so after 50 frames 15 has dropped to about 5.5.
  EXPECT_NEAR(camera->currentSpeed, 15.f * std::pow(1.f - 0.02f, 50.f), 0.05f);
  enter(ProcessState::WaitRevive);
  float before = camera->currentSpeed;
  step();
  EXPECT_LT(camera->currentSpeed, before);
}

TEST_F(RunFixture, ScoreCountsWhileRunningOrDeadAndFreezesOtherwise) {
  enter(ProcessState::Home);
  for (int i = 0; i < 50; ++i) rt.frame(0.02f);
  EXPECT_EQ(score->scoreInRun(), 0);
  enter(ProcessState::Running);
  // Two seconds at a little over 6 units per second make about 12 metres, comfortably above the
  // limit of 5.
  for (int i = 0; i < 100; ++i) rt.frame(0.02f);
  int running = score->scoreInRun();
  EXPECT_GT(running, 5);
  EXPECT_EQ(scoreText->text, std::to_string(running) + "m");
  enter(ProcessState::Dead);
  // The camera is still coasting, and these 0.4 s carry it about 2 units, enough to raise a score
  // counted in whole metres.
  for (int i = 0; i < 20; ++i) rt.frame(0.02f);
  EXPECT_GT(score->scoreInRun(), running) << "the score counts while dead";
  enter(ProcessState::WaitRevive);
  int frozen = score->scoreInRun();
  for (int i = 0; i < 20; ++i) rt.frame(0.02f);
  EXPECT_EQ(score->scoreInRun(), frozen);
}

// The home screen's creep moves the balloon too; a run started after a long wait used to
// begin that many metres in, with a faster camera and a harder spawner.
TEST_F(RunFixture, ARunStartsAtZeroHoweverLongTheHomeScreenWaited) {
  enter(ProcessState::Home);
  for (int i = 0; i < 3000; ++i) rt.frame(0.02f);  // a minute on the home screen
  ASSERT_GT(balloon->transform.position().x, 50.f);
  // The minute of creeping has moved the balloon about 60 units. If they still counted, the first
  // step would run at 6.6 instead of 6.
  state->StartGame();
  EXPECT_NEAR(step(), 6.f, 0.05f) << "the speed of distance 0";
  EXPECT_EQ(score->scoreInRun(), 0);
  EXPECT_EQ(scoreText->text, "0m");
  for (int i = 0; i < 50; ++i) rt.frame(0.02f);
  EXPECT_NEAR(score->distance(), 6.f, 0.2f) << "one second at 6 units per second";
  EXPECT_NEAR(camera->distance, score->distance(), 0.05f) << "both count from the same place";
}

// A record is kept in whole metres, so 5.5 is stored as 5. With -50 stored, a flight of 0.4 is
// worth 0 and beats nothing, leaving the store as it was, while 20.5 writes 20.
TEST_F(RunFixture, HighScoreIsFlaggedAndStoredOnceWhenBeaten) {
  struct Case {
    int stored;
    float flown;
    const char* shown;  // the best as the run starts
    bool announced;     // "NEW HIGHSCORE"
    int storedAfter;
  } cases[] = {
      {1000, 500.f, "1000m", false, 1000},
      {100, 500.f, "100m", true, 500},
      // The first run ever has no best to beat: it sets one without a fanfare.
      {0, 5.5f, "0m", false, 5},
      // An edited store reads as no best at all, never as a record below zero.
      {-50, 0.4f, "0m", false, -50},
      {-50, 20.5f, "0m", false, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    rt.prefs().setInt("HighScore", c.stored);
    // The best score has to be in the store before the rebuild, because the new component shows it
    // from its first frame.
    w.clear();
    build();
    EXPECT_EQ(bestText->text, c.shown);
    enter(ProcessState::Running);
    atDistance(c.flown);
    // Lines the score up with the camera, so both see the flown distance. The frame that follows
    // adds less than a quarter of a unit, which does not push any case into its next metre.
    score->initXPos = camera->initXPos;
    rt.frame(0.02f);
    EXPECT_EQ(bestText->text == "NEW HIGHSCORE", c.announced) << bestText->text;
    // Disabling the component is what writes the record, so the store is read only after this.
    score->setEnabled(false);
    EXPECT_EQ(rt.prefs().getInt("HighScore", 0), c.storedAfter);
    // Written at most once per score component: a later disable after more flying does nothing.
    score->setEnabled(true);
    atDistance(c.flown + 300.f);
    score->initXPos = camera->initXPos;
    rt.frame(0.02f);
    score->setEnabled(false);
    EXPECT_EQ(rt.prefs().getInt("HighScore", 0), c.storedAfter);
  }
}

TEST(RunTrackerTest, AddsToTheStoredBalanceAndReadsItBack) {
  engine::Runtime rt(nullptr, nullptr, 1);
  rt.prefs().setInt("TotalCoin", 40);
  auto& tracker = rt.world().build([&]() -> game::RunTracker& {
    return rt.world().createObject("t").addComponent<game::RunTracker>();
  });
  rt.frame(0.02f);
  EXPECT_EQ(tracker.totCoins, 40);
  rt.prefs().setInt("TotalCoin", 50);  // spent elsewhere meanwhile: the store is what counts
  // The sum starts from the 50 now in the store and gives 75; adding to the 40 remembered from the
  // start would give 65 and bring spent or earned coins out of step.
  tracker.addCoins(25);
  EXPECT_EQ(rt.prefs().getInt("TotalCoin", 0), 75);
  EXPECT_EQ(tracker.getCoins(), 75);
  tracker.addCoins(2147483647);
  EXPECT_EQ(tracker.getCoins(), 2147483647) << "a huge balance saturates instead of wrapping";
}
