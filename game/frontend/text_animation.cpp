#include "game/frontend/text_animation.h"

#include "game/frontend/ui_tweens.h"

namespace game {

void csTextAnimation::start() { towards(true); }

void csTextAnimation::towards(bool toSecondary) {
  engine::GameObject* text = touchTxt.get();
  if (!text) return;
  engine::Ref<csTextAnimation> self(this);
  // Owned by the text, so the cycle ends with it; each leg starts the next.
  tweenTextColor(*text, toSecondary ? secondary : main, kHalfCycle).onComplete([self, toSecondary] {
    if (auto* s = self.get()) s->towards(!toSecondary);
  });
}

}  // namespace game
