/*
 * Checks the cost and effect tables behind the upgrades, and how their levels are read from and
 * written to the preference store. The expected values sit in one list, and each test builds a
 * stats component in a runtime of its own, so no stored level leaks from one check to the next. A
 * level must be in the store before the component is made, because it is read on creation.
 */
#include <gtest/gtest.h>

#include "game/powerups/upgrade_stats.h"
#include "platform/runtime/runtime.h"

using game::UpgradeStats;

namespace {

struct Kind {
  const char* key;
  std::function<UpgradeStats&(engine::GameObject&)> add;
  std::int32_t firstCost;
  std::int32_t maxLevel;
  std::int32_t topEffect;
};

// The order matters: the tests below take entry 0 as the magnet and entry 4 as the barrier, and
// cast to those types.
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> k = {
      {"CoinMagnetLvl", [](engine::GameObject& o) -> UpgradeStats& { return o.addComponent<game::csCoinMagnetStats>(); }, 200, 7, 19},
      {"PlayerShieldLvl", [](engine::GameObject& o) -> UpgradeStats& { return o.addComponent<game::csPlayerShieldStats>(); }, 200, 7, 19},
      {"SlowDownLvl", [](engine::GameObject& o) -> UpgradeStats& { return o.addComponent<game::csSlowDownSpeedStats>(); }, 200, 7, 7},
      {"CoinDoubleLvl", [](engine::GameObject& o) -> UpgradeStats& { return o.addComponent<game::csCoinDoublerStats>(); }, 1200, 7, 19},
      {"PlayerBarrierLvl", [](engine::GameObject& o) -> UpgradeStats& { return o.addComponent<game::csPlayerBarrierStats>(); }, 10000, 1, 1},
  };
  return k;
}

// The component belongs to the runtime's world, so the returned reference must not outlive rt.
UpgradeStats& make(engine::Runtime& rt, const Kind& kind) {
  return rt.world().build([&]() -> UpgradeStats& { return kind.add(rt.world().createObject("stats")); });
}

}  // namespace

TEST(UpgradeTables, FreshInstallTopLevelAndBeyond) {
  for (const Kind& kind : kinds()) {
    engine::Runtime rt(nullptr, nullptr, 1);
    UpgradeStats& fresh = make(rt, kind);
    EXPECT_EQ(fresh.effect(0), 0) << kind.key;
    EXPECT_EQ(fresh.nextCost(0), kind.firstCost) << kind.key;
    // -1 marks that there is nothing left to buy; callers must not treat it as a price.
    EXPECT_EQ(fresh.nextCost(kind.maxLevel), -1) << kind.key << ": no upgrade past the top";
    EXPECT_EQ(fresh.effect(kind.maxLevel), kind.topEffect) << kind.key;
    EXPECT_EQ(fresh.effect(99), kind.topEffect) << kind.key << ": a level past the table reads as the top";
    EXPECT_EQ(fresh.nextCost(-3), kind.firstCost) << kind.key << ": a negative level reads as 0";
    EXPECT_EQ(fresh.effect(-3), 0) << kind.key;
  }
}

TEST(UpgradeTables, StoredLevelsAreReadOnCreationAndClamped) {
  struct Case {
    std::int32_t stored;
    // The level expected after clamping to 0..7, so 99 becomes 7 and -4 becomes 0.
    std::int32_t level;
  } cases[] = {{3, 3}, {99, 7}, {-4, 0}};
  for (const Case& c : cases) {
    engine::Runtime rt(nullptr, nullptr, 1);
    rt.prefs().setInt("CoinMagnetLvl", c.stored);
    auto& magnet = static_cast<game::csCoinMagnetStats&>(make(rt, kinds()[0]));
    EXPECT_EQ(magnet.getCoinMagnetLvl(), c.level) << c.stored;
    EXPECT_EQ(magnet.coinMagnetLvl, c.level);
  }
  engine::Runtime rt(nullptr, nullptr, 1);
  rt.prefs().setInt("CoinMagnetLvl", 3);
  auto& magnet = static_cast<game::csCoinMagnetStats&>(make(rt, kinds()[0]));
  // Level 3 lasts 11 s, and the cost is that of going from level 3 to level 4.
  EXPECT_EQ(magnet.getCoinMagnetDuration(3), 11);
  EXPECT_EQ(magnet.getNextCoinMagnetLvlCost(3), 800);
}

TEST(UpgradeTables, SetterStoresTheLevel) {
  engine::Runtime rt(nullptr, nullptr, 1);
  auto& barrier = static_cast<game::csPlayerBarrierStats&>(make(rt, kinds()[4]));
  barrier.setPlayerBarrierLvl(1);
  EXPECT_EQ(barrier.getPlayerBarrierLvl(), 1);
  // The default of 0 differs from the level set, so a value that was not stored would fail here.
  EXPECT_EQ(rt.prefs().getInt("PlayerBarrierLvl", 0), 1);
  EXPECT_EQ(barrier.getNextPlayerBarrierLvlCost(1), -1);
  EXPECT_EQ(barrier.getPlayerBarrierDuration(1), 1);
}
