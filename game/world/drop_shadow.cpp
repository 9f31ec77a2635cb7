#include "game/world/drop_shadow.h"

#include "platform/core/world.h"
#include "platform/render/render_components.h"

namespace game {

void DropShadow::start() {
  engine::SpriteRenderer* own = gameObject().getComponent<engine::SpriteRenderer>();
  spriteRenderer = own;
  if (!own) return;
  engine::GameObject& shadowObj = world().createObject("Shadow", &gameObject());
  auto& r = shadowObj.addComponent<engine::SpriteRenderer>();
  r.sprite = own->sprite;
  r.size = own->size;
  r.flipX = own->flipX;
  r.color = ShadowMaterial;
  r.sortingLayer = own->sortingLayer;
  r.sortingOrder = own->sortingOrder - 1;
  shadowObject = &shadowObj;
  lateUpdate();
}

void DropShadow::lateUpdate() {
  engine::GameObject* s = shadowObject.get();
  if (!s) return;
  // The shadow is a child, so it is placed in world terms: where the owner would stand,
  // shifted by the offset in the owner's parent space, turned as the owner is.
  const engine::Transform& own = gameObject().transform;
  engine::Vec2 local = own.localPosition + ShadowOffset;
  const engine::GameObject* parent = own.parent();
  s->transform.setPosition(parent ? parent->transform.transformPoint(local) : local);
  s->transform.setRotation(own.rotation());
  s->transform.z = own.z;
}

}  // namespace game
