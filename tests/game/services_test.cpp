// The phone services as the player meets them: the rate-us popup after a qualifying level-up,
// the review flow and its reward vehicle, the feedback mail, the update popup, the two
// reminders and the settings' line on whether they will show.
#include <gtest/gtest.h>

#include <chrono>

#include "game/missions/current_goal_handler.h"
#include "game/run/game_start_handler.h"
#include "game/run/player.h"
#include "game/services/review_handler.h"
#include "game/services/send_notification.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/ui.h"
#include "tests/support/game_fixture.h"
#include "tests/support/small_catalogue.h"

namespace {

using namespace std::chrono;
using game::ProcessState;

// Builds a local time on a whole hour: `at(2024, 5, 1, 10)` is 10:00 on 1 May 2024. It is a
// wall-clock value with no time zone attached, so the expected reminder times compare directly
// with it.
engine::LocalTime at(int year, unsigned month, unsigned day, int hour) {
  return std::chrono::local_days{year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}}} +
         hours{hour};
}

class Services : public testing_support::GameFixture {
 protected:
  // The test's idea of the current time. Assigning to it moves the clock.
  engine::LocalTime now = at(2024, 5, 1, 10);

  void SetUp() override {
    GameFixture::SetUp();
    // The lambda captures the fixture, not the value, and reads `now` on every call. A test can
    // therefore change the time halfway through without installing the clock again.
    rt->notifications().clock = [this] { return now; };
  }

  // Enters the main scene first and hands the catalogue to the goal handler that is current after
  // that, because the handler is reached through its static `Instance`.
  void home() {
    toMainScene();
    game::CurrentGoalHandler::Instance->levelGoal = testing_support::catalogue(30, 1000);
  }
  // False both when no object has that name and when the object, or a parent of it, is inactive. A
  // misspelt name would therefore satisfy an EXPECT_FALSE.
  bool shown(const std::string& name) {
    engine::GameObject* o = world().find(name);
    return o && o->activeInHierarchy();
  }
  // A missing key reads as 0, so 0 can mean never written as well as cleared.
  int stored(std::string_view key) { return rt->prefs().getInt(key, 0); }

  /// Completes `level` in a run and leaves the game-over screen through `button`.
  void levelUpAndLeave(int level, const char* button) {
    // The level has to be stored before `getCurrentLevel()` runs, and that call comes before
    // `currentEntry()` is used. The goals are marked achieved ahead of the run, so the player's
    // death counts as finishing the level and leads to the level-up panel.
    rt->prefs().setInt("PlayerLevel", level);
    auto& tracker = *game::CurrentGoalHandler::Instance;
    tracker.getCurrentLevel();
    for (Goal& g : tracker.currentEntry()->goals) g.isAchieved = true;
    press("StartButton");
    frames(5);
    world().findObjectOfType<game::Player>()->killPlayer();
    frames(2);
    press("NoThanks");
    // An ASSERT in a helper leaves just the helper. The test that called it goes on with its own
    // checks after such a failure.
    ASSERT_TRUE(shown("LevelUpPanel"));
    press("ContinueButton");
    // The game-over panel is looked for after a little more than five seconds, not right after the
    // press.
    seconds(5.1f);
    ASSERT_TRUE(shown("GameOverPanel"));
    press(button);
    frames(3);
  }
  // Returns to the home screen by reloading the scene. The pause flag is set on the handler of the
  // outgoing scene, so it has to come before the reload; the three frames let the new scene start.
  void goHome() {
    world().find("GamehomeHandler")->getComponent<game::GameStartHandler>()->setPauseOnHome(true);
    world().reloadActiveScene();
    frames(3);
  }
};

