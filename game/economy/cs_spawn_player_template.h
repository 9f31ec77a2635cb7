#pragma once
// Dresses the balloon in the equipped vehicle when the game scene is made.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/template.h"

namespace game {

class csSpawnPlayerTemplate : public engine::Component {
 public:
  /// Indexed by vehicle number.
  std::vector<engine::Template> vehicleTemplates;

  void awake() override;
};

}  // namespace game
