// The guided first flight: the captain's freeze and its timings, the tutorial camera, the
// balloon's reduced controls, the course's steps flown by a touch script, and the home screen's
// one-time offer that never stands in the way of PLAY.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/scenes/tutorial_scene.h"
#include "content/screens/screens.h"
#include "game/frontend/tutorial.h"
#include "game/run/process_state.h"
#include "game/run/stored_keys.h"
#include "platform/prefs/pref_store.h"
#include "platform/runtime/touch_script.h"
#include "tests/support/game_fixture.h"

namespace {

using game::TutorialCameraMovement;
using game::TutorialPlayerHandler;
using game::TutorialSequenceManager;
using Step = content::TutorialGuide::Step;
using BodyType = engine::Rigidbody2D::BodyType;

// A point on the play field, clear of the home button and the captain's card.
constexpr engine::Vec2 kField{700.f, 300.f};

// Each accessor searches the live world on every call and keeps no pointer, because tests here
// change scenes and have objects replaced. A lookup gives null once its object is gone.
class Tutorial : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    world().loadSceneNow(content::kTutorialScene);
    // One frame has already run when a test body starts, with the captain's panel up and play
    // frozen. A fatal failure in SetUp keeps the body from running, so tests may use player() and
    // sequence() without checking them again.
    frames(1);
    ASSERT_NE(player(), nullptr);
    ASSERT_NE(sequence(), nullptr);
  }

  TutorialPlayerHandler* player() { return world().findObjectOfType<TutorialPlayerHandler>(); }
  TutorialSequenceManager* sequence() { return world().findObjectOfType<TutorialSequenceManager>(); }
  TutorialCameraMovement* movement() { return world().findObjectOfType<TutorialCameraMovement>(); }
  content::TutorialGuide* guide() { return world().findObjectOfType<content::TutorialGuide>(); }
  float captainX() { return sequence()->captainImage->getComponent<engine::UIRect>()->anchoredPosition.x; }
  float balloonY() { return player()->gameObject().transform.position().y; }
  float cameraX() { return movement()->gameObject().transform.position().x; }
  // Tells whether the panel is active, not where the captain stands: it stays true through the
  // whole slide out and turns false only when play is released.
  bool panelShown() { return sequence()->communicationPanel->activeSelf(); }
  engine::Rigidbody2D& body() { return *player()->rb; }

  /// Dismisses the captain and waits until play is released.
  void fly() {
    press("TutorialNextButton");
    // The exit is a 0.3 s wait and then a slide that ends about 0.6 s after the press, so 0.7 s
    // covers both. A much shorter pause would hand the test a balloon that is still frozen.
    seconds(0.7f);
    // A failed ASSERT leaves only this helper; the calling test runs on, and its own checks then
    // report the frozen state.
    ASSERT_FALSE(panelShown());
  }
};

TEST_F(Tutorial, AtTheStartTheBalloonHangsAndTouchesOnlyBrightenTheBurner) {
  const float y = balloonY(), x = cameraX();
  engine::Light2D* light = player()->ballonLightObject.get();
  ASSERT_NE(light, nullptr) << "the burner light is found in the vehicle, child 0";
  const float dim = light->intensity;
  EXPECT_FLOAT_EQ(captainX(), TutorialSequenceManager::kCaptainOutX);
  seconds(0.25f);
  EXPECT_FLOAT_EQ(captainX(), TutorialSequenceManager::kCaptainOutX) << "the slide waits 0.3 s";
  // The finger goes down while the panel is up and stays down to the end, so every later check is
  // made with a touch held.
  rt->input().pressDown(1, kField);
  // 0.25 + 0.15 = 0.40 s after the start, a third of the way through the slide that runs from 0.3
  // s to 0.6 s, so the captain must be strictly between both ends.
  seconds(0.15f);
  const float sliding = captainX();
  EXPECT_LT(sliding, TutorialSequenceManager::kCaptainOutX);
  EXPECT_GT(sliding, TutorialSequenceManager::kCaptainInX);
  seconds(0.25f);
  EXPECT_FLOAT_EQ(captainX(), TutorialSequenceManager::kCaptainInX) << "in view from 0.6 s";
  seconds(1.f);
  // The touch sets the thrust flag even during the freeze. What holds the balloon is the kinematic
  // body, which neither gravity nor forces move, so flag and height are checked together.
  EXPECT_TRUE(player()->addForce);
  EXPECT_GT(light->intensity, dim + 0.2f) << "the burner flares";
  EXPECT_FLOAT_EQ(balloonY(), y) << "yet the balloon neither climbs nor falls";
  EXPECT_FLOAT_EQ(cameraX(), x);
  EXPECT_EQ(movement()->currentSpeed, 0.f);
  EXPECT_EQ(body().bodyType, BodyType::Kinematic);
}

