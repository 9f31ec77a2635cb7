/*
 * Keeps the sky's extras in step with the lighting cycle, the flown vehicle and the camera. The
 * clouds are tinted once at start, the sun moves in fixedUpdate, and the weather's grey and the
 * fills beyond the band are worked out in lateUpdate. WeatherShade writes its greyed colours into
 * the background's shared material, and BeyondTheBand reads a sky material's top colour for its
 * own fill. Each component leaves things as they are while the cycle, vehicle or camera it reads
 * is missing.
 */
#include "content/sky/sky_dressing.h"

#include <algorithm>
#include <cmath>

#include "game/sky/cs_bg_info.h"
#include "game/sky/lighting_system.h"
#include "platform/core/display.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"

namespace content::sky {

namespace {
constexpr float kRise = 5.f, kSet = 19.f;
}

// Without a parent camera it assumes a half height of 5; with no display size either, the result
// is 5 * 16 / 9, about 8.9.
float SunArc::viewHalfWidth() const {
  const engine::GameObject* parent = gameObject().transform.parent();
  const auto* camera = parent ? parent->getComponent<engine::Camera>() : nullptr;
  const float halfHeight = camera ? camera->orthographicSize : 5.f;
  const engine::Display* display = world().services().display;
  // A screen of no size yet reads as the common 16:9.
  const float aspect = display && display->width > 0 && display->height > 0
                           ? static_cast<float>(display->width) / static_cast<float>(display->height)
                           : 16.f / 9.f;
  return camera ? camera->halfWidth(aspect) : halfHeight * aspect;
}

engine::Vec2 SunArc::placeAt(float hours) const {
  const float halfWidth = viewHalfWidth();
  // On a view of half width 6.67 the sun rises at 6.67 - 1.1 = 5.57 instead of 9.5, while setX =
  // -1.5 is already inside the margin and stays.
  const float rise = std::min(riseX, halfWidth - sideMargin);
  const float set = std::max(setX, -halfWidth + sideMargin);
  // Outside the day the sun waits 4 below the horizon on the setting side. At 12:00 `f` is 0.5, so
  // the default arc peaks at x = 4, y = -5.5 + 7.5 = 2.
  if (hours <= kRise || hours >= kSet) return {set, horizon - 4.f};
  float f = (hours - kRise) / (kSet - kRise);
  return {engine::lerp(rise, set, f), horizon + height * std::sin(f * 3.14159265f)};
}

void SunArc::fixedUpdate() {
  if (auto* c = cycle.get()) gameObject().transform.localPosition = placeAt(c->timeOfDay);
}

// Runs once, so the vehicle must already hang under "Player"; otherwise the clouds keep their own
// colours. The sprite's whole colour is replaced, alpha included.
void VehicleCloudTint::start() {
  engine::GameObject* player = world().find("Player");
  auto* info = player ? player->getComponentInChildren<game::csBGInfo>() : nullptr;
  if (!info) return;
  for (auto& r : nearClouds)
    if (auto* s = r.get()) s->color = info->getBaseCloudMainColour();
  for (auto& r : farClouds)
    if (auto* s = r.get()) s->color = info->getBaseCloudSecondColour();
}

// The world under clouds keeps more of its colour than the sky does.
constexpr float kLightShare = 0.6f;

engine::Color overcastOf(engine::Color c, float depth) {
  // The weights add up to 1, so white keeps full brightness before the cool tint. Pure red has a
  // brightness of 0.3 and at depth 1 becomes (0.258, 0.27, 0.291); alpha is kept.
  const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  const engine::Color grey{l * 0.86f, l * 0.9f, l * 0.97f, c.a};
  return engine::lerp(c, grey, depth);
}

void WeatherShade::lateUpdate() {
  game::LightingSystem* c = cycle.get();
  if (!c) return;
  const auto falling = [](const engine::Ref<engine::ParticleSystem>& p) { return p.get() && p->isPlaying(); };
  // Rain wins when both are playing.
  const float target = falling(c->rain) ? rainDepth : falling(c->snow) ? snowDepth : 0.f;
  // With the default 5 seconds the shade moves 0.2 per second, so full rain depth takes 0.55 / 0.2
  // = 2.75 seconds. The lower limit keeps a zero easeSeconds from dividing by zero.
  overcast_ = engine::moveTowards(overcast_, target, time().deltaTime / std::max(easeSeconds, 0.01f));
  if (overcast_ <= 0.f && !shaded_) return;  // a clear sky is the cycle's alone
  // Remembers that the last pass left a shade. When the overcast reaches 0, one more pass still
  // runs and puts back the plain colours and the full sun; without it the last faint grey would
  // stay on the sun parts.
  shaded_ = overcast_ > 0.f;
  if (engine::Light2D* light = c->skylight.get()) light->color = overcastOf(c->GetCurrentDaylightColor(), overcast_ * kLightShare);
  if (!c->bgSprite.empty())
    if (engine::SpriteRenderer* bg = c->bgSprite.front().get(); bg && bg->sharedMaterial()) {
      bg->sharedMaterial()->setColor("Color_Top", overcastOf(c->GetCurrentBGSkyTopColor(), overcast_));
      bg->sharedMaterial()->setColor("Color_Bot", overcastOf(c->GetCurrentBGSkyBotColor(), overcast_));
    }
  // Rain at 0.55 gives -0.1, clamped to 0; snow at 0.35 leaves the sun at 0.3.
  const float sunAlpha = engine::clamp01(1.f - 2.f * overcast_);  // gone behind rain clouds
  for (auto& part : sunParts)
    if (engine::SpriteRenderer* r = part.get()) r->color.a = sunAlpha;
}

void BeyondTheBand::lateUpdate() {
  const engine::Camera* cam = camera.get();
  const engine::Display* display = world().services().display;
  if (!cam || !display || display->width <= 0 || display->height <= 0) return;
  const float halfHeight = cam->orthographicSize;
  const float halfWidth = cam->halfWidth(static_cast<float>(display->width) / static_cast<float>(display->height));
  // A little past the edges, so a resize between two frames shows no seam.
  const float top = halfHeight + 0.5f, bottom = -halfHeight - 0.5f, width = 2.f * halfWidth + 2.f;
  const auto reach = [width](engine::SpriteRenderer* r, float from, float to) {
    if (!r) return;
    // With a half height of 5 the top is 5.5, below the ceiling of 5.8, so the fill is off. At 6.5
    // it spans 5.8 to 7: 1.2 tall, centred on 6.4.
    const bool shown = to > from;
    if (r->gameObject().activeSelf() != shown) r->gameObject().setActive(shown);
    if (!shown) return;
    r->gameObject().transform.localPosition = {0.f, (from + to) / 2.f};
    r->size = {width, to - from};
  };
  reach(skyAbove.get(), ceilingY, top);
  reach(groundBelow.get(), bottom, floorY);
  if (engine::SpriteRenderer* sky = skyAbove.get(); sky && skyMaterial && sky->sharedMaterial()) {
    // Both ends of the ramp get the same colour, which makes the fill flat. `skyAbove` therefore
    // needs a material of its own: wearing skyMaterial, it would flatten the main sky too.
    const engine::Color c = skyMaterial->getColor("Color_Top");
    sky->sharedMaterial()->setColor("Color_Top", c);
    sky->sharedMaterial()->setColor("Color_Bot", c);
  }
}

}  // namespace content::sky
