#pragma once
// Turns the distance flown into the run's score in whole metres, shows it and the best,
// feeds the distance missions, and stores a beaten high score once, when it is switched off.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

namespace game {

class CurrentGoalHandler;
class GameStateManager;

class ScoreManager : public engine::Component {
 public:
  engine::Ref<GameStateManager> objStateManager;
  engine::Ref<engine::Label> scoreText;
  engine::Ref<engine::Label> highScoreText;
  engine::Ref<engine::GameObject> playerPos;
  float initXPos = 0.f;
  std::int32_t highScore = 0;
  static constexpr std::int32_t scoreMultiplier = 1;
  bool updateHS = false;
  engine::Ref<CurrentGoalHandler> objCurrentGoalHandler;

  float distance() const { return distance_; }
  std::int32_t scoreInRun() const { return IntDistance; }
  /// The run has passed the best stored when it began (a first run has none to pass).
  bool beatsHighScore() const { return highScore > 0 && highScore < IntDistance; }

  /// The run's metres count from where the balloon is now (the home screen's creep moved it).
  void startRun();
  void start() override;
  void fixedUpdate() override;
  void onDisable() override;

 private:
  float distance_ = 0.f;
  std::int32_t IntDistance = 0;
};

}  // namespace game
