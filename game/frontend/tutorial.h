#pragma once
// The guided first flight, a scene of its own outside the run's state machine: the captain's
// panel freezes the balloon and the camera while it shows; dismissed, the captain slides out
// and the flight goes on. The balloon and the camera are reduced copies of the run's.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/render_components.h"

namespace game {

/// The tutorial's balloon: touches fire the burner as in a run, with no run state, power-ups,
/// sounds or coins; a hit only stops its contacts with the obstacle layer.
class TutorialPlayerHandler : public engine::Component {
 public:
  float thrust = 0.f;
  /// New touches start no thrust while set; a lifted finger still ends it.
  bool disableThrust = false;
  engine::Ref<engine::Rigidbody2D> rb;
  bool addForce = false;
  engine::Ref<engine::Light2D> ballonLightObject;
  /// The child (the vehicle) whose subtree holds the burner light.
  int vehicleChildIndex = 0;
  float balloonFireMaxLight = 1.7f;
  float balloonFireMinLight = 1.2f;
  float balloonNewLight = 1.2f;

  void start() override;
  void earlyUpdate() override;
  void fixedUpdate() override;

  /// True holds the balloon where it is (kinematic, at rest); false lets it fly again.
  void DisablePlayer(bool status);
  void killPlayer();
};

/// The tutorial's camera: scrolls only while enabled, at 6 + distance / 100 up to 7, and
/// stands still the moment it is disabled.
class TutorialCameraMovement : public engine::Component {
 public:
  bool cameraMoveEnable = true;
  engine::Ref<engine::GameObject> playerPos;
  float initXPos = 0.f;
  float startCameraSpeed = 6.f;
  float maxCameraSpeed = 7.f;
  float distance = 0.f;
  float currentSpeed = 6.f;

  void start() override;
  void update() override;
  void SlowDown(int speed);
};

/// Shows and dismisses the captain's message and freezes play while it shows.
class TutorialSequenceManager : public engine::Component {
 public:
  engine::Ref<TutorialPlayerHandler> playerObj;
  engine::Ref<TutorialCameraMovement> movement;
  engine::Ref<engine::GameObject> communicationPanel;
  engine::Ref<engine::GameObject> captainImage;

  /// The captain's anchored x when in view and when gone, and the slide's timing.
  static constexpr float kCaptainInX = -50.f;
  static constexpr float kCaptainOutX = 200.f;
  static constexpr float kSlideDelay = 0.3f;
  static constexpr float kSlideSeconds = 0.3f;

  void start() override;
  /// True shows the panel and freezes play at once; false lets the captain slide out and
  /// releases play once he is gone.
  void ComunnicationPanelActive(bool status);
  void communicationPanelActive();
  void communicationPanelDeactive();

 private:
  void slideCaptain(float toX, bool thenRelease);
  std::uint64_t slide_ = 0;
};

}  // namespace game
