/*
 * Moves the camera each frame at a speed picked by the game state. During a run the speed is
 * recomputed from the distance since initXPos, so a slow-down has to shift that origin; a change
 * to currentSpeed alone would be lost on the next update.
 */
#include "game/run/camera_movement.h"

#include <algorithm>

#include "game/run/game_state_manager.h"
#include "platform/core/world.h"

namespace game {

void CameraMovement::start() {
  if (playerPos) initXPos = playerPos->transform.position().x;
  myTransform = &gameObject();
}

void CameraMovement::startRun() {
  if (playerPos) initXPos = playerPos->transform.position().x;
  distance = 0.f;
  currentSpeed = startCameraSpeed;
}

void CameraMovement::moveBy(float dx) {
  cameraMove = {dx, 0.f};
  myTransform->transform.localPosition.x += dx;
}

void CameraMovement::update() {
  GameStateManager* state = objStateManager.get();
  if (!state || !myTransform) return;
  const float dt = time().deltaTime;
  const bool playerAlive = world().findWithTag("Player") != nullptr;
  switch (state->CurrentState) {
    case ProcessState::Home:
      if (playerAlive) moveBy(idleSpeed * dt);
      break;
    case ProcessState::Running:
      if (playerAlive && playerPos) {
        distance = playerPos->transform.position().x - initXPos;
        // Each 100 units add 1 to the speed: 300 units give 9, and the cap of 15 is reached at
        // 900.
        currentSpeed = std::min(startCameraSpeed + distance / 100.f, maxCameraSpeed);
        moveBy(currentSpeed * dt);
      }
      break;
    case ProcessState::Dead:
    case ProcessState::WaitRevive:
      // Sheds the share dt of the remaining speed, so 10 becomes 9.8 after 0.02 s; the clamp keeps
      // a very long frame from turning the scroll backwards.
      currentSpeed += (0.f - currentSpeed) * std::clamp(dt, 0.f, 1.f);
      moveBy(currentSpeed * dt);
      break;
    default:
      break;
  }
}

float slowedDownOrigin(float initXPos, float distance, float balloonX, int speed) {
  const float shift = static_cast<float>(speed) * 100.f;
  // At distance 500 a slow-down of 2 moves the origin by 200, leaving 300 and cutting the speed
  // from 11 to 9. At distance 150 the origin becomes the balloon's x, which restarts at speed 6.
  return distance - shift <= 0.f ? balloonX : initXPos + shift;
}

void CameraMovement::SlowDown(int speed) {
  const float balloonX = playerPos ? playerPos->transform.position().x : initXPos;
  initXPos = slowedDownOrigin(initXPos, distance, balloonX, speed);
}

}  // namespace game
