#pragma once
// A self-contained sky cycle for a scene whose sky is a vertex-coloured mesh: three colour
// bands, a light, a sun and a moon on curves, a fading night sky and shooting stars inside a
// window of hours. Every object it drives is optional and found by name.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/gradient.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"

namespace game {

class DayNightSystem : public engine::Component {
 public:
  // Gradients over the day fraction timeOfDay / 24.
  engine::Gradient skyColors;
  engine::Gradient skyMiddleColors;
  engine::Gradient skyBottomColors;
  engine::Gradient lightColors;
  float timeOfDay = 12.f;
  float timeSpeed = 0.1f;
  // Curves over the hour itself, 0..24.
  engine::AnimationCurve sunCurve;             // world y
  engine::AnimationCurve moonCurve;            // world y; also the moon's alpha × 3
  engine::AnimationCurve sunHorizontalCurve;   // local x
  engine::AnimationCurve moonHorizontalCurve;  // local x
  engine::AnimationCurve nightSkyTransparency;
  /// Rounded hours; the window may cross midnight. Equal hours never close it.
  int startShootingStarsAt = 0;
  int stopShootingStarsAt = 0;
  /// Chance per physics step of one shooting star while the window is open.
  float shootingStarProbability = 0.f;
  int totalDaysThisSeason = 0;
  int seasonLength = 2;
  /// "summer" or "winter".
  std::string currentSeason = "summer";

  void start() override;
  void fixedUpdate() override;

  /// "top", "middle", anything else the bottom band.
  engine::Color GetCurrentSkyColor(std::string_view position) const;
  engine::Color GetCurrentSkylightColor() const;

  bool canShootStars() const { return canShootStars_; }

 private:
  void changeSeason();

  engine::Ref<engine::GameObject> sky_;
  engine::Ref<engine::MeshRenderer> skyMesh_;
  std::vector<engine::Vec2> skyVertices_;
  std::vector<engine::Color> skyVertexColors_;
  engine::Ref<engine::GameObject> sun_, moon_, nightSky_;
  engine::Ref<engine::SpriteRenderer> moonRenderer_, nightSkyRenderer_;
  engine::Ref<engine::Light2D> skylight_;
  engine::Ref<engine::GameObject> shootingStarsGO_;
  engine::Ref<engine::ParticleSystem> shootingStars_;
  bool canShootStars_ = false;
};

}  // namespace game
