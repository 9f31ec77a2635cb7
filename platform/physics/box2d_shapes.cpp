// Colliders' outlines carried into their bodies' frames, and the shapes Box2D refuses.
#include "platform/physics/box2d_shapes.h"

#include <algorithm>

namespace engine::box2d_shapes {

namespace {

// A shape built through a rotation and its undoing.
bool sameShape(float a, float b) { return near(a, b, 1e-5f); }
bool sameShape(Vec2 a, Vec2 b) { return near(a, b, 1e-5f); }

/// x' = [a c; b d] x + t
struct Affine {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
  Vec2 t;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, apply(o.t)};
  }
};

Affine rotation(float degrees) {
  if (degrees == 0.f) return {};
  const float r = degrees / kDegreesPerRadian, cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, {}};
}

// The transform's own step, as Transform::transformPoint takes it: scale, rotate, move.
Affine localAffine(const Transform& t) {
  Affine m = rotation(t.localRotation);
  m.a *= t.localScale.x;
  m.b *= t.localScale.x;
  m.c *= t.localScale.y;
  m.d *= t.localScale.y;
  m.t = t.localPosition;
  return m;
}

// From the collider object's local space into its body's frame, which is the body object's
// position and rotation only: the body object's scale stays in the shape. Built from local
// values so that far from the origin the shape does not pick up rounding and get rebuilt.
Affine colliderToBody(const GameObject& collider, const GameObject& bodyObject) {
  Affine relative;
  for (const GameObject* o = &collider; o && o != &bodyObject; o = o->transform.parent())
    relative = localAffine(o->transform) * relative;
  Affine linear;
  for (const GameObject* o = &bodyObject; o; o = o->transform.parent()) linear = localAffine(o->transform) * linear;
  linear.t = {};
  return rotation(-bodyObject.transform.rotation()) * linear * relative;
}

}  // namespace

bool ShapeKey::sameAs(const ShapeKey& o) const {
  if (kind != o.kind || count != o.count || trigger != o.trigger || problem != o.problem ||
      !sameShape(radius, o.radius))
    return false;
  for (int i = 0; i < count; ++i)
    if (!sameShape(points[static_cast<std::size_t>(i)], o.points[static_cast<std::size_t>(i)])) return false;
  return true;
}

// Box2D welds points closer than half a linear slop and falls back to a unit box when what is
// left is degenerate; refuse such shapes rather than simulate something else.
namespace {

const char* box2dProblem(const ShapeKey& k) {
  if (k.kind == ColliderOutline::Kind::Circle)
    return std::isfinite(k.radius) && k.radius > 0.f && std::isfinite(k.points[0].x) && std::isfinite(k.points[0].y)
               ? nullptr
               : "the circle collider shrinks to nothing at this scale";
  float area = 0.f;
  for (int i = 0; i < k.count; ++i) {
    Vec2 p = k.points[static_cast<std::size_t>(i)], q = k.points[static_cast<std::size_t>((i + 1) % k.count)];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || (q - p).length() < b2_linearSlop)
      return "the collider is too small for the physics at this scale";
    area += p.x * q.y - q.x * p.y;
  }
  return std::fabs(area) / 2 > b2_linearSlop * b2_linearSlop ? nullptr
                                                             : "the collider is too thin for the physics at this scale";
}

}  // namespace

ShapeKey makeKey(const Collider2D& collider, const GameObject& bodyObject) {
  const ColliderOutline outline = collider.outline();
  const Affine m = colliderToBody(collider.gameObject(), bodyObject);
  ShapeKey key;
  key.kind = outline.kind;
  key.trigger = collider.isTrigger;
  key.problem = outline.problem;
  if (outline.kind == ColliderOutline::Kind::Circle) {
    key.count = 1;
    key.points[0] = m.apply(outline.center);
    key.radius = outline.radius * std::sqrt(std::max(m.a * m.a + m.b * m.b, m.c * m.c + m.d * m.d));
  } else {
    key.count = outline.count;
    for (int i = 0; i < outline.count; ++i)
      key.points[static_cast<std::size_t>(i)] = m.apply(outline.points[static_cast<std::size_t>(i)]);
  }
  if (!key.problem) key.problem = box2dProblem(key);
  return key;
}

}  // namespace engine::box2d_shapes
