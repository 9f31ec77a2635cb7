/*
 * Keeps the coin balance in the preference store and mirrors it in totCoins. Each addition starts
 * from the stored number, not the mirror, so a balance changed elsewhere in between is not
 * overwritten with an old one.
 */
#include "game/run/run_tracker.h"

#include <algorithm>
#include <climits>

#include "game/run/stored_keys.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

void RunTracker::start() { totCoins = keys::read(*world().services().prefs, keys::TotalCoin); }

void RunTracker::addCoins(std::int32_t coin) {
  engine::PrefStore& prefs = *world().services().prefs;
  // Widened so a huge balance saturates instead of wrapping into a debt.
  std::int64_t sum = static_cast<std::int64_t>(keys::read(prefs, keys::TotalCoin)) + static_cast<std::int64_t>(coin) * coinMultiplier;
  totCoins = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
  prefs.setInt(keys::TotalCoin.name, totCoins);
}

// The mirror serves only as the default passed to the store.
std::int32_t RunTracker::getCoins() const { return world().services().prefs->getInt(keys::TotalCoin.name, totCoins); }

}  // namespace game
