#pragma once

namespace engine {

/// The frame's clocks. `time` is the game clock: scaled seconds since launch.
struct Time {
  static constexpr float fixedDeltaTime = 0.02f;
  /// A stall of seconds must not become one giant step.
  static constexpr float maximumDeltaTime = 1.f / 3.f;

  float time = 0.f;
  float deltaTime = 0.f;          // scaled; the fixed step length inside fixedUpdate
  float unscaledDeltaTime = 0.f;
  float unscaledTime = 0.f;
  float fixedTime = 0.f;
  float timeScale = 1.f;
  long frameCount = 0;
  long fixedStepCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
