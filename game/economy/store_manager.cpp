#include "game/economy/store_manager.h"

#include <limits>
#include <string>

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

void StoreManager::onEnable() {
  const engine::PrefStore* store = world().services().prefs;
  if (!store) return;
  totCoins = keys::read(*store, keys::TotalCoin);
  show(txtTotalCoins, totCoins);
  totShards = keys::read(*store, keys::TotalShards);
  show(txtTotalShards, totShards);
  totAICoins = keys::read(*store, keys::TotalAICoin);
  show(txtTotalAICoins, totAICoins);
  // Comes after the shard label is filled, because this call overwrites totShards using the
  // availability default.
  RefreshAITokenBtn();
}

void StoreManager::RefreshAITokenBtn() {
  const bool low = isShardAvailable(kLowThreshold);
  const bool high = isShardAvailable(kHighThreshold);
  if (engine::Button* b = lowAIToken.get()) b->interactable = low;
  if (engine::Button* b = highAIToken.get()) b->interactable = high;
}

bool StoreManager::isShardAvailable(std::int32_t shard) {
  // Deliberately not the shown balance's default: a store with no shards written yet has
  // nothing to exchange, whatever the label says.
  const engine::PrefStore* store = world().services().prefs;
  totShards = store ? store->getInt(keys::TotalShards.name, keys::TotalShardsForAvailability)
                    : keys::TotalShardsForAvailability;
  return totShards >= shard;
}

void StoreManager::handleAITokenPurchase_10(std::int32_t shardToConsume) { exchange(shardToConsume, 10); }
void StoreManager::handleAITokenPurchase_100(std::int32_t shardToConsume) { exchange(shardToConsume, 100); }

void StoreManager::exchange(std::int32_t shards, std::int32_t aiCoins) {
  if (shards < 0 || !isShardAvailable(shards)) return;
  // A balance that cannot take the AI coins keeps its shards too.
  if (totAICoins > std::numeric_limits<std::int32_t>::max() - aiCoins) return;
  engine::PrefStore* store = world().services().prefs;
  if (!store || time().frameCount == lastExchangeFrame_) return;
  lastExchangeFrame_ = time().frameCount;
  // The shards paid and the AI coins bought are one change: a kill in between keeps neither.
  engine::PrefStore::Batch exchange(store);
  totShards -= shards;
  store->setInt(keys::TotalShards.name, totShards);
  show(txtTotalShards, totShards);
  RefreshAITokenBtn();
  totAICoins += aiCoins;
  store->setInt(keys::TotalAICoin.name, totAICoins);
  show(txtTotalAICoins, totAICoins);
}

}  // namespace game
