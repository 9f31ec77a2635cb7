#pragma once
// One balance label for any screen: shows the stored balance each time it is enabled.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class csLoadCoins : public engine::Component {
 public:
  engine::Ref<engine::Label> txtTotalCoins;
  /// 0 coins, 1 AI coins, 2 shards; anything else leaves the label alone.
  std::int32_t coinID = 0;
  std::int32_t totCoins = 0;

  void onEnable() override;
};

}  // namespace game
