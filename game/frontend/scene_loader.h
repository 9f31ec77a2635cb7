#pragma once
// Every switch between the game's scenes: the cover closes, then the next scene loads and
// activates behind it, and the cover opens once that scene is drawn.
#include <string>

#include "platform/core/animator.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace game {

class SceneLoader : public engine::Component {
 public:
  /// The cover; its trigger "Start" closes it.
  engine::Ref<engine::Animator> transition;
  /// Seconds of game time between closing the cover and loading (the cover closes within it).
  float transitionTime = 0.5f;

  /// Starts LoadSceneWithAnimation on this loader and returns at once.
  void LoadScene(std::string SceneName);
  /// The switch itself, a routine to run on this loader.
  engine::Routine LoadSceneWithAnimation(std::string SceneName);

  /// Seconds of the unscaled clock the cover may stay shut over this scene while the window
  /// is still making its pictures.
  float revealWaitLimit = 1.f;
  /// Plays the cover's "End" on this scene once the window has drawn it with all its
  /// pictures (at once where nothing draws), or after `revealWaitLimit` in any case.
  void revealWhenDrawn();
};

}  // namespace game
