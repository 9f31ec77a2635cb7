#pragma once
// Gives a blur material a live picture of the scene: on first activation a dedicated camera
// starts rendering into a screen-sized target that the material shows as "_RenTex".
#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/render_components.h"

namespace game {

class BlurRenderer : public engine::Component {
 public:
  engine::Ref<engine::Camera> blurCamera;
  std::shared_ptr<engine::Material> blurMaterial;

  /// The target keeps the screen size of this moment; later resizes are not followed.
  void start() override;
};

}  // namespace game
