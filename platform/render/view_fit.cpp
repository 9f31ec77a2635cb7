/*
 * Turns the display's shape into one orthographic half height and writes it to the camera on this
 * object and to the extra ones.
 */
#include "platform/render/view_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/display.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"

namespace engine {

float ViewFit::halfHeightFor(Vec2 keep, float aspect) {
  const float h = keep.y > 0.f && std::isfinite(keep.y) ? keep.y : 5.f;
  if (!(aspect > 0.f) || !std::isfinite(aspect) || !(keep.x > 0.f) || !std::isfinite(keep.x)) return h;
  // The width needs keep.x / aspect: with {8, 5}, aspect 2 needs 4, so 5 stands; aspect 1 needs 8,
  // so 8 wins.
  return std::max(h, keep.x / aspect);
}

void ViewFit::apply() {
  const Display* d = world().services().display;
  if (!d || d->width <= 0 || d->height <= 0) return;  // no screen yet: the scene's own size stands
  const float half = halfHeightFor(keepHalfSize, static_cast<float>(d->width) / static_cast<float>(d->height));
  if (auto* own = gameObject().getComponent<Camera>()) own->orthographicSize = half;
  for (auto& c : alsoFit)
    if (Camera* cam = c.get()) cam->orthographicSize = half;
}

}  // namespace engine
