#pragma once
// A body the physics simulates. Colliders on this object and on its descendants (down to the
// next Rigidbody2D) become its fixtures.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Rigidbody2D : public Component {
 public:
  /// Dynamic bodies answer to gravity and forces; kinematic and static ones go where game code
  /// puts them (their transform, or movePosition).
  enum class BodyType { Dynamic, Kinematic, Static };

  BodyType bodyType = BodyType::Dynamic;
  /// Kilograms, whatever the shapes' areas.
  float mass = 1.f;
  float gravityScale = 1.f;
  /// Velocity damping per second (linear and angular).
  float linearDrag = 0.f;
  float angularDrag = 0.05f;
  /// A balloon stays upright unless told otherwise.
  bool freezeRotation = true;

  /// World units per second, as of the last physics step (or as last set).
  Vec2 velocity() const { return velocity_; }
  /// Takes effect at the next physics step.
  void setVelocity(Vec2 velocity);
  /// Pushes with this force (newtons) during the coming step only; call it every fixed step
  /// to keep pushing.
  void addForce(Vec2 force) { force_ += force; }
  /// Where the body is, as of the last physics step; the transform's position before the first.
  Vec2 position() const;
  /// Moves the body to `target` during the coming step: a kinematic body sweeps there (pushing
  /// what is in its way), any other body is placed there.
  void movePosition(Vec2 target);

  /// Hands the body to the world's physics. Final: the physics relies on it.
  void onEnable() final;

 private:
  friend class Box2DPhysics;

  Vec2 velocity_;
  bool velocityChanged_ = false;
  Vec2 force_;
  Vec2 moveTarget_;
  bool moveRequested_ = false;
  Vec2 bodyPosition_;
  bool simulated_ = false;
};

}  // namespace engine
