#pragma once
#include "game/run/process_state.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace game {

class GameStateManager;

/// Pauses and resumes a run: time stops, the menu shows, the in-game music holds.
class PauseMenu : public engine::Component {
 public:
  /// One per thread (a thread runs one world at a time): true while a run is paused. Defined
  /// here with its constant start, so other files reach it directly and not through the
  /// thread-local wrapper the sanitizer build misreads as a null load.
  static inline thread_local bool GameIsPaused = false;

  engine::Ref<GameStateManager> objStateManager;
  engine::Ref<engine::GameObject> pauseMenuUI;
  engine::Ref<engine::GameObject> PauseButton;

  /// Acts only while a run is going: a pause pressed as the balloon crashes would otherwise
  /// resume a dead run as a live one, with nothing left that can hit it.
  void Pause();
  /// Acts only while paused.
  void Resume();
  /// The pause button shows only while a run is going; a crash ends a pause taken in its frame.
  void runStateChanged(ProcessState state);
};

}  // namespace game
