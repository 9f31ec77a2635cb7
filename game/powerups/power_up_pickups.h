#pragma once
// The floating power-ups: the balloon's touch applies the effect, tells the mission tracker
// which kind was taken and removes the pickup; the clean-up edge just removes it.
#include "game/missions/goal.h"
#include "platform/core/component.h"

namespace engine {
class Collider2D;
}

namespace game {

class Player;

/// What the five pickups share; each kind only names its effect.
class PowerUpPickup : public engine::Component {
 public:
  void onTriggerEnter(engine::Collider2D& other) override;
  Goal::PowerUp kind() const { return kind_; }

 protected:
  explicit PowerUpPickup(Goal::PowerUp kind) : kind_(kind) {}
  virtual void apply(Player& player) = 0;

 private:
  Goal::PowerUp kind_;
  // Destruction waits for the frame's end; a second contact before then must not count again.
  bool gone_ = false;
};

class CoinMagnetHandler : public PowerUpPickup {
 public:
  CoinMagnetHandler() : PowerUpPickup(Goal::PowerUp::CoinMagnet) {}

 protected:
  void apply(Player& player) override;
};

class PlayerShieldHandler : public PowerUpPickup {
 public:
  PlayerShieldHandler() : PowerUpPickup(Goal::PowerUp::Shield) {}

 protected:
  void apply(Player& player) override;
};

class SlowDownHandler : public PowerUpPickup {
 public:
  SlowDownHandler() : PowerUpPickup(Goal::PowerUp::SlowDown) {}

 protected:
  void apply(Player& player) override;
};

class CoinDoubleHandler : public PowerUpPickup {
 public:
  CoinDoubleHandler() : PowerUpPickup(Goal::PowerUp::CoinDouble) {}

 protected:
  void apply(Player& player) override;
};

class BarrierHandler : public PowerUpPickup {
 public:
  BarrierHandler() : PowerUpPickup(Goal::PowerUp::Barrier) {}

 protected:
  void apply(Player& player) override;
};

}  // namespace game