// The home screen clears the stored request as it shows the popup, not when the player answers.
// That is why the key already reads 0 while the popup is still open, and why a second visit finds
// nothing to show.
TEST_F(Services, TheRateUsPopupComesOnceAtTheHomeScreenAfterLevelFive) {
  home();
  EXPECT_FALSE(shown("RateUsPopup")) << "nothing asked for a review yet";
  levelUpAndLeave(5, "HomeButton");
  EXPECT_EQ(state()->GetState(), ProcessState::Home);
  EXPECT_TRUE(shown("RateUsPopup"));
  EXPECT_EQ(stored("isReviewRequested"), 0) << "taken by this home screen";
  press("RateUsNotNowButton");
  EXPECT_FALSE(shown("RateUsPopup"));
  goHome();
  EXPECT_FALSE(shown("RateUsPopup")) << "once only";
}

// Restarting goes straight into a new run, which leaves the flag at 1. The popup then appears on
// the next visit home, however many runs lie between.
TEST_F(Services, ARestartedRunKeepsTheRequestForTheNextHomeScreen) {
  home();
  levelUpAndLeave(8, "RestartButton");
  EXPECT_EQ(state()->GetState(), ProcessState::Running);
  EXPECT_FALSE(shown("RateUsPopup"));
  EXPECT_EQ(stored("isReviewRequested"), 1) << "still waiting";
  goHome();
  EXPECT_TRUE(shown("RateUsPopup"));
  EXPECT_EQ(stored("isReviewRequested"), 0);
}

// The request is consumed when the popup shows: an app that dies while the review sheet is up
// still owes the reward, and pays it at the next start.
TEST_F(Services, AReviewCutShortStillPaysItsReward) {
  rt->prefs().setInt("isReviewRequested", 1);
  home();
  ASSERT_TRUE(shown("RateUsPopup"));
  press("RateUsRateButton");
  seconds(1.f);
  ASSERT_TRUE(shown(engine::ReviewService::kSheetName));
  EXPECT_EQ(stored("Vehicle_28"), 0);
  EXPECT_EQ(stored("ReviewRewardOwed"), 1);
  goHome();  // a new start: the sheet and its routine are gone
  EXPECT_EQ(stored("Vehicle_28"), 1);
  EXPECT_EQ(rt->prefs().getInt("ReviewRewardOwed", -1), -1) << "paid once";
}

