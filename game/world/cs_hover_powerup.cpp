#include "game/world/cs_hover_powerup.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace game {

void csHoverPowerup::start() { pos = gameObject().transform.position(); }

void csHoverPowerup::fixedUpdate() {
  engine::Transform& t = gameObject().transform;
  pos = pos - t.right() * (time().deltaTime * moveSpeed);
  // The step's own clock: a frame of several steps still bobs smoothly.
  t.setPosition(pos + t.up() * (std::sin(time().fixedTime * frequency) * magnitude));
}

}  // namespace game
