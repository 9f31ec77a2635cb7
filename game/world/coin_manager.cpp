/*
 * Turns collected coins and diamonds into run counters, label text, mission progress and a sound,
 * while AI coins and rewards bypass those counters and go into the stored preferences. For coins
 * and diamonds the counter changes first, so the label and the mission tracker both get the new
 * total. The tracker and the audio manager are searched for again whenever their reference is
 * empty, so a pickup reported before start() can still reach them.
 */
#include "game/world/coin_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/missions/current_goal_handler.h"
#include "game/run/stored_keys.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

namespace {

// Counters and balances stop at the int32 limits rather than wrap.
std::int32_t plus(std::int32_t a, std::int64_t b) {
  // The sum is taken in 64 bits and narrowed only after clamping: 2147483647 plus 5 stays
  // 2147483647 instead of turning negative.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void CoinManager::start() {
  objAudioManager = world().findObjectOfType<csAudioManager>();
  objCurrentGoalHandler = world().findObjectOfType<CurrentGoalHandler>();
}

CurrentGoalHandler* CoinManager::tracker() {
  if (!objCurrentGoalHandler) objCurrentGoalHandler = world().findObjectOfType<CurrentGoalHandler>();
  return objCurrentGoalHandler.get();
}

void CoinManager::playPickupSound() {
  if (!objAudioManager) objAudioManager = world().findObjectOfType<csAudioManager>();
  if (auto* audio = objAudioManager.get()) audio->PlaySound("coin_pick_1");
}

void CoinManager::showCoins() {
  if (auto* label = coinText.get()) label->text = std::to_string(coinCollectedInRun);
}

void CoinManager::AddCoin(std::int32_t coinToAdd, std::int32_t attachedToSomething) {
  // Widened before multiplying, so the product cannot overflow; a coin worth 3 at multiplier 2
  // adds 6.
  const std::int64_t v = static_cast<std::int64_t>(coinToAdd) * PowerUpMultiplier;
  coinCollectedInRun = plus(coinCollectedInRun, v);
  showCoins();
  if (auto* t = tracker()) t->increaseCollectedCoins(coinCollectedInRun);
  if (attachedToSomething != 0) {
    // An attached coin counts in both totals, and the tracker is given running totals, not the
    // amount just added.
    attachedCoinCollectedInRun = plus(attachedCoinCollectedInRun, v);
    if (auto* t = tracker()) t->increaseAttachedCoinsCollected(attachedCoinCollectedInRun, attachedToSomething);
  }
  playPickupSound();
}

void CoinManager::AddDiamond(std::int32_t coinToAdd, std::int32_t attachedToSomething) {
  coinCollectedInRun = plus(coinCollectedInRun, static_cast<std::int64_t>(coinToAdd) * PowerUpMultiplier);
  // The multiplier touches only the coin value: a diamond worth 5 at multiplier 2 adds 10 coins
  // but one diamond.
  diamondCollectedInRun = plus(diamondCollectedInRun, 1);
  showCoins();
  if (auto* t = tracker()) {
    t->increaseCollectedCoins(coinCollectedInRun);
    t->increaseCollectedDiamond(diamondCollectedInRun);
  }
  if (attachedToSomething != 0) {
    attachedDiamondCollectedInRun = plus(attachedDiamondCollectedInRun, 1);
    if (auto* t = tracker()) t->increaseAttachedDiamondColledted(attachedDiamondCollectedInRun, attachedToSomething);
  }
  playPickupSound();
}

void CoinManager::AddAICoin(std::int32_t coinToAdd, std::int32_t attachedToSomething) {
  (void)attachedToSomething;
  if (auto* panel = AICoinObj.get()) panel->setActive(true);
  engine::PrefStore* prefs = world().services().prefs;
  // Without a store the sum starts from the fallback and is shown on the label, but not saved.
  const std::int32_t stored = prefs ? keys::read(*prefs, keys::TotalAICoin) : keys::TotalAICoin.fallback;
  const std::int32_t total = plus(stored, coinToAdd);
  if (auto* label = aiBalloonCoinText.get()) label->text = std::to_string(total);
  startRoutine(hideAICoinPanel());
  if (prefs) prefs->setInt(keys::TotalAICoin.name, total);
  playPickupSound();
}

void CoinManager::AddRewards(std::int32_t count, std::int32_t type) {
  std::string_view key;
  std::int32_t fallback = 0;
  // Key and fallback are picked together so that one read, add and write serves both balances;
  // other types return before the store is touched.
  if (type == 1) {
    key = keys::TotalShards.name;
    fallback = keys::TotalShardsForReward;
  } else if (type == 2) {
    key = keys::TotalAICoin.name;
    fallback = keys::TotalAICoin.fallback;
  } else {
    return;
  }
  engine::PrefStore* prefs = world().services().prefs;
  const std::int32_t stored = prefs ? prefs->getInt(key, fallback) : fallback;
  startRoutine(hideAICoinPanel());
  if (prefs) prefs->setInt(key, plus(stored, count));
}

engine::Routine CoinManager::hideAICoinPanel() {
  co_await engine::seconds(kPanelSeconds);
  if (auto* panel = AICoinObj.get()) panel->setActive(false);
}

}  // namespace game
