/*
 * Flies the balloon in the real main scene by feeding touches to the input and stepping frames,
 * then reads back height, velocity, camera travel, light, sound and labels. A touch on the play
 * field sets the player's addForce flag, which stands for thrust throughout, and a lift clears it.
 * Most checks compare a value before and after a stretch of simulated time, with margins instead
 * of exact figures. A run has to be started with StartButton first, except where the home screen
 * itself is the subject.
 */
#include <gtest/gtest.h>

#include "game/missions/current_goal_handler.h"
#include "game/run/camera_movement.h"
#include "game/run/player.h"
#include "game/run/score_manager.h"
#include "platform/physics/rigidbody2d.h"
#include "tests/support/game_fixture.h"

using game::ProcessState;
using testing_support::GameFixture;

// The balloon in the real game scene, driven by touches as a player would.
class Flight : public GameFixture {
 protected:
  // The spawner's entry is blanked after the scene has loaded and before a test starts the run.
  // The loop takes entries by reference so that the write reaches the list itself.
  void SetUp() override {
    GameFixture::SetUp();
    toMainScene();
    // Flight alone: nothing spawns in the way.
    for (auto& o : state()->RunningToEnable)
      if (o && o->name() == "MasterSpawner") o = nullptr;
  }
  // These helpers search the world by name or type at each call, so they need the main scene to be
  // loaded.
  engine::GameObject* balloon() { return world().find("Player"); }
  float height() { return balloon()->transform.position().y; }
  float cameraX() { return world().find("Main Camera")->transform.position().x; }
  game::Player* player() { return balloon()->getComponent<game::Player>(); }
  game::CameraMovement* camera() { return world().findObjectOfType<game::CameraMovement>(); }
  engine::Label* label(const std::string& name) { return world().find(name)->getComponent<engine::Label>(); }
  // The middle of the play field, away from every control.
  static constexpr engine::Vec2 kField{900.f, 600.f};
};

TEST_F(Flight, HoldingClimbsAndReleasingFalls) {
  press("StartButton");
  seconds(1.f);
  float start = height();
  rt->input().pressDown(0, kField);
  seconds(1.f);
  float held = height();
  EXPECT_GT(held, start + 1.5f) << "holding climbs steadily";
  EXPECT_TRUE(player()->addForce);
  rt->input().release(0, kField);
  // Two seconds leave room for the climb to run out first. The balloon must end at least 0.5 below
  // the height it had at release, not merely start sinking.
  seconds(2.f);
  EXPECT_LT(height(), held - 0.5f) << "letting go sinks";
  EXPECT_LT(balloon()->getComponent<engine::Rigidbody2D>()->velocity().y, -1.f);
  EXPECT_FALSE(player()->addForce);
}

TEST_F(Flight, AQuickTapHopsFromAHoverAndChecksAFall) {
  struct TapCase {
    const char* what;
    bool fromHover;      // else falling at full speed
    float minRise;       // highest point after the tap, above where it began
    float minTopSpeed;   // fastest climb after the tap
  };
  // The hover case is judged by height: the peak must lie between 0.15 and 1.2 above the start. In
  // the falling case peak starts out equal to before, so a minRise of -1 sets no demand and the
  // top speed above 0.2 proves the turn upward.
  const TapCase cases[] = {
      {"from a hover it hops a visible step", true, 0.15f, 1.f},
      {"mid-fall the fall stops and turns up", false, -1.f, 0.2f},
  };
  press("StartButton");
  auto* body = balloon()->getComponent<engine::Rigidbody2D>();
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fromHover) {
      body->setVelocity({0.f, 0.f});
    } else {
      // Adds just the difference to y = 3: from a height of -1 that is 3 - (-1) = 4. The fall thus
      // has the same room whatever the previous case left behind.
      balloon()->transform.setPosition(balloon()->transform.position() + engine::Vec2{0.f, 3.f - height()});
      seconds(1.f);
      ASSERT_LT(body->velocity().y, -2.f);
    }
    const float before = height();
    float peak = before, topSpeed = -10.f;
    rt->input().pressDown(0, kField);
    // The touch covers the first six frames and the rest watch what follows. Height and speed are
    // sampled each frame because the peak comes at an unknown moment, perhaps well after the
    // release.
    for (int i = 0; i < 66; ++i) {
      if (i == 6) rt->input().release(0, kField);  // held for 100 ms
      frames(1);
      peak = std::max(peak, height());
      topSpeed = std::max(topSpeed, body->velocity().y);
    }
    EXPECT_GT(peak, before + c.minRise);
    EXPECT_LT(peak, before + 1.2f) << "a tap hops, it does not launch";
    EXPECT_GT(topSpeed, c.minTopSpeed);
  }
}

TEST_F(Flight, TheViewEdgesHoldTheBalloon) {
  press("StartButton");
  rt->input().pressDown(0, kField);
  // Longer than a free climb through the view would take, so the balloon is pressing against the
  // edge when it is measured. The 8 s below do the same for the bottom.
  seconds(6.f);
  EXPECT_LT(height(), 5.f) << "the top edge keeps it in view";
  rt->input().release(0, kField);
  seconds(8.f);
  EXPECT_GT(height(), -5.f) << "the bottom edge keeps it in view";
}

