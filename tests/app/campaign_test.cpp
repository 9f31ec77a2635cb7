#include "app/campaign.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "content/missions/catalogue.h"
#include "game/missions/goal.h"
#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace {

namespace keys = game::keys;

LevelGoal levelAsking(std::vector<Goal> goals) {
  LevelGoal l;
  l.goals = std::move(goals);
  return l;
}

Goal buyVehicle(int k, bool achieved = false) {
  Goal g;
  g.type = Goal::Type::PurchaseBalloon;
  g.purchaseIndex = k;
  g.isAchieved = achieved;
  return g;
}

TEST(CampaignSpending, VehiclesAGoalAsksForFirstThenTheCheapestUpgrades) {
  struct Case {
    const char* what;
    std::int32_t coins, aiCoins;
    std::vector<Goal> goals;
    std::vector<std::string> bought;
    std::int32_t coinsLeft, aiCoinsLeft, active;
  } cases[] = {
      {"the vehicle a goal names, equipped", 250, 50, {buyVehicle(1)}, {"vehicle 1"}, 0, 50, 1},
      {"coins saved for a dear vehicle", 450, 50, {buyVehicle(2)}, {}, 450, 50, 0},
      {"an achieved goal buys nothing", 250, 50, {buyVehicle(1, true)}, {"magnet 1"}, 50, 50, 0},
      {"an AI-coin vehicle out of reach leaves the coins to upgrades", 200, 50, {buyVehicle(3)}, {"magnet 1"}, 0, 50, 0},
      {"an AI-coin vehicle paid in AI coins", 0, 60, {buyVehicle(3)}, {"vehicle 3"}, 0, 0, 3},
      {"cheapest step first, kind order among equals", 1000, 50, {},
       {"magnet 1", "shield 1", "slowdown 1", "magnet 2"}, 0, 50, 0},
      {"a vehicle not sold is never bought", 1000, 5000, {buyVehicle(28)}, {"magnet 1", "shield 1", "slowdown 1", "magnet 2"}, 0, 5000, 0},
  };
  for (const Case& c : cases) {
    engine::PrefStore store;
    store.setInt(keys::TotalCoin.name, c.coins);
    store.setInt(keys::TotalAICoin.name, c.aiCoins);
    EXPECT_EQ(app::sim::spendBetweenRuns(store, levelAsking(c.goals)), c.bought) << c.what;
    EXPECT_EQ(store.getInt(keys::TotalCoin.name), c.coinsLeft) << c.what;
    EXPECT_EQ(store.getInt(keys::TotalAICoin.name), c.aiCoinsLeft) << c.what;
    EXPECT_EQ(store.getInt(keys::ActiveVehicle.name), c.active) << c.what;
  }
}

TEST(CampaignSpending, UpgradesStopAtTheirTopLevel) {
  engine::PrefStore store;
  store.setInt(keys::TotalCoin.name, 1'000'000);
  app::sim::spendBetweenRuns(store, {});
  EXPECT_EQ(store.getInt(keys::CoinMagnetLvl.name), 7);
  EXPECT_EQ(store.getInt(keys::CoinDoubleLvl.name), 7);
  EXPECT_EQ(store.getInt(keys::PlayerBarrierLvl.name), 1);
  EXPECT_EQ(store.getInt(keys::TotalCoin.name), 1'000'000 - 3 * 5600 - 16800 - 10000);
}

// With one short run allowed per level, every level stalls: each is reported with the goals
// left, and the campaign still walks the whole catalogue.
TEST(Campaign, AStalledLevelIsReportedAndTheCampaignGoesOn) {
  engine::log::setQuiet(true);
  app::sim::Config config;
  config.maxRunsPerLevel = 1;
  config.maxSeconds = 4;
  const app::sim::CampaignResult r = app::sim::playCampaign(config);
  ASSERT_TRUE(r.booted);
  ASSERT_EQ(r.levels.size(), content::missionCatalogue().levels.size());
  int stalls = 0;
  for (const app::sim::LevelResult& l : r.levels) {
    EXPECT_EQ(l.runs, 1) << "level " << l.level;
    if (!l.stalled) continue;
    ++stalls;
    EXPECT_FALSE(l.lastGoal.empty()) << "level " << l.level << " names what was left";
  }
  EXPECT_GT(stalls, static_cast<int>(r.levels.size()) / 2);
  ASSERT_EQ(r.levelAfterRun.size(), r.levels.size());
  EXPECT_TRUE(std::is_sorted(r.levelAfterRun.begin(), r.levelAfterRun.end()));
}

}  // namespace
