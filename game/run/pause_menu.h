#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace game {

class GameStateManager;

/// Pauses and resumes a run: time stops, the menu shows, the in-game music holds.
class PauseMenu : public engine::Component {
 public:
  /// One for the whole program: true while a run is paused.
  static bool GameIsPaused;

  engine::Ref<GameStateManager> objStateManager;
  engine::Ref<engine::GameObject> pauseMenuUI;
  engine::Ref<engine::GameObject> PauseButton;

  void Pause();
  void Resume();
};

}  // namespace game
