#include "game/frontend/ui_tweens.h"

#include <memory>
#include <optional>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

/// A 0..1 tween that lerps whatever `access` points at from its value at the first update.
template <class Value, class Access>
engine::Tween& tweenFromCurrent(engine::GameObject& element, Value to, float duration, Access access) {
  engine::Ref<engine::GameObject> target(&element);
  auto from = std::make_shared<std::optional<Value>>();
  return element.world().tweens().value(&element, 0.f, 1.f, duration).onUpdate([target, from, to, access](float t) {
    engine::GameObject* o = target.get();
    if (!o) return;
    Value* v = access(*o);
    if (!v) return;
    if (!*from) *from = *v;
    // a + (b - a) * 1 can miss b by a rounding step; the end lands on the target.
    *v = t == 1.f ? to : engine::lerp(**from, to, t);
  });
}

}  // namespace

engine::Tween& tweenAnchoredPosition(engine::GameObject& element, engine::Vec2 to, float duration) {
  return tweenFromCurrent(element, to, duration, [](engine::GameObject& o) -> engine::Vec2* {
    auto* r = o.getComponent<engine::UIRect>();
    return r ? &r->anchoredPosition : nullptr;
  });
}

engine::Tween& tweenScale(engine::GameObject& element, engine::Vec2 to, float duration) {
  return tweenFromCurrent(element, to, duration,
                          [](engine::GameObject& o) -> engine::Vec2* { return &o.transform.localScale; });
}

engine::Tween& tweenTextColor(engine::GameObject& element, engine::Color to, float duration) {
  return tweenFromCurrent(element, to, duration, [](engine::GameObject& o) -> engine::Color* {
    auto* l = o.getComponent<engine::Label>();
    return l ? &l->color : nullptr;
  });
}

}  // namespace game
