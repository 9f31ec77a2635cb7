#include "content/sky/sky_dressing.h"

#include <cmath>

#include "game/sky/cs_bg_info.h"
#include "game/sky/lighting_system.h"
#include "platform/core/world.h"

namespace content::sky {

namespace {
constexpr float kRise = 5.f, kSet = 19.f;
}

engine::Vec2 SunArc::placeAt(float hours) const {
  if (hours <= kRise || hours >= kSet) return {halfWidth, horizon - 4.f};
  float f = (hours - kRise) / (kSet - kRise);
  return {engine::lerp(-halfWidth, halfWidth, f), horizon + height * std::sin(f * 3.14159265f)};
}

void SunArc::fixedUpdate() {
  if (auto* c = cycle.get()) gameObject().transform.localPosition = placeAt(c->timeOfDay);
}

void VehicleCloudTint::start() {
  engine::GameObject* player = world().find("Player");
  auto* info = player ? player->getComponentInChildren<game::csBGInfo>() : nullptr;
  if (!info) return;
  for (auto& r : nearClouds)
    if (auto* s = r.get()) s->color = info->getBaseCloudMainColour();
  for (auto& r : farClouds)
    if (auto* s = r.get()) s->color = info->getBaseCloudSecondColour();
}

}  // namespace content::sky
