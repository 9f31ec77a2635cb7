#pragma once
// The boot scene's hand-over: after a short splash, the game scene loads.
#include <string>

#include "platform/core/component.h"

namespace game {

class BootToGame : public engine::Component {
 public:
  float delay = 1.5f;
  std::string nextScene = "MainGameScene";

  void start() override;
};

}  // namespace game
