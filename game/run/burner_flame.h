#pragma once
// The burner's flame sprite follows the burner light: it roars while thrusting and flickers.
#include "platform/core/component.h"
#include "platform/render/render_components.h"

namespace game {

class BurnerFlame : public engine::Component {
 public:
  engine::Ref<engine::Light2D> light;
  float quietLight = 1.2f;
  float roaringLight = 1.7f;
  float quietScale = 0.65f;
  float roaringScale = 1.25f;

  void start() override;
  void lateUpdate() override;

 private:
  engine::Vec2 baseScale_{1.f, 1.f};
  engine::Vec2 basePosition_;
  float baseHeight_ = 0.f;
};

}  // namespace game
