#pragma once
// Two small helpers of the main scene's sky: the sun that rises and sets with the lighting
// cycle, and the cloud strips that take the flown vehicle's colours.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/render_components.h"

namespace game {
class LightingSystem;
}

namespace content::sky {

/// Moves its object (a child of the camera) along an arc from 05:00 to 19:00 of the cycle's
/// clock, and below the view the rest of the day.
class SunArc : public engine::Component {
 public:
  engine::Ref<game::LightingSystem> cycle;
  float halfWidth = 10.f;   // view units either side of the centre
  float horizon = -5.5f;    // local y where it rises and sets
  float height = 9.f;       // rise above the horizon at noon
  void fixedUpdate() override;
  /// Local position at an hour of the day.
  engine::Vec2 placeAt(float hours) const;
};

/// At scene start, tints the near clouds with the vehicle's main colour and the far clouds
/// with its second colour (the vehicle hangs under the object named "Player").
class VehicleCloudTint : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> nearClouds;
  std::vector<engine::Ref<engine::SpriteRenderer>> farClouds;
  void start() override;
};

}  // namespace content::sky
