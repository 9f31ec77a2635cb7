#pragma once
// Clones a random template from its list at a random whole-unit offset every few seconds;
// each clone lives ten seconds.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/template.h"

namespace game {

class constantSpawn : public engine::Component {
 public:
  std::vector<engine::Template> objList;
  float timeBetweenSpawn = 3.f;
  std::vector<engine::Ref<engine::GameObject>> currentAliveObjects;

  static constexpr float kCloneLifetime = 10.f;

  void update() override;
  /// Destroys every clone still alive; the list is pruned at the next spawn.
  void DeleteAllSpawned();

 private:
  float spawnTime = 0.f;
};

}  // namespace game
