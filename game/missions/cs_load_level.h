#pragma once
// A plain level caption: "Level: N", read once when it first comes up.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class csLoadLevel : public engine::Component {
 public:
  engine::Ref<engine::Label> txtCurrentLevel;
  void awake() override;
};

}  // namespace game
