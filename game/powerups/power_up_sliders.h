#pragma once
// The countdown bars of the timed power-ups: full at the start, drained by the balloon.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class csPowerUpSliderHandler : public engine::Component {
 public:
  engine::Ref<engine::Slider> slider;

  /// A full bar of `time` seconds.
  void SetMaxTime(int time);
  void SetTime(float time);
};

class csMagnetSliderHandler : public csPowerUpSliderHandler {};
class csShieldSliderHandler : public csPowerUpSliderHandler {};
class csCoinDoubleSliderHandler : public csPowerUpSliderHandler {};

}  // namespace game
