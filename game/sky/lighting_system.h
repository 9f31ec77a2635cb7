#pragma once
// The game scene's day-night cycle: one time of day in hours drives the skylight, the sky
// material's two colours, the moon and its light, the stars, and every few days the season
// with its rain or snow, which the mission tracker hears about.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/gradient.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"

namespace game {

class CurrentGoalHandler;
class GameStateManager;

class LightingSystem : public engine::Component {
 public:
  // Authored against the day fraction timeOfDay / 24 (0 midnight, 0.5 noon).
  engine::Gradient bgSkyColors;
  engine::Gradient bgSkyColorTop;
  engine::Gradient bgSkyColorBot;
  engine::Gradient lightColors;
  /// Hours, 0..24.
  float timeOfDay = 8.f;
  /// Hours of day per second of game clock: a day lasts 240 s.
  float timeSpeed = 0.1f;
  /// The moon's x offset from relativeObj, over a signed fraction (-0.5 just after noon,
  /// 0 at midnight, 0.5 at noon).
  engine::AnimationCurve moonCurve;
  engine::AnimationCurve moonLightIntensity;
  /// Found on first activation on the object named "Skylight".
  engine::Ref<engine::Light2D> skylight;
  engine::Ref<engine::GameObject> moonObj;
  /// Switched on and off (its enabled flag) by the cycle.
  engine::Ref<engine::Light2D> moonLight;
  engine::Ref<engine::GameObject> relativeObj;
  /// "summer", "rain" or "winter".
  std::string currentSeason = "summer";
  int totalDaysThisSeason = 0;
  /// Days per season; 0 or less never changes season.
  int seasonLength = 2;
  engine::Ref<engine::ParticleSystem> star;
  engine::Ref<engine::ParticleSystem> snow;
  engine::Ref<engine::ParticleSystem> rain;
  /// The first entry's shared material carries the sky colours for every sprite sharing it.
  std::vector<engine::Ref<engine::SpriteRenderer>> bgSprite;
  /// The run's state machine, found on first activation. Where there is one, the day (and so
  /// the seasons) moves on only while a run is under way: seasons are a run's events, and
  /// idling on the home screen or the run-end screens must not bring them. Without one the
  /// cycle runs whenever it steps.
  engine::Ref<GameStateManager> objStateManager;

  void start() override;
  void fixedUpdate() override;

  engine::Color GetCurrentDaylightColor() const;
  engine::Color GetCurrentSkyfogColor() const;
  engine::Color GetCurrentBGSkyTopColor() const;
  engine::Color GetCurrentBGSkyBotColor() const;

  /// For tools and screenshots; the next step carries on from there.
  void setTimeOfDay(float hours) { timeOfDay = hours; }
  /// For tools and screenshots: jumps straight into a season ("summer", "rain", "winter")
  /// with its rain or snow running and the other stopped, and brings the stars and the moon
  /// light in line with the current time of day. The mission tracker is NOT told, so no
  /// season goal advances. Call it after setTimeOfDay.
  void applySeason(const std::string& season);

  bool starStatus() const { return starStatus_; }

 private:
  void IncreaseTime();
  void UpdateMoonPositionStatus();
  void ChangeSeason();
  float dayFraction() const { return timeOfDay / 24.f; }

  bool starStatus_ = false;
  engine::Vec2 moonPosition_;
  engine::Ref<CurrentGoalHandler> objCurrentGoalHandler_;
};

}  // namespace game
