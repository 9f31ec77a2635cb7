#include "game/frontend/text_animation.h"

#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace game {

void csTextAnimation::update() {
  engine::GameObject* text = touchTxt.get();
  engine::Label* label = text ? text->getComponent<engine::Label>() : nullptr;
  if (!label) return;
  // Each leg sets out from the colour the label has when it starts, as a tween would.
  if (!started_) {
    started_ = true;
    from_ = label->color;
  }
  elapsed_ += world().time().deltaTime;
  while (elapsed_ >= kHalfCycle) {
    elapsed_ -= kHalfCycle;
    from_ = toSecondary_ ? secondary : main;
    toSecondary_ = !toSecondary_;
    if (elapsed_ < kHalfCycle) {
      // The end of a leg lands on its colour exactly.
      label->color = from_;
      return;
    }
  }
  label->color = engine::lerp(from_, toSecondary_ ? secondary : main, elapsed_ / kHalfCycle);
}

}  // namespace game
