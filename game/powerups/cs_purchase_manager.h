#pragma once
// Every spend of coins and AI coins outside a run: the balances read when the screen shows,
// spent from that copy and written to the store at once.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class csPurchaseManager : public engine::Component {
 public:
  engine::Ref<engine::Label> txtTotalCoins;
  std::int32_t totCoins = 0;
  /// Optional: screens that price nothing in AI coins leave it empty, and the AI-coin
  /// balance is then neither read nor spent.
  engine::Ref<engine::Label> aiTotalCoins;
  std::int32_t aiCoins = 0;

  void onEnable() override;

  /// Spends `amount` and stores the new balance. Refused (false, nothing changes) when the
  /// balance cannot pay it, when it is negative, or when something was already bought this
  /// frame: two presses landing in one frame buy once.
  bool SpendCoins(std::int32_t amount);
  bool SpendAICoins(std::int32_t amount);

  std::int32_t getCurrentCoin() const { return totCoins; }
  std::int32_t getAICurrentCoin() const { return aiCoins; }

 private:
  bool spend(std::int32_t& balance, std::int32_t amount, bool aiCoin);
  long lastSpendFrame_ = -1;
};

}  // namespace game
