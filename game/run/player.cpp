/*
 * Turns touches into burner thrust and light, ends the run on a fatal hit, and starts and expires
 * the power-ups. Touches are read in earlyUpdate, which leaves a force flag and a light target
 * behind; fixedUpdate acts on both at each step. Timed power-ups share one pattern: reread the
 * upgrade levels, switch the effect and its bar on, then let countDown run the remaining seconds
 * and switch them off.
 */
#include "game/run/player.h"

#include <algorithm>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/powerups/upgrade_stats.h"
#include "game/run/camera_movement.h"
#include "game/run/game_state_manager.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace game {

// Boils all touches of the frame down to one call, the last matching touch in the list deciding: a
// Began followed by another finger's Ended gives Release. A finger that merely rests or moves
// gives None, which keeps the burner as it was. With acceptBegan false only releases can be
// reported.
BurnerCall burnerCallOf(const engine::Input& input, bool acceptBegan) {
  BurnerCall call = BurnerCall::None;
  for (const engine::Touch& touch : input.touches()) {
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        if (acceptBegan && !input.isPointerOverUI(touch.fingerId)) call = BurnerCall::Fire;
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        // Judged by where the touch began: a card or button that came up under a held
        // finger must not leave the burner lit.
        if (!input.touchBeganOverUI(touch.fingerId)) call = BurnerCall::Release;
        break;
      default:
        break;
    }
  }
  return call;
}

void applyBurnerCall(BurnerCall call, bool& addForce, float& lightTarget, float maxLight, float minLight) {
  if (call == BurnerCall::None) return;
  addForce = call == BurnerCall::Fire;
  lightTarget = addForce ? maxLight : minLight;
}

// Covers a share of the remaining gap, so the change is quick at first and then slows. With a step
// of 0.02 s the share is 0.04: from 1 towards 3 the light goes to 1.08. The clamp makes steps of
// half a second or longer land on the target instead of overshooting it.
void easeBurnerLight(engine::Light2D* light, float target, float stepSeconds) {
  if (light) light->intensity += (target - light->intensity) * std::clamp(2.f * stepSeconds, 0.f, 1.f);
}

// Each duration is looked up with the level read just before it. Where a stats reference is empty,
// the earlier level and seconds stay in force.
void Player::readUpgrades() {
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
}

void Player::start() {
  rb = gameObject().getComponent<engine::Rigidbody2D>();
  readUpgrades();
  objAudioManager = world().findObjectOfType<csAudioManager>();
  if (engine::GameObject* vehicle = gameObject().transform.child(vehicleChildIndex))
    ballonLightObject = vehicle->getComponentInChildren<engine::Light2D>(true);
  // Until the first touch the light eases towards its dim value, matching an unlit burner.
  balloonNewLight = balloonFireMinLight;
  coinManagerObj = world().findObjectOfType<CoinManager>();
}

void Player::earlyUpdate() {
  GameStateManager* state = objStateManager.get();
  // The burner is forced out while the run is over, and touches are not read. A finger held
  // through the crash therefore does not relight it after a revive; that takes a new touch.
  if (state && (state->CurrentState == ProcessState::Dead || state->CurrentState == ProcessState::WaitRevive)) {
    addForce = false;
    balloonNewLight = balloonFireMinLight;
    return;
  }
  const engine::Input* input = world().services().input;
  if (!input) return;
  applyBurnerCall(burnerCallOf(*input), addForce, balloonNewLight, balloonFireMaxLight, balloonFireMinLight);
}

void Player::fixedUpdate() {
  easeBurnerLight(ballonLightObject.get(), balloonNewLight, time().deltaTime);
  // Thrust is added at each fixed step while the flag is set, along the balloon's own up
  // direction, so a tilted balloon is pushed sideways too.
  if (addForce)
    if (engine::Rigidbody2D* body = rb.get()) body->addForce(gameObject().transform.up() * thrust);
}

void Player::killPlayer(std::optional<Goal::ObjectType> by) {
  killedBy = by;
  // Contacts go off before the state changes and stay off until a revive or the next scene start.
  // Otherwise another hit during the revive offer could set Dead again, and GameOver would handle
  // it as a further crash.
  world().collisionMatrix().ignoreLayerCollision(kPlayerLayer, kObstacleLayer, true);
  if (GameStateManager* state = objStateManager.get()) state->SetState(ProcessState::Dead);
}

void Player::setChildActive(int index, bool active) {
  if (engine::GameObject* child = gameObject().transform.child(static_cast<std::size_t>(index)))
    child->setActive(active);
}

void Player::playPowerUpSound() {
  if (csAudioManager* audio = objAudioManager.get()) audio->PlaySound("powerup");
}

