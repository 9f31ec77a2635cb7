/*
 * Plays runs in the real game scene up to the crash, then follows what comes after: the revive
 * offer, the level-up and new-level screens, the game-over card and the way out by restart or
 * home. The tests press buttons or call the GameOver component directly, let time pass, and
 * compare visible objects, stored prefs, the saved progress file and the mission tracker. The
 * tracker and the prefs outlive a scene reload, so table-driven tests write back what an earlier
 * case changed. The order is catalogue, then level, then goals, because each step works on what
 * the one before it chose.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/templates/obstacles.h"
#include "content/ui/run_end_screens.h"
#include "game/ads/rewarded_ad_buttons.h"
#include "game/missions/current_goal_handler.h"
#include "game/missions/progress_stream.h"
#include "game/run/game_over.h"
#include "game/run/game_start_handler.h"
#include "game/run/player.h"
#include "game/run/run_tracker.h"
#include "game/run/score_manager.h"
#include "game/world/coin_manager.h"
#include "platform/core/log.h"
#include "platform/render/particles.h"
#include "tests/support/game_fixture.h"
#include "tests/support/process.h"
#include "tests/support/small_catalogue.h"

using game::ProcessState;

using testing_support::catalogue;

// The real game on the home screen, its progress file in a temporary folder and a small
// mission catalogue whose goals the tests complete or leave open.
class GameOverFlow : public testing_support::GameFixture {
 protected:
  // A fixture member, so it exists before SetUp builds a path in it, and every test gets a folder
  // of its own.
  testing_support::TempDir dir;

  void SetUp() override {
    GameFixture::SetUp();
    // Set before the scene loads, because the scene looks for a saved progress file as it starts.
    rt->platformServices().persistentDataPath = (dir / "save").string();
    toMainScene();
    // Has to follow toMainScene, which brings up the tracker. The second argument is the coin
    // goal's target: 1000 here comes back as "Collect 1000 coins on level 4" on the new-level
    // card.
    tracker().levelGoal = catalogue(30, 1000);
    setLevel(1);
  }

  // The save path ends in "save" and the file is "saveProgress" beside it, not a file inside a
  // folder called save. Both names have to change together.
  std::filesystem::path progressFile() const { return dir / "saveProgress"; }
  game::CurrentGoalHandler& tracker() { return *game::CurrentGoalHandler::Instance; }
  // Looked up afresh on each call, since a reload replaces the scene's components; a reference
  // kept from before a reload must not be used after it.
  game::GameOver& over() { return *world().findObjectOfType<game::GameOver>(); }
  game::CoinManager& coins() { return *world().findObjectOfType<game::CoinManager>(); }
  engine::PrefStore& prefs() { return rt->prefs(); }
  // A key that was never written reads as 0, so tests that do not set TotalCoin count from
  // nothing.
  int stored(std::string_view key, int fallback = 0) { return prefs().getInt(key, fallback); }

  // Writing the pref is not enough: getCurrentLevel is called for its effect on the tracker, so
  // that currentEntry() then matches the new level.
  void setLevel(int level) {
    prefs().setInt("PlayerLevel", level);
    tracker().getCurrentLevel();
  }
  // Marks the goals done without collecting anything, so the level-up path can be tested with a
  // run of any size. It touches the current entry only and therefore comes after setLevel.
  void completeLevel() {
    for (Goal& g : tracker().currentEntry()->goals) g.isAchieved = true;
  }
  // False for a missing object as well as for one that is switched off itself or sits under a
  // switched-off parent.
  bool shown(const std::string& name) {
    engine::GameObject* o = world().find(name);
    return o && o->activeInHierarchy();
  }
  // A missing object or label gives a text naming it, so a failed comparison says what was not
  // found instead of crashing the test.
  std::string text(const std::string& name) {
    engine::GameObject* o = world().find(name);
    auto* l = o ? o->getComponent<engine::Label>() : nullptr;
    return l ? l->text : "<no label " + name + ">";
  }
  /// A run that crashes into the revive offer.
  void runAndCrash(int runCoins = 0) {
    press("StartButton");
    frames(5);
    // Coins go in while the run is on and before the crash, because the crash is when they are
    // first banked.
    if (runCoins) coins().AddCoin(runCoins, 0);
    world().findObjectOfType<game::Player>()->killPlayer();
    frames(2);  // a frame does not always hold a physics step
  }
  /// A fresh game scene on the home screen; the mission tracker and its catalogue stay.
  void reload() {
    // Set before the reload so that the new scene waits on the home screen, even when the case
    // before ended with RESTART and a run under way.
    world().find("GamehomeHandler")->getComponent<game::GameStartHandler>()->setPauseOnHome(true);
    world().reloadActiveScene();
    frames(2);
  }
  std::string rewardLabel() { return over().levelUpCoin->getComponent<engine::Label>()->text; }
  std::string rewardPicture() { return over().currencyImage->getComponent<engine::Image>()->sprite; }
  content::NewLevelPanelView& newLevelCard() { return *world().findObjectOfType<content::NewLevelPanelView>(); }
  // Reads the file from disk on every call, so two calls around a button press show what that
  // press wrote. It is empty when the bytes do not parse as a progress stream.
  std::optional<LevelGoal> savedProgress() {
    std::string bytes = testing_support::slurp(progressFile());
    std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
    return readLevelGoal(raw);
  }
};

// What counts is the level just completed, not the one reached: completing 5 asks, while
// completing 4, which also leads to level 5, does not.
TEST_F(GameOverFlow, CompletingCertainLevelsAsksForAReview) {
  const struct {
    int level;
    int requested;
  } cases[] = {{5, 1}, {8, 1}, {15, 1}, {25, 1}, {4, 0}, {6, 0}, {26, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    prefs().setInt("isReviewRequested", 0);  // before the reload, so no rate-us popup covers PLAY
    reload();
    setLevel(c.level);
    completeLevel();
    runAndCrash();
    // The play count runs on through all the cases, so each case compares with the count taken
    // just before its own press.
    const std::size_t fanfares = audio->playCount("levelup");
    press("NoThanks");
    EXPECT_TRUE(shown("LevelUpPanel"));
    EXPECT_EQ(audio->playCount("levelup"), fanfares + 1) << "the level-up screen comes with its fanfare";
    EXPECT_EQ(stored("isReviewRequested"), c.requested);
    EXPECT_EQ(stored("PlayerLevel"), c.level + 1);
  }
}

// The offer lasts 7 seconds of game time. 3 s leave 4; 2 s with the clock stopped take nothing;
// 3.9 s more make 6.9, still open; the last 0.2 s make 7.1, past the end. The 0.05 tolerance
// covers the frames runAndCrash lets pass after the crash.
TEST_F(GameOverFlow, CountdownRunsOnFrameTimeAndEndsOnTheGameOverScreen) {
  prefs().setInt("TotalCoin", 100);
  runAndCrash(12);
  EXPECT_EQ(state()->GetState(), ProcessState::WaitRevive);
  EXPECT_TRUE(shown("ReviveSlider"));
  EXPECT_FALSE(shown("HUD")) << "run-only objects go at the crash";
  EXPECT_EQ(audio->playCount("gameover"), 0u) << "the first crash offers a revive instead";
  ASSERT_NE(over().slider.get(), nullptr);
  EXPECT_NEAR(over().slider->value(), 7.f, 0.05f);

  seconds(3.f);
  EXPECT_NEAR(over().slider->value(), 4.f, 0.05f);
  EXPECT_EQ(text("Seconds"), "4");

  // Has to go back to 1 below, or the remaining waits would never bring the countdown to its end.
  world().setTimeScale(0.f);
  seconds(2.f);
  EXPECT_NEAR(over().slider->value(), 4.f, 0.05f) << "a stopped clock holds the offer";
  EXPECT_TRUE(shown("ReviveSlider"));
  world().setTimeScale(1.f);

  seconds(3.9f);
  EXPECT_TRUE(shown("ReviveSlider"));
  seconds(0.2f);
  EXPECT_FALSE(shown("ReviveSlider"));
  EXPECT_FALSE(shown("LevelUpPanel")) << "the level is not complete";
  EXPECT_EQ(audio->playCount("levelup"), 0u);
  EXPECT_TRUE(shown("GameOverPanel"));
  EXPECT_EQ(state()->GetState(), ProcessState::ScoreWindow);
  // 12 is this run's count alone; the total further down is the 100 stored before it plus these
  // 12.
  EXPECT_EQ(text("CoinCollectedValue"), "12");
  EXPECT_EQ(text("ScoreValue"), std::to_string(world().findObjectOfType<game::ScoreManager>()->scoreInRun()));
  EXPECT_EQ(text("TotalCoinValue"), "112") << "what the player has after this run";
}

TEST_F(GameOverFlow, ASecondCrashAfterARevivePlaysGameOverAndChecksTwoSecondsLater) {
  runAndCrash();
  // What the revive ad does: stops the offer, marks the run, and pays with a revive.
  over().StopReviveCountdown();
  // Marks the one revive as used. The second crash below finds the mark and goes to the game-over
  // screen without an offer.
  over().isWatchingAd = true;
  over().RevivePlayer();
  engine::GameObject* balloon = world().findWithTag("Player");
  EXPECT_EQ(state()->GetState(), ProcessState::Running);
  // The crash leaves this pair of layers apart, so the revive has to join them again or the
  // balloon would fly through what it should hit.
  EXPECT_TRUE(world().collisionMatrix().collides(7, 10));
  EXPECT_FLOAT_EQ(balloon->transform.position().y, 0.f);
  EXPECT_FALSE(shown("ReviveSlider")) << "nothing else would take the offer away";
  frames(2);
  EXPECT_TRUE(shown("HUD"));

  seconds(1.f);
  // The same balloon object is revived, not a new one, so the pointer taken before is still good
  // here.
  balloon->getComponent<game::Player>()->killPlayer();
  frames(2);
  EXPECT_EQ(state()->GetState(), ProcessState::WaitRevive);
  EXPECT_FALSE(shown("ReviveSlider"));
  EXPECT_EQ(audio->playCount("gameover"), 1u);
  // 1.9 s and then 0.2 s put the two checks on either side of the two-second wait: nothing yet at
  // 1.9, the panel at 2.1.
  seconds(1.9f);
  EXPECT_FALSE(shown("GameOverPanel"));
  seconds(0.2f);
  EXPECT_TRUE(shown("GameOverPanel"));
  EXPECT_EQ(state()->GetState(), ProcessState::ScoreWindow);
}

// Each case ends a run without coins, so the level's 250 is all that can move a balance, and the
// two other balances must stay where they were. Type 7 stands for a value with no currency:
// nothing is paid, the label is empty, yet the level still rises.
TEST_F(GameOverFlow, TheRewardIsPaidInTheLevelsCurrency) {
  const struct {
    int type;
    const char* sprite;  // nullptr: the picture stays as built
    int coins, shards, aiCoins;
    const char* label;
  } cases[] = {
      {0, "ui/coin.svg", 250, 0, 0, "250"},
      {1, "ui/shard.svg", 0, 250, 0, "250"},
      {2, "ui/ai_coin.svg", 0, 0, 250, "250"},
      {7, nullptr, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    reload();
    prefs().setInt("TotalCoin", 1000);
    prefs().setInt("TotalShards", 20);
    prefs().setInt("TotalAICoin", 30);
    setLevel(3);
    // The reward type sits on the tracker's current entry, which outlives the reload, so every
    // case writes its own after choosing the level.
    tracker().currentEntry()->rewardType = c.type;
    completeLevel();
    runAndCrash();
    // Taken before NO THANKS opens the level-up screen; for type 7 the picture afterwards has to
    // be this same one.
    const std::string pictureBefore = rewardPicture();
    press("NoThanks");

    EXPECT_TRUE(shown("LevelUpPanel"));
    EXPECT_EQ(rewardLabel(), c.label);
    EXPECT_EQ(rewardPicture(), c.sprite ? std::string(c.sprite) : pictureBefore);
    EXPECT_EQ(stored("TotalCoin"), 1000 + c.coins * game::RunTracker::coinMultiplier);
    EXPECT_EQ(stored("TotalShards"), 20 + c.shards);
    EXPECT_EQ(stored("TotalAICoin"), 30 + c.aiCoins);
    EXPECT_EQ(stored("PlayerLevel"), 4) << "the level rises whatever the reward";
    for (auto& p : over().levelupParticles) EXPECT_TRUE(p && p->isPlaying());

    press("ContinueButton");
    EXPECT_FALSE(shown("LevelUpPanel"));
    EXPECT_TRUE(shown("NewLevelPanel"));
    EXPECT_EQ(newLevelCard().levelTitle->text, "LEVEL 4");
    EXPECT_EQ(newLevelCard().missionLines.at(0)->text, "Collect 1000 coins on level 4");
    // The new-level screen moves on by itself after five seconds: still there at 4.8, gone at 5.1.
    seconds(4.8f);
    EXPECT_FALSE(shown("GameOverPanel"));
    seconds(0.3f);
    EXPECT_FALSE(shown("NewLevelPanel"));
    EXPECT_TRUE(shown("GameOverPanel"));
    EXPECT_EQ(text("TotalCoinValue"), std::to_string(1000 + c.coins)) << "the total includes a coin reward";
  }
}

// The new-level screen used to ignore every tap for its five seconds.
TEST_F(GameOverFlow, ATapOnTheNewLevelScreenMovesOn) {
  // No setLevel first: SetUp has already chosen level 1, so its goals are the ones marked.
  completeLevel();
  runAndCrash(4);
  press("NoThanks");
  press("ContinueButton");
  ASSERT_TRUE(shown("NewLevelPanel"));
  press("NewLevelPanel");  // its middle, on the card
  EXPECT_FALSE(shown("NewLevelPanel"));
  EXPECT_TRUE(shown("GameOverPanel"));
  EXPECT_EQ(text("CoinCollectedValue"), "4");
  // Doubled before the old timer runs out, so that a second opening of the game-over screen with
  // the undoubled 4 would be seen.
  over().DoubleCoinAd();
  seconds(5.1f);  // the screen's own timer runs out later and changes nothing
  EXPECT_EQ(text("CoinCollectedValue"), "8");
  EXPECT_TRUE(shown("GameOverPanel"));
}

// 37 coins double to 74, and 74 has to reach three places: the card, the stored balance and the
// mission goal. Level 1 stays open, as 74 is far from the 1000 asked for.
TEST_F(GameOverFlow, DoubledCoinsAreBankedAndReported) {
  prefs().setInt("TotalCoin", 500);
  runAndCrash(37);
  press("NoThanks");
  EXPECT_EQ(text("CoinCollectedValue"), "37");
  over().DoubleCoinAd();
  EXPECT_EQ(over().runCoin, 74);
  EXPECT_EQ(text("CoinCollectedValue"), "74");
  press("RestartButton");
  frames(2);
  EXPECT_EQ(stored("TotalCoin"), 500 + 74 * game::RunTracker::coinMultiplier);
  // Level 1 is at index 0 and its coin goal comes first. Reading it after the restart is fine
  // because the tracker stays when the scene is loaded again.
  const Goal& goal = tracker().levelGoal.levels[0].goals[0];
  EXPECT_EQ(goal.progressValue, 74) << "the coin goal saw the doubled count";
  EXPECT_EQ(stored("PlayerLevel"), 1);
}

TEST_F(GameOverFlow, ALevelCompletedByTheDoubledCountLevelsUpAndPaysOnLeaving) {
  const struct {
    const char* button;
    ProcessState next;
  } cases[] = {{"RestartButton", ProcessState::Running}, {"HomeButton", ProcessState::Home}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    reload();
    // Built anew for each case: the first one adds its 74 to level 2's goal, and with that left in
    // place the second would not start from 37 of 60.
    tracker().levelGoal = catalogue(30, 60);
    setLevel(2);
    prefs().setInt("TotalCoin", 0);
    runAndCrash(37);
    press("NoThanks");
    EXPECT_FALSE(shown("LevelUpPanel")) << "37 of 60";
    // Takes the count from 37 to 74, past the 60 asked for. The level check before the game-over
    // screen is over by then, so the one made on leaving has to find this.
    over().DoubleCoinAd();
    press(c.button);
    // Read before the extra frames below: level and reward must be stored by the press itself, not
    // by the scene that follows.
    EXPECT_EQ(stored("PlayerLevel"), 3);
    EXPECT_EQ(stored("TotalCoin"), 74 + 250) << "the level's reward is paid on this path too";
    frames(2);
    EXPECT_EQ(state()->GetState(), c.next);
    EXPECT_FALSE(shown("GameOverPanel"));
    EXPECT_FALSE(over().isWatchingAd);
  }
}

// The app may be killed on any run-end screen: the store must already hold the run's coins
// (and a doubling), and leaving afterwards must not pay them again.
TEST_F(GameOverFlow, TheStoreHoldsTheRunsCoinsFromTheMomentTheFlowKnowsThem) {
  // The order matters, because the steps below compare stages with >=. RestartOnly comes last so
  // that it passes every earlier screen, and the doubling is picked by name so that it is left out
  // there.
  enum Stage { ReviveOffer, LevelUpScreen, NewLevelScreen, GameOverScreen, Doubled, DoubledThenRestart, RestartOnly };
  const struct {
    const char* what;
    bool levelDone;
    Stage until;
    // With 14 coins the balance goes 100 + 14 = 114 at the crash, 114 + 250 = 364 after a
    // level-up, or 100 + 28 = 128 after doubling. The sums leave out coinMultiplier, so they stand
    // for a multiplier of 1.
    int stored;        // TotalCoin at that moment, from 100 before a run of 14 coins
    const char* total;  // the game-over screen's TOTAL, once it shows
  } cases[] = {
      {"closed during the revive offer", false, ReviveOffer, 114, nullptr},
      {"closed on the level-up screen", true, LevelUpScreen, 114 + 250, nullptr},
      {"closed on the new-level screen", true, NewLevelScreen, 114 + 250, nullptr},
      {"closed on the game-over screen", false, GameOverScreen, 114, "114"},
      {"closed after doubling", false, Doubled, 128, "128"},
      {"doubled, then restarted", false, DoubledThenRestart, 128, "128"},
      {"level up, then restarted", true, RestartOnly, 114 + 250, "364"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reload();
    tracker().levelGoal = catalogue(30, 1000);
    setLevel(1);
    prefs().setInt("TotalCoin", 100);
    if (c.levelDone) completeLevel();
    runAndCrash(14);
    // Leads to the level-up screen only when the level is done; otherwise it goes straight to the
    // game-over screen, so rows without a level-up need neither CONTINUE nor the wait.
    if (c.until >= LevelUpScreen) press("NoThanks");
    if (c.levelDone && c.until >= NewLevelScreen) press("ContinueButton");
    if (c.levelDone && c.until >= GameOverScreen) seconds(5.1f);
    if (c.until == Doubled || c.until == DoubledThenRestart) over().DoubleCoinAd();
    // Checked before the restart, which takes the game-over screen away.
    if (c.total) {
      EXPECT_EQ(text("TotalCoinValue"), c.total);
    }
    if (c.until >= DoubledThenRestart) press("RestartButton");
    EXPECT_EQ(stored("TotalCoin"), c.stored);
  }
}

// The first crash banks 14 and the second only the 6 collected since, giving 100 + 14 + 6 = 120.
// Banking the whole run count again would give 114 + 20 = 134.
TEST_F(GameOverFlow, ARevivedRunBanksOnlyWhatItAddedSinceTheCrash) {
  prefs().setInt("TotalCoin", 100);
  runAndCrash(14);
  EXPECT_EQ(stored("TotalCoin"), 114);
  over().StopReviveCountdown();
  over().isWatchingAd = true;
  over().RevivePlayer();
  frames(2);
  coins().AddCoin(6, 0);
  world().findObjectOfType<game::Player>()->killPlayer();
  seconds(2.2f);  // no second offer: the game-over screen follows
  ASSERT_TRUE(shown("GameOverPanel"));
  EXPECT_EQ(text("CoinCollectedValue"), "20");
  EXPECT_EQ(text("TotalCoinValue"), "120");
  // Leaving must add nothing, as the whole run is already in the store.
  press("HomeButton");
  EXPECT_EQ(stored("TotalCoin"), 120);
}

TEST_F(GameOverFlow, DoubleCoinsIsOfferedOnlyForCoinsToDouble) {
  for (int runCoins : {0, 3}) {
    SCOPED_TRACE(runCoins);
    reload();
    runAndCrash(runCoins);
    press("NoThanks");
    ASSERT_TRUE(shown("GameOverPanel"));
    EXPECT_EQ(shown("DoubleCoinAdButton"), runCoins > 0);
  }
}

// While the game-over screen is up, the 37 coins are still progress of the current run, so first
// holds 37 and 0. Leaving folds them into the lasting progress, so second holds 0 and 37. A file
// written only once would lose one of the two states.
TEST_F(GameOverFlow, TheRunEndSavesBeforeAndAfterTheFold) {
  // Starts before the run and lives to the end of the test, so it hears both saves.
  engine::log::Capture log;
  runAndCrash(37);
  press("NoThanks");
  std::optional<LevelGoal> first = savedProgress();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->lvl, 1);
  EXPECT_EQ(first->goals[0].currentRunProgress, 37) << "the game-over screen saves the run unfolded";
  EXPECT_EQ(first->goals[0].progressValue, 0);

  press("HomeButton");
  std::optional<LevelGoal> second = savedProgress();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->goals[0].currentRunProgress, 0);
  EXPECT_EQ(second->goals[0].progressValue, 37);
  int saves = 0;
  // The comparison gives 1 or 0, so this counts the lines that hold the phrase.
  for (const std::string& line : log.lines()) saves += line.find("saving the progress file") != std::string::npos;
  EXPECT_EQ(saves, 2) << "one line a save";
  // The first letter is left off so that the search finds the word with a capital or a small one.
  EXPECT_FALSE(log.contains("reating save file")) << "no second line saying the same";
}

// Level 1 is finished before the first save, so both saves must name level 2. The second save must
// not bring back level 1 or raise the level again.
TEST_F(GameOverFlow, ALevelUpSavesTheNewLevelBothTimes) {
  completeLevel();
  runAndCrash(5);
  press("NoThanks");
  press("ContinueButton");
  seconds(5.1f);
  ASSERT_TRUE(shown("GameOverPanel"));
  ASSERT_TRUE(savedProgress().has_value());
  EXPECT_EQ(savedProgress()->lvl, 2);
  press("RestartButton");
  ASSERT_TRUE(savedProgress().has_value());
  EXPECT_EQ(savedProgress()->lvl, 2);
  EXPECT_EQ(stored("PlayerLevel"), 2) << "the earlier level-up is not repeated on leaving";
  // The level's reward and the run's own coins, counted from a balance that was never set.
  EXPECT_EQ(stored("TotalCoin"), 250 + 5);
}

// Runs the revive through the real button and the simulated ad, where other tests set isWatchingAd
// and call RevivePlayer themselves.
TEST_F(GameOverFlow, AWatchedReviveAdPutsTheBalloonBackIntoTheRun) {
  rt->ads().config.loadSeconds = 0.1f;
  rt->ads().config.autoAction = engine::RewardedAds::AutoAction::Complete;
  runAndCrash();
  seconds(0.5f);  // the ad has loaded
  press("ReviveAdButton");
  EXPECT_TRUE(over().isWatchingAd);
  // Taken from the config so that the wait outlasts the clip whatever its length. Without the
  // stop, the countdown would go on through this time.
  seconds(rt->ads().config.clipSeconds + 1.f);
  EXPECT_EQ(state()->GetState(), ProcessState::Running);
  EXPECT_FALSE(shown("ReviveSlider"));
  EXPECT_FALSE(shown("GameOverPanel")) << "the stopped countdown did not run out meanwhile";
}

// A revive ad that paid nothing used to freeze the offer at its last second, the ad button
// off and no word why, until NO THANKS.
TEST_F(GameOverFlow, AReviveAdThatPaidNothingSaysWhyAndTheOfferRunsOn) {
  const struct {
    const char* why;
    bool failShow, endUnknown;
    engine::RewardedAds::AutoAction action;
    const char* message;
  } cases[] = {
      {"the show fails", true, false, engine::RewardedAds::AutoAction::Complete,
       game::csRewardedAdRevivePlayer::kFailedText},
      {"the player skips", false, false, engine::RewardedAds::AutoAction::Skip,
       game::csRewardedAdRevivePlayer::kSkippedText},
      {"the ad ends unknown", false, true, engine::RewardedAds::AutoAction::Complete,
       game::csRewardedAdRevivePlayer::kUnfinishedText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    reload();
    // The ad service keeps its settings over a reload, so each case writes all four, including the
    // flags it wants off.
    rt->ads().config.loadSeconds = 0.1f;
    rt->ads().config.failShow = c.failShow;
    rt->ads().config.endUnknown = c.endUnknown;
    rt->ads().config.autoAction = c.action;
    runAndCrash();
    seconds(0.5f);
    press("ReviveAdButton");
    // Read right after the press, when the countdown should have stopped; it is the mark for the
    // checks after the ad.
    const float left = over().slider->value();
    // Waits frame by frame for the message but gives up after 600 frames, so a message that never
    // comes fails the test instead of hanging it.
    for (int i = 0; i < 600 && text("Hint") != c.message; ++i) frames(1);
    EXPECT_EQ(text("Hint"), c.message);
    EXPECT_FALSE(over().isWatchingAd) << "the revive was not spent";
    EXPECT_NEAR(over().slider->value(), left, 0.1f) << "the countdown stood still during the ad";
    EXPECT_EQ(state()->GetState(), ProcessState::WaitRevive);
    // Brings the countdown to about half a second: with 6.4 left, 5.9 s pass and 0.5 remain. The
    // 0.7 s further down then go past the end.
    seconds(left - 0.5f);
    EXPECT_TRUE(shown("ReviveSlider"));
    EXPECT_LT(over().slider->value(), 1.f) << "and runs on after it";
    seconds(0.7f);
    EXPECT_FALSE(shown("ReviveSlider"));
    EXPECT_TRUE(shown("GameOverPanel"));
    EXPECT_EQ(state()->GetState(), ProcessState::ScoreWindow);
  }
  over().RevivePlayer();  // an ad that reports back this late revives nothing
  EXPECT_EQ(state()->GetState(), ProcessState::ScoreWindow);
}

// The level check can be reached by the button, by the countdown's end and by a direct call. Only
// the first may count, so one level and one reward of 250 are expected.
TEST_F(GameOverFlow, NoThanksDuringTheCountdownChecksTheLevelOnce) {
  prefs().setInt("TotalCoin", 0);
  completeLevel();
  runAndCrash();
  seconds(2.f);
  press("NoThanks");
  EXPECT_TRUE(shown("LevelUpPanel"));
  // The press came about 2 s into the 7, which left 5; 6 s go beyond that.
  seconds(6.f);  // past the end the countdown would have had
  over().LoadLevelUpScreen();
  EXPECT_TRUE(shown("LevelUpPanel")) << "a second check would jump to the game-over screen";
  EXPECT_FALSE(shown("GameOverPanel"));
  EXPECT_EQ(stored("PlayerLevel"), 2);
  EXPECT_EQ(stored("TotalCoin"), 250);
}

// The game-over card shows where the revive offer was: a late tap meant for WATCH AD TO
// REVIVE lands in its first moments and must not start the coin ad; a tap after them does.
TEST_F(GameOverFlow, ALateTapMeantForTheReviveNeverStartsTheCoinAd) {
  rt->ads().config.loadSeconds = 0.f;  // a store's ad can be ready at once
  runAndCrash(37);
  seconds(1.f);
  // Found while the offer is still up, because the lookup by name does not return a hidden object.
  const engine::Vec2 revivePlace =
      world().find("ReviveAdButton")->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f).center();
  press("NoThanks");
  ASSERT_NE(world().find("DoubleCoinAdButton"), nullptr);
  const engine::Rect doublePlace =
      world().find("DoubleCoinAdButton")->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f);
  // If a new layout moves the buttons apart, the test stops here, since the tap below would then
  // miss the coin button and prove nothing.
  ASSERT_TRUE(doublePlace.contains(revivePlace)) << "the two share a place, so the guard is what keeps the press off";
  frames(2);
  // The button must already be able to take a press, so that being disabled cannot be what keeps
  // the ad from starting.
  ASSERT_TRUE(world().find("DoubleCoinAdButton")->getComponent<engine::Button>()->interactable);
  // A press needs a frame between down and release to be seen as a tap. The second tap uses
  // another pointer number and so counts as a press of its own.
  rt->input().pressDown(10, revivePlace);
  frames(1);
  rt->input().release(10, revivePlace);
  frames(2);
  EXPECT_FALSE(rt->ads().isShowing());
  // The guard's own constant, so the test follows a change of its length.
  seconds(content::PressShield::kSeconds);
  rt->input().pressDown(11, revivePlace);
  frames(1);
  rt->input().release(11, revivePlace);
  frames(2);
  EXPECT_TRUE(rt->ads().isShowing()) << "past its first moments the card takes presses";
}

// No record: no tag; a run past the stored best says so on every run-end card, over the
// dimmed backdrop that hides the score board's line.
TEST_F(GameOverFlow, ANewHighscoreIsShownOnTheRunEndCards) {
  for (bool record : {false, true}) {
    SCOPED_TRACE(record ? "record" : "no record");
    reload();
    // Set before the run begins: 5 is easily passed by the jump below, 5000 is not.
    world().findObjectOfType<game::ScoreManager>()->highScore = record ? 5 : 5000;
    press("StartButton");
    frames(2);
    engine::GameObject* balloon = world().find("Player");
    // Moves the balloon 40 units along instead of flying there, and the frames after it let the
    // score catch up.
    balloon->transform.setPosition(balloon->transform.position() + engine::Vec2{40.f, 0.f});
    frames(3);
    world().findObjectOfType<game::Player>()->killPlayer();
    frames(2);
    for (const char* screen : {"ReviveSlider", "GameOverPanel"}) {
      SCOPED_TRACE(screen);
      // The offer is checked first and dismissed only on the second pass, as the two panels come
      // one after the other.
      if (std::string(screen) == "GameOverPanel") press("NoThanks");
      engine::GameObject* panel = world().find(screen);
      ASSERT_NE(panel, nullptr);
      auto* view = panel->getComponentInChildren<content::HighscoreTag>();
      ASSERT_NE(view, nullptr);
      const engine::Label* tag = view->label.get();
      ASSERT_NE(tag, nullptr);
      EXPECT_EQ(tag->text, record ? content::HighscoreTag::kText : "");
    }
  }
}

// Nothing to double: the card closes up, no empty gap where DOUBLE COINS would be.
TEST_F(GameOverFlow, WithoutDoubleCoinsTheCardLeavesNoGap) {
  for (int runCoins : {0, 12}) {
    SCOPED_TRACE(runCoins);
    reload();
    runAndCrash(runCoins);
    press("NoThanks");
    frames(2);
    // Used only in the failure message, to help tell a card that is too tall from a row out of
    // place.
    const float height = world().find("GameOverPanel")->transform.child(0)->getComponent<engine::UIRect>()->sizeDelta.y;
    const engine::Rect total = world().find("TotalRow")->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f);
    const engine::Rect home = world().find("HomeButton")->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f);
    // The space between the bottom of the total row and the top of HOME. With 12 coins the double
    // button stands in it and up to 220 is allowed; without coins it must close to under 120.
    EXPECT_LT(home.y - (total.y + total.h), runCoins ? 220.f : 120.f) << "the card's height is " << height;
    EXPECT_EQ(world().find("DoubleCoinAdButton") != nullptr, runCoins > 0);
  }
}

TEST_F(GameOverFlow, TwoFingersOnRestartAndHomeBankTheCoinsOnce) {
  prefs().setInt("TotalCoin", 0);
  runAndCrash(37);
  press("NoThanks");
  // Waits the guard out with a little to spare, or neither press would count and the coin check
  // would pass without testing anything.
  seconds(content::PressShield::kSeconds + 0.05f);  // the card's first moments take no press
  engine::Vec2 spots[2];
  const char* buttons[2] = {"RestartButton", "HomeButton"};
  for (int i = 0; i < 2; ++i) {
    spots[i] = world().find(buttons[i])->getComponent<engine::UIRect>()->screenRect(1920.f, 1080.f).center();
    // Both fingers go down before a frame passes and come up together, so the two buttons are
    // clicked at the same moment.
    rt->input().pressDown(10 + i, spots[i]);
  }
  frames(1);
  for (int i = 0; i < 2; ++i) rt->input().release(10 + i, spots[i]);
  frames(2);
  EXPECT_EQ(stored("TotalCoin"), 37);
  // The coins were banked at the crash, so the goal is the better witness here: folding the run
  // twice would make it 74.
  EXPECT_EQ(tracker().levelGoal.levels[0].goals[0].progressValue, 37);
}

TEST_F(GameOverFlow, PressingContinueTwiceKeepsADoubling) {
  completeLevel();
  runAndCrash(10);
  press("NoThanks");
  // Called directly where a player would press CONTINUE, so that the same call can be repeated
  // once its button is gone.
  over().LoadNewLevelScreen();
  seconds(5.1f);
  over().DoubleCoinAd();
  over().LoadNewLevelScreen();  // a late second press
  // As long as the new-level screen would last, so anything the second call had started would show
  // by now. A fresh count would put 10 back in place of the doubled 20.
  seconds(5.1f);
  EXPECT_FALSE(shown("NewLevelPanel"));
  EXPECT_TRUE(shown("GameOverPanel"));
  EXPECT_EQ(text("CoinCollectedValue"), "20");
  EXPECT_EQ(over().runCoin, 20);
}

TEST_F(GameOverFlow, ARevivedBalloonIsNotKilledByWhatItCrashedInto) {
  runAndCrash();
  engine::GameObject* balloon = world().findWithTag("Player");
  const float x = balloon->transform.position().x;
  // A meteor right where the revived balloon will hang, and one well ahead.
  engine::Ref<engine::GameObject> near = engine::instantiate(world(), content::targetingObstacles()[0], {x + 0.5f, 0.f}, 0.f);
  // Both obstacles exist before the revive, which has to tell them apart by place: half a unit
  // away is cleared, 14 units ahead is kept.
  engine::Ref<engine::GameObject> ahead = engine::instantiate(world(), content::targetingObstacles()[0], {x + 14.f, 3.f}, 0.f);
  frames(2);
  over().StopReviveCountdown();
  over().isWatchingAd = true;
  over().RevivePlayer();
  // Long enough for a collision with the near meteor to end the run, had it been left there.
  seconds(0.5f);
  EXPECT_EQ(state()->GetState(), ProcessState::Running);
  // The reference reads as null once its object is destroyed, so it can still be asked after the
  // clearing.
  EXPECT_EQ(near.get(), nullptr) << "cleared away at the revive";
  EXPECT_NE(ahead.get(), nullptr) << "the rest of the world stays";
}

// The game-over fade leaves the music at a fifth; the home screen it leads to plays at the
// player's own level again, however long the fade had left.
TEST_F(GameOverFlow, GoingHomeAfterARunRestoresTheMusicLevel) {
  game::csAudioManager* audioManager = manager();
  ASSERT_NE(audioManager, nullptr);
  // Not the full level, so a return to some fixed default would be noticed.
  audioManager->SetMusicValue(0.8f);
  // 4 s let the fade finish and 0.5 s leave in the middle of it. The second pass needs no reload,
  // as the first ended on the home screen.
  for (float waitOnGameOver : {4.f, 0.5f}) {
    SCOPED_TRACE(waitOnGameOver);
    runAndCrash();
    press("NoThanks");
    seconds(waitOnGameOver);
    press("HomeButton");
    // A fade still running after HOME would pull the volume down again in this time, so the level
    // is read only at the end.
    seconds(4.f);  // past the end of any fade
    ASSERT_TRUE(musicPlaying("Idle"));
    EXPECT_FLOAT_EQ(audio->volume(musicSource("Idle")->voiceId()), 0.8f);
  }
}
