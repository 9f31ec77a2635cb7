/*
 * Moves one clock and derives the sky, the moon, the stars and the season from it. fixedUpdate()
 * advances the clock first, then paints from the new time, so one step shows one consistent
 * moment. Stars, moon light and weather are switched only when a threshold is crossed, with
 * starStatus_ remembering the stars' side; applySeason() sets the same state directly for a jump.
 */
#include "game/sky/lighting_system.h"

#include <cstdio>

#include "game/missions/current_goal_handler.h"
#include "game/run/game_state_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/material.h"

namespace game {

namespace {
// Season numbers the missions use.
constexpr int kSummer = 0, kRain = 1, kWinter = 2;

void setSwitch(engine::Light2D* light, bool on) {
  if (light) light->setEnabled(on);
}
}  // namespace

void LightingSystem::start() {
  if (engine::GameObject* o = world().find("Skylight")) skylight = o->getComponent<engine::Light2D>();
  objCurrentGoalHandler_ = world().findObjectOfType<CurrentGoalHandler>();
  // A state machine assigned beforehand is kept.
  if (!objStateManager) objStateManager = world().findObjectOfType<GameStateManager>();
}

void LightingSystem::fixedUpdate() {
  const GameStateManager* state = objStateManager.get();
  // Only the clock waits for a run. The colours and the moon below are refreshed on each step, so
  // a time set from outside shows even while it stands still.
  if (!state || state->CurrentState == ProcessState::Running) IncreaseTime();
  const float t = dayFraction();
  if (engine::Light2D* light = skylight.get()) light->color = lightColors.evaluate(t);
  if (!bgSprite.empty())
    if (engine::SpriteRenderer* first = bgSprite.front().get())
      if (const auto& shared = first->sharedMaterial()) {
        shared->setColor("Color_Top", bgSkyColorTop.evaluate(t));
        shared->setColor("Color_Bot", bgSkyColorBot.evaluate(t));
      }
  UpdateMoonPositionStatus();
}

void LightingSystem::IncreaseTime() {
  if (timeOfDay > 24.f) {
    ++totalDaysThisSeason;
    if (totalDaysThisSeason == seasonLength) ChangeSeason();
    timeOfDay = 0.f;
    // The wrap step skips the star and light checks; both simply stay on through midnight.
    return;
  }
  timeOfDay += timeSpeed * time().deltaTime;
  // starStatus_ makes this fire once per evening, just past 19; the stars then play until just
  // past 4.
  if (timeOfDay > 19.f && !starStatus_) {
    if (auto* s = star.get()) s->play(false);
    starStatus_ = true;
    setSwitch(moonLight.get(), true);
  } else if (timeOfDay > 4.f && timeOfDay < 19.f && starStatus_) {
    if (auto* s = star.get()) s->stop(false);
    starStatus_ = false;
  }
  // The moon light outlasts the stars by two hours, going off just past 6.
  if (timeOfDay > 6.f && timeOfDay < 19.f) setSwitch(moonLight.get(), false);
}

void LightingSystem::UpdateMoonPositionStatus() {
  engine::GameObject* moon = moonObj.get();
  if (moon) {
    moonPosition_ = moon->transform.position();
    // The signed fraction runs smoothly through midnight: 18:00 gives 0.75 - 1 = -0.25, midnight 0
    // and 6:00 0.25. The jump lies at noon instead.
    float u = timeOfDay / 24.f;
    if (timeOfDay > 12.f) u -= 1.f;
    const engine::GameObject* ref = relativeObj.get();
    // Only x follows relativeObj; the height stays as the scene placed it.
    moonPosition_.x = moonCurve.evaluate(u) + (ref ? ref->transform.position().x : 0.f);
    moon->transform.setPosition(moonPosition_);
  }
  engine::Light2D* light = moonLight.get();
  // Sampled with the plain 0 to 1 fraction, unlike moonCurve. A light that is off keeps its last
  // intensity.
  if (light && light->enabled()) light->intensity = moonLightIntensity.evaluate(dayFraction());
}

// Goes round summer, rain, winter and back, stopping the weather of the season it leaves. Any
// other text is handled like winter and leads to summer.
void LightingSystem::ChangeSeason() {
  int number;
  if (currentSeason == "summer") {
    currentSeason = "rain";
    if (auto* r = rain.get()) r->play(true);
    number = kRain;
  } else if (currentSeason == "rain") {
    currentSeason = "winter";
    if (auto* r = rain.get()) r->stop(true);
    if (auto* s = snow.get()) s->play(true);
    number = kWinter;
  } else {
    currentSeason = "summer";
    if (auto* s = snow.get()) s->stop(true);
    number = kSummer;
  }
  if (auto* tracker = objCurrentGoalHandler_.get()) tracker->seasonSetTo(number);
  // Without this reset the count would pass seasonLength, and the equality test in IncreaseTime()
  // would not match again.
  totalDaysThisSeason = 0;
  // Built on the stack: a season change is a step like any other and allocates nothing.
  char line[64];
  // A name too long for the buffer is cut short, still properly terminated.
  std::snprintf(line, sizeof line, "Current Season: %s", currentSeason.c_str());
  engine::log::info(line);
}

// Leaves totalDaysThisSeason alone, so the season jumped into lasts only for the days left in the
// current count.
void LightingSystem::applySeason(const std::string& season) {
  currentSeason = season;
  auto run = [](const engine::Ref<engine::ParticleSystem>& e, bool on, bool withChildren) {
    if (auto* p = e.get()) {
      // Passes on changes only, so an emitter already in the wanted state is left undisturbed.
      if (on && !p->isPlaying()) p->play(withChildren);
      if (!on && p->isPlaying()) p->stop(withChildren);
    }
  };
  run(rain, season == "rain", true);
  run(snow, season == "winter", true);
  const bool starry = timeOfDay > 19.f || timeOfDay < 4.f;
  run(star, starry, false);
  // Kept in step with the emitter, so the next IncreaseTime() does not start or stop the stars a
  // second time.
  starStatus_ = starry;
  // At 5:00 the stars are off but the moon light is still on, as in the running cycle.
  setSwitch(moonLight.get(), timeOfDay > 19.f || timeOfDay < 6.f);
}

// These getters sample the gradients on each call, so they are right straight after
// setTimeOfDay(), before any step has run.
engine::Color LightingSystem::GetCurrentDaylightColor() const { return lightColors.evaluate(dayFraction()); }
engine::Color LightingSystem::GetCurrentSkyfogColor() const { return bgSkyColors.evaluate(dayFraction()); }
engine::Color LightingSystem::GetCurrentBGSkyTopColor() const { return bgSkyColorTop.evaluate(dayFraction()); }
engine::Color LightingSystem::GetCurrentBGSkyBotColor() const { return bgSkyColorBot.evaluate(dayFraction()); }

}  // namespace game
