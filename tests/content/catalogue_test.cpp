/*
 * Checks the mission catalogue as plain data, without playing any of it. The fixture builds the
 * level list from content::missionCatalogue(), and the tests walk it level by level, either
 * directly or through a shared visitor that hands each goal over with its level. Some tests judge
 * a goal alone, such as its starting state, selector range or title wording. Others carry state
 * along the walk, remembering the last reward or target of a kind to compare with the next, so
 * they depend on the levels being visited in list order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "content/missions/attachment_ids.h"
#include "content/missions/catalogue.h"

using Type = Goal::Type;
using TF = Goal::TimeFrame;

namespace {

constexpr std::int32_t kVehiclesWithGoals = 30;  // the last few are rewards, not purchases

// Makes a goal type usable as a loop bound, a set element and part of a map key.
int n(Type t) { return static_cast<int>(t); }

// Decides which goals must say in their title how runs are counted; a type left out here is not
// held to that wording.
bool setsRunValue(Type t) {
  // These replace the run's progress with a value the run reports, rather than adding one.
  switch (t) {
    case Type::CoverXDistance:
    case Type::CollectXCoins:
    case Type::CollectXDiamond:
    case Type::CollectXAttachedCoins:
    case Type::CollectXAttachedDiamond:
    case Type::CoverXDistanceWithoutCoin: return true;
    default: return false;
  }
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

class Catalogue : public testing::Test {
 protected:
  // Googletest constructs a new fixture for each test, so every test gets its own list.
  Levels cat = content::missionCatalogue();

  // Visits goals in level order, then in their order within the level. A fatal assertion inside f
  // would leave only that one call, not the test, and the walk would go on.
  template <class F>
  void eachGoal(F f) const {
    for (const LevelGoal& l : cat.levels)
      for (const Goal& g : l.goals) f(l, g);
  }
};

TEST_F(Catalogue, LevelsAreNumberedFromOneWithThreeGoalsEach) {
  ASSERT_GE(cat.levels.size(), 30u);
  for (std::size_t i = 0; i < cat.levels.size(); ++i) {
    EXPECT_EQ(cat.levels[i].lvl, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(cat.levels[i].goals.size(), 3u) << "level " << i + 1;
  }
}

TEST_F(Catalogue, EveryGoalStartsFreshWithAReachableTarget) {
  eachGoal([](const LevelGoal& l, const Goal& g) {
    SCOPED_TRACE("level " + std::to_string(l.lvl) + ": " + g.title);
    EXPECT_FALSE(g.isAchieved);
    EXPECT_FALSE(g.isActive);
    EXPECT_EQ(g.progressValue, 0);
    EXPECT_EQ(g.currentRunProgress, 0);
    EXPECT_GE(g.targetValue, 1);
    EXPECT_FALSE(g.title.empty());
  });
}

TEST_F(Catalogue, UsesEveryCountableGoalTypeAndNoOther) {
  std::set<int> used;
  eachGoal([&](const LevelGoal&, const Goal& g) { used.insert(n(g.type)); });
  // The walk ends at DestroyWithBarrier, so a type numbered above it is covered only once this
  // bound moves.
  for (int t = 0; t <= n(Type::DestroyWithBarrier); ++t) {
    bool countable = t != n(Type::EndGameWithCollidingXObject) && t != n(Type::ValueReached);
    EXPECT_EQ(used.count(t), countable ? 1u : 0u) << "goal type " << t;
  }
}

TEST_F(Catalogue, SelectorsAreInRange) {
  // As a set, it makes count() give exactly 1 for a known attachment id and 0 for any other.
  std::set<std::int32_t> attachments(std::begin(content::attachment::kAll), std::end(content::attachment::kAll));
  eachGoal([&](const LevelGoal& l, const Goal& g) {
    SCOPED_TRACE("level " + std::to_string(l.lvl) + ": " + g.title);
    switch (g.type) {
      case Type::CollectXPowerUp:
        EXPECT_GE(static_cast<int>(g.powerup), 0);
        EXPECT_LE(static_cast<int>(g.powerup), 4);
        break;
      case Type::DestroyWithShield:
      case Type::DestroyWithBarrier:
        EXPECT_GE(static_cast<int>(g.destroyObject), 0);
        EXPECT_LE(static_cast<int>(g.destroyObject), 3);
        break;
      case Type::PurchaseBalloon:
        EXPECT_GE(g.purchaseIndex, 0);
        EXPECT_LT(g.purchaseIndex, kVehiclesWithGoals);
        // The free balloon is everyone's from the start: only a first-steps goal may ask for it.
        if (g.purchaseIndex == 0) {
          EXPECT_LE(l.lvl, 3);
        }
        break;
      case Type::CollectXCoinfromYGroup: EXPECT_GE(g.purchaseIndex, 0); break;
      case Type::CollectXAttachedCoins:
      case Type::CollectXAttachedDiamond: EXPECT_EQ(attachments.count(g.purchaseIndex), 1u); break;
      case Type::SurviveSeason:
        EXPECT_GE(g.purchaseIndex, 0);
        EXPECT_LE(g.purchaseIndex, 2);
        break;
      default: break;
    }
  });
}

TEST_F(Catalogue, RewardsArePositiveInAllThreeCurrenciesAndNeverFall) {
  std::map<std::int32_t, std::int32_t> lastByCurrency;
  for (const LevelGoal& l : cat.levels) {
    EXPECT_GE(l.rewardType, 0);
    EXPECT_LE(l.rewardType, 2);
    EXPECT_GT(l.rewardCoins, 0) << "level " << l.lvl;
    // The first reward in a currency is only stored. Rewards of 100 and 150 in one currency with 5
    // of another between them pass, since each currency has its own last value.
    auto [it, fresh] = lastByCurrency.try_emplace(l.rewardType, l.rewardCoins);
    if (!fresh) {
      EXPECT_GE(l.rewardCoins, it->second) << "level " << l.lvl;
      it->second = l.rewardCoins;
    }
  }
  // With reward types held to 0 to 2 above, three keys mean that each currency is paid at least
  // once.
  EXPECT_EQ(lastByCurrency.size(), 3u);
}

TEST_F(Catalogue, TimeFramesFitWhatTheGoalCounts) {
  eachGoal([](const LevelGoal& l, const Goal& g) {
    SCOPED_TRACE("level " + std::to_string(l.lvl) + ": " + g.title);
    // A game played or a balloon flown sets the run's progress to 1: more than one needs banking.
    if ((g.type == Type::PlayXGame || g.type == Type::PurchaseBalloon) && g.targetValue > 1) {
      EXPECT_EQ(g.timeFrame, TF::AllTime);
    }
    // Kept from run to run, a no-coin distance would outlive the coin that should stop it.
    if (g.type == Type::CoverXDistanceWithoutCoin) {
      EXPECT_EQ(g.timeFrame, TF::Run);
    }
    // The title must say whether a run's value is what counts or the sum over runs.
    if (setsRunValue(g.type) && g.type != Type::CoverXDistanceWithoutCoin) {
      // A goal with any other time frame passes with no demand on its title.
      if (g.timeFrame == TF::Run) {
        EXPECT_TRUE(contains(g.title, "in one run"));
      }
      if (g.timeFrame == TF::AllTime) {
        EXPECT_TRUE(contains(g.title, "in total"));
      }
    }
  });
}

TEST_F(Catalogue, FirstLevelIsPlayOneGameFlyAHundredMetresCollectTenCoins) {
  const auto& goals = cat.levels.front().goals;
  // Fatal, because the lines below index three goals.
  ASSERT_EQ(goals.size(), 3u);
  EXPECT_EQ(goals[0].type, Type::PlayXGame);
  EXPECT_EQ(goals[0].targetValue, 1);
  EXPECT_EQ(goals[1].type, Type::CoverXDistance);
  EXPECT_EQ(goals[1].targetValue, 100);
  EXPECT_EQ(goals[2].type, Type::CollectXCoins);
  EXPECT_EQ(goals[2].targetValue, 10);
}

TEST_F(Catalogue, PowerUpGoalsWaitUntilPowerUpsCanBeBought) {
  // A power-up is never placed before its first upgrade, which costs coins the first levels pay.
  for (std::size_t i = 0; i < 3; ++i)
    for (const Goal& g : cat.levels[i].goals) {
      EXPECT_NE(g.type, Type::CollectXPowerUp) << g.title;
      EXPECT_NE(g.type, Type::DestroyWithShield) << g.title;
      EXPECT_NE(g.type, Type::DestroyWithBarrier) << g.title;
    }
}

TEST_F(Catalogue, TargetsOfTheSameKindNeverFallFromLevelToLevel) {
  using Kind = std::tuple<int, int, int, int, int>;
  // The selectors are part of the key, so goals for two different balloons are never compared.
  // Within one key, targets of 100, 100 and 250 pass, and a following 200 fails against 250.
  std::map<Kind, std::pair<std::int32_t, std::int32_t>> last;  // target, level
  eachGoal([&](const LevelGoal& l, const Goal& g) {
    Kind kind{n(g.type), static_cast<int>(g.timeFrame), static_cast<int>(g.powerup), static_cast<int>(g.destroyObject),
              g.purchaseIndex};
    auto [it, fresh] = last.try_emplace(kind, g.targetValue, l.lvl);
    if (fresh) return;
    EXPECT_GE(g.targetValue, it->second.first)
        << g.title << " (level " << l.lvl << ") asks less than level " << it->second.second;
    // Stored even after a failed check, so the next goal is measured against its nearest
    // predecessor, not the highest target so far.
    it->second = {g.targetValue, l.lvl};
  });
}
