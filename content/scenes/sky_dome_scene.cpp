// "SkyDome": the sky showcase. A full-screen sky mesh in three bands, the sun with its glow,
// the moon, a starry night sky fading in, shooting stars after dark and the hills in
// silhouette, all driven by the dome's own day-night cycle (a day lasts a minute here).
#include <string>

#include "content/scenes/scenes.h"
#include "content/sky/sky_palette.h"
#include "content/templates/sprite_object.h"
#include "game/sky/day_night_system.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

enum Layer { Dome = -100, Land = -40 };
enum DomeOrder { Mesh = 0, NightSky = 1, Moon = 2, Sun = 3, Meteors = 4 };

constexpr float kHalfHeight = 5.f;
constexpr float kHalfWidth = 14.f;  // covers the widest phone

void skyMesh(engine::World& w) {
  GameObject& o = w.createObject("SkyGradient");
  auto& mesh = o.addComponent<engine::MeshRenderer>();
  // Bands: 2,3 at the top, 0,1 across the middle, 4,5 at the bottom.
  const float mid = 0.6f;
  mesh.vertices = {{{-kHalfWidth, mid}, {}},          {{kHalfWidth, mid}, {}},
                   {{-kHalfWidth, kHalfHeight}, {}},  {{kHalfWidth, kHalfHeight}, {}},
                   {{-kHalfWidth, -kHalfHeight}, {}}, {{kHalfWidth, -kHalfHeight}, {}}};
  mesh.indices = {2, 3, 1, 2, 1, 0, 0, 1, 5, 0, 5, 4};
  mesh.sortingLayer = Dome;
  mesh.sortingOrder = Mesh;
}

}  // namespace

void buildSkyDomeScene(engine::World& w) {
  GameObject& camera = w.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>().orthographicSize = kHalfHeight;

  skyMesh(w);

  auto& light = w.createObject("Skylight").addComponent<engine::Light2D>();
  light.kind = engine::Light2D::Kind::Global;

  spriteObject(w, nullptr, "NightSky", "world/sky/night_sky.svg", {0.f, 1.8f}, {2.f * kHalfWidth, 7.5f},
               {Dome, NightSky});

  GameObject& sun = spriteObject(w, nullptr, "sun", "world/sun.svg", {0.f, -8.f}, {1.9f, 1.9f}, {Dome, Sun});
  auto* glow = spriteObject(w, &sun, "Sun Glow", "world/sky/sun_glow.svg", {}, {5.f, 5.f}, {Dome, Sun - 1})
                   .getComponent<engine::SpriteRenderer>();
  glow->additive = true;

  spriteObject(w, nullptr, "moon", "world/sky/moon.svg", {0.f, -3.f}, {1.6f, 1.6f}, {Dome, Moon});

  GameObject& meteors = w.createObject("ShootingStars");
  meteors.transform.localPosition = {2.f, 4.2f};
  auto& p = meteors.addComponent<engine::ParticleSystem>();
  p.sprite = "world/sky/shooting_star.svg";
  p.maxParticles = 12;
  p.emissionRate = 0.f;  // only the cycle's single emits
  p.lifetime = {0.7f, 1.f};
  p.speed = {9.f, 12.f};
  p.direction = Vec2{-1.f, -0.5f}.normalized();
  p.sizeRange = {0.8f, 1.2f};
  p.shapeExtents = {9.f, 0.6f};
  p.endColor = Color::white().withAlpha(0.f);
  p.sortingLayer = Dome;
  p.sortingOrder = Meteors;
  p.additive = true;

  // The land in silhouette: the cycle's light darkens it at night.
  spriteObject(w, nullptr, "Hills Far", "world/hills_far.svg", {0.f, -3.4f}, {2.f * kHalfWidth, 4.f},
               {Land, 0, Color::rgb(120, 130, 150)});
  spriteObject(w, nullptr, "Hills Near", "world/hills_near.svg", {0.f, -4.2f}, {2.f * kHalfWidth, 4.f},
               {Land, 1, Color::rgb(70, 82, 100)});

  auto& cycle = w.createObject("DayNight").addComponent<game::DayNightSystem>();
  cycle.skyColors = sky::domeTop();
  cycle.skyMiddleColors = sky::domeMiddle();
  cycle.skyBottomColors = sky::domeBottom();
  cycle.lightColors = sky::domeLight();
  cycle.sunCurve = sky::domeSunHeight();
  cycle.sunHorizontalCurve = sky::domeSunX();
  cycle.moonCurve = sky::domeMoonHeight();
  cycle.moonHorizontalCurve = sky::domeMoonX();
  cycle.nightSkyTransparency = sky::domeNightSky();
  cycle.timeOfDay = 16.f;  // opens on the late afternoon, so the sunset comes soon
  cycle.timeSpeed = 0.4f;  // a day a minute
  cycle.startShootingStarsAt = 20;
  cycle.stopShootingStarsAt = 4;
  cycle.shootingStarProbability = 0.015f;
}

}  // namespace content
