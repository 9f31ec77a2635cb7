/*
 * Advances a clock in hours and repaints the whole sky from it on each physics step. start() looks
 * up the scene objects once and keeps references; fixedUpdate() then moves the clock and samples
 * gradients by day fraction and curves by hour. A part whose object was not found is skipped. The
 * shooting stars come last because their window check leaves the step early.
 */
#include "game/sky/day_night_system.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/material.h"

namespace game {

void DayNightSystem::start() {
  if ((sky_ = world().find("SkyGradient"))) {
    skyMesh_ = sky_->getComponent<engine::MeshRenderer>();
    if (auto* mesh = skyMesh_.get()) {
      skyVertices_.clear();
      // Only the number of positions matters later: it sizes the colour array. Without a mesh that
      // array stays empty and the step leaves the sky alone.
      for (const auto& v : mesh->vertices) skyVertices_.push_back(v.position);
    }
    // Made once; vertices past the six bands keep (0, 0, 0, 0).
    skyVertexColors_.assign(skyVertices_.size(), engine::Color::clear());
  }
  sun_ = world().find("sun");
  if ((moon_ = world().find("moon"))) moonRenderer_ = moon_->getComponent<engine::SpriteRenderer>();
  if (engine::GameObject* light = world().find("Skylight")) skylight_ = light->getComponent<engine::Light2D>();
  if ((nightSky_ = world().find("NightSky"))) nightSkyRenderer_ = nightSky_->getComponent<engine::SpriteRenderer>();
  if ((shootingStarsGO_ = world().find("ShootingStars")))
    shootingStars_ = shootingStarsGO_->getComponent<engine::ParticleSystem>();
}

void DayNightSystem::fixedUpdate() {
  // The step that passes 24 still draws with that value; the next one wraps to exactly 0 and drops
  // the overshoot. At the default speed of 0.1 a day takes 240 seconds of game time.
  if (timeOfDay > 24.f) {
    ++totalDaysThisSeason;
    // Tested for equality after the increment: a length of 2 changes season at the second
    // midnight, while 0 or less is never met by a count that starts at 0.
    if (totalDaysThisSeason == seasonLength) changeSeason();
    timeOfDay = 0.f;
  } else {
    timeOfDay += timeSpeed * time().deltaTime;
  }

  const engine::Color top = GetCurrentSkyColor("top");
  const engine::Color middle = GetCurrentSkyColor("middle");
  const engine::Color bottom = GetCurrentSkyColor("bottom");
  // The band indices below reach 5, so a smaller mesh is not coloured.
  if (sky_ && skyVertexColors_.size() >= 6) {
    skyVertexColors_[3] = top;
    skyVertexColors_[2] = top;
    skyVertexColors_[1] = middle;
    skyVertexColors_[0] = middle;
    skyVertexColors_[5] = bottom;
    skyVertexColors_[4] = bottom;
    if (auto* mesh = skyMesh_.get()) mesh->setColors(skyVertexColors_);
  }

  if (auto* light = skylight_.get()) light->color = GetCurrentSkylightColor();

  if (engine::GameObject* sun = sun_.get()) {
    engine::Vec2 p = sun->transform.position();
    // Height is set in world space and x in local space. The height goes first because p.x is the
    // old x: written afterwards, it would undo the sideways move.
    sun->transform.setPosition({p.x, sunCurve.evaluate(timeOfDay)});
    sun->transform.localPosition.x = sunHorizontalCurve.evaluate(timeOfDay);
  }

  if (engine::GameObject* moon = moon_.get()) {
    const float h = moonCurve.evaluate(timeOfDay);
    engine::Vec2 p = moon->transform.position();
    moon->transform.setPosition({p.x, h});
    moon->transform.localPosition.x = moonHorizontalCurve.evaluate(timeOfDay);
    // Its own instance: other users of the same material keep their colour.
    if (auto* r = moonRenderer_.get()) r->material().setColor(engine::Color::white().withAlpha(h / 3.f));
  }

  if (nightSky_)
    if (auto* r = nightSkyRenderer_.get())
      r->material().setColor(engine::Color::white().withAlpha(nightSkyTransparency.evaluate(timeOfDay)));

  if (shootingStarsGO_) {
    // Halves go to the even hour (the default rounding mode).
    const int hour = static_cast<int>(std::nearbyint(timeOfDay));
    // The flag carries the open window across midnight. With start 22 and stop 4 it opens at 21.5,
    // which rounds to 22, and closes at 3.5, which rounds to 4. From 23.5 on the hour is 24, so a
    // start of 0 is met only after the wrap.
    if (hour == startShootingStarsAt) {
      canShootStars_ = true;
    } else if (hour == stopShootingStarsAt) {
      canShootStars_ = false;
      return;
    } else if (!canShootStars_) {
      return;
    }
    if (world().random().value() < shootingStarProbability)
      if (auto* emitter = shootingStars_.get()) emitter->emit(1);
  }
}

engine::Color DayNightSystem::GetCurrentSkyColor(std::string_view position) const {
  const float t = timeOfDay / 24.f;
  if (position == "top") return skyColors.evaluate(t);
  if (position == "middle") return skyMiddleColors.evaluate(t);
  return skyBottomColors.evaluate(t);
}

engine::Color DayNightSystem::GetCurrentSkylightColor() const { return lightColors.evaluate(timeOfDay / 24.f); }

// Any season text other than "summer" turns into "summer". The count must return to 0, or it would
// run past seasonLength and never equal it again.
void DayNightSystem::changeSeason() {
  currentSeason = currentSeason == "summer" ? "winter" : "summer";
  totalDaysThisSeason = 0;
  engine::log::info("Current Season: " + currentSeason);
}

}  // namespace game
