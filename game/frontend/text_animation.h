#pragma once
// The home screen's touch prompt, its colour swinging between two colours forever.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace game {

class csTextAnimation : public engine::Component {
 public:
  static constexpr float kHalfCycle = 0.5f;

  /// Carries the label whose colour swings.
  engine::Ref<engine::GameObject> touchTxt;
  engine::Color main = engine::Color::white();
  engine::Color secondary = engine::Color::white();

  void start() override;

 private:
  void towards(bool toSecondary);
};

}  // namespace game
