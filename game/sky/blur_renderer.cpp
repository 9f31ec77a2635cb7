#include "game/sky/blur_renderer.h"

#include "platform/core/display.h"
#include "platform/core/world.h"

namespace game {

void BlurRenderer::start() {
  engine::Camera* camera = blurCamera.get();
  if (!camera) return;
  if (camera->targetTexture) camera->targetTexture->release();
  // Headless runs without a display still get a target, of the default window size.
  engine::Display fallback;
  const engine::Display* display = world().services().display ? world().services().display : &fallback;
  auto target = std::make_shared<engine::RenderTexture>(display->width, display->height, 24);
  camera->targetTexture = target;
  if (blurMaterial) blurMaterial->setTexture("_RenTex", target);
}

}  // namespace game
