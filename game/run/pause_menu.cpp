#include "game/run/pause_menu.h"

#include "game/audio_settings/cs_audio_manager.h"
#include "game/run/game_state_manager.h"
#include "platform/core/world.h"

namespace game {

void PauseMenu::Pause() {
  GameStateManager* m = objStateManager.get();
  if (!m || m->CurrentState != ProcessState::Running) return;
  m->SetState(ProcessState::Paused);
  if (pauseMenuUI) pauseMenuUI->setActive(true);
  world().setTimeScale(0.f);
  GameIsPaused = true;
  if (PauseButton) PauseButton->setActive(false);
  if (csAudioManager* a = world().findObjectOfType<csAudioManager>()) a->PauseMusic("InGame");
}

void PauseMenu::Resume() {
  GameStateManager* m = objStateManager.get();
  if (!m || m->CurrentState != ProcessState::Paused) return;
  m->SetState(ProcessState::Running);
  if (pauseMenuUI) pauseMenuUI->setActive(false);
  world().setTimeScale(1.f);
  GameIsPaused = false;
  if (PauseButton) PauseButton->setActive(true);
}

void PauseMenu::runStateChanged(ProcessState state) {
  if (PauseButton) PauseButton->setActive(state == ProcessState::Running);
  // A pause pressed in the frame of a crash still lets that frame's steps run, as the clock
  // moved before the press was read: the crash wins, or the run end would wait frozen.
  if (state != ProcessState::Dead || !GameIsPaused) return;
  if (pauseMenuUI) pauseMenuUI->setActive(false);
  world().setTimeScale(1.f);
  GameIsPaused = false;
  if (csAudioManager* a = world().findObjectOfType<csAudioManager>()) a->IfPausedStart("InGame");
}

}  // namespace game
