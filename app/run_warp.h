#pragma once
// For screenshots and balancing: each run starts as if the balloon had already flown some
// distance, so the camera speed and the spawner's difficulty are those of a late run.
#include <string>

#include "platform/core/component.h"

namespace app {

class RunWarp : public engine::Component {
 public:
  float metres = 0.f;
  void update() override;

 private:
  int warpedLoad_ = -1;
};

/// For screenshots: each load of the game scene opens at this hour and in this season.
class SkyWarp : public engine::Component {
 public:
  float hours = -1.f;   // below 0: the scene's own hour
  std::string season;   // empty: the scene's own season
  void update() override;

 private:
  int warpedLoad_ = -1;
};

}  // namespace app
