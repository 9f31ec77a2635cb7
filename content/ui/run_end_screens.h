#pragma once
// The screens at the end of a run: the revive offer, level up, the new level's missions and
// the game-over card. Built hidden; GameOver shows them.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {
class GameOver;
}

namespace content {

/// Fills the new-level card with the tracker's level and its missions each time it opens.
class NewLevelPanelView : public engine::Component {
 public:
  engine::Ref<engine::Label> levelTitle;
  std::vector<engine::Ref<engine::Label>> missionLines;

  void onEnable() override;
};

/// Shows "NEW HIGHSCORE" on a run-end card while the run has passed the stored best; the
/// score board's own line is behind the card's dimmed backdrop and ribbon.
class HighscoreTag : public engine::Component {
 public:
  static constexpr const char* kText = "NEW HIGHSCORE";
  engine::Ref<engine::Label> label;
  void onEnable() override;
};

/// A card that leaves out the room of a button it may hide: its height follows whether
/// `optional` shows.
class CardAroundOptional : public engine::Component {
 public:
  engine::Ref<engine::GameObject> optional;
  float fullHeight = 0.f, shortHeight = 0.f;
  void lateUpdate() override;
};

/// Takes every press for the first `seconds` (unscaled) after `raise`: a clear layer over the
/// run-end screens, so a late press meant for the screen before (WATCH AD TO REVIVE) never
/// lands on what the next one shows there (DOUBLE COINS).
class PressShield : public engine::Component {
 public:
  static constexpr float kSeconds = 0.3f;
  void raise();
  void update() override;

 private:
  float left_ = 0.f;
};

/// Raises the shield each time its screen shows.
class RaisesPressShield : public engine::Component {
 public:
  engine::Ref<PressShield> shield;
  void onEnable() override;
};

/// Builds "ReviveSlider", "LevelUpPanel", "NewLevelPanel" and "GameOverPanel" under `canvas`
/// (all hidden), the level-up confetti on the main camera, and points `over`'s references at
/// them. Call inside a World::build scope.
void buildRunEndScreens(engine::World& w, engine::GameObject& canvas, game::GameOver& over);

}  // namespace content
