#pragma once
// Scrolls the camera to the right: a creep on the home screen, a speed that grows with the
// distance during a run, an easing stop after death. The balloon rides along with it.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace game {

class GameStateManager;

/// The distance origin after a slow-down of `speed` units per second: moved on by speed x 100,
/// or to the balloon's x when that would leave the distance at or below 0.
float slowedDownOrigin(float initXPos, float distance, float balloonX, int speed);

class CameraMovement : public engine::Component {
 public:
  static constexpr float idleSpeed = 1.f;
  static constexpr float startCameraSpeed = 6.f;
  static constexpr float maxCameraSpeed = 15.f;

  engine::Ref<GameStateManager> objStateManager;
  engine::Ref<engine::GameObject> playerPos;
  float initXPos = 0.f;
  float distance = 0.f;
  engine::Vec2 cameraMove;
  float currentSpeed = startCameraSpeed;

  void start() override;
  void update() override;

  /// A run counts its distance from where the balloon is now, not from where the home
  /// screen's creep began.
  void startRun();
  /// Takes `speed` units per second off the scroll speed by moving the distance origin.
  void SlowDown(int speed);

 private:
  engine::GameObject* myTransform = nullptr;
  void moveBy(float dx);
};

}  // namespace game
