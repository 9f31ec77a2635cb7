#pragma once
// The pickups the balloon collects: a shared base that handles the balloon's touch, the border
// and the coin magnet's pull, and the free coin. Diamonds and AI coins live next door.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/template.h"
#include "platform/physics/rigidbody2d.h"

namespace game {

class CoinManager;

/// Pickups sit on this physics layer: it meets the balloon (7) and is kept off the obstacle
/// layer (10), whose contacts the run switches on and off.
inline constexpr int kCollectibleLayer = 8;

/// Speed of a pickup at the magnet's first touch, world units per second.
inline constexpr float kMagnetFlySpeed = 20.f;

class Pickup : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody2D> rb;
  std::int32_t coinToGive = 1;
  engine::Ref<CoinManager> coinManagerObj;
  engine::Ref<engine::GameObject> player;
  bool flyToPlayer = false;
  engine::Vec2 playerDirection;
  engine::Template collectEffect;
  /// 0 when free, else one of content::attachment's ids.
  std::int32_t isAttachedSomething = 0;
  float timeStamp = 0.f;

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider2D& other) override;

  /// Taken by the balloon or removed at the border: it counts for nothing any more, even
  /// though it stays in the scene until the frame ends.
  bool collected() const { return gone_; }

 protected:
  /// Hands the pickup's value to the counter.
  virtual void report(CoinManager& manager) = 0;
  /// Diamonds and AI coins leave at the border; coins leave with their group.
  virtual bool leavesAtBorder() const = 0;

 private:
  CoinManager* manager();
  bool gone_ = false;
};

class Coin : public Pickup {
 protected:
  void report(CoinManager& manager) override;
  bool leavesAtBorder() const override { return false; }
};

}  // namespace game
