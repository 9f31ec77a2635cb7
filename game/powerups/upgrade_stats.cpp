/*
 * Supplies costs, effects and the stored level for each upgradable power-up. The level lives in a
 * field of the subclass and the base works on it through a reference, so awake and storeLevel
 * change the very value the subclass getters return. The length of the cost list sets the top
 * level.
 */
#include "game/powerups/upgrade_stats.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

// Only binds the reference: the subclass field is initialised after this constructor, so a level
// written here would be overwritten by its 0.
UpgradeStats::UpgradeStats(const keys::IntKey& key, std::vector<std::int32_t> costs, std::vector<std::int32_t> effects,
                           std::int32_t& levelField)
    : costList(std::move(costs)), effectList(std::move(effects)), key_(key), level_(levelField) {}

void UpgradeStats::awake() {
  // A stored level outside the table (an edited store) reads as the nearest level it has.
  level_ = std::clamp(world().services().prefs->getInt(key_.name, key_.fallback), 0, maxLevel());
}

std::int32_t UpgradeStats::nextCost(std::int32_t lvl) const {
  if (lvl >= maxLevel()) return -1;
  // A negative level is priced as level 0. With the seven-level costs, level 0 gives 200, level 6
  // gives 1400 and level 7 has already returned -1.
  return costList[static_cast<std::size_t>(std::max(lvl, 0))];
}

std::int32_t UpgradeStats::effect(std::int32_t lvl) const {
  if (lvl <= 0 || effectList.empty()) return 0;
  // Level L sits at index L - 1, capped at the last entry: in kDurations level 3 gives 11 and
  // level 9 gives 19.
  return effectList[static_cast<std::size_t>(std::min<std::int32_t>(lvl, static_cast<std::int32_t>(effectList.size())) - 1)];
}

void UpgradeStats::storeLevel(std::int32_t val) {
  level_ = val;
  world().services().prefs->setInt(key_.name, val);
}

namespace {
const std::vector<std::int32_t> kSevenLevelCosts{200, 400, 600, 800, 1000, 1200, 1400};
const std::vector<std::int32_t> kDurations{7, 9, 11, 13, 15, 17, 19};
}  // namespace

csCoinMagnetStats::csCoinMagnetStats() : UpgradeStats(keys::CoinMagnetLvl, kSevenLevelCosts, kDurations, coinMagnetLvl) {}
csPlayerShieldStats::csPlayerShieldStats()
    : UpgradeStats(keys::PlayerShieldLvl, kSevenLevelCosts, kDurations, playerShieldLvl) {}
csSlowDownSpeedStats::csSlowDownSpeedStats()
    : UpgradeStats(keys::SlowDownLvl, kSevenLevelCosts, {1, 2, 3, 4, 5, 6, 7}, slowDownLvl) {}
csCoinDoublerStats::csCoinDoublerStats()
    : UpgradeStats(keys::CoinDoubleLvl, {1200, 1600, 2000, 2400, 2800, 3200, 3600}, kDurations, coinDoubleLvl) {}
// A single cost makes this a one-time purchase: after level 1 the next cost is -1.
csPlayerBarrierStats::csPlayerBarrierStats() : UpgradeStats(keys::PlayerBarrierLvl, {10000}, {1}, playerBarrierLvl) {}

}  // namespace game
