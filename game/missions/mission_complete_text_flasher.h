#pragma once
// Flashes the title of a goal just achieved for 2 seconds.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class MissionCompleteTextFlasher : public engine::Component {
 public:
  engine::Ref<engine::Label> missionText;

  /// Shows the text and starts its own 2-second removal timer; earlier timers keep running,
  /// so the first one to run out clears whatever is shown then.
  void showText(const std::string& str);
};

}  // namespace game