void Player::addMagnet() {
  // The home screen's upgrade panel shares the tables: a level bought there since the
  // scene loaded lasts as long as bought.
  readUpgrades();
  setChildActive(coinmagnetID, true);
  if (engine::GameObject* bar = magnetSlider.get()) bar->setActive(true);
  if (auto* h = objMagnetSliderHandler.get()) h->SetMaxTime(coinMagnetSec);
  // Has to be set before the routine starts, since countDown reads it on entry and takes zero or
  // less as already expired.
  magnetTimeLeft = static_cast<float>(coinMagnetSec);
  startRoutine(stopMagnet());
  playPowerUpSound();
}

void Player::addShield() {
  readUpgrades();
  // This child being active is itself the record that the shield is up; isShieldUp reads it and
  // there is no separate flag.
  setChildActive(shieldID, true);
  if (engine::GameObject* bar = shieldSlider.get()) bar->setActive(true);
  if (auto* h = objShieldSliderHandler.get()) h->SetMaxTime(shieldSec);
  shieldTimeLeft = static_cast<float>(shieldSec);
  startRoutine(stopShield());
  playPowerUpSound();
}

void Player::addCoinDoubler() {
  readUpgrades();
  if (engine::GameObject* bar = doubleCoinSlider.get()) bar->setActive(true);
  if (auto* h = objCoinDoubleSliderHandler.get()) h->SetMaxTime(coinDoubleSec);
  doubleTimeLeft = static_cast<float>(coinDoubleSec);
  // The doubler has no child object to show; its whole effect is this multiplier, which
  // endCoinDoubler puts back to 1.
  if (CoinManager* coins = coinManagerObj.get()) coins->PowerUpMultiplier = 2;
  startRoutine(stopCoinDoubler());
  playPowerUpSound();
}

void Player::addBarrier() {
  setChildActive(barrierID, true);
  // A second barrier renews the one hit; it does not stack.
  barrierCountLeft = 1;
  playPowerUpSound();
}

void Player::removeBarrierLayer() {
  // Going from 1 to 0 hides the barrier. A call at 0 leaves -1, which does no lasting harm because
  // addBarrier assigns 1 rather than adding to the count.
  barrierCountLeft -= 1;
  if (barrierCountLeft <= 0) setChildActive(barrierID, false);
}

bool Player::isShieldUp() const {
  const engine::GameObject* field = gameObject().transform.child(static_cast<std::size_t>(shieldID));
  return field && field->activeInHierarchy();
}

// Needs no countdown, as it moves the camera's distance origin once and the speed then grows again
// with the distance. The sound plays even when the stats or the camera are absent.
void Player::slowDown() {
  // The level is read now, not at the start of the run.
  if (csSlowDownSpeedStats* stats = objSlowDownStats.get())
    if (CameraMovement* camera = objCameraMovement.get()) camera->SlowDown(stats->getSlowDownSpeed(stats->slowDownLvl));
  playPowerUpSound();
}

engine::Routine Player::stopMagnet() {
  return countDown(magnetTimeLeft, magnetSlider, objMagnetSliderHandler, &Player::endMagnet);
}

engine::Routine Player::stopShield() {
  return countDown(shieldTimeLeft, shieldSlider, objShieldSliderHandler, &Player::endShield);
}

engine::Routine Player::stopCoinDoubler() {
  return countDown(doubleTimeLeft, doubleCoinSlider, objCoinDoubleSliderHandler, &Player::endCoinDoubler);
}

// The time is held by reference, so the Player member itself counts down and must outlive the
// routine; the bar and handler are copied into it. Starting at 1.0 with frames of 0.4 s, the
// handler is shown 1.0, 0.6 and 0.2, and the next frame ends the effect.
engine::Routine Player::countDown(float& timeLeft, engine::Ref<engine::GameObject> bar,
                                  engine::Ref<csPowerUpSliderHandler> handler, void (Player::*end)()) {
  if (timeLeft > 0.f) {
    if (auto* h = handler.get()) h->SetTime(timeLeft);
    // Waiting before the first subtraction lets the bar show the full time for a frame.
    co_await engine::nextFrame();
    for (;;) {
      // This is scaled frame time, so a pause, which sets the time scale to 0, holds the power-up
      // where it stands.
      timeLeft -= time().deltaTime;
      if (timeLeft <= 0.f) break;
      if (auto* h = handler.get()) h->SetTime(timeLeft);
      co_await engine::nextFrame();
    }
  }
  // Several countdowns of one kind may each get here; ending twice is harmless.
  (this->*end)();
  if (engine::GameObject* b = bar.get()) b->setActive(false);
  // Drops the negative remainder that the last frame usually leaves.
  timeLeft = 0.f;
}

void Player::endMagnet() { setChildActive(coinmagnetID, false); }

void Player::endShield() { setChildActive(shieldID, false); }

void Player::endCoinDoubler() {
  if (CoinManager* coins = coinManagerObj.get()) coins->PowerUpMultiplier = 1;
}

}  // namespace game
