/*
 * Keeps the shown coin balances and pays from them: onEnable fills them from the store, and both
 * public spend methods go through one private method that checks, deducts, stores, redraws and
 * plays the sound. The two currencies share the frame guard, so a coin purchase also blocks an
 * AI-coin purchase in the same frame.
 */
#include "game/powerups/cs_purchase_manager.h"

#include <string>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/run/stored_keys.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

namespace {

void show(const engine::Ref<engine::Label>& label, std::int32_t value) {
  if (engine::Label* l = label.get()) l->text = std::to_string(value);
}

}  // namespace

void csPurchaseManager::onEnable() {
  const engine::PrefStore* store = world().services().prefs;
  if (!store) return;
  totCoins = keys::read(*store, keys::TotalCoin);
  show(txtTotalCoins, totCoins);
  if (aiTotalCoins.get()) {
    aiCoins = keys::read(*store, keys::TotalAICoin);
    show(aiTotalCoins, aiCoins);
  }
}

bool csPurchaseManager::SpendCoins(std::int32_t amount) { return spend(totCoins, amount, false); }

bool csPurchaseManager::SpendAICoins(std::int32_t amount) {
  if (!aiTotalCoins.get()) return false;  // this screen never read the AI-coin balance
  return spend(aiCoins, amount, true);
}

bool csPurchaseManager::spend(std::int32_t& balance, std::int32_t amount, bool aiCoin) {
  // A negative amount would be a gift; more than the balance, a debt.
  if (amount < 0 || amount > balance) return false;
  // The guard comes after the amount check, so an attempt refused as too dear does not use up the
  // frame's one purchase.
  const long frame = time().frameCount;
  if (frame == lastSpendFrame_) return false;
  lastSpendFrame_ = frame;
  // `balance` refers to totCoins or aiCoins itself, so the getters see the new value at once: 500
  // less 200 leaves 300 held and shown.
  balance -= amount;
  if (engine::PrefStore* store = world().services().prefs)
    store->setInt(aiCoin ? keys::TotalAICoin.name : keys::TotalCoin.name, balance);
  show(aiCoin ? aiTotalCoins : txtTotalCoins, balance);
  if (csAudioManager* audio = csAudioManager::Instance.get()) audio->PlaySound("powerup");
  return true;
}

}  // namespace game