TEST_F(Tutorial, DismissedTheCaptainLeavesFirstAndOnlyThenTheFlightStarts) {
  // One second lets the slide in finish, so the exit below starts from the captain's resting
  // place.
  seconds(1.f);
  const float y = balloonY(), x = cameraX();
  press("TutorialNextButton");  // two frames
  seconds(0.25f);
  EXPECT_FLOAT_EQ(captainX(), TutorialSequenceManager::kCaptainInX) << "the slide out waits 0.3 s";
  // With the two frames of the press this comes to a little over 0.53 s, just short of the end of
  // the slide, which is why the panel must still be up. The 0.1 s further down carries the clock
  // past that end.
  seconds(0.28f);
  EXPECT_TRUE(panelShown());
  EXPECT_FLOAT_EQ(balloonY(), y) << "frozen until the captain has gone";
  EXPECT_FLOAT_EQ(cameraX(), x);
  seconds(0.1f);
  EXPECT_FLOAT_EQ(captainX(), TutorialSequenceManager::kCaptainOutX);
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(body().bodyType, BodyType::Dynamic);
  const float from = cameraX();
  seconds(1.f);
  EXPECT_LT(balloonY(), y - 0.5f) << "let go, the balloon falls";
  // Speed gains 0.01 for each unit flown, so even 6 units on it would be only 6.06. The tolerance
  // of 0.1 takes in that growth.
  EXPECT_NEAR(cameraX() - from, 6.f, 0.1f) << "the camera starts at about 6 units a second";
}

// The law is 6 + distance / 100, capped at 7: 50 units give 6.5, 100 give 7, and 250 would give
// 8.5 but stay at 7. fly() has to come first, because the camera stands still while the panel is
// up.
TEST_F(Tutorial, CameraSpeedGrowsByOneEveryHundredUnitsAndStopsAtSeven) {
  fly();
  struct Case {
    float distance, speed;
  };
  for (Case c : {Case{0.f, 6.f}, Case{50.f, 6.5f}, Case{100.f, 7.f}, Case{250.f, 7.f}, Case{5000.f, 7.f}}) {
    SCOPED_TRACE(c.distance);
    // Distance is the player's x less initXPos, so moving the starting point back stands for a
    // long flight without flying it.
    movement()->initXPos = player()->gameObject().transform.position().x - c.distance;
    const float from = cameraX();
    frames(1);
    EXPECT_NEAR(movement()->currentSpeed, c.speed, 0.01f);
    // The camera's step in that same frame must already match the new speed, so there is no easing
    // from one speed to the next.
    EXPECT_NEAR(cameraX() - from, c.speed * app::kHeadlessFrame, 1e-3f);
  }
}

