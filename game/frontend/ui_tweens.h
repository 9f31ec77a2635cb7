#pragma once
// Tweens of a UI element's position, scale or text colour. Each starts from the value the
// element has when the tween begins (after its delay), so a tween started while another is
// still running carries on from where the element is. The element owns the tween: it ends
// when the element is destroyed. Chain setDelay / setEase / onComplete on the result.
#include "platform/core/math.h"
#include "platform/core/tween.h"

namespace engine {
class GameObject;
}

namespace game {

/// Moves the element's anchored position (its UIRect) to `to`.
engine::Tween& tweenAnchoredPosition(engine::GameObject& element, engine::Vec2 to, float duration);
/// Scales the element (and with it its children) to `to`.
engine::Tween& tweenScale(engine::GameObject& element, engine::Vec2 to, float duration);
/// Recolours the element's label to `to`.
engine::Tween& tweenTextColor(engine::GameObject& element, engine::Color to, float duration);

}  // namespace game
