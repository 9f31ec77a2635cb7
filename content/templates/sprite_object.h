#pragma once
// The one way content makes a drawn object: a child (or top-level) object showing an SVG sprite.
#include <string>

#include "platform/core/world.h"
#include "platform/render/render_components.h"

namespace content {

struct SpriteLook {
  int sortingLayer = 0;
  int sortingOrder = 0;
  engine::Color color = engine::Color::white();
};

inline engine::GameObject& spriteObject(engine::World& w, engine::GameObject* parent, const std::string& name,
                                        const std::string& art, engine::Vec2 localPosition, engine::Vec2 size,
                                        SpriteLook look = {}) {
  engine::GameObject& o = w.createObject(name, parent);
  o.transform.localPosition = localPosition;
  auto& r = o.addComponent<engine::SpriteRenderer>();
  r.sprite = art;
  r.size = size;
  r.sortingLayer = look.sortingLayer;
  r.sortingOrder = look.sortingOrder;
  r.color = look.color;
  return o;
}

}  // namespace content
