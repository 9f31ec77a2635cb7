#pragma once
// The mission panel: the current level's goals (achieved ones struck through, the others with
// their progress), the level's reward with its currency picture and the level header. It shows
// a snapshot taken each time it is enabled.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class GoalDisplay : public engine::Component {
 public:
  /// One line per goal, in goal order.
  std::vector<engine::Ref<engine::Label>> goalTexts;
  engine::Ref<engine::Label> levelTexts;
  /// Currency pictures (sprite names) for reward types 0 coins, 1 shards, 2 AI coins.
  std::string coinImg, shardImg, aiCoinImg;
  engine::Ref<engine::Image> currencyImage;
  engine::Ref<engine::Label> currencyText;

  void onEnable() override;

  /// Each UTF-16 code unit of `s` followed by U+0336, the long stroke overlay, written as
  /// UTF-8. A character outside the basic plane is two units and gets two strokes after it,
  /// so the pair is never split; a byte that is not UTF-8 reads as U+FFFD.
  static std::string StrikeThrough(std::string_view s);
  /// "✪✪✪ Level: N ✪✪✪".
  static std::string levelHeader(int level);
};

}  // namespace game
