#pragma once
// A background layer that follows a share of the view's motion and hops forward by its own
// width once the view has passed it, so a few tiles make an endless strip.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace game {

class Parallax : public engine::Component {
 public:
  engine::Ref<engine::GameObject> cam;
  /// Share of the view's motion the layer follows: 0 stands still, 1 moves with the view.
  float parallaxEffect = 0.f;

  void start() override;
  void update() override;

  float length() const { return length_; }
  float startpos() const { return startpos_; }

 private:
  float length_ = 0.f;
  float startpos_ = 0.f;
};

}  // namespace game
