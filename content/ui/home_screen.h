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

/// Keeps the touch prompt naming the controls of the device last used.
class ControlsHint : public engine::Component {
 public:
  engine::Ref<engine::Label> hint;
  void update() override;
};

/// Tells the player once per launch, while the menu shows, that the store keeps this session in
/// memory only (a full disk, a read-only folder...), and stops the exit popup promising that
/// everything is saved.
class SaveProblemNotice : public engine::Component {
 public:
  engine::Ref<engine::GameObject> notice;
  engine::Ref<engine::Label> exitNote;
  static constexpr float kSeconds = 8.f;
  /// An object that outlives scene loads once the player has been told.
  static constexpr const char* kToldMarker = "SaveProblemTold";
  static constexpr const char* kText = "Progress cannot be saved right now: this session's coins last until you quit.";
  static constexpr const char* kExitNote = "This session's progress could not be saved.";
  void update() override;

 private:
  float shownFor_ = -1.f;  // -1 until the player is told (or was, before this scene)
};

/// Tells the player once, on the home screen, that the missions of their level start again
/// because the saved progress was damaged (the file itself is kept aside).
class ProgressResetNotice : public engine::Component {
 public:
  engine::Ref<engine::GameObject> notice;
  static constexpr float kSeconds = 8.f;
  void update() override;

 private:
  float shownFor_ = -1.f;  // -1 until the scene's load has been looked at
};

/// Offers the guided first flight once: shown on the home screen until the player takes it,
/// declines it or starts a run past it, and beside PLAY, never over it, so PLAY is as quick
/// to reach as ever. Each of those answers stores "TutorialOffered".
class TutorialOffer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> offer;
  engine::Ref<game::GameStateManager> state;
  void start() override;
  void update() override;
  /// Either button; taking it also opens the tutorial through its own loader.
  void answer();

 private:
  bool answered_ = false;
  bool settled_ = false;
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
