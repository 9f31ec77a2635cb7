#pragma once
// A floating pickup's motion: a slow drift to the left with a bob on the game clock, so
// every pickup bobs in step whenever it was placed.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

class csHoverPowerup : public engine::Component {
 public:
  float moveSpeed = 0.f;  // world units per second
  float frequency = 1.f;  // radians per second of game clock
  float magnitude = 0.5f; // world units

  void start() override;
  void fixedUpdate() override;

 private:
  engine::Vec2 pos;
};

}  // namespace game
