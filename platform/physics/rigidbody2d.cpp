/*
 * Stores velocity changes and move requests beside a flag that marks them as pending, and enlists
 * the body with the physics when enabled.
 */
#include "platform/physics/rigidbody2d.h"

#include "platform/core/game_object.h"
#include "platform/physics/box2d_physics.h"

namespace engine {

void Rigidbody2D::setVelocity(Vec2 velocity) {
  velocity_ = velocity;
  velocityChanged_ = true;
}

Vec2 Rigidbody2D::position() const { return simulated_ ? bodyPosition_ : gameObject().transform.position(); }

// Only the latest target is kept.
void Rigidbody2D::movePosition(Vec2 target) {
  moveTarget_ = target;
  moveRequested_ = true;
}

void Rigidbody2D::onEnable() {
  if (Box2DPhysics* physics = Box2DPhysics::of(world())) physics->enlist(*this);
}

}  // namespace engine
