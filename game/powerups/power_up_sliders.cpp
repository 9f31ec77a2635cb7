#include "game/powerups/power_up_sliders.h"

namespace game {

void csPowerUpSliderHandler::SetMaxTime(int time) {
  engine::Slider* s = slider.get();
  if (!s) return;
  // The maximum first: the value is clamped to the range.
  s->maxValue = static_cast<float>(time);
  s->setValue(static_cast<float>(time));
}

void csPowerUpSliderHandler::SetTime(float time) {
  if (engine::Slider* s = slider.get()) s->setValue(time);
}

}  // namespace game
