#pragma once
// For screenshots and balancing: each run starts as if the balloon had already flown some
// distance, so the camera speed and the spawner's difficulty are those of a late run.
#include "platform/core/component.h"

namespace app {

class RunWarp : public engine::Component {
 public:
  float metres = 0.f;
  void update() override;

 private:
  int warpedLoad_ = -1;
};

}  // namespace app
