#pragma once
// The home screen: the main menu (PLAY, the panel buttons, the balances and the level), the
// five panels that slide in over the blurred game view, and the exit popup.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/ui/ui.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {
class GameStateManager;
class SceneLoader;
}  // namespace game

namespace content {

/// Shows the player's level each time the menu comes up.
class HomeLevelBadge : public engine::Component {
 public:
  engine::Ref<engine::Label> levelText;
  void onEnable() override;
};

/// Keeps the touch prompt naming the controls of the device last used.
class ControlsHint : public engine::Component {
 public:
  engine::Ref<engine::Label> hint;
  void update() override;
};

struct HomeScreenLinks {
  engine::Ref<game::GameStateManager> state;
  /// The camera that feeds the blur; shown only while a panel is open (or the pause menu up).
  engine::Ref<engine::GameObject> blurCamera;
  std::shared_ptr<engine::Material> blurMaterial;
  /// The scene's loader, for the way to the "Vehicles" scene.
  engine::Ref<game::SceneLoader> sceneLoader;
};

/// Builds the home screen on a canvas of its own above the game's ("HomeCanvas") and returns
/// its root "HomeUI", which a run hides. Call inside a World::build scope.
engine::GameObject& buildHomeScreen(engine::World& w, const HomeScreenLinks& links);

}  // namespace content
