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

  void update() override;

 private:
  // Stepped here rather than by a tween a leg: the swing goes on through every run, and a
  // new tween each leg would allocate in frames that otherwise make nothing.
  float elapsed_ = 0.f;
  bool toSecondary_ = true;
  bool started_ = false;
  engine::Color from_;
};

}  // namespace game
