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

/// Builds "ReviveSlider", "LevelUpPanel", "NewLevelPanel" and "GameOverPanel" under `canvas`
/// (all hidden), the level-up confetti on the main camera, and points `over`'s references at
/// them. Call inside a World::build scope.
void buildRunEndScreens(engine::World& w, engine::GameObject& canvas, game::GameOver& over);

}  // namespace content
