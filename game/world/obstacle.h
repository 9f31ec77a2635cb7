#pragma once
// The things that end a run. Every obstacle shares one contact rule: the border removes it
// silently, the balloon dies on it, the shield or the barrier destroys it and counts it for
// the missions. Groups of mountain pieces leave together at the border.
#include <vector>

#include "game/missions/goal.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/template.h"

namespace engine {
class Collider2D;
}

namespace game {

/// The contact rule the four obstacle kinds share; each kind says what it is.
class ObstacleContact : public engine::Component {
 public:
  /// The effect cloned where the obstacle is destroyed by contact (it must remove itself).
  engine::Template explosion;

  void start() override;
  void onTriggerEnter(engine::Collider2D& other) override;

  /// The balloon, found by its tag on first activation.
  engine::GameObject* player() const { return player_.get(); }
  /// True once a contact has decided this obstacle's end.
  bool isFinished() const { return finished_; }
  /// Blows it away with no contact and nothing counted (a revive clears the balloon's way).
  void clearAway();

  virtual Goal::ObjectType objectType() const = 0;

 protected:
  /// Whether destruction by contact plays "rockdestroy".
  virtual bool playsDestroySound() const { return true; }

 private:
  void destroyByContact();

  engine::Ref<engine::GameObject> player_;
  bool finished_ = false;
};

/// A mountain piece: it stands still.
class Obstacle : public ObstacleContact {
 public:
  Goal::ObjectType objectType() const override { return Goal::ObjectType::Mountain; }
};

/// A meteor whose picture spins at a rate drawn anew every frame (20..49 degrees a second).
class MeteorObstacle : public ObstacleContact {
 public:
  engine::Ref<engine::GameObject> objectSprite;
  void update() override;
  Goal::ObjectType objectType() const override { return Goal::ObjectType::Meteor; }
};

/// A shuriken whose picture spins at a steady 300 degrees a second.
class ShurikenObstacle : public ObstacleContact {
 public:
  static constexpr float kSpinDegreesPerSecond = 300.f;
  engine::Ref<engine::GameObject> objectSprite;
  void update() override;
  Goal::ObjectType objectType() const override { return Goal::ObjectType::Shuriken; }
};

/// A witch on a broomstick: drifts along her own left and bobs on the game clock, so every
/// witch bobs in step. She announces herself with "witch" and explodes silently.
class WitchObstacle : public ObstacleContact {
 public:
  /// World units per second along her own left.
  float moveSpeed = 0.f;
  /// Radians per second of game clock.
  float frequency = 2.f;
  /// World units.
  float magnitude = 3.f;

  void start() override;
  void update() override;
  Goal::ObjectType objectType() const override { return Goal::ObjectType::Witch; }
  /// The drifting base position the bob swings around.
  engine::Vec2 basePosition() const { return pos_; }

 protected:
  bool playsDestroySound() const override { return false; }

 private:
  engine::Vec2 pos_;
};

/// On the root of a mountain range: the border takes the whole range at once.
class ObstacleGroupManager : public engine::Component {
 public:
  void onTriggerEnter(engine::Collider2D& other) override;
  /// True once the border has taken the group; its pieces then ignore further contacts.
  bool isRemoved() const { return removed_; }

 private:
  bool removed_ = false;
};

/// A burst of debris: every child flies out from the centre, spins and fades, and the whole
/// effect removes itself after `lifetime` seconds.
class ExplosionBurst : public engine::Component {
 public:
  float lifetime = 0.8f;
  /// World units per second at the start; the debris slows as it fades.
  float speed = 4.f;
  /// Pulls the debris down, world units per second squared.
  float gravity = 6.f;

  void start() override;
  void update() override;

 private:
  struct Piece {
    engine::Ref<engine::GameObject> object;
    engine::Vec2 velocity;
    float spin = 0.f;
  };
  std::vector<Piece> pieces_;
  float age_ = 0.f;
};

}  // namespace game
