/*
 * Checks the campaign simulator at three depths: what its spender buys, how results of several
 * seeds are summed up, and a whole campaign played under tiny limits. The spending tests put
 * balances into a fresh PrefStore, call spend() and read the same store back. The summary test
 * works on results built by hand, so only the last test plays any runs.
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

// The kind matters for goals that count a chosen power-up. The DestroyWithShield case leaves it at
// CoinMagnet and still expects the shield, so there the goal's type decides.
Goal waitsOn(Goal::Type type, Goal::PowerUp kind = Goal::PowerUp::CoinMagnet) {
  Goal g;
  g.type = type;
  g.powerup = kind;
  return g;
}

// Turns purchases into text with name, step and price, so one comparison checks the order of
// buying too and a failure prints readably.
std::vector<std::string> described(const std::vector<app::sim::Purchase>& bought) {
  std::vector<std::string> out;
  for (const auto& p : bought) out.push_back(p.describe());
  return out;
}

TEST(CampaignSpending, WhatAGoalWaitsOnFirstThenTheCheapestThing) {
  using T = Goal::Type;
  // An empty bought list with the coins untouched means saving: with 450 coins the 200-coin magnet
  // is within reach, yet nothing is bought because the goal names vehicle 2. The active field is
  // the vehicle flown afterwards, the last one bought, or 0 when none was. The level comes last
  // with a default, so only the locked doubler case has to give it, as 9.
  struct Case {
    const char* what;
    std::int32_t coins, aiCoins, shards;
    std::vector<Goal> goals;
    std::vector<std::string> bought;
    std::int32_t coinsLeft, aiCoinsLeft, active;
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
      {"shards go to AI coins, 80 then 10 at a time", 0, 0, 175, {}, {"vehicle 3 (60 AI coins)", "vehicle 16 (100 AI coins)"},
       0, 50, 16},
      // 60 AI coins count as 1,200 coins: the 250-coin vehicle and the three 200-coin steps go first.
      {"cheapest first, an AI coin worth 20 coins", 1000, 60, 0, {},
       {"magnet 1 (200 coins)", "shield 1 (200 coins)", "slowdown 1 (200 coins)", "vehicle 1 (250 coins)",
        "vehicle 3 (60 AI coins)"},
       150, 0, 3},
      {"a vehicle not for sale is never bought, nor saved for", 0, 100, 0, {buyVehicle(28)}, {"vehicle 3 (60 AI coins)"}, 0, 40, 3},
  };
  // The store and the spender are made anew for each case, so no purchase or balance carries over
  // to the next.
  for (const Case& c : cases) {
    engine::PrefStore store;
    store.setInt(keys::TotalCoin.name, c.coins);
    store.setInt(keys::TotalAICoin.name, c.aiCoins);
    store.setInt(keys::TotalShards.name, c.shards);
    store.setInt(keys::PlayerLevel.name, c.playerLevel);
    const LevelGoal level = levelAsking(c.goals);
    app::sim::Spender spender;
    // This must come before the reads below, since spend() changes the balances and the active
    // vehicle in the store.
    EXPECT_EQ(described(spender.spend(store, &level, 1)), c.bought) << c.what;
    EXPECT_EQ(store.getInt(keys::TotalCoin.name), c.coinsLeft) << c.what;
    EXPECT_EQ(store.getInt(keys::TotalAICoin.name), c.aiCoinsLeft) << c.what;
    EXPECT_EQ(store.getInt(keys::ActiveVehicle.name), c.active) << c.what;
  }
}

TEST(CampaignSpending, UpgradesStopAtTheirTopLevelTheDoublerWaitsForItsLevelAndTheLastVehicleStaysFlown) {
  engine::PrefStore store;
  // Enough coins that only top levels and locks stop the buying. With no AI coins, the vehicles
  // bought are those sold for coins.
  store.setInt(keys::TotalCoin.name, 1'000'000);
  store.setInt(keys::TotalAICoin.name, 0);
  app::sim::Spender spender;
  spender.spend(store, nullptr, 1);
  EXPECT_EQ(store.getInt(keys::CoinMagnetLvl.name), 7);
  EXPECT_EQ(store.getInt(keys::PlayerBarrierLvl.name), 1);
  EXPECT_EQ(store.getInt(keys::CoinDoubleLvl.name), 0) << "its panel is locked on level 1";
  // The same store and spender go on from the first round, so the doubler's rise from 0 to 7 comes
  // from the player level alone.
  store.setInt(keys::PlayerLevel.name, 10);
  spender.spend(store, nullptr, 1);
  EXPECT_EQ(store.getInt(keys::CoinDoubleLvl.name), 7);
  // Read from the store instead of written as a number, so the check does not depend on which coin
  // vehicle comes last.
  const std::int32_t flown = store.getInt(keys::ActiveVehicle.name);
  EXPECT_NE(flown, 0) << "every coin vehicle was bought; the last one is flown";
  spender.spend(store, nullptr, 2);
  EXPECT_EQ(store.getInt(keys::ActiveVehicle.name), flown) << "nothing new: the same one again";
}

// Three seeds of a two-part campaign (level 1 early, level 13 late), made by hand: medians
// take the middle seed (or the mean of the two middle ones), the worst is per level, runs per
// purchase are split at the early game's end, and the cheapest thing left for sale is read on
// the seed that kept least.
TEST(CampaignSpread, MediansWorstRunsPerPurchaseAndWhatIsLeft) {
  using app::sim::CampaignResult;
  using app::sim::Purchase;
  // Levels 2 to 12 stay at zero runs. Level 1 has two purchases and 60 seconds a run, and its runs
  // alternate between 400 and 600, so an even number of them puts exactly half past 500.
  auto campaign = [](int earlyRuns, int lateRuns, int lateBought, std::int32_t coinsLeft, Purchase left) {
    CampaignResult c;
    c.booted = true;
    c.levels.resize(13);
    for (int i = 0; i < 13; ++i) c.levels[static_cast<std::size_t>(i)].level = i + 1;
    c.levels[0].runs = earlyRuns;
    c.levels[0].seconds = 3600.0 * earlyRuns / 60;
    c.levels[0].bought.resize(2);
    c.levels[12].runs = lateRuns;
    c.levels[12].bought.resize(static_cast<std::size_t>(lateBought));
    for (int r = 0; r < earlyRuns; ++r) c.runs.push_back({1, 0, r % 2 ? 600 : 400, 60.0});
    for (int r = 0; r < lateRuns; ++r) c.runs.push_back({13, 0, 900, 0.0});
    c.coinsLeft = coinsLeft;
    c.leftForSale = {Purchase{0, true, 31, 0, 20000, false}, left};
    return c;
  };
  app::sim::Config config;
  config.seed = 7;
  const app::sim::CampaignSpread s = app::sim::spreadOf(
      config, {campaign(4, 30, 3, 900, Purchase{0, true, 5, 0, 1000, false}),
               campaign(8, 10, 2, 100, Purchase{0, false, 1, 4, 800, false}),
               campaign(6, 50, 0, 5000, Purchase{0, true, 13, 0, 10, true})});
  EXPECT_EQ(s.pilot, "careful");
  EXPECT_EQ(s.seeds, 3);
  ASSERT_EQ(s.medianRuns.size(), 13u);
  EXPECT_EQ(s.medianRuns[0], 6);
  EXPECT_EQ(s.worstRuns[0], 8);
  EXPECT_EQ(s.medianRuns[12], 30);
  EXPECT_EQ(s.worstRuns[12], 50);
  EXPECT_EQ(s.medianRuns[5], 0);
  // Totals are taken per seed first: 34, 18 and 56. Adding up the per-level figures would give
  // other numbers, 6 + 30 = 36 for the median and 8 + 50 = 58 for the worst.
  EXPECT_EQ(s.totalMedian, 34);
  EXPECT_EQ(s.totalMin, 18);
  EXPECT_EQ(s.totalMax, 56);
  EXPECT_DOUBLE_EQ(s.runsPerPurchaseEarly, 3.0);  // 2, 4 and 3 runs per purchase
  EXPECT_DOUBLE_EQ(s.runsPerPurchaseLate, 10.0);  // 10, 5, and 50 with nothing bought
  EXPECT_DOUBLE_EQ(s.runsPerPurchaseLateWorst, 50.0);
  EXPECT_DOUBLE_EQ(s.earlyPast500, 0.5);
  // Level 1 took 240, 480 and 360 seconds; the middle one is a tenth of an hour.
  EXPECT_DOUBLE_EQ(s.hoursMedian, 0.1);
  EXPECT_DOUBLE_EQ(s.forSaleMedian, 2.0);
  // The second seed kept least, 100 coins against 900 and 5000, so its own list is read: 800 beats
  // 20000. The third seed's item priced 10 does not count.
  EXPECT_EQ(s.cheapestLeft, "shield 4 (800 coins)");

  // With two seeds there is no middle one: 4 and 8 runs average to 6, and the totals 34 and 18 to
  // 26.
  const app::sim::CampaignSpread even = app::sim::spreadOf(
      config, {campaign(4, 30, 3, 0, {}), campaign(8, 10, 2, 0, {})});
  EXPECT_EQ(even.medianRuns[0], 6);
  EXPECT_EQ(even.totalMedian, 26);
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
    // A level whose goals are met within its single run is no stall and has no goal left to name.
    if (!l.stalled) continue;
    ++stalls;
    EXPECT_FALSE(l.lastGoal.empty()) << "level " << l.level << " names what was left";
  }
  // Without this the test could pass with no stall at all, and the check on lastGoal would never
  // have run.
  EXPECT_GT(stalls, static_cast<int>(r.levels.size()) / 2);
  // One run per level makes the per-run list as long as the level list. Sorted allows repeats but
  // no step back to an earlier level.
  ASSERT_EQ(r.levelAfterRun.size(), r.levels.size());
  EXPECT_TRUE(std::is_sorted(r.levelAfterRun.begin(), r.levelAfterRun.end()));
}

}  // namespace
