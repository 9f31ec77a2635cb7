#pragma once
// Keeps one world rectangle in view on a screen of any shape.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class Camera;

/// Sets its camera's half height every frame (from the display's size) to the least that
/// shows the rectangle `keepHalfSize` around the camera whole: the rectangle's own half
/// height on a screen as wide as it or wider, which then shows more to each side, and more
/// on a taller one, which then shows more above and below. The same play thus fits every
/// screen; what lies beyond it is the scene's to dress.
class ViewFit : public Component {
 public:
  Vec2 keepHalfSize{8.f, 5.f};
  /// Cameras that draw the same view into a texture (a blurred backdrop) and follow the fit.
  std::vector<Ref<Camera>> alsoFit;

  /// The half height that holds `keep` on a screen of this width over height; a screen of no
  /// size, or a rectangle of none, gives the rectangle's half height.
  static float halfHeightFor(Vec2 keep, float aspect);

  void awake() override { apply(); }
  void earlyUpdate() override { apply(); }

 private:
  void apply();
};

}  // namespace engine
