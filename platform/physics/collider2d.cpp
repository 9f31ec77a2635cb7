/*
 * Turns the fields of box, circle and polygon colliders into outlines in local space, with the
 * offset already added, and finds the rigid body a collider belongs to. A shape that cannot be
 * simulated is still returned, with the reason in `problem`, so a caller has to look there before
 * using it. Enabling a collider only enlists it, and only when the world runs a Box2DPhysics.
 */
#include "platform/physics/collider2d.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/box2d_physics.h"
#include "platform/physics/rigidbody2d.h"

namespace engine {

Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (const GameObject* o = &gameObject(); o; o = o->transform.parent())
    for (Rigidbody2D* body : o->getComponents<Rigidbody2D>())
      if (body->isLive()) return body;
  return nullptr;
}

void Collider2D::onEnable() {
  if (Box2DPhysics* physics = Box2DPhysics::of(world())) physics->enlist(*this);
}

ColliderOutline BoxCollider2D::outline() const {
  ColliderOutline o;
  const float hx = std::fabs(size.x) / 2, hy = std::fabs(size.y) / 2;
  o.points = {offset + Vec2{-hx, -hy}, offset + Vec2{hx, -hy}, offset + Vec2{hx, hy}, offset + Vec2{-hx, hy}};
  o.count = 4;
  // Negated so that a NaN size is refused too; a negative size passes, as fabs has dropped its
  // sign.
  if (!(hx > 0.f && hy > 0.f)) o.problem = "a box collider needs a size above zero";
  return o;
}

ColliderOutline CircleCollider2D::outline() const {
  ColliderOutline o;
  o.kind = ColliderOutline::Kind::Circle;
  o.center = offset;
  o.radius = std::fabs(radius);
  if (!(o.radius > 0.f)) o.problem = "a circle collider needs a radius above zero";
  return o;
}

ColliderOutline PolygonCollider2D::outline() const {
  if (hasChecked_ && checkedOffset_ == offset && checkedPoints_ == points) return checked_;
  ColliderOutline o;
  const int n = static_cast<int>(points.size());
  if (n < 3 || n > ColliderOutline::maxPoints) {
    o.problem = "a polygon collider needs 3 to 8 points";
    hasChecked_ = false;
    return o;
  }
  o.count = n;
  for (int i = 0; i < n; ++i) o.points[static_cast<std::size_t>(i)] = offset + points[static_cast<std::size_t>(i)];
  // Convex: every turn goes the same way (straight runs allowed) and the turns add up to one
  // full circle, which rules out stars.
  int turns = 0;
  float area = 0.f, turning = 0.f;
  for (int i = 0; i < n; ++i) {
    Vec2 a = points[static_cast<std::size_t>(i)], b = points[static_cast<std::size_t>((i + 1) % n)],
         c = points[static_cast<std::size_t>((i + 2) % n)];
    Vec2 e1 = b - a, e2 = c - b;
    float cross = e1.x * e2.y - e1.y * e2.x;
    if (cross > 0.f) turns |= 1;
    if (cross < 0.f) turns |= 2;
    // Signed turn angles: a square gives four of pi/2, about 6.28 in all, while a five-pointed
    // star turns one way throughout yet reaches about 12.57, over the limit of 7.
    turning += std::atan2(cross, e1.dot(e2));
    // Sums to twice the signed area; winding sets the sign, and either winding is accepted.
    area += a.x * b.y - b.x * a.y;
  }
  if (area == 0.f)
    o.problem = "a polygon collider needs an area";
  else if (turns == 3 || std::fabs(turning) > 7.f)
    o.problem = "a polygon collider must be convex";
  checkedPoints_ = points;
  checkedOffset_ = offset;
  checked_ = o;
  hasChecked_ = true;
  return o;
}

}  // namespace engine