TEST_F(Services, RatingRunsTheReviewSheetThenGrantsVehicleTwentyEight) {
  enum class Close { NotNow, BackKey, Submit };
  const struct {
    const char* name;
    bool failRequest;
    Close close;
    bool sheetShown;
  } cases[] = {
      // The one that keeps a review goes last: the review stays kept.
      {"sheet closed unreviewed", false, Close::NotNow, true},
      {"sheet closed by the back key", false, Close::BackKey, true},
      {"review flow unavailable", true, Close::NotNow, false},
      {"reviewed", false, Close::Submit, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are reset for each row. Otherwise the vehicle granted by the previous row would
    // satisfy the reward check, and the request used up by the previous home screen would leave no
    // popup to press.
    rt->prefs().setInt("Vehicle_28", 0);
    rt->prefs().setInt("isReviewRequested", 1);
    rt->review().config.failRequest = c.failRequest;
    // The first pass may have to enter the main scene. Later passes are in it already and reload
    // it, which makes the home screen read the request again.
    if (world().activeSceneName() == content::kMainGameScene) goHome();
    else home();
    ASSERT_TRUE(shown("RateUsPopup"));
    press("RateUsRateButton");
    // Pressing the button hides it at once, before the sheet is up, so a second press cannot start
    // another flow.
    EXPECT_FALSE(shown("RateUsRateButton")) << "one review per press";
    seconds(1.f);
    EXPECT_EQ(shown(engine::ReviewService::kSheetName), c.sheetShown);
    // When the request fails there is no sheet to wait for, so the flow has ended within this
    // second and the vehicle is already granted. With a sheet open the value stays 0 until it
    // closes.
    EXPECT_EQ(stored("Vehicle_28"), c.sheetShown ? 0 : 1) << "the reward waits for the flow to end";
    if (c.sheetShown) {
      if (c.close == Close::Submit) {
        // Star button 4 corresponds to a stored rating of 4, checked below. A frame passes between
        // typing and submitting so that the text is taken in first.
        press(engine::ReviewService::starButtonName(4));
        rt->input().typeText("Lovely balloons");
        frames(1);
        press(engine::ReviewService::kSubmitButtonName);
      } else if (c.close == Close::BackKey) {
        rt->input().pressBack();
      } else {
        press(engine::ReviewService::kNotNowButtonName);
      }
      frames(2);
    }
    EXPECT_FALSE(shown(engine::ReviewService::kSheetName));
    EXPECT_FALSE(shown("ExitBackPanel")) << "nothing behind the sheet answers its back key";
    EXPECT_EQ(stored("Vehicle_28"), 1) << "whether or not a review was written";
    EXPECT_TRUE(shown("RateUsThanks"));
    auto kept = rt->review().storedReview();
    EXPECT_EQ(kept.has_value(), c.close == Close::Submit);
    if (kept) {
      EXPECT_EQ(kept->stars, 4);
      EXPECT_EQ(kept->text, "Lovely balloons");
    }
    press("RateUsOkButton");
    EXPECT_FALSE(shown("RateUsPopup"));
  }
}

TEST_F(Services, TheFeedbackButtonMailsTheSupportAddress) {
  home();
  world().find("SettingsButton")->getComponent<engine::Button>()->click();
  seconds(1.f);
  // Set after the home screen has loaded, since that screen would have used the request up. Any
  // change to the key from here on would come from the feedback button.
  rt->prefs().setInt("isReviewRequested", 1);
  press("FeedbackButton");
  ASSERT_EQ(rt->display().openedLinks.size(), 1u);
  EXPECT_EQ(rt->display().openedLinks[0], "mailto:support@aerostat.example.org?subject=Aerostat%20feedback");
  EXPECT_EQ(stored("isReviewRequested"), 1) << "the settings' handler has no popup to show, so the request waits";
}

TEST_F(Services, TheUpdatePopupShowsOnlyForAnAvailableUpdateAndOncePerLaunch) {
  using A = engine::UpdateAvailability;
  const struct {
    A availability;
    bool fail;
    bool popup;
  } cases[] = {{A::UpdateAvailable, false, true},
               {A::UpdateNotAvailable, false, false},
               {A::Unknown, false, false},
               {A::DeveloperTriggeredUpdateInProgress, false, false},
               {A::UpdateAvailable, true, false}};
  for (const auto& c : cases) {
    // The last digit of the trace is the failure flag and the digits before it are the
    // availability, so a trace ending in 1 is the row whose request fails.
    SCOPED_TRACE(static_cast<int>(c.availability) * 10 + c.fail);
    // The check runs once per launch, so rows sharing a launch would hide each other's result. The
    // service is configured after the boot and before the home scene, where the check takes place.
    boot(nullptr);  // a fresh launch
    rt->updates().config.availability = c.availability;
    rt->updates().config.failRequest = c.fail;
    home();
    seconds(1.f);
    EXPECT_EQ(shown("GameUpdatePopup"), c.popup);
    if (!c.popup) continue;
    press("UpdateGetButton");
    EXPECT_FALSE(shown("GameUpdatePopup"));
    ASSERT_EQ(rt->display().openedLinks.size(), 1u);
    EXPECT_EQ(rt->display().openedLinks[0], "https://aerostat.example.org/");
    goHome();
    seconds(1.f);
    EXPECT_FALSE(shown("GameUpdatePopup")) << "the check ran once in this launch";
  }
}

TEST_F(Services, EachGameSceneLoadMovesTheRemindersToOneAndTwoDaysAhead) {
  home();
  auto& n = rt->notifications();
  ASSERT_EQ(n.schedule().scheduled.size(), 2u);
  EXPECT_EQ(n.schedule().scheduled[0].notification.fireTime, at(2024, 5, 2, 10));
  EXPECT_EQ(n.schedule().scheduled[0].notification.title, "Time to collect some coins!");
  EXPECT_EQ(n.schedule().scheduled[1].notification.fireTime, at(2024, 5, 3, 10));
  EXPECT_EQ(n.schedule().scheduled[1].notification.title, "We miss you!");
  EXPECT_EQ(n.schedule().scheduled[0].notification.text, "Get your balloon and set a new high score!");
  EXPECT_EQ(n.schedule().scheduled[1].notification.text, "Let's destroy some mountains!");
  for (const auto& s : n.schedule().scheduled) EXPECT_EQ(s.channelId, "channel_id");
  ASSERT_EQ(n.schedule().channels.size(), 1u);
  EXPECT_EQ(n.schedule().channels[0].name, "Notification Channel");
  EXPECT_EQ(n.schedule().channels[0].importance, engine::Importance::Default);

  now = at(2024, 5, 1, 12);
  goHome();
  ASSERT_EQ(n.schedule().scheduled.size(), 2u) << "replaced, not added to";
  EXPECT_EQ(n.schedule().scheduled[0].notification.fireTime, at(2024, 5, 2, 12));
  EXPECT_EQ(n.schedule().scheduled[1].notification.fireTime, at(2024, 5, 3, 12));
  const std::vector<std::string> order(n.calls.end() - 5, n.calls.end());
  EXPECT_EQ(order, (std::vector<std::string>{"cancelAllDisplayed", "cancelAllScheduled", "registerChannel channel_id",
                                             "send 3 channel_id 2024-05-02 12:00:00", "send 4 channel_id 2024-05-03 12:00:00"}));
}

// A browser's answer, which the test changes as the player's would arrive.
class BrowserPresenter : public engine::RecordingNotificationPresenter {
 public:
  engine::NotificationPermission answer = engine::NotificationPermission::Askable;
  int requests = 0;
  engine::NotificationPermission permission() const override { return answer; }
  void requestPermission() override { ++requests; }
};

TEST_F(Services, TheSettingsSayWhetherRemindersShowAndAskOnlyAnUnaskedBrowser) {
  using P = engine::NotificationPermission;
  const struct {
    P answer;
    const char* line;
    bool asks;
  } cases[] = {
      {P::Askable, "Reminders: off. Tap to allow", true},
      {P::Granted, "Reminders: on", false},
      {P::Denied, "Reminders: blocked by the browser", false},
      {P::Unavailable, "Reminders: not available in this browser", false},
  };
  auto presenter = std::make_unique<BrowserPresenter>();
  BrowserPresenter& browser = *presenter;
  rt->notifications().setPresenter(std::move(presenter));
  home();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    browser.answer = c.answer;
    browser.requests = 0;
    press("SettingsButton");
    engine::GameObject* line = world().find("RemindersButton");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->transform.child(0)->getComponent<engine::Label>()->text, c.line);
    press("RemindersButton");
    EXPECT_EQ(browser.requests, c.asks ? 1 : 0);
    press("CloseSettingsPanel");
    frames(30);
  }

  // The browser answers after the press; the open settings follow it.
  browser.answer = P::Askable;
  press("SettingsButton");
  press("RemindersButton");
  browser.answer = P::Granted;
  frames(1);
  EXPECT_EQ(world().find("RemindersButton")->transform.child(0)->getComponent<engine::Label>()->text, "Reminders: on");
}

TEST_F(Services, OnTheDesktopTheSettingsHaveNoRemindersLine) {
  rt->notifications().setPresenter(std::make_unique<engine::RecordingNotificationPresenter>());
  home();
  press("SettingsButton");
  ASSERT_NE(world().find("SettingsSoundSlider"), nullptr);
  EXPECT_EQ(world().find("RemindersButton"), nullptr);
}

}  // namespace
