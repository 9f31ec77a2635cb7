#pragma once
// Owns the run state: opens the scene on the home screen or straight into a run, and
// switches scene objects and music when a run starts.
#include <vector>

#include "game/run/process_state.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace game {

class PauseMenu;

class GameStateManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> RunningToEnable;
  std::vector<engine::Ref<engine::GameObject>> RunningToDisable;
  std::vector<engine::Ref<engine::GameObject>> RunningChangeParent;
  engine::Ref<engine::GameObject> m_startHandler;
  /// Told of every state change, so the pause button is gone the moment a run stops.
  engine::Ref<PauseMenu> objPauseMenu;
  ProcessState CurrentState = ProcessState::Home;

  void start() override;

  /// Enters a state; only Running has entry actions. No transition is refused.
  void SetState(ProcessState state);
  ProcessState GetState() const { return CurrentState; }
  void StartGame();
};

}  // namespace game
