#pragma once
// Small helpers of the main scene's sky: the sun that rises and sets with the lighting cycle,
// the cloud strips that take the flown vehicle's colours, the weather's shade, and the sky and
// ground a screen taller than the band shows beyond it.
#include <memory>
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
  // It rises ahead of the run and sets right of the balloon's column (which sits at -4.5),
  // so the sun never hangs behind the balloon.
  float riseX = 9.5f;       // local x where it rises
  float setX = -1.5f;       // local x where it sets
  float horizon = -5.5f;    // local y where it rises and sets
  float height = 7.5f;      // rise above the horizon at noon; its top stays under the HUD
  /// Kept between the disc's centre and either side of the view, so a narrow screen (4:3)
  /// pulls the arc in and the sun rises from behind the hills instead of past the edge.
  float sideMargin = 1.1f;
  void fixedUpdate() override;
  /// Local position at an hour of the day, on the screen as it is now.
  engine::Vec2 placeAt(float hours) const;
  /// Half the view's width in world units: the parent camera at the display's aspect.
  float viewHalfWidth() const;
};

/// At scene start, tints the near clouds with the vehicle's main colour and the far clouds
/// with its second colour (the vehicle hangs under the object named "Player").
class VehicleCloudTint : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> nearClouds;
  std::vector<engine::Ref<engine::SpriteRenderer>> farClouds;
  void start() override;
};

/// A cloudy version of a colour: towards its own brightness in a cool grey, by `depth` 0..1.
engine::Color overcastOf(engine::Color c, float depth);

/// Rain and snow come with an overcast sky: while either falls, the skylight and the sky ramp
/// ease towards grey and the sun fades. Worked out from the cycle's own colours every frame
/// (after the cycle wrote them), so it never compounds and clears as the weather does.
class WeatherShade : public engine::Component {
 public:
  engine::Ref<game::LightingSystem> cycle;
  std::vector<engine::Ref<engine::SpriteRenderer>> sunParts;
  float rainDepth = 0.55f;   // how overcast rain makes the sky, 0..1
  float snowDepth = 0.35f;
  float easeSeconds = 5.f;   // to go from clear to fully overcast
  float overcast() const { return overcast_; }
  void lateUpdate() override;

 private:
  float overcast_ = 0.f;
  bool shaded_ = false;
};

/// What a screen taller than the band shows above its cloud ceiling and below its ground: two
/// fills, children of the camera, sized each frame to reach from `ceilingY` and `floorY` (local
/// heights, hidden under the lips that mark them) to the view's edges, and switched off where
/// the view shows no more than the band. The sky above wears the sky ramp's top colour, taken
/// from `skyMaterial` each frame, so it follows the day and the weather.
class BeyondTheBand : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::SpriteRenderer> skyAbove;
  engine::Ref<engine::SpriteRenderer> groundBelow;
  std::shared_ptr<engine::Material> skyMaterial;
  float ceilingY = 5.8f;
  float floorY = -5.6f;
  void lateUpdate() override;
};

}  // namespace content::sky
