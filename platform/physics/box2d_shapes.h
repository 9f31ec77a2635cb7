#pragma once
// A collider's outline as its Box2D body sees it: the transforms from the collider's object
// into the body's frame, the shape key that says when a fixture must be made again, and the
// shapes Box2D would quietly bend into something else.
#include <box2d/box2d.h>

#include <array>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/collider2d.h"

namespace engine::box2d_shapes {

inline constexpr float kDegreesPerRadian = 180.f / b2_pi;

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

/// Equal up to float noise, within a few units in the last place.
inline bool near(float a, float b, float tolerance) {
  return std::fabs(a - b) <= tolerance * (1.f + std::max(std::fabs(a), std::fabs(b)));
}
inline bool near(Vec2 a, Vec2 b, float tolerance) { return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance); }

/// A collider's shape as the body sees it: when this changes, the fixture is made again.
struct ShapeKey {
  ColliderOutline::Kind kind = ColliderOutline::Kind::Polygon;
  std::array<Vec2, ColliderOutline::maxPoints> points{};
  int count = 0;
  float radius = 0.f;
  bool trigger = false;
  const char* problem = nullptr;

  bool sameAs(const ShapeKey& o) const;
};

/// The collider's outline in the frame of `bodyObject`'s body, with the reason (if any) that
/// neither the collider nor Box2D can make a sound shape of it.
ShapeKey makeKey(const Collider2D& collider, const GameObject& bodyObject);

}  // namespace engine::box2d_shapes