TEST_F(Flight, ATouchThrustsInThePhysicsStepOfItsOwnFrame) {
  press("StartButton");
  seconds(1.2f);  // falling fast, well above the bottom edge
  auto* body = balloon()->getComponent<engine::Rigidbody2D>();
  const float falling = body->velocity().y;
  ASSERT_LT(falling, -1.f);
  rt->input().pressDown(0, kField);
  rt->frame(engine::Time::fixedDeltaTime);  // exactly one physics step in this frame
  // Without thrust a falling body does not gain upward speed, so a rise of 0.1 within a single
  // step shows that the touch was handled before the physics ran.
  EXPECT_GT(body->velocity().y, falling + 0.1f) << "the step of the touch's frame already carries thrust";
}

TEST_F(Flight, TheBurnerRoarsWhileHeldUnderTheSoundLevelAndFadesOut) {
  press("StartButton");
  manager()->SetSoundValue(0.5f);
  engine::AudioSource* roar = soundSource("burner");
  ASSERT_NE(roar, nullptr);
  ASSERT_TRUE(roar->loop);
  EXPECT_FALSE(roar->isPlaying());

  rt->input().pressDown(0, kField);
  frames(1);
  EXPECT_TRUE(roar->isPlaying()) << "it starts with the touch";
  EXPECT_GT(roar->volume(), 0.f);
  EXPECT_LT(roar->volume(), 0.1f) << "swelling in, not switched on";
  seconds(1.f);
  // The full roar is a 0.35 share of the sound level, here 0.35 * 0.5 = 0.175.
  EXPECT_NEAR(roar->volume(), 0.35f * 0.5f, 1e-4f) << "quiet, under the stored sound level";
  EXPECT_EQ(audio->playCount("burner"), 1u) << "one loop for the whole hold";

  rt->input().release(0, kField);
  float last = roar->volume();
  int fading = 0;
  // The loop ends when the source stops or after 60 frames, whichever comes first, so a roar that
  // never ends fails the check below instead of hanging. On exit, last holds the volume of the
  // final frame that still played.
  for (; fading < 60 && roar->isPlaying(); ++fading) {
    EXPECT_LE(roar->volume(), last) << "it only fades";
    last = roar->volume();
    frames(1);
  }
  EXPECT_FALSE(roar->isPlaying());
  EXPECT_GT(fading, 10) << "a fade, not a cut";
  EXPECT_LT(last, 0.02f) << "silent by the time it stops";

  // Held into a pause, the roar goes quiet with the burner's force.
  rt->input().pressDown(0, kField);
  seconds(0.5f);
  ASSERT_TRUE(roar->isPlaying());
  // Sets the time scale directly instead of opening the pause menu. The finger stays down
  // throughout, so the roar's return after the scale is restored needs no new touch.
  world().setTimeScale(0.f);
  seconds(0.5f);
  EXPECT_FALSE(roar->isPlaying());
  world().setTimeScale(1.f);
  frames(1);
  EXPECT_TRUE(roar->isPlaying()) << "and comes back on resume while still held";
}

TEST_F(Flight, TouchesOverTheUiNeverStartThrust) {
  press("StartButton");
  engine::GameObject* pause = world().find("PauseButton");
  engine::Vec2 onPause = pause->getComponent<engine::UIRect>()->screenRect(1920, 1080).center();
  // Held on the pause button (released off it so no pause happens).
  rt->input().pressDown(0, onPause);
  frames(2);
  EXPECT_FALSE(player()->addForce);
  // Moved off before lifting so that the button does not take it as a press, which would pause the
  // run and spoil the state check.
  rt->input().moveTo(0, kField);
  rt->input().release(0, kField);
  frames(2);
  EXPECT_EQ(state()->GetState(), ProcessState::Running);

  // Began on the field, lifted over the button: a touch that began as flight ends as flight.
  rt->input().pressDown(1, kField);
  frames(2);
  EXPECT_TRUE(player()->addForce);
  rt->input().moveTo(1, onPause);
  rt->input().release(1, onPause);
  frames(2);
  EXPECT_FALSE(player()->addForce);
  EXPECT_EQ(state()->GetState(), ProcessState::Running) << "and the button it was lifted over is not pressed";
}

// A popup that comes up under a held finger takes the lift: the burner must still go out.
TEST_F(Flight, AHoldLiftedOnThePausePanelThatCameUpUnderItEndsThrust) {
  press("StartButton");
  rt->input().pressDown(0, kField);
  frames(2);
  ASSERT_TRUE(player()->addForce);
  rt->input().pressButton("PauseButton");
  frames(2);
  ASSERT_EQ(state()->GetState(), ProcessState::Paused);
  // Confirms the situation the test depends on. If the panel were not under the finger, the
  // release would be an ordinary lift on the field and prove nothing new.
  ASSERT_TRUE(rt->input().isPointerOverUI(0)) << "the pause panel is under the finger";
  rt->input().release(0, kField);
  frames(2);
  EXPECT_FALSE(player()->addForce);
}

