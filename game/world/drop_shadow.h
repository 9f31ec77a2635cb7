#pragma once
// A flat copy of the own sprite, tinted and drawn just behind it at a fixed offset, that
// follows the owner's pose every frame.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class DropShadow : public engine::Component {
 public:
  /// Offset in the owner's parent space, so the shadow falls the same way however it turns.
  engine::Vec2 ShadowOffset{0.1f, -0.1f};
  /// The shadow's tint (the engine's sprites have no separate materials).
  engine::Color ShadowMaterial = engine::Color{0.f, 0.f, 0.f, 0.35f};

  void start() override;
  void lateUpdate() override;

  engine::GameObject* shadow() const { return shadowObject.get(); }

 private:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Ref<engine::GameObject> shadowObject;
};

}  // namespace game
