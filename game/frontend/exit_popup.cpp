/*
 * Turns a back press on the home screen into one action: closing an open panel or, failing that,
 * showing the exit popup. Showing switches the backing layer on before the popup grows; dismissing
 * shrinks the popup first and switches the layer off last.
 */
#include "game/frontend/exit_popup.h"

#include "game/frontend/home_screen_transitions.h"
#include "game/frontend/ui_tweens.h"
#include "game/run/game_state_manager.h"
#include "platform/core/display.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace game {

void PopupTween::EnableExitPopup() {
  if (engine::GameObject* back = exitBackPanel.get()) back->setActive(true);
  engine::GameObject* popup = exitPopup.get();
  if (!popup) return;
  // Asked again while it shrinks: the shrink and the layer's switch-off at its end are dropped.
  world().tweens().cancelAll(popup);
  tweenScale(*popup, {1.f, 1.f}, kGrowTime).setDelay(kGrowDelay).setEase(engine::Ease::OutExpo);
}

void PopupTween::DisableExitPopup() {
  engine::GameObject* popup = exitPopup.get();
  if (!popup) return;
  engine::Ref<engine::GameObject> back = exitBackPanel;
  // The layer goes off only when the shrink ends, 0.2 + 0.2 = 0.4 s after the call; earlier, it
  // would hide the popup it holds mid-shrink.
  tweenScale(*popup, {0.f, 0.f}, kShrinkTime).setDelay(kShrinkDelay).setEase(engine::Ease::OutExpo).onComplete([back] {
    if (engine::GameObject* b = back.get()) b->setActive(false);
  });
}

void QuitManager::update() {
  const engine::Input* input = world().services().input;
  if (!input || !input->backPressed()) return;
  GameStateManager* state = objStateManager.get();
  if (!state || state->GetState() != ProcessState::Home) return;
  // A press that closes a panel is used up here, so offering to quit takes another press.
  if (auto* panels = objHomeScreenTransitions.get(); panels && panels->closeOpenPanel()) return;
  if (PopupTween* popup = objPopupTween.get()) popup->EnableExitPopup();
}

void QuitManager::QuitGame() {
  engine::log::info("Quit: the player left from the exit popup");
  if (engine::Display* display = world().services().display) display->quit();
}

}  // namespace game
