/*
 * Runs the tutorial's balloon, its camera and the message panel that freezes them both. Input is
 * read in earlyUpdate, while the thrust and the light's easing are applied in fixedUpdate. The
 * sequence manager starts with the panel shown, and dismissing it hands control back through the
 * completion callback of the captain's slide.
 */
#include "game/frontend/tutorial.h"

#include <algorithm>

#include "game/frontend/ui_tweens.h"
#include "game/run/camera_movement.h"
#include "game/run/player.h"
#include "game/run/process_state.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace game {

void TutorialPlayerHandler::start() {
  rb = gameObject().getComponent<engine::Rigidbody2D>();
  if (engine::GameObject* vehicle = gameObject().transform.child(static_cast<std::size_t>(vehicleChildIndex)))
    ballonLightObject = vehicle->getComponentInChildren<engine::Light2D>(true);
  balloonNewLight = balloonFireMinLight;
}

void TutorialPlayerHandler::earlyUpdate() {
  const engine::Input* input = world().services().input;
  if (!input) return;
  applyBurnerCall(burnerCallOf(*input, !disableThrust), addForce, balloonNewLight, balloonFireMaxLight, balloonFireMinLight);
}

void TutorialPlayerHandler::fixedUpdate() {
  easeBurnerLight(ballonLightObject.get(), balloonNewLight, time().deltaTime);
  if (addForce)
    if (engine::Rigidbody2D* body = rb.get()) body->addForce(gameObject().transform.up() * thrust);
}

void TutorialPlayerHandler::DisablePlayer(bool status) {
  // TutorialSequenceManager::start can call this before the balloon's own start has filled rb, so
  // the body is fetched on demand.
  if (!rb) rb = gameObject().getComponent<engine::Rigidbody2D>();
  engine::Rigidbody2D* body = rb.get();
  if (!body) return;
  if (status) {
    body->bodyType = engine::Rigidbody2D::BodyType::Kinematic;
    // A kinematic body would keep drifting at its old velocity, so the velocity is cleared as
    // well.
    body->setVelocity({});
  } else {
    body->bodyType = engine::Rigidbody2D::BodyType::Dynamic;
  }
}

void TutorialPlayerHandler::killPlayer() {
  world().collisionMatrix().ignoreLayerCollision(kPlayerLayer, kObstacleLayer, true);
}

void TutorialCameraMovement::start() {
  if (playerPos) initXPos = playerPos->transform.position().x;
}

void TutorialCameraMovement::update() {
  if (!cameraMoveEnable) {
    currentSpeed = 0.f;
    return;
  }
  // Scrolling also stops when no object tagged "Player" is found, but currentSpeed then keeps its
  // last value.
  if (!playerPos || !world().findWithTag("Player")) return;
  distance = playerPos->transform.position().x - initXPos;
  // With the default speeds, a distance of 50 gives 6 + 0.5 = 6.5, and from 100 onwards the speed
  // stays at 7.
  currentSpeed = std::min(startCameraSpeed + distance / 100.f, maxCameraSpeed);
  gameObject().transform.localPosition.x += currentSpeed * time().deltaTime;
}

void TutorialCameraMovement::SlowDown(int speed) {
  const float balloonX = playerPos ? playerPos->transform.position().x : initXPos;
  initXPos = slowedDownOrigin(initXPos, distance, balloonX, speed);
}

void TutorialSequenceManager::start() {
  if (TutorialCameraMovement* m = movement.get()) m->cameraMoveEnable = false;
  ComunnicationPanelActive(true);
}

void TutorialSequenceManager::ComunnicationPanelActive(bool status) {
  if (status) {
    communicationPanelActive();
    slideCaptain(kCaptainInX, false);
  } else {
    slideCaptain(kCaptainOutX, true);
  }
}

void TutorialSequenceManager::slideCaptain(float toX, bool thenRelease) {
  // Only the latest call counts: a dismissal still sliding out must not release play once the
  // panel has been shown again.
  world().tweens().cancel(slide_);
  // The cancelled id is dropped before the early return below, so a later call does not cancel it
  // again.
  slide_ = 0;
  engine::GameObject* captain = captainImage.get();
  if (!captain) {
    // With no captain there is no slide to wait for, so play is released now instead of staying
    // frozen.
    if (thenRelease) communicationPanelDeactive();
    return;
  }
  const auto* rect = captain->getComponent<engine::UIRect>();
  // The current height is kept, which makes the slide purely horizontal.
  const float y = rect ? rect->anchoredPosition.y : 0.f;
  engine::Tween& tween = tweenAnchoredPosition(*captain, {toX, y}, kSlideSeconds)
                             .setDelay(kSlideDelay)
                             .setEase(engine::Ease::OutExpo);
  if (thenRelease) {
    // The manager may be gone by the time the slide ends, so the callback goes through a reference
    // and not a bare this.
    engine::Ref<TutorialSequenceManager> self(this);
    tween.onComplete([self] {
      if (TutorialSequenceManager* s = self.get()) s->communicationPanelDeactive();
    });
  }
  slide_ = tween.id();
}

void TutorialSequenceManager::communicationPanelActive() {
  if (engine::GameObject* panel = communicationPanel.get()) panel->setActive(true);
  if (TutorialPlayerHandler* p = playerObj.get()) p->DisablePlayer(true);
  if (TutorialCameraMovement* m = movement.get()) m->cameraMoveEnable = false;
}

void TutorialSequenceManager::communicationPanelDeactive() {
  if (engine::GameObject* panel = communicationPanel.get()) panel->setActive(false);
  if (TutorialPlayerHandler* p = playerObj.get()) p->DisablePlayer(false);
  if (TutorialCameraMovement* m = movement.get()) m->cameraMoveEnable = true;
}

}  // namespace game
