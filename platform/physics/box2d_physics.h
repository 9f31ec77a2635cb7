#pragma once
// The world's physics on Box2D 2.4. Each fixed step it brings Box2D in line with the live
// colliders and rigid bodies, steps, writes the moving bodies back into their transforms and
// keeps the trigger contacts that began, which deliverContacts then hands to the components.
#include <memory>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

class Box2DPhysics : public PhysicsSystem {
 public:
  explicit Box2DPhysics(Vec2 gravity = {0.f, -9.81f});
  ~Box2DPhysics() override;
  Box2DPhysics(const Box2DPhysics&) = delete;
  Box2DPhysics& operator=(const Box2DPhysics&) = delete;

  /// The physics `world` runs, when it is this one.
  static Box2DPhysics* of(const World& world);

  void step(World& world, float dt) override;
  /// Calls onTriggerEnter for the trigger contacts that began in the last step.
  void deliverContacts(World& world) override;

  Vec2 gravity() const;
  void setGravity(Vec2 gravity);

  /// Box2D bodies and fixtures in existence (tests and diagnostics).
  int bodyCount() const;
  int fixtureCount() const;

  /// Called by colliders and rigid bodies as they go live; they are taken in at the next step.
  void enlist(Collider2D& collider);
  void enlist(Rigidbody2D& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
