/*
 * Keeps each object's place in the parent tree and passes changes that affect the world's
 * bookkeeping on to the World. A transform stores only local values; world position, rotation and
 * scale are worked out on each call by walking the parents, so no cached value can go stale. Name,
 * tag, active and enabled changes are stored first and reported afterwards, so the World sees the
 * new state.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

// --- Transform

Vec2 Transform::transformPoint(Vec2 local) const {
  Vec2 p = local;
  // Goes from this object up to the root, at each level scaling, then rotating, then moving. With
  // scale 2, rotation 90 and position (5, 0), the local point (1, 0) becomes (2, 0), then (0, 2),
  // then (5, 2).
  for (const GameObject* o = &owner_; o; o = o->transform.parent_) {
    const Transform& t = o->transform;
    p = rotateDegrees({p.x * t.localScale.x, p.y * t.localScale.y}, t.localRotation) + t.localPosition;
  }
  return p;
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
  // The recursion undoes the root first and this object last, the reverse of transformPoint.
  Vec2 p = parent_ ? parent_->transform.inverseTransformPoint(world) : world;
  p = rotateDegrees(p - localPosition, -localRotation);
  // An axis scaled to zero has no inverse, so it gives 0 instead of dividing by zero.
  return {localScale.x != 0.f ? p.x / localScale.x : 0.f, localScale.y != 0.f ? p.y / localScale.y : 0.f};
}

// localPosition is in the parent's space, so the object's own scale and rotation play no part.
Vec2 Transform::position() const { return parent_ ? parent_->transform.transformPoint(localPosition) : localPosition; }

void Transform::setPosition(Vec2 world) {
  localPosition = parent_ ? parent_->transform.inverseTransformPoint(world) : world;
}

float Transform::rotation() const {
  float r = localRotation;
  for (const GameObject* o = parent_; o; o = o->transform.parent_) r += o->transform.localRotation;
  return r;
}

void Transform::setRotation(float worldDegrees) {
  localRotation = worldDegrees - (parent_ ? parent_->transform.rotation() : 0.f);
}

// Multiplies the scales axis by axis and ignores rotation, so it is inexact under a rotated parent
// with uneven scale.
Vec2 Transform::lossyScale() const {
  Vec2 s = localScale;
  for (const GameObject* o = parent_; o; o = o->transform.parent_) {
    s.x *= o->transform.localScale.x;
    s.y *= o->transform.localScale.y;
  }
  return s;
}

void Transform::setParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // The walk starts at the new parent itself, so making an object its own child is refused too. A
  // cycle would make every walk up the parents endless. A null parent skips the loop and makes the
  // object a root.
  for (const GameObject* p = parent; p; p = p->transform.parent_)
    if (p == &owner_) {
      log::warning("cannot make " + owner_.name() + " a child of its own descendant");
      return;
    }
  // Read while the old parent is still linked; after the switch these would give values under the
  // new one.
  Vec2 worldPos = position();
  float worldRot = rotation();
  Vec2 worldScale = lossyScale();
  if (parent_) std::erase(parent_->transform.children_, &owner_);
  parent_ = parent;
  if (parent_) parent_->transform.children_.push_back(&owner_);
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vec2 ps = parent_ ? parent_->transform.lossyScale() : Vec2{1.f, 1.f};
    // World scale 3 under a parent of scale 2 becomes local 1.5. A zero parent scale can't be
    // divided out, so the world scale is kept as the local one.
    localScale = {ps.x != 0.f ? worldScale.x / ps.x : worldScale.x, ps.y != 0.f ? worldScale.y / ps.y : worldScale.y};
  }
  if (owner_.worldIndex_ >= 0) owner_.world_.refreshHierarchy(owner_);
}

// --- GameObject

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
  // The old name is saved because renameIndexed needs it along with the tag; setTag does the same
  // with the roles swapped.
  std::string old = std::move(name_);
  name_ = std::move(name);
  world_.renameIndexed(*this, old, tag_);
}

void GameObject::setTag(std::string tag) {
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  world_.renameIndexed(*this, name_, old);
}

void GameObject::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (worldIndex_ >= 0) world_.refreshHierarchy(*this);
}

void GameObject::attach(std::unique_ptr<Component> component, std::type_index type) {
  // Taken before the move empties `component`. The owner and slot are set before the World is
  // told, so hooks it runs can already reach the object and find the component.
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(Slot{std::move(component), type});
  world_.attachComponent(*this, c);
}

// --- Component

World& Component::world() const { return owner_->world(); }
const Time& Component::time() const { return owner_->world().time(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // There is no owner until attach, so a call from a component's constructor only stores the flag.
  if (owner_) owner_->world().refreshComponent(*this);
}

RoutineHandle Component::startRoutine(Routine routine) { return world().startRoutine(*this, std::move(routine)); }
void Component::stopRoutine(RoutineHandle& handle) { world().stopRoutine(handle); }
void Component::stopAllRoutines() { world().stopRoutinesOf(*this); }

}  // namespace engine