// At 250 units the uncapped speed is 6 + 2.5 = 8.5. Taking 1 off leaves 7.5; taking 3 off would
// leave 5.5, which is raised to the starting speed of 6.
TEST_F(Tutorial, SlowDownTakesItsSpeedOffButNeverBelowTheStart) {
  fly();
  struct Case {
    float distance;
    int slowDown;
    float speed;
  };
  for (Case c : {Case{250.f, 1, 7.5f}, Case{250.f, 3, 6.f}}) {
    SCOPED_TRACE(c.slowDown);
    // The cap is out of the way: only the law's uncapped speed shows the shift.
    movement()->maxCameraSpeed = 100.f;
    movement()->initXPos = player()->gameObject().transform.position().x - c.distance;
    // This frame applies the law at the new distance, so the camera is already at 8.5 when
    // SlowDown is called.
    frames(1);
    movement()->SlowDown(c.slowDown);
    frames(1);
    EXPECT_NEAR(movement()->currentSpeed, c.speed, 0.02f);
  }
}

TEST_F(Tutorial, WithThrustDisabledAHeldFingerGivesNoThrustButLiftingOneStillEndsIt) {
  fly();
  rt->input().pressDown(1, kField);
  frames(2);
  ASSERT_TRUE(player()->addForce);
  // Set while the finger is still down: the flag must block new thrust without blocking the
  // release, or a burner already lit would never go out.
  player()->disableThrust = true;
  rt->input().release(1, kField);
  frames(1);
  EXPECT_FALSE(player()->addForce) << "lifting the finger ends the thrust already on";
  // A second finger makes this a fresh press, so the check is about starting thrust and not about
  // the one that has just ended.
  rt->input().pressDown(2, kField);
  const float y = balloonY();
  seconds(0.5f);
  EXPECT_FALSE(player()->addForce);
  EXPECT_LT(balloonY(), y) << "held, the balloon still sinks";
}

// Enter answers the captain's card, never the home button beside it.
TEST_F(Tutorial, EnterPressesTheCardsOwnButton) {
  ASSERT_TRUE(panelShown());
  rt->input().submit();
  seconds(0.7f);
  EXPECT_FALSE(panelShown()) << "the card's button was pressed";
  // The home button would also take the card away, by leaving the scene, so the scene's name is
  // what tells the two buttons apart.
  EXPECT_EQ(world().activeSceneName(), content::kTutorialScene) << "and not the way home";
}

// The captain's card pops up under a finger held for flight: lifted there, the burner goes out.
TEST_F(Tutorial, AHoldLiftedOnTheCardThatCameUpUnderItEndsThrust) {
  engine::GameObject* card = world().find("MessageCard");
  ASSERT_NE(card, nullptr);
  const engine::Vec2 onCard = card->getComponent<engine::UIRect>()->screenRect(1920, 1080).center();
  fly();
  // The card is hidden now, so this touch lands on the open field at the very spot where the card
  // will appear, and it lights the burner.
  rt->input().pressDown(0, onCard);
  frames(2);
  ASSERT_TRUE(player()->addForce);
  sequence()->ComunnicationPanelActive(true);
  frames(2);
  // Makes sure the finger really is over the card. Otherwise the release below would be an
  // ordinary one on the field and would prove nothing.
  ASSERT_TRUE(rt->input().isPointerOverUI(0));
  rt->input().release(0, onCard);
  frames(2);
  EXPECT_FALSE(player()->addForce);
}

TEST_F(Tutorial, ShowingThePanelInFlightStopsTheCameraAndFreezesTheBalloonAtOnce) {
  fly();
  rt->input().pressDown(1, kField);
  // The hold builds up a climb, so that the freeze has a real speed to cancel.
  seconds(0.4f);
  ASSERT_GT(body().velocity().y, 0.5f);
  sequence()->ComunnicationPanelActive(true);
  // No frame has run since the call, so the panel itself must switch the body and clear its speed,
  // not some later update.
  EXPECT_EQ(body().bodyType, BodyType::Kinematic);
  EXPECT_EQ(body().velocity().y, 0.f);
  const float x = cameraX(), y = balloonY();
  frames(1);
  EXPECT_EQ(movement()->currentSpeed, 0.f);
  EXPECT_FLOAT_EQ(cameraX(), x) << "no slow-down: the camera stops in the same frame";
  // The finger is still down for this whole second. Thrust must not gather into movement while the
  // body is kinematic.
  seconds(1.f);
  EXPECT_NEAR(balloonY(), y, 1e-4f) << "held in place though the burner still fires";
}

