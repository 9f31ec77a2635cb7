#include "game/run/burner_flame.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"

namespace game {

void BurnerFlame::start() {
  baseScale_ = gameObject().transform.localScale;
  basePosition_ = gameObject().transform.localPosition;
  if (auto* sprite = gameObject().getComponent<engine::SpriteRenderer>()) baseHeight_ = sprite->size.y;
}

void BurnerFlame::lateUpdate() {
  engine::Light2D* l = light.get();
  if (!l) return;
  float t = std::clamp((l->intensity - quietLight) / (roaringLight - quietLight), 0.f, 1.f);
  // A flicker on the clock, not on the shared random source, so seeded runs stay repeatable.
  float clock = static_cast<float>(world().clock());
  float flicker = 1.f + 0.06f * std::sin(clock * 31.f) + 0.04f * std::sin(clock * 17.f + 1.3f);
  float s = (quietScale + (roaringScale - quietScale) * t) * flicker;
  gameObject().transform.localScale = {baseScale_.x * (0.85f + 0.15f * s), baseScale_.y * s};
  // Grow upward from the burner's mouth, not about the flame's middle.
  gameObject().transform.localPosition = {basePosition_.x, basePosition_.y + baseHeight_ * baseScale_.y * (s - 1.f) * 0.5f};
  if (auto* sprite = gameObject().getComponent<engine::SpriteRenderer>()) sprite->color.a = 0.75f + 0.25f * t;
}

}  // namespace game
