/*
 * Feeds game events to the goal tracker and checks progress, achievement, run-end folding, level
 * changes, the title flash and the sound. Each test builds a small catalogue and passes it to
 * open(), which loads a scene whose tracker gets a copy of it. Events move only matching goals of
 * the current level; an achieved goal is announced by text and sound and then keeps its progress.
 * Run end goes through resetSingleRunProgressAddCumulative, which treats each time frame
 * differently. The last group checks the delayed report at the start of a run, which is driven by
 * a routine on the state machine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/missions/current_goal_handler.h"
#include "game/missions/mission_complete_text_flasher.h"
#include "game/run/game_state_manager.h"
#include "platform/audio/simulated_audio_device.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"

using game::CurrentGoalHandler;
using TF = Goal::TimeFrame;
using Type = Goal::Type;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Leaves the selector fields at their defaults; tests that match on a power-up, object or index
// set them afterwards.
Goal makeGoal(Type type, std::int32_t target, TF tf = TF::AllTime, std::string title = "goal") {
  Goal g;
  g.type = type;
  g.targetValue = target;
  g.timeFrame = tf;
  g.title = std::move(title);
  return g;
}

// Numbers the levels from 1 and gives each a reward that can be told apart: level 4 pays 400 with
// type 3 % 3 = 0, and level 5 pays 500 with type 1.
Levels levelsOf(std::vector<std::vector<Goal>> perLevel) {
  Levels out;
  for (std::size_t i = 0; i < perLevel.size(); ++i) {
    LevelGoal l;
    l.lvl = static_cast<std::int32_t>(i + 1);
    l.rewardCoins = 100 * static_cast<std::int32_t>(i + 1);
    l.rewardType = static_cast<std::int32_t>(i % 3);
    l.goals = std::move(perLevel[i]);
    out.levels.push_back(std::move(l));
  }
  return out;
}

/// Records, at every sound started, what the mission flash showed at that moment.
class SnoopingAudio : public engine::RecordingAudioDevice {
 public:
  // May stay empty; play() then only records.
  std::function<void()> onPlay;
  void play(Voice voice, const engine::ClipPtr& clip, float volume, float pitch, bool loop) override {
    // Recording comes first, so a hook that asks for the play count already sees the current
    // sound.
    RecordingAudioDevice::play(voice, clip, volume, pitch, loop);
    if (onPlay) onPlay();
  }
};

}  // namespace

// A bare game scene: the tracker with a small catalogue, the flash and the audio manager.
class Tracker : public testing::Test {
 protected:
  // Owned by the runtime after SetUp; valid only while rt lives.
  SnoopingAudio* audio = nullptr;
  std::unique_ptr<engine::Runtime> rt;
  // Copied into the tracker whenever the scene is built. Changing it later affects the next load,
  // not the running tracker.
  Levels catalogue;
  // Read while the scene is being built, so a test has to clear it before calling open().
  bool withFlashAndSound = true;
  int scenesBuilt = 0;

  // Registers the scene but does not load it. That leaves a test free to set the catalogue, the
  // flag and the preferences first; tracker() and goal() have nothing to work on until open() has
  // run.
  void SetUp() override {
    auto device = std::make_unique<SnoopingAudio>();
    audio = device.get();
    rt = std::make_unique<engine::Runtime>(nullptr, std::move(device), 1);
    rt->world().registerScene("Game", [this](engine::World& w) {
      ++scenesBuilt;
      auto& t = w.createObject("GoalHandler").addComponent<CurrentGoalHandler>();
      t.levelGoal = catalogue;
      // Leaves a scene with a tracker alone, without label, flasher or audio manager.
      if (!withFlashAndSound) return;
      auto& label = w.createObject("MissionText").addComponent<engine::Label>();
      w.createObject("Flasher").addComponent<game::MissionCompleteTextFlasher>().missionText = &label;
      auto clip = std::make_shared<engine::AudioClip>();
      clip->name = "mission_complete_clip";
      clip->samples.assign(22050, 1000);
      w.createObject("AudioManager").addComponent<game::csAudioManager>().sounds = {
          {"mission_complete", clip, 1.f, false, {}}};
    });
  }

  // Fills the catalogue and the stored level before loading, because the tracker reads both as it
  // is created. A storedLevel of 0 means that the key is left unwritten, so a stored zero cannot
  // be set up through this call.
  void open(Levels levels, std::int32_t storedLevel = 0) {
    catalogue = std::move(levels);
    if (storedLevel != 0) rt->prefs().setInt("PlayerLevel", storedLevel);
    world().loadSceneNow("Game");
    frames(1);
  }

  engine::World& world() { return rt->world(); }
  // Looks the tracker up on each call, so it also holds after a scene reload, but it dereferences
  // the result and needs a loaded scene.
  CurrentGoalHandler& tracker() { return *world().findObjectOfType<CurrentGoalHandler>(); }
  // Levels count from 1 as in the game, goals from 0: goal(2, 1) is the second goal of level 2.
  Goal& goal(std::size_t level, std::size_t i) { return tracker().levelGoal.levels[level - 1].goals[i]; }
  // An absent flasher or label gives a marker of its own, so it cannot be mistaken for a flash
  // that has been cleared.
  std::string flashText() {
    auto* f = world().findObjectOfType<game::MissionCompleteTextFlasher>();
    return f && f->missionText ? f->missionText->text : "<no flash>";
  }
  std::size_t chimes() const { return audio->playCount("mission_complete_clip"); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(kFrame);
  }
  // Rounds to whole frames, so 1.95 s is 117 frames and 0.15 s is 9. Tests near a time limit leave
  // a few frames of margin on either side.
  void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }
};

TEST_F(Tracker, CreationReadsTheStoredLevelMarksItsGoalsAndLogs) {
  engine::log::Capture log;
  // Two levels with level 2 stored, so marking the wrong level's goals would show up in either
  // direction.
  open(levelsOf({{makeGoal(Type::PlayXGame, 1)}, {makeGoal(Type::PlayXGame, 1), makeGoal(Type::CollectXCoins, 5)}}),
       2);
  EXPECT_EQ(tracker().currentLevel, 2);
  EXPECT_FALSE(goal(1, 0).isActive);
  EXPECT_TRUE(goal(2, 0).isActive);
  EXPECT_TRUE(goal(2, 1).isActive);
  EXPECT_TRUE(log.contains("Loading mission in Current Goal"));
  EXPECT_EQ(CurrentGoalHandler::Instance.get(), &tracker());
}

TEST_F(Tracker, DamagedStoredLevelReadsAsTheFirstLevel) {
  // A negative number cannot be a level. Taken as it is, it would index in front of the catalogue.
  open(levelsOf({{makeGoal(Type::PlayXGame, 1)}}), -4);
  EXPECT_EQ(tracker().currentLevel, 1);
  EXPECT_TRUE(goal(1, 0).isActive);
}

// Expected state of one unachieved goal after a run ends: bankedAfter is its progressValue and
// runAfter its currentRunProgress. Both start from 10 banked and 60 in the run.
struct FoldCase {
  const char* name;
  TF timeFrame;
  std::int32_t bankedAfter;
  std::int32_t runAfter;
};

class RunEndFold : public Tracker, public testing::WithParamInterface<FoldCase> {};

// AllTime banks the run, 10 + 60 = 70, and clears it. Run drops both numbers. Streak and
// StatProfile leave both as they were, so their run progress goes on into the next run.
TEST_P(RunEndFold, EachTimeFrame) {
  const FoldCase& c = GetParam();
  // The target of 100 stays above even the 70 that AllTime reaches. An achieved goal would be
  // skipped by the fold, and the test would show nothing.
  Goal g = makeGoal(Type::CollectXCoins, 100, c.timeFrame);
  g.progressValue = 10;  // as if carried in from earlier runs
  open(levelsOf({{g}}));
  tracker().increaseCollectedCoins(60);
  ASSERT_EQ(tracker().coinCollectedinRun, 60);
  tracker().resetSingleRunProgressAddCumulative();
  EXPECT_EQ(goal(1, 0).progressValue, c.bankedAfter);
  EXPECT_EQ(goal(1, 0).currentRunProgress, c.runAfter);
  EXPECT_EQ(tracker().coinCollectedinRun, 0);
  EXPECT_FALSE(goal(1, 0).isAchieved);
}

// The case names become part of the test names, which in GoogleTest may hold only letters, digits
// and underscores, so they have no spaces.
INSTANTIATE_TEST_SUITE_P(Tracker, RunEndFold,
                         testing::Values(FoldCase{"Streak", TF::Streak, 10, 60}, FoldCase{"Run", TF::Run, 0, 0},
                                         FoldCase{"AllTime", TF::AllTime, 70, 0},
                                         FoldCase{"StatProfile", TF::StatProfile, 10, 60}),
                         [](const testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

TEST_F(Tracker, FoldLeavesAchievedGoalsAsTheyAre) {
  open(levelsOf({{makeGoal(Type::CollectXCoins, 5, TF::Run), makeGoal(Type::CollectXCoins, 50, TF::Run)}}));
  // Seven coins pass the target of 5 but not the one of 50, which leaves one achieved and one open
  // goal of the same time frame for the fold.
  tracker().increaseCollectedCoins(7);
  ASSERT_TRUE(goal(1, 0).isAchieved);
  tracker().resetSingleRunProgressAddCumulative();
  EXPECT_EQ(goal(1, 0).currentRunProgress, 7);
  EXPECT_EQ(goal(1, 1).currentRunProgress, 0);
}

TEST_F(Tracker, AllTimeCoinsAchieveInTheNextRunAndAnnounceOnce) {
  open(levelsOf({{makeGoal(Type::CollectXCoins, 100, TF::AllTime, "Collect 100 coins in total")}}));
  // The event takes the run's coin total so far, not an increment: after these sixty calls
  // progress is 60, not the sum 1830.
  for (int c = 1; c <= 60; ++c) tracker().increaseCollectedCoins(c);
  tracker().resetSingleRunProgressAddCumulative();
  EXPECT_EQ(goal(1, 0).progressValue, 60);
  // Stops at 39, which with the 60 banked makes 99, one short of the target.
  for (int c = 1; c < 40; ++c) tracker().increaseCollectedCoins(c);
  EXPECT_FALSE(goal(1, 0).isAchieved);
  EXPECT_EQ(chimes(), 0u);
  // Now 60 + 40 reaches 100: the comparison is on banked plus current progress, and meeting the
  // target exactly is enough.
  tracker().increaseCollectedCoins(40);
  EXPECT_TRUE(goal(1, 0).isAchieved);
  EXPECT_EQ(flashText(), "Collect 100 coins in total");
  EXPECT_EQ(chimes(), 1u);
  // Frozen from now on.
  tracker().increaseCollectedCoins(41);
  // Progress stays at the 40 that achieved the goal, although the event said 41, and no second
  // sound follows.
  EXPECT_EQ(goal(1, 0).currentRunProgress, 40);
  EXPECT_EQ(chimes(), 1u);
  EXPECT_TRUE(tracker().levelComplete());
}

TEST_F(Tracker, RunCoinsNeverAddUpAcrossRuns) {
  open(levelsOf({{makeGoal(Type::CollectXCoins, 100, TF::Run)}}));
  // Two runs of 60 would pass 100 if they were added, so a fold that banked Run goals would be
  // caught.
  for (int run = 0; run < 2; ++run) {
    for (int c = 1; c <= 60; ++c) tracker().increaseCollectedCoins(c);
    tracker().resetSingleRunProgressAddCumulative();
  }
  EXPECT_FALSE(goal(1, 0).isAchieved);
  EXPECT_EQ(goal(1, 0).progressValue, 0);
  EXPECT_EQ(goal(1, 0).currentRunProgress, 0);
}

TEST_F(Tracker, StreakPickupsAddUpAcrossRuns) {
  Goal g = makeGoal(Type::CollectXPowerUp, 5, TF::Streak);
  g.powerup = Goal::PowerUp::CoinMagnet;
  open(levelsOf({{g}}));
  // Power-ups come one per call, so each one adds 1, unlike the coin totals. Two runs leave 4 in
  // currentRunProgress, since a streak is not cleared, and the fifth reaches the target.
  for (int run = 0; run < 2; ++run) {
    tracker().collectPowerUp(Goal::PowerUp::CoinMagnet);
    tracker().collectPowerUp(Goal::PowerUp::CoinMagnet);
    tracker().resetSingleRunProgressAddCumulative();
  }
  EXPECT_EQ(goal(1, 0).currentRunProgress, 4);
  tracker().collectPowerUp(Goal::PowerUp::CoinMagnet);
  EXPECT_TRUE(goal(1, 0).isAchieved);
}

// One goal type with its selector, the event or events to send, and the run progress expected
// afterwards. Most matching rows have a partner with another selector or event, which has to leave
// the goal at 0.
struct SelectorCase {
  const char* name;
  Type type;
  std::int32_t index;  // purchaseIndex, or the power-up / obstacle number
  std::function<void(CurrentGoalHandler&)> event;
  std::int32_t expected;
};

class Selectors : public Tracker, public testing::WithParamInterface<SelectorCase> {};

TEST_P(Selectors, OnlyTheMatchingGoalMoves) {
  const SelectorCase& c = GetParam();
  // A target of 1000 keeps the goal from being achieved, so no row is cut short by the freeze.
  Goal g = makeGoal(c.type, 1000);
  // The same number goes into all three selector fields, so a row needs just one index whatever
  // its type is matched on. For enum selectors it is the enumerator's value: 1 matches PU::Shield,
  // and 2 matches Obj::Meteor.
  g.purchaseIndex = c.index;
  g.powerup = static_cast<Goal::PowerUp>(c.index);
  g.destroyObject = static_cast<Goal::ObjectType>(c.index);
  open(levelsOf({{g}}));
  c.event(tracker());
  EXPECT_EQ(goal(1, 0).currentRunProgress, c.expected);
}

using H = CurrentGoalHandler;
using PU = Goal::PowerUp;
using Obj = Goal::ObjectType;

// Selectors match by equality, so a group goal for 3 ignores both 2 and 4, and 0 is a real
// selector for an untouched group. Attached coins and diamonds take the reported count as it is: 7
// coins with id 2 give 7.
INSTANTIATE_TEST_SUITE_P(
    Tracker, Selectors,
    testing::Values(
        SelectorCase{"GroupExactThree", Type::CollectXCoinfromYGroup, 3, [](H& t) { t.CoinCollectedFromGroup(3); }, 1},
        SelectorCase{"GroupTwoIsNotThree", Type::CollectXCoinfromYGroup, 3, [](H& t) { t.CoinCollectedFromGroup(2); }, 0},
        SelectorCase{"GroupFourIsNotThree", Type::CollectXCoinfromYGroup, 3, [](H& t) { t.CoinCollectedFromGroup(4); }, 0},
        SelectorCase{"GroupUntouched", Type::CollectXCoinfromYGroup, 0, [](H& t) { t.CoinCollectedFromGroup(0); }, 1},
        SelectorCase{"GroupTouchedIsNotUntouched", Type::CollectXCoinfromYGroup, 0,
                     [](H& t) { t.CoinCollectedFromGroup(1); }, 0},
        SelectorCase{"GroupsCountOnePerReport", Type::CollectXCoinfromYGroup, 2,
                     [](H& t) {
                       // Each report adds one, whatever the number of coins: two groups with 2
                       // coins taken make 2, not 4.
                       t.CoinCollectedFromGroup(2);
                       t.CoinCollectedFromGroup(2);
                     },
                     2},
        SelectorCase{"PowerUpKind", Type::CollectXPowerUp, 1, [](H& t) { t.collectPowerUp(PU::Shield); }, 1},
        SelectorCase{"OtherPowerUp", Type::CollectXPowerUp, 1, [](H& t) { t.collectPowerUp(PU::CoinMagnet); }, 0},
        SelectorCase{"ShieldKind", Type::DestroyWithShield, 2, [](H& t) { t.destroyWithShield(Obj::Meteor); }, 1},
        SelectorCase{"ShieldOtherKind", Type::DestroyWithShield, 2, [](H& t) { t.destroyWithShield(Obj::Witch); }, 0},
        SelectorCase{"BarrierIsNotShield", Type::DestroyWithShield, 2, [](H& t) { t.destroyWithBarrier(Obj::Meteor); }, 0},
        SelectorCase{"BarrierKind", Type::DestroyWithBarrier, 1, [](H& t) { t.destroyWithBarrier(Obj::Witch); }, 1},
        SelectorCase{"ShieldIsNotBarrier", Type::DestroyWithBarrier, 1, [](H& t) { t.destroyWithShield(Obj::Witch); }, 0},
        SelectorCase{"AttachedCoinId", Type::CollectXAttachedCoins, 2,
                     [](H& t) { t.increaseAttachedCoinsCollected(7, 2); }, 7},
        SelectorCase{"AttachedCoinOtherId", Type::CollectXAttachedCoins, 2,
                     [](H& t) { t.increaseAttachedCoinsCollected(7, 1); }, 0},
        SelectorCase{"AttachedDiamondId", Type::CollectXAttachedDiamond, 3,
                     [](H& t) { t.increaseAttachedDiamondColledted(2, 3); }, 2},
        SelectorCase{"AttachedDiamondOtherId", Type::CollectXAttachedDiamond, 3,
                     [](H& t) { t.increaseAttachedDiamondColledted(2, 1); }, 0},
        SelectorCase{"AttachedCoinIsNotDiamond", Type::CollectXAttachedDiamond, 3,
                     [](H& t) { t.increaseAttachedCoinsCollected(2, 3); }, 0},
        SelectorCase{"Season", Type::SurviveSeason, 1, [](H& t) { t.seasonSetTo(1); }, 1},
        SelectorCase{"OtherSeason", Type::SurviveSeason, 1, [](H& t) { t.seasonSetTo(2); }, 0},
        SelectorCase{"Vehicle", Type::PurchaseBalloon, 4, [](H& t) { t.playwithBallon(4); }, 1},
        SelectorCase{"OtherVehicle", Type::PurchaseBalloon, 4, [](H& t) { t.playwithBallon(3); }, 0},
        SelectorCase{"DiamondCount", Type::CollectXDiamond, 0, [](H& t) { t.increaseCollectedDiamond(3); }, 3},
        SelectorCase{"CoinsAreNotDiamonds", Type::CollectXDiamond, 0, [](H& t) { t.increaseCollectedCoins(3); }, 0},
        SelectorCase{"EmptiedGroup", Type::CollectXGroupOfCoins, 0, [](H& t) { t.increaseCoinGroupCollected(); }, 1},
        SelectorCase{"GamesAreSetNotAdded", Type::PlayXGame, 0,
                     [](H& t) {
                       // Progress is set to one within a run, so a second call does not make it 2.
                       t.playGameOnce();
                       t.playGameOnce();
                     },
                     1},
        SelectorCase{"NoEventForEndGameColliding", Type::EndGameWithCollidingXObject, 0,
                     [](H& t) {
                       // No event in this list may move the goal, not even the ones that name an
                       // object.
                       t.playGameOnce();
                       t.increaseCoveredDistance(50);
                       t.increaseCollectedCoins(5);
                       t.destroyWithShield(Obj::Mountain);
                       t.destroyWithBarrier(Obj::Mountain);
                     },
                     0},
        SelectorCase{"NoEventForValueReached", Type::ValueReached, 0,
                     [](H& t) {
                       // Selector 0 would fit the season and the power-up sent here, so it is the
                       // goal's type that has to keep them out.
                       t.increaseCoveredDistance(50);
                       t.increaseCoinGroupCollected();
                       t.seasonSetTo(0);
                       t.collectPowerUp(PU::CoinMagnet);
                     },
                     0}),
    [](const testing::TestParamInfo<SelectorCase>& info) { return std::string(info.param.name); });

// With the level stored one past a two-level catalogue there is no current entry. Events, level
// checks and rewards must cope with that without indexing past the end.
TEST_F(Tracker, BeyondTheCatalogueNothingMoves) {
  // The targets are low enough for the events below to achieve these goals if they reached them.
  std::vector<Goal> goals{makeGoal(Type::PlayXGame, 1),          makeGoal(Type::CoverXDistance, 10),
                          makeGoal(Type::CollectXCoins, 1),      makeGoal(Type::CollectXPowerUp, 1),
                          makeGoal(Type::CollectXGroupOfCoins, 1), makeGoal(Type::CoverXDistanceWithoutCoin, 10)};
  open(levelsOf({goals, goals}), 3);
  H& t = tracker();
  t.playGameOnce();
  t.playwithBallon(0);
  t.increaseCoveredDistance(500);
  t.increaseCollectedCoins(9);
  t.increaseCollectedDiamond(9);
  t.increaseAttachedCoinsCollected(9, 0);
  t.increaseAttachedDiamondColledted(9, 0);
  t.collectPowerUp(PU::CoinMagnet);
  t.destroyWithShield(Obj::Mountain);
  t.destroyWithBarrier(Obj::Mountain);
  t.seasonSetTo(0);
  t.increaseCoinGroupCollected();
  t.CoinCollectedFromGroup(0);
  EXPECT_EQ(t.coinCollectedinRun, 9) << "the coin count is kept even without missions";
  t.resetSingleRunProgressAddCumulative();
  EXPECT_EQ(t.coinCollectedinRun, 0);
  for (const LevelGoal& l : t.levelGoal.levels)
    for (const Goal& g : l.goals) {
      EXPECT_FALSE(g.isAchieved);
      EXPECT_FALSE(g.isActive);
      // Checks banked and run progress together; neither may have moved in either level.
      EXPECT_EQ(g.currentRunProgress + g.progressValue, 0);
    }
  EXPECT_FALSE(t.levelComplete());
  t.processLevelUp();
  t.levelUp();  // even an unguarded caller cannot push the level further
  EXPECT_EQ(t.currentLevel, 3);
  EXPECT_EQ(rt->prefs().getInt("PlayerLevel", -1), 3);
  // Without a level entry the reward is 0 and its type -1, which is none of the types 0 to 2 that
  // levelsOf hands out.
  EXPECT_EQ(t.getCurrentLevelReward(), 0);
  EXPECT_EQ(t.getCurrentLevelRewardType(), -1);
  EXPECT_EQ(chimes(), 0u);

  // Level numbers are turned into indices by subtracting one, so 0 would give -1 and needs a guard
  // of its own.
  t.currentLevel = 0;  // below the first level is no entry either
  t.increaseCollectedCoins(9);
  EXPECT_FALSE(t.levelComplete());
}

TEST_F(Tracker, TwoGoalsAchievedByOneEventAreAnnouncedInOrder) {
  // 120 m passes the first and third targets in one event; the coin goal between them must stay
  // silent.
  open(levelsOf({{makeGoal(Type::CoverXDistance, 100, TF::Run, "Fly 100 m in one run"),
                  makeGoal(Type::CollectXCoins, 1, TF::Run, "Collect a coin"),
                  makeGoal(Type::CoverXDistance, 50, TF::AllTime, "Fly 50 m in total")}}));
  std::vector<std::string> shownAtChime;
  // Captures the label at the moment of each sound, which also proves that the title is set before
  // its sound starts. The hook refers to a local vector, so no sound may start after this test
  // body ends.
  audio->onPlay = [&] { shownAtChime.push_back(flashText()); };
  tracker().increaseCoveredDistance(120);
  EXPECT_EQ(shownAtChime, (std::vector<std::string>{"Fly 100 m in one run", "Fly 50 m in total"}));
  // Both titles share one label, so the later goal's title is the one left showing.
  EXPECT_EQ(flashText(), "Fly 50 m in total");
  seconds(1.9f);
  EXPECT_EQ(flashText(), "Fly 50 m in total");
  // At 2.1 s both timers, started by the same event, have run out.
  seconds(0.2f);
  EXPECT_EQ(flashText(), "");
}

TEST_F(Tracker, DistanceWithoutCoinFreezesOnceACoinIsTaken) {
  open(levelsOf({{makeGoal(Type::CoverXDistanceWithoutCoin, 500, TF::Run), makeGoal(Type::CoverXDistance, 5000, TF::Run)}}));
  tracker().increaseCoveredDistance(300);
  tracker().increaseCollectedCoins(1);
  // The plain distance goal follows to 600, while the coin-free one keeps the 300 it had when the
  // coin was taken.
  tracker().increaseCoveredDistance(600);
  EXPECT_EQ(goal(1, 0).currentRunProgress, 300);
  EXPECT_FALSE(goal(1, 0).isAchieved);
  EXPECT_EQ(goal(1, 1).currentRunProgress, 600);

  // The next run starts coin-free again.
  tracker().resetSingleRunProgressAddCumulative();
  EXPECT_EQ(goal(1, 0).currentRunProgress, 0);
  // Folding the run also set its coin count back to 0, so distance counts again. 499 stops one
  // short of the target.
  tracker().increaseCoveredDistance(499);
  EXPECT_FALSE(goal(1, 0).isAchieved);
  tracker().increaseCoveredDistance(500);
  EXPECT_TRUE(goal(1, 0).isAchieved);
}

// Covers an ordinary level change and the step past the last level.
TEST_F(Tracker, LevelUpStoresTheLevelAndMovesTheActiveGoals) {
  std::vector<std::vector<Goal>> perLevel;
  for (int i = 0; i < 5; ++i) perLevel.push_back({makeGoal(Type::PlayXGame, 1), makeGoal(Type::CollectXCoins, 3)});
  open(levelsOf(perLevel), 4);
  // processLevelUp checks that the level is complete before moving on, so here it does nothing.
  tracker().processLevelUp();
  EXPECT_EQ(tracker().currentLevel, 4) << "not complete yet";
  tracker().playGameOnce();
  tracker().increaseCollectedCoins(3);
  ASSERT_TRUE(tracker().levelComplete());
  // Read before the level changes: the reward belongs to the current level, 4 x 100 = 400.
  EXPECT_EQ(tracker().getCurrentLevelReward(), 400);
  EXPECT_EQ(tracker().getCurrentLevelRewardType(), 0);

  tracker().processLevelUp();
  EXPECT_EQ(tracker().currentLevel, 5);
  EXPECT_EQ(rt->prefs().getInt("PlayerLevel", -1), 5);
  // The active marks have to move with the level: off for both goals of level 4, on for both of
  // level 5.
  EXPECT_FALSE(goal(4, 0).isActive);
  EXPECT_FALSE(goal(4, 1).isActive);
  EXPECT_TRUE(goal(5, 0).isActive);
  EXPECT_TRUE(goal(5, 1).isActive);
  EXPECT_FALSE(tracker().levelComplete());
  EXPECT_EQ(tracker().getCurrentLevelRewardType(), 1);

  // Past the last level: stored as one more than the catalogue, and there it stays.
  tracker().playGameOnce();
  tracker().increaseCollectedCoins(3);
  // Called directly, without the check in processLevelUp. From level 5 of 5 it goes to 6, where no
  // catalogue entry exists.
  tracker().levelUp();
  EXPECT_EQ(rt->prefs().getInt("PlayerLevel", -1), 6);
  EXPECT_FALSE(goal(5, 0).isActive);
  EXPECT_FALSE(tracker().levelComplete());
  tracker().processLevelUp();
  EXPECT_EQ(rt->prefs().getInt("PlayerLevel", -1), 6);
}

// With no goal left to fail the check, an empty level is complete as soon as it is opened.
TEST_F(Tracker, LevelWithNoGoalsCountsAsComplete) {
  open(levelsOf({{}}));
  EXPECT_TRUE(tracker().levelComplete());
}

TEST_F(Tracker, ReloadedSceneKeepsTheFirstTrackerAndItsProgress) {
  engine::log::Capture log;
  open(levelsOf({{makeGoal(Type::CollectXCoins, 100, TF::AllTime, "Collect 100 coins in total"),
                  makeGoal(Type::PlayXGame, 5)}}));
  CurrentGoalHandler* first = &tracker();
  tracker().increaseCollectedCoins(60);
  tracker().resetSingleRunProgressAddCumulative();

  // Deliberately different from the first catalogue, so a tracker that took over the new one would
  // lose its title and its banked 60.
  catalogue = levelsOf({{makeGoal(Type::CollectXCoins, 100)}});  // what the reloaded scene brings
  world().reloadActiveScene();
  frames(1);
  // Proves that the scene really was built again; otherwise the checks below would hold trivially.
  ASSERT_EQ(scenesBuilt, 2);
  EXPECT_EQ(&tracker(), first);
  EXPECT_EQ(CurrentGoalHandler::Instance.get(), first);
  EXPECT_EQ(world().findObjectsOfType<CurrentGoalHandler>().size(), 1u);
  // One more frame lets a queued removal finish. The loop below then looks through every object
  // rather than relying on the type lookup alone.
  frames(1);
  int trackers = 0;
  for (engine::GameObject* o : world().allObjects()) trackers += o->getComponent<CurrentGoalHandler>() ? 1 : 0;
  EXPECT_EQ(trackers, 1) << "the duplicate is gone";
  // The line is logged when a tracker loads its level, so a second one would mean that the
  // duplicate had initialised itself as well.
  int loadingLines = 0;
  for (const std::string& line : log.lines()) loadingLines += line.find("Loading mission in Current Goal") != std::string::npos;
  EXPECT_EQ(loadingLines, 1) << "the duplicate takes no part";

  EXPECT_EQ(goal(1, 0).progressValue, 60);
  // The 60 banked before the reload plus 40 make 100, so this event completes the goal.
  tracker().increaseCollectedCoins(40);
  EXPECT_TRUE(goal(1, 0).isAchieved);
  EXPECT_EQ(flashText(), "Collect 100 coins in total") << "the new scene's flash shows it";
  EXPECT_EQ(chimes(), 1u) << "the surviving audio manager plays it";
}

// An achievement has to register even when there is nothing to show or play it with.
TEST_F(Tracker, MissingFlashOrSoundIsSkippedQuietly) {
  withFlashAndSound = false;
  open(levelsOf({{makeGoal(Type::PlayXGame, 1)}}));
  tracker().playGameOnce();
  EXPECT_TRUE(goal(1, 0).isAchieved);
  EXPECT_EQ(chimes(), 0u);
}

// showText does not cancel earlier timers, and each timer clears whatever text is there when it
// ends. The first runs from 0 to 2 s, the second from 1 to 3 s.
TEST_F(Tracker, EveryFlashRunsItsOwnTimer) {
  open(levelsOf({{}}));
  auto* flasher = world().findObjectOfType<game::MissionCompleteTextFlasher>();
  flasher->showText("first");
  seconds(1.f);
  flasher->showText("second");
  // At 1.95 s the first timer is still running; 0.1 s later it has cleared the second title.
  seconds(0.95f);
  EXPECT_EQ(flashText(), "second");
  seconds(0.1f);
  EXPECT_EQ(flashText(), "") << "the first timer clears the second title early";
  // Shown at about 2.05 s, so its own timer would last until 4.05 s, but the second timer clears
  // it at 3 s.
  flasher->showText("third");
  seconds(1.f);
  EXPECT_EQ(flashText(), "") << "the second timer ran out and cleared it";
}

TEST_F(Tracker, FlashStaysForTwoSeconds) {
  open(levelsOf({{}}));
  world().findObjectOfType<game::MissionCompleteTextFlasher>()->showText("done");
  // The two checks, at 1.95 s and 2.05 s, enclose the two-second limit with three frames on either
  // side.
  seconds(1.95f);
  EXPECT_EQ(flashText(), "done");
  seconds(0.1f);
  EXPECT_EQ(flashText(), "");
}

// The report runs on the state machine, as the run start begins it.
class StartOfRunReport : public Tracker {
 protected:
  game::GameStateManager* states = nullptr;

  // Stores vehicle 3 and makes a goal that matches it. The game goal has a target of 5, so a
  // single game shows as progress 1, while the vehicle goal is achieved by one report.
  void SetUp() override {
    Tracker::SetUp();
    rt->prefs().setInt("ActiveVehicle", 3);
    Goal vehicle = makeGoal(Type::PurchaseBalloon, 1);
    vehicle.purchaseIndex = 3;
    open(levelsOf({{makeGoal(Type::PlayXGame, 5), vehicle}}));
    // Added to the loaded scene, since the registered one has no state machine, and the report
    // needs a component to run on.
    world().build([&] { states = &world().createObject("GameStateManager").addComponent<game::GameStateManager>(); });
    frames(1);
  }
  // The routine belongs to the state machine's component, so its waiting goes on as frames run
  // there.
  void begin() { states->startRoutine(game::playGameAdder(world())); }
  std::int32_t games() { return goal(1, 0).currentRunProgress; }
  bool vehicleSeen() { return goal(1, 1).isAchieved; }
};

// Checks at 2.9 s and 3.05 s enclose the three-second delay. Both reports have to arrive together,
// and neither early.
TEST_F(StartOfRunReport, CountsAGameAndTheVehicleThreeSecondsIn) {
  begin();
  seconds(2.9f);
  EXPECT_EQ(games(), 0);
  EXPECT_FALSE(vehicleSeen());
  seconds(0.15f);
  EXPECT_EQ(games(), 1);
  EXPECT_TRUE(vehicleSeen());
}

TEST_F(StartOfRunReport, DeathInTheFirstSecondsStillCounts) {
  begin();
  seconds(0.5f);
  // The state changes while the routine is waiting. It has to keep its timer, so the report still
  // arrives by 3.1 s.
  states->SetState(game::ProcessState::Dead);
  seconds(2.6f);
  EXPECT_EQ(games(), 1);
  EXPECT_TRUE(vehicleSeen());
}

TEST_F(StartOfRunReport, PauseHoldsIt) {
  begin();
  seconds(1.f);
  // Frames still run at time scale 0, but the wait follows scaled time, so five real seconds add
  // nothing to it.
  world().setTimeScale(0.f);
  seconds(5.f);
  EXPECT_EQ(games(), 0);
  world().setTimeScale(1.f);
  // Scaled time is now 1 + 1.9 = 2.9 s, still short of three; the next step brings it to 3.1 s.
  seconds(1.9f);
  EXPECT_EQ(games(), 0);
  seconds(0.2f);
  EXPECT_EQ(games(), 1);
}