TEST_F(Tutorial, PanelShownAgainWhileTheCaptainLeavesStaysShown) {
  seconds(1.f);
  sequence()->ComunnicationPanelActive(false);
  // 0.4 s falls between the end of the 0.3 s wait and the end of the exit at about 0.6 s, so the
  // captain is caught on the way out.
  seconds(0.4f);
  sequence()->ComunnicationPanelActive(true);  // the next message, before the exit ended
  // Long enough to pass the moment when the first dismissal would have hidden the panel. If that
  // exit were still pending, play would be released under the new message.
  seconds(1.f);
  EXPECT_TRUE(panelShown()) << "the earlier dismissal does not release play";
  EXPECT_EQ(body().bodyType, BodyType::Kinematic);
  EXPECT_FALSE(movement()->cameraMoveEnable);
  EXPECT_FLOAT_EQ(captainX(), TutorialSequenceManager::kCaptainInX);
}

TEST_F(Tutorial, AMountainHitStopsItsContactsAndTheCaptainHasItFlownAgain) {
  auto& matrix = world().collisionMatrix();
  guide()->mountainHit();
  EXPECT_EQ(guide()->step(), Step::Climb) << "a hit counts only on the mountain's step";
  EXPECT_TRUE(matrix.collides(game::kPlayerLayer, game::kObstacleLayer));

  // Straight to the mountain: rise, sink, fly past the coins.
  for (int i = 0; i < 3; ++i) {
    fly();
    // The balloon is moved by hand to meet each step's goal. The three passes take Climb, Sink and
    // Coins in turn, and each opens with fly() because a finished step brings the captain back
    // with the next message.
    if (guide()->step() == Step::Climb) player()->gameObject().transform.localPosition.y += 2.5f;
    else if (guide()->step() == Step::Sink) player()->gameObject().transform.localPosition.y -= 2.5f;
    else guide()->gateReached();
    // The guide needs frames to notice the new height and move on; without them the next pass
    // would meet the old step.
    frames(2);
  }
  ASSERT_EQ(guide()->step(), Step::Mountain);
  fly();
  engine::GameObject* mountain = world().find("TutorialMountain");
  ASSERT_NE(mountain, nullptr);
  // Hold the balloon low, where the peak stands: the camera brings it on.
  for (int i = 0; i < 600 && !panelShown(); ++i) {
    // Set again before every frame, since the released balloon would otherwise fall away from this
    // height. The limit of 600 frames turns a missed mountain into a failed check instead of an
    // endless loop.
    player()->gameObject().transform.localPosition.y = -3.f;
    frames(1);
  }
  ASSERT_TRUE(panelShown()) << "the captain speaks up";
  EXPECT_EQ(guide()->step(), Step::Mountain);
  EXPECT_FALSE(matrix.collides(game::kPlayerLayer, game::kObstacleLayer)) << "the hit stops the contacts";
  // A frame passes so that the removal has taken effect before the lookup. From here on the
  // mountain is looked up by name, as the earlier pointer may no longer be valid.
  frames(1);
  EXPECT_EQ(world().find("TutorialMountain"), nullptr);
  fly();
  EXPECT_TRUE(matrix.collides(game::kPlayerLayer, game::kObstacleLayer)) << "solid again for the next try";
  EXPECT_NE(world().find("TutorialMountain"), nullptr);
}

