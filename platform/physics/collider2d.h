#pragma once
// Shapes the physics collides. A collider's shape is in its object's local space, so it scales
// and turns with the transform. A trigger reports overlaps through onTriggerEnter and pushes
// nothing; a solid collider pushes dynamic bodies and reports nothing.
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Rigidbody2D;

/// A collider's shape in its object's local space, offset included.
struct ColliderOutline {
  enum class Kind { Circle, Polygon };
  static constexpr int maxPoints = 8;

  Kind kind = Kind::Polygon;
  Vec2 center;  // circle
  float radius = 0.f;
  std::array<Vec2, maxPoints> points{};  // convex polygon, in order
  int count = 0;
  /// Why the shape cannot be simulated, or null when it can.
  const char* problem = nullptr;
};

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  /// Shifts the shape in the object's local space.
  Vec2 offset;

  /// The nearest live Rigidbody2D on this object or an ancestor: the body this collider is part
  /// of. Null when there is none; the physics then gives the collider a body of its own.
  Rigidbody2D* attachedRigidbody() const;

  virtual ColliderOutline outline() const = 0;

  /// Hands the collider to the world's physics. Final: the physics relies on it.
  void onEnable() final;

 protected:
  Collider2D() = default;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1.f, 1.f};
  ColliderOutline outline() const override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  ColliderOutline outline() const override;
};

/// A convex polygon of 3 to 8 points; anything else is refused (with an error in the log).
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points;
  ColliderOutline outline() const override;

 private:
  // The physics asks every step; the convexity check runs only when the shape changed.
  mutable std::vector<Vec2> checkedPoints_;
  mutable Vec2 checkedOffset_;
  mutable ColliderOutline checked_;
  mutable bool hasChecked_ = false;
};

}  // namespace engine
