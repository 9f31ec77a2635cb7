#include "game/run/player.h"

#include <algorithm>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/powerups/upgrade_stats.h"
#include "game/run/game_state_manager.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace game {

void Player::start() {
  rb = gameObject().getComponent<engine::Rigidbody2D>();
  if (auto* s = objctCoinMagnetStats.get()) {
    coinMagnetLvl = s->coinMagnetLvl;
    coinMagnetSec = s->getCoinMagnetDuration(coinMagnetLvl);
  }
  if (auto* s = objctCoinDoublerStats.get()) {
    coinDoubleLvl = s->coinDoubleLvl;
    coinDoubleSec = s->getCoinDoubleDuration(coinDoubleLvl);
  }
  if (auto* s = objctPlayerShieldStats.get()) {
    shieldLvl = s->playerShieldLvl;
    shieldSec = s->getPlayerShieldDuration(shieldLvl);
  }
  objAudioManager = world().findObjectOfType<csAudioManager>();
  if (engine::GameObject* vehicle = gameObject().transform.child(vehicleChildIndex))
    ballonLightObject = vehicle->getComponentInChildren<engine::Light2D>(true);
  balloonNewLight = balloonFireMinLight;
}

void Player::update() {
  GameStateManager* state = objStateManager.get();
  if (state && (state->CurrentState == ProcessState::Dead || state->CurrentState == ProcessState::WaitRevive)) {
    addForce = false;
    balloonNewLight = balloonFireMinLight;
    return;
  }
  const engine::Input* input = world().services().input;
  if (!input) return;
  for (const engine::Touch& touch : input->touches()) {
    if (input->isPointerOverUI(touch.fingerId)) continue;
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        addForce = true;
        balloonNewLight = balloonFireMaxLight;
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        addForce = false;
        balloonNewLight = balloonFireMinLight;
        break;
      default:
        break;
    }
  }
}

void Player::fixedUpdate() {
  if (engine::Light2D* light = ballonLightObject.get())
    light->intensity += (balloonNewLight - light->intensity) * std::clamp(2.f * time().deltaTime, 0.f, 1.f);
  if (addForce)
    if (engine::Rigidbody2D* body = rb.get()) body->addForce(gameObject().transform.up() * thrust);
}

void Player::killPlayer() {
  world().collisionMatrix().ignoreLayerCollision(kPlayerLayer, kObstacleLayer, true);
  if (GameStateManager* state = objStateManager.get()) state->SetState(ProcessState::Dead);
}

}  // namespace game