// The whole lesson flown as a player would, by a touch script: hold to climb, let go to sink,
// hover through the coins, climb over the mountain, then home.
TEST_F(Tutorial, ATouchScriptFliesItFromStartToFinishAndBackHome) {
  // Each line is a time in seconds and an action; down and up take x, y and a finger number. The
  // hold from 1.8 to 3.0 s climbs, and no touch at all sinks. Six short holds of 0.25 to 0.35 s
  // keep the balloon hovering through the coins, and the long one of 2.7 s clears the mountain.
  // Each press of the button answers a captain's message, so moving one time shifts everything
  // after it.
  const std::string script =
      "1.0 press TutorialNextButton\n"
      "1.8 down 700 300 1\n"
      "3.0 up 700 300 1\n"
      "3.6 press TutorialNextButton\n"
      "6.0 press TutorialNextButton\n"
      "7.0 down 700 300 1\n7.25 up 700 300 1\n"
      "7.65 down 700 300 1\n7.9 up 700 300 1\n"
      "8.3 down 700 300 1\n8.55 up 700 300 1\n"
      "8.95 down 700 300 1\n9.3 up 700 300 1\n"
      "9.5 down 700 300 1\n9.85 up 700 300 1\n"
      "10.0 down 700 300 1\n10.35 up 700 300 1\n"
      "12.0 press TutorialNextButton\n"
      "12.8 down 700 300 1\n"
      "15.5 up 700 300 1\n"
      "17.5 press TutorialNextButton\n";
  struct Check {
    double at;
    Step step;
    int coins = 0;
  };
  // Each check sits 0.2 or 0.3 s before the press that dismisses the next message: 3.3 before 3.6,
  // 17.3 before 17.5. The step has changed by then, but its flight has not begun.
  const Check checks[] = {{3.3, Step::Sink}, {5.8, Step::Coins}, {11.8, Step::Mountain, 8}, {17.3, Step::Done, 8}};
  engine::ScriptPlayer touches(engine::parseTouchScript(script));
  std::size_t next = 0;
  for (long i = 0; i * app::kHeadlessFrame < 19.0; ++i) {
    const double now = static_cast<double>(i) * app::kHeadlessFrame;
    // Frame times seldom hit a check exactly, so the first frame at or past it counts. The check
    // runs before this frame's touches are fed and sees only what came earlier.
    if (next < std::size(checks) && now >= checks[next].at) {
      ASSERT_NE(guide(), nullptr);
      EXPECT_EQ(guide()->step(), checks[next].step) << "at " << checks[next].at << " s";
      EXPECT_EQ(guide()->coinsTaken(), checks[next].coins) << "at " << checks[next].at << " s";
      ++next;
    }
    // Touches go in before the frame, so that those due now are handled by this very frame.
    touches.feed(*rt, now);
    rt->frame(app::kHeadlessFrame);
  }
  EXPECT_EQ(world().activeSceneName(), content::kMainGameScene);
  ASSERT_NE(state(), nullptr);
  EXPECT_EQ(state()->CurrentState, game::ProcessState::Home);
}

// Loads no scene of its own; each test boots and picks its starting point, because the stored
// answer decides what the home screen shows.
class TutorialOffer : public testing_support::GameFixture {
 protected:
  engine::GameObject* offer() { return world().find("TutorialOffer"); }
  int offered() { return game::keys::read(rt->prefs(), game::keys::TutorialOffered); }
  engine::Rect rectOf(const char* name) {
    engine::GameObject* o = world().find(name);
    return o ? o->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f) : engine::Rect{};
  }
};

