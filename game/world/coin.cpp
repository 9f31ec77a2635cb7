#include "game/world/coin.h"

#include <algorithm>

#include "game/world/coin_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"

namespace game {

void Pickup::start() {
  rb = gameObject().getComponent<engine::Rigidbody2D>();
  flyToPlayer = false;
  coinManagerObj = world().findObjectOfType<CoinManager>();
}

CoinManager* Pickup::manager() {
  // A pickup cloned and touched within one frame is collected before its first activation.
  if (!coinManagerObj) coinManagerObj = world().findObjectOfType<CoinManager>();
  return coinManagerObj.get();
}

void Pickup::onTriggerEnter(engine::Collider2D& other) {
  // The balloon carries several colliders, and a removed pickup still exists until the frame
  // ends: whatever touches it after that must not count it again.
  if (gone_) return;
  engine::GameObject& o = other.gameObject();
  engine::World& w = world();
  if (o.compareTag("Player")) {
    gone_ = true;
    const engine::Transform& t = gameObject().transform;
    engine::instantiate(w, collectEffect, t.position(), t.rotation());
    if (CoinManager* m = manager()) report(*m);
    w.destroy(&gameObject());
  }
  if (leavesAtBorder() && o.compareTag("Border")) {
    gone_ = true;
    w.destroy(&gameObject());
  }
  if (o.name() == "CoinMagnet") {
    player = w.findWithTag("Player");
    timeStamp = time().time;
    flyToPlayer = true;
  }
}

void Pickup::update() {
  if (!flyToPlayer || gone_) return;
  if (!player) player = world().findWithTag("Player");
  engine::GameObject* target = player.get();
  if (!target) return;
  engine::Vec2 d = gameObject().transform.position() - target->transform.position();
  float length = d.length();
  engine::Vec2 n = length > 0.00001f ? d / length : engine::Vec2{};
  playerDirection = -n;
  // Pulled harder the longer the clock has run since the magnet's touch; at clock 0 there is
  // no ratio to take, so the pull stays at its base speed.
  float now = time().time;
  float speed = kMagnetFlySpeed * (timeStamp > 0.f ? now / timeStamp : 1.f);
  // Never past the balloon within one step, or a fast pickup would swing around it.
  speed = std::min(speed, length / engine::Time::fixedDeltaTime);
  engine::Vec2 velocity = -n * speed;
  if (auto* body = rb.get())
    body->setVelocity(velocity);
  else
    gameObject().transform.translate(velocity * time().deltaTime);
}

void Coin::report(CoinManager& manager) { manager.AddCoin(coinToGive, isAttachedSomething); }

}  // namespace game
