#pragma once
// The shop: the three balances and the two exchanges of shards for AI coins.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class StoreManager : public engine::Component {
 public:
  engine::Ref<engine::Label> txtTotalCoins;
  engine::Ref<engine::Label> txtTotalShards;
  engine::Ref<engine::Label> txtTotalAICoins;
  /// Enabled from 10 shards and from 80 shards.
  engine::Ref<engine::Button> lowAIToken;
  engine::Ref<engine::Button> highAIToken;
  std::int32_t totCoins = 0;
  std::int32_t totShards = 0;
  std::int32_t totAICoins = 0;

  static constexpr std::int32_t kLowThreshold = 10;
  static constexpr std::int32_t kHighThreshold = 80;

  /// Read each time the shop shows, so a shop panel opened again sees balances changed
  /// meanwhile and an exchange never writes back a stale AI-coin balance.
  void onEnable() override;

  void RefreshAITokenBtn();
  /// Re-reads the stored shards (with 0 for a store that has none yet) into `totShards`.
  bool isShardAvailable(std::int32_t shard);
  /// Pays `shardToConsume` shards for 10 AI coins, or for 100; once a frame, so two presses
  /// landing together exchange once.
  void handleAITokenPurchase_10(std::int32_t shardToConsume);
  void handleAITokenPurchase_100(std::int32_t shardToConsume);

 private:
  void exchange(std::int32_t shards, std::int32_t aiCoins);
  long lastExchangeFrame_ = -1;
};

}  // namespace game
