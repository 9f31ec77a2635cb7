/*
 * Checks how an automatic player spends its currencies between runs, and that a simulated campaign
 * gets through the whole mission catalogue. The spending tests need no game running: they write
 * balances and a player level into a preference store, let the spender work on it, then read back
 * what is left and which vehicle is active. The small builders at the top make the goals that
 * steer its choices. The last test plays real but very short runs and looks only at the collected
 * result.
 */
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

// The kind matters only for goals that count a power-up. The DestroyWithShield row leaves it at
// CoinMagnet and still expects a shield, so there the type alone must decide.
Goal waitsOn(Goal::Type type, Goal::PowerUp kind = Goal::PowerUp::CoinMagnet) {
  Goal g;
  g.type = type;
  g.powerup = kind;
  return g;
}

// Comparing the texts checks item, step, price, currency and buying order at once, and a failure
// prints them readably.
std::vector<std::string> described(const std::vector<app::sim::Purchase>& bought) {
  std::vector<std::string> out;
  for (const auto& p : bought) out.push_back(p.describe());
  return out;
}

TEST(CampaignSpending, WhatAGoalWaitsOnFirstThenTheCheapestThing) {
  using T = Goal::Type;
  struct Case {
    const char* what;
    // Starting balances; the matching "Left" fields below are what must remain, so 250 coins less
    // a 200-coin magnet leaves 50.
    std::int32_t coins, aiCoins, shards;
    std::vector<Goal> goals;
    std::vector<std::string> bought;
    std::int32_t coinsLeft, aiCoinsLeft, active;
    // Stays last so that rows can omit it; only the row testing the locked doubler sets it, to 9.
    std::int32_t playerLevel = 10;  // the doubler's panel is open
  } cases[] = {
      {"the vehicle a goal names, flown", 250, 0, 0, {buyVehicle(1)}, {"vehicle 1 (250 coins)"}, 0, 0, 1},
      {"coins saved for a dear vehicle", 450, 0, 0, {buyVehicle(2)}, {}, 450, 0, 0},
      {"an achieved goal waits on nothing", 250, 0, 0, {buyVehicle(1, true)}, {"magnet 1 (200 coins)"}, 50, 0, 0},
      {"the power-up a goal counts before a cheaper one", 600, 0, 0, {waitsOn(T::CollectXPowerUp, Goal::PowerUp::CoinDouble)},
       {}, 600, 0, 0},
      {"a power-up not on sale yet is not saved for", 600, 0, 0, {waitsOn(T::CollectXPowerUp, Goal::PowerUp::CoinDouble)},
       {"magnet 1 (200 coins)", "shield 1 (200 coins)", "slowdown 1 (200 coins)"}, 0, 0, 0, 9},
      {"the shield a goal smashes with", 250, 0, 0, {waitsOn(T::DestroyWithShield)}, {"shield 1 (200 coins)"}, 50, 0, 0},
      // 175 shards: 80, 80 and 10 of them give 210 AI coins; 5 stay.
      {"shards go to AI coins, 80 then 10 at a time", 0, 0, 175, {}, {"vehicle 3 (60 AI coins)", "vehicle 7 (120 AI coins)"},
       0, 30, 7},
      // 60 AI coins count as 1,200 coins: the 250-coin vehicle and the three 200-coin steps go first.
      {"cheapest first, an AI coin worth 20 coins", 1000, 60, 0, {},
       {"magnet 1 (200 coins)", "shield 1 (200 coins)", "slowdown 1 (200 coins)", "vehicle 1 (250 coins)",
        "vehicle 3 (60 AI coins)"},
       150, 0, 3},
      {"a vehicle not for sale is never bought, nor saved for", 0, 100, 0, {buyVehicle(28)}, {"vehicle 3 (60 AI coins)"}, 0, 40, 3},
  };
  for (const Case& c : cases) {
    // A new store and spender for each row keep balances and purchases from leaking into the next.
    engine::PrefStore store;
    store.setInt(keys::TotalCoin.name, c.coins);
    store.setInt(keys::TotalAICoin.name, c.aiCoins);
    store.setInt(keys::TotalShards.name, c.shards);
    store.setInt(keys::PlayerLevel.name, c.playerLevel);
    const LevelGoal level = levelAsking(c.goals);
    app::sim::Spender spender;
    EXPECT_EQ(described(spender.spend(store, &level, 1)), c.bought) << c.what;
    EXPECT_EQ(store.getInt(keys::TotalCoin.name), c.coinsLeft) << c.what;
    EXPECT_EQ(store.getInt(keys::TotalAICoin.name), c.aiCoinsLeft) << c.what;
    EXPECT_EQ(store.getInt(keys::ActiveVehicle.name), c.active) << c.what;
  }
}

TEST(CampaignSpending, UpgradesStopAtTheirTopLevelTheDoublerWaitsForItsLevelAndTheLastVehicleStaysFlown) {
  engine::PrefStore store;
  store.setInt(keys::TotalCoin.name, 1'000'000);
  store.setInt(keys::TotalAICoin.name, 0);
  app::sim::Spender spender;
  // Without a level there is no goal to save for, so the coins flow into whatever is on sale.
  spender.spend(store, nullptr, 1);
  EXPECT_EQ(store.getInt(keys::CoinMagnetLvl.name), 7);
  EXPECT_EQ(store.getInt(keys::PlayerBarrierLvl.name), 1);
  EXPECT_EQ(store.getInt(keys::CoinDoubleLvl.name), 0) << "its panel is locked on level 1";
  // Same store and spender: the doubler's seven steps are paid from what the first spending left
  // over.
  store.setInt(keys::PlayerLevel.name, 10);
  spender.spend(store, nullptr, 1);
  EXPECT_EQ(store.getInt(keys::CoinDoubleLvl.name), 7);
  const std::int32_t flown = store.getInt(keys::ActiveVehicle.name);
  EXPECT_NE(flown, 0) << "every coin vehicle was bought; the last one is flown";
  spender.spend(store, nullptr, 2);
  EXPECT_EQ(store.getInt(keys::ActiveVehicle.name), flown) << "nothing new: the same one again";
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
    // A level may still be finished within its single short run, so stalling is demanded of more
    // than half of them, not of each.
    if (!l.stalled) continue;
    ++stalls;
    EXPECT_FALSE(l.lastGoal.empty()) << "level " << l.level << " names what was left";
  }
  EXPECT_GT(stalls, static_cast<int>(r.levels.size()) / 2);
  // One run per level makes the per-run list as long as the level list.
  ASSERT_EQ(r.levelAfterRun.size(), r.levels.size());
  // Equal neighbours pass; only a drop from one run to the next fails.
  EXPECT_TRUE(std::is_sorted(r.levelAfterRun.begin(), r.levelAfterRun.end()));
}

}  // namespace