TEST_F(Flight, LiftingOneOfTwoFingersStopsThrust) {
  press("StartButton");
  rt->input().pressDown(0, kField);
  rt->input().pressDown(1, {kField.x + 200.f, kField.y});
  frames(2);
  EXPECT_TRUE(player()->addForce);
  // Pointer 0 is still down here and stays so to the end.
  rt->input().release(1, {kField.x + 200.f, kField.y});
  frames(2);
  EXPECT_FALSE(player()->addForce) << "thrust is one flag: the last lift decides";
}

TEST_F(Flight, HomeScreenCreepsAndAnswersTouches) {
  float x0 = cameraX();
  seconds(2.f);
  EXPECT_NEAR(cameraX() - x0, 2.f, 0.05f) << "1 unit per second on the home screen";
  EXPECT_EQ(label("ScoreText")->text, "0m") << "no score before a run";
  rt->input().pressDown(0, kField);
  frames(2);
  EXPECT_TRUE(player()->addForce);
}

TEST_F(Flight, CameraScrollsAtTheLawsSpeedAndTheScoreFollows) {
  press("StartButton");
  seconds(2.f);
  float x0 = cameraX();
  seconds(1.f);
  // The distance is read after the measured second, while the speed is an average over it. At 6
  // units per second the law's d / 100 term grows by about 0.06 meanwhile, which the 0.1 tolerance
  // takes in. A distance of 20 would give 6.2.
  float d = camera()->distance;
  float speed = cameraX() - x0;
  EXPECT_NEAR(speed, 6.f + d / 100.f, 0.1f);
  auto* score = world().findObjectOfType<game::ScoreManager>();
  EXPECT_EQ(label("ScoreText")->text, std::to_string(score->scoreInRun()) + "m");
  EXPECT_GT(score->scoreInRun(), 15);
}

TEST_F(Flight, ABurstOfBurnerBrightensTheLight) {
  press("StartButton");
  seconds(0.5f);
  ASSERT_TRUE(player()->ballonLightObject);
  float quiet = player()->ballonLightObject->intensity;
  EXPECT_NEAR(quiet, player()->balloonFireMinLight, 0.02f);
  rt->input().pressDown(0, kField);
  seconds(0.5f);
  // With a time constant of half a second, 0.5 s covers about 63% of the way from the minimum to
  // the maximum, and 2.5 s over 99%. So the first reading must lie clearly between the two and the
  // last one at the maximum.
  float mid = player()->ballonLightObject->intensity;
  seconds(2.f);
  EXPECT_GT(mid, quiet + 0.2f);
  EXPECT_LT(mid, player()->balloonFireMaxLight - 0.05f) << "it eases, with a time constant of about half a second";
  EXPECT_NEAR(player()->ballonLightObject->intensity, player()->balloonFireMaxLight, 0.02f);
}

TEST_F(Flight, DeathCutsThrustSwitchesLayersAndSlowsTheCamera) {
  press("StartButton");
  seconds(1.f);
  rt->input().pressDown(0, kField);
  frames(2);
  player()->killPlayer();
  EXPECT_EQ(state()->GetState(), ProcessState::Dead);
  EXPECT_FALSE(world().collisionMatrix().collides(7, 10));
  // The state and the collision layers change within killPlayer itself, while the thrust flag is
  // checked one frame later. The finger is never lifted, so it is the death that clears the flag.
  frames(1);
  EXPECT_FALSE(player()->addForce);
  float v0 = camera()->currentSpeed;
  // Exponential slowing leaves 1/e, about 0.37, of the speed after one second, whatever v0 was.
  seconds(1.f);
  EXPECT_NEAR(camera()->currentSpeed / v0, 0.37f, 0.03f) << "about 63% of the speed lost per second";
}

TEST_F(Flight, ThreeSecondsIntoARunTheFirstMissionIsAnnounced) {
  auto* tracker = game::CurrentGoalHandler::Instance.get();
  ASSERT_NE(tracker, nullptr);
  // Held by reference, so the later checks of isAchieved see the tracker's live goal and not a
  // copy from before the run.
  const Goal& first = tracker->currentEntry()->goals[0];
  ASSERT_EQ(first.type, Goal::Type::PlayXGame);
  press("StartButton");
  seconds(2.5f);
  EXPECT_FALSE(first.isAchieved);
  seconds(1.f);
  EXPECT_TRUE(first.isAchieved);
  EXPECT_EQ(label("MissionCompleteText")->text, first.title);
  EXPECT_EQ(audio->playCount("mission_complete"), 1u);
  // This read comes 6 s into the run: the title went up at about 3 s and was due to clear at about
  // 5 s.
  seconds(2.5f);
  EXPECT_EQ(label("MissionCompleteText")->text, "") << "the flash clears after 2 seconds";
}
