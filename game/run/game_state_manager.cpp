/*
 * Keeps the run state and carries out what entering it requires. The scene opens either on the
 * home screen or, when the start handler says so, through StartGame straight into a run. Every
 * later change goes through SetState, which does its work for Running first, then stores the state
 * and passes it to the pause menu.
 */
#include "game/run/game_state_manager.h"

#include "game/audio_settings/cs_audio_manager.h"
#include "game/missions/current_goal_handler.h"
#include "game/run/camera_movement.h"
#include "game/run/game_start_handler.h"
#include "game/run/pause_menu.h"
#include "game/run/score_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace game {

std::string_view toString(ProcessState state) {
  // With no default case, a compiler can warn when an enumerator is added without a name; the
  // return below covers values outside the enum.
  switch (state) {
    case ProcessState::Home: return "Home";
    case ProcessState::Running: return "Running";
    case ProcessState::Paused: return "Paused";
    case ProcessState::Dead: return "Dead";
    case ProcessState::WaitRevive: return "WaitRevive";
    case ProcessState::LevelUp: return "LevelUp";
    case ProcessState::ScoreWindow: return "ScoreWindow";
  }
  return "Unknown";
}

namespace {

csAudioManager* audio(engine::World& w) { return w.findObjectOfType<csAudioManager>(); }

}  // namespace

void GameStateManager::start() {
  // Player::killPlayer turns these contacts off, and a run left without a revive never turned them
  // back on.
  world().collisionMatrix().ignoreLayerCollision(kPlayerLayer, kObstacleLayer, false);
  m_startHandler = world().find("GamehomeHandler");
  GameStartHandler* handler = m_startHandler ? m_startHandler->getComponent<GameStartHandler>() : nullptr;
  if (!handler) engine::log::warning("no GamehomeHandler with a GameStartHandler: opening on the home screen");
  if (handler && !handler->pauseOnHome) {
    StartGame();
    return;
  }
  CurrentState = ProcessState::Home;
  if (csAudioManager* a = audio(world())) {
    a->StopMusic("InGame");
    a->RestoreMusicVolume();
    a->IfNotPlayingStart("Idle");
  }
}

void GameStateManager::SetState(ProcessState state) {
  if (state == ProcessState::Running) {
    // Resuming from a pause and reviving come through here as well as a new run, so each of these
    // steps has to bear being repeated.
    for (auto& o : RunningToDisable)
      if (o) o->setActive(false);
    for (auto& o : RunningToEnable)
      if (o && !o->activeSelf()) o->setActive(true);
    for (auto& o : RunningChangeParent)
      if (o) o->transform.setParent(nullptr, true);
    if (csAudioManager* a = audio(world())) a->PlayMusic("InGame");
  }
  CurrentState = state;
  if (PauseMenu* p = objPauseMenu.get()) p->runStateChanged(state);
}

void GameStateManager::StartGame() {
  if (csAudioManager* a = audio(world())) a->StopMusic("Idle");
  startRoutine(playGameAdder(world()));
  // Time idled on the home screen is not part of the run.
  if (auto* camera = world().findObjectOfType<CameraMovement>()) camera->startRun();
  if (auto* score = world().findObjectOfType<ScoreManager>()) score->startRun();
  // Comes last, so the pause menu hears of Running only after distance and score have been started
  // afresh.
  SetState(ProcessState::Running);
}

}  // namespace game
