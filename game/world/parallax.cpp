/*
 * Moves a layer with the view each frame and shifts its anchor by one width once the view is that
 * far past.
 */
#include "game/world/parallax.h"

#include "platform/render/render_components.h"

namespace game {

void Parallax::start() {
  startpos_ = gameObject().transform.position().x;
  if (auto* sprite = gameObject().getComponent<engine::SpriteRenderer>())
    length_ = sprite->size.x * gameObject().transform.lossyScale().x;
}

void Parallax::update() {
  engine::GameObject* view = cam.get();
  if (!view) return;
  float c = view->transform.position().x;
  engine::Vec2 p = gameObject().transform.position();
  gameObject().transform.setPosition({startpos_ + c * parallaxEffect, p.y});
  // With share 0.5, width 20 and anchor 0, a view at 42 gives 21, so the anchor hops to 20.
  float temp = c * (1.f - parallaxEffect);
  if (temp > startpos_ + length_) startpos_ += length_;
  else if (temp < startpos_ - length_) startpos_ -= length_;
}

}  // namespace game