TEST_F(TutorialOffer, EveryAnswerIsStoredSoTheOfferIsMadeOnce) {
  struct Case {
    const char* press;
    std::string_view sceneAfter;
  };
  for (Case c : {Case{"TutorialOfferDecline", content::kMainGameScene}, Case{"TutorialOfferButton", content::kTutorialScene},
                 Case{"StartButton", content::kMainGameScene}}) {
    SCOPED_TRACE(c.press);
    // Booted anew for each case, since the answer stored by the case before would hide the offer
    // from this one.
    boot(nullptr);
    toMainScene();
    ASSERT_NE(offer(), nullptr) << "a player who never answered is offered the flight";
    EXPECT_EQ(offered(), 0) << "only an answer counts as offered";
    press(c.press);
    EXPECT_EQ(offered(), 1);
    EXPECT_EQ(offer(), nullptr);
    seconds(1.f);
    EXPECT_EQ(world().activeSceneName(), c.sceneAfter);
    // Home is loaded again, so only the stored answer can keep the offer away. That matters most
    // for PLAY, which starts the run without changing scenes.
    world().loadSceneNow(content::kMainGameScene);
    frames(2);
    EXPECT_EQ(offer(), nullptr) << "not offered again";
  }
}

// A new player's first launch, as the touch scripts play it: the policy agreed, PLAY pressed
// at the usual time, with the offer up beside it.
TEST_F(TutorialOffer, NeverCoversOrDelaysPlayOnANewPlayersFirstLaunch) {
  agreedToPolicy = false;
  boot(nullptr);
  engine::ScriptPlayer touches(engine::parseTouchScript("1.7 press AgreeButton\n2.5 press StartButton\n"));
  world().loadSceneNow(content::kBootScene);
  bool seen = false;
  for (long i = 0; i * app::kHeadlessFrame < 2.8; ++i) {
    const double now = static_cast<double>(i) * app::kHeadlessFrame;
    // 2.45 s lies after the agreement at 1.7 s and just before PLAY at 2.5 s, so the offer is up
    // and still unanswered.
    if (!seen && now >= 2.45) {
      seen = true;
      ASSERT_EQ(world().activeSceneName(), content::kMainGameScene);
      ASSERT_NE(offer(), nullptr) << "offered after agreeing to the policy";
      const engine::Rect play = rectOf("StartButton"), card = rectOf("TutorialOffer");
      // Compares heights only: one rectangle must end before the other begins, so even a card
      // placed beside PLAY at the same height would fail.
      EXPECT_TRUE(play.y >= card.y + card.h || card.y >= play.y + play.h) << "the offer sits clear of PLAY";
    }
    touches.feed(*rt, now);
    rt->frame(app::kHeadlessFrame);
  }
  // Shows that the block inside the loop really ran; without it, its checks could be skipped
  // unnoticed.
  EXPECT_TRUE(seen);
  ASSERT_NE(state(), nullptr);
  EXPECT_EQ(state()->CurrentState, game::ProcessState::Running) << "PLAY took the press";
  EXPECT_EQ(offered(), 1) << "a run started past the offer answers it";
}

TEST_F(TutorialOffer, HowToFlyOpensTheTutorialFromTheSettingsAndItsHomeButtonComesBack) {
  struct Case {
    const char* name;
    bool panel;
  };
  for (Case c : {Case{"settings panel", true}, Case{"settings scene", false}}) {
    SCOPED_TRACE(c.name);
    boot(nullptr);
    // Marks the offer as answered before the home screen loads, so the tutorial can be reached
    // here only through the settings.
    rt->prefs().setInt(game::keys::TutorialOffered.name, 1);
    toMainScene();
    EXPECT_EQ(offer(), nullptr);
    if (c.panel) {
      press("SettingsButton");
    } else {
      press("SettingsButton");
      seconds(1.f);
      press("SettingsSceneButton");
    }
    seconds(1.f);
    press("HowToFlyButton");
    seconds(1.f);
    ASSERT_EQ(world().activeSceneName(), content::kTutorialScene);
    // Nobody dismisses the captain here, so the way home has to work while play is still frozen.
    seconds(1.f);
    press("HomeButton");
    seconds(1.f);
    EXPECT_EQ(world().activeSceneName(), content::kMainGameScene);
  }
}

}  // namespace
