#pragma once
// The way out of the app: the back key on the home screen opens the exit popup, whose
// confirm quits and whose cancel shrinks it away.
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace game {

class GameStateManager;
class csHomeScreenTransitions;

/// Grows the exit popup out of nothing over its backing layer and shrinks it away again.
class PopupTween : public engine::Component {
 public:
  static constexpr float kGrowDelay = 0.3f;
  static constexpr float kGrowTime = 0.3f;
  static constexpr float kShrinkDelay = 0.2f;
  static constexpr float kShrinkTime = 0.2f;

  /// The popup box; rests at scale 0 while closed.
  engine::Ref<engine::GameObject> exitPopup;
  /// The backing layer holding the popup; inactive while closed.
  engine::Ref<engine::GameObject> exitBackPanel;

  void EnableExitPopup();
  void DisableExitPopup();
};

/// Turns the back key into the exit popup, only while the home screen is up.
class QuitManager : public engine::Component {
 public:
  engine::Ref<GameStateManager> objStateManager;
  engine::Ref<PopupTween> objPopupTween;
  /// When set, the back key closes an open panel first rather than offering to quit.
  engine::Ref<csHomeScreenTransitions> objHomeScreenTransitions;

  void update() override;
  /// Ends the app: the platform's loop stops after this frame.
  void QuitGame();
};

}  // namespace game
