#include "content/scenes/sky_layer.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "content/scenes/scenes.h"
#include "content/sky/sky_dressing.h"
#include "content/sky/sky_palette.h"
#include "content/templates/sprite_object.h"
#include "game/sky/lighting_system.h"
#include "game/world/parallax.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/render_components.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vec2;

namespace {

// Sorting layers, back to front (the same as the rest of the game scene).
enum Layer { Sky = -100, FarBackdrop = -50, NearBackdrop = -40, BeyondBand = 10, Weather = 20 };
// Order within the sky layer.
enum SkyOrder { Backdrop = 0, Stars = 1, Sun = 2, Moon = 3 };

constexpr float kStartHour = 8.f;
// The day moves on only while a run is under way, so a season has to come within a run a
// player can fly: a day a minute and a season a day bring the rain about 40 s (300 m) into a
// run and winter about 100 s (1,000 m) in.
constexpr float kHoursPerSecond = 0.4f;
constexpr int kDaysPerSeason = 1;
// The backdrop is a plain opaque mask: the gradient material gives it its colours.
constexpr const char* kSkyMask = "gen:sky_mask";
constexpr float kViewHalfHeight = 5.f;
// Wide enough for any phone aspect.
constexpr float kCoverHalfWidth = 13.f;
// The band's lips on a screen taller than it: the cloud ceiling's puffs end at its top and
// the ground's grass begins at its bottom, so neither shows on a 16:9 screen or a wider one.
constexpr float kCeilingLipHeight = 2.4f;
constexpr float kGroundLipHeight = 2.f;
constexpr const char* kCeilingLip = "gen:cloud_ceiling";
constexpr const char* kGroundLip = "gen:ground_lip";

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

/// A bank of cloud whose underside hangs in round puffs; it tiles, as the puffs repeat.
std::string ceilingLipSvg() {
  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1600" height="240" viewBox="0 0 1600 240">)"
                    R"(<defs><linearGradient id="c" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="240">)"
                    R"(<stop offset="0" stop-color="#EEF2FA"/><stop offset="0.55" stop-color="#E0E7F4"/>)"
                    R"(<stop offset="1" stop-color="#C8D4E8"/></linearGradient></defs>)";
  // A shade under the puffs first, then the puffs a little higher.
  for (const auto& [fill, lift] : {std::pair{"#AEBBD4", 0.0}, std::pair{"url(#c)", 10.0}}) {
    svg += std::string(R"(<g fill=")") + fill + R"("><rect x="0" y="0" width="1600" height="130"/>)";
    for (int i = 0; i <= 16; ++i) {
      const double r = i % 2 ? 92.0 : 74.0;
      svg += R"(<circle cx=")" + number(i * 100.0) + R"(" cy=")" + number(136.0 - lift) + R"(" r=")" + number(r) + R"("/>)";
    }
    svg += "</g>";
  }
  return svg + "</svg>";
}

/// Grass with a rolling edge over darker soil; it tiles, as the edge rolls four times a tile.
std::string groundLipSvg() {
  std::string edge = "M0 200 L";
  for (int x = 0; x <= 1600; x += 20)
    edge += number(x) + " " + number(22.0 + 12.0 * std::sin(x / 1600.0 * 8.0 * 3.14159265)) + " L";
  edge += "1600 200 Z";
  std::string band = "M0 200 L";
  for (int x = 0; x <= 1600; x += 20)
    band += number(x) + " " + number(92.0 + 10.0 * std::sin(x / 1600.0 * 12.0 * 3.14159265 + 1.0)) + " L";
  band += "1600 200 Z";
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="1600" height="200" viewBox="0 0 1600 200">)"
         R"(<defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="10" x2="0" y2="200">)"
         R"(<stop offset="0" stop-color="#7CC95E"/><stop offset="0.35" stop-color="#4AA247"/>)"
         R"(<stop offset="1" stop-color="#3A8437"/></linearGradient></defs>)"
         R"svg(<path fill="url(#g)" d=")svg" + edge + R"("/><path fill="#3A8437" d=")" + band + R"("/></svg>)";
}

GameObject& sprite(engine::World& w, GameObject* parent, const std::string& name, const std::string& art, Vec2 pos,
                   Vec2 size, int layer, int order = 0) {
  return spriteObject(w, parent, name, art, pos, size, {layer, order});
}

/// A strip of five tiles that scrolls behind the run: it hops by one tile, so two spare tiles
/// on each side keep any screen width covered. Returns the renderers of all five.
std::vector<engine::Ref<engine::SpriteRenderer>> parallaxStrip(engine::World& w, GameObject& camera,
                                                                 const std::string& name, const std::string& art,
                                                                 float y, Vec2 tile, int layer, float effect,
                                                                 int order = 0) {
  GameObject& strip = sprite(w, nullptr, name, art, {0.f, y}, tile, layer, order);
  std::vector<engine::Ref<engine::SpriteRenderer>> tiles{strip.getComponent<engine::SpriteRenderer>()};
  for (float side : {-2.f, -1.f, 1.f, 2.f})
    tiles.push_back(
        sprite(w, &strip, name + " Tile", art, {side * tile.x, 0.f}, tile, layer, order).getComponent<engine::SpriteRenderer>());
  auto& p = strip.addComponent<game::Parallax>();
  p.cam = &camera;
  p.parallaxEffect = effect;
  return tiles;
}

ParticleSystem& stars(engine::World& w, GameObject& camera) {
  GameObject& o = w.createObject("Stars", &camera);
  o.transform.localPosition = {0.f, 2.2f};
  auto& p = o.addComponent<ParticleSystem>();
  p.sprite = "world/sky/star.svg";
  p.maxParticles = 90;
  p.emissionRate = 9.f;
  p.lifetime = {6.f, 10.f};
  p.speed = {0.f, 0.02f};
  p.sizeRange = {0.07f, 0.2f};
  p.shapeExtents = {kCoverHalfWidth, 2.8f};
  p.startColor = Color::rgb(255, 250, 225);
  p.endColor = Color::rgb(255, 250, 225, 0);  // they twinkle out
  p.localSpace = true;
  p.sortingLayer = Sky;
  p.sortingOrder = Stars;
  return p;
}

ParticleSystem& rain(engine::World& w, GameObject& camera) {
  GameObject& o = w.createObject("Rain", &camera);
  o.transform.localPosition = {1.5f, kViewHalfHeight + 0.8f};
  auto& p = o.addComponent<ParticleSystem>();
  p.sprite = "world/sky/raindrop.svg";
  p.maxParticles = 260;
  p.emissionRate = 150.f;
  p.lifetime = {0.7f, 0.8f};
  p.speed = {14.f, 17.f};
  p.direction = Vec2{-0.18f, -1.f}.normalized();
  p.sizeRange = {0.16f, 0.26f};
  p.shapeExtents = {kCoverHalfWidth, 0.2f};
  p.startColor = Color::rgb(205, 228, 255, 190);
  p.endColor = Color::rgb(205, 228, 255, 150);
  p.localSpace = true;  // the view runs fast: drops fall with it
  p.sortingLayer = Weather;

  // Splashes where the drops meet the bottom of the view.
  GameObject& s = w.createObject("Rain Splash", &o);
  s.transform.localPosition = {-1.5f, -2.f * kViewHalfHeight - 0.6f};
  auto& splash = s.addComponent<ParticleSystem>();
  splash.sprite = "world/sky/splash.svg";
  splash.maxParticles = 60;
  splash.emissionRate = 45.f;
  splash.lifetime = {0.25f, 0.4f};
  splash.speed = {0.4f, 1.2f};
  splash.spreadDegrees = 70.f;
  splash.gravity = {0.f, -4.f};
  splash.sizeRange = {0.18f, 0.3f};
  splash.shapeExtents = {kCoverHalfWidth, 0.05f};
  splash.startColor = Color::rgb(215, 235, 255, 210);
  splash.endColor = Color::rgb(215, 235, 255, 0);
  splash.localSpace = true;
  splash.sortingLayer = Weather;
  return p;
}

ParticleSystem& snow(engine::World& w, GameObject& camera) {
  GameObject& o = w.createObject("Snow", &camera);
  o.transform.localPosition = {0.f, kViewHalfHeight + 0.5f};
  auto& p = o.addComponent<ParticleSystem>();
  p.sprite = "world/sky/snowflake.svg";
  p.maxParticles = 320;
  p.emissionRate = 30.f;
  p.lifetime = {9.f, 11.f};
  p.speed = {0.9f, 1.4f};
  p.direction = {0.f, -1.f};
  p.spreadDegrees = 20.f;
  p.sway = 0.6f;
  p.spinRange = {-40.f, 40.f};
  p.sizeRange = {0.12f, 0.26f};
  p.shapeExtents = {kCoverHalfWidth, 0.2f};
  p.startColor = Color::rgb(255, 255, 255, 235);
  p.endColor = Color::rgb(255, 255, 255, 160);
  p.localSpace = true;
  p.sortingLayer = Weather;
  return p;
}

}  // namespace

void buildSkyLayer(engine::World& w, GameObject& camera) {
  static const bool maskReady = [] {
    engine::SpriteLibrary::registerSvg(kCeilingLip, ceilingLipSvg());
    engine::SpriteLibrary::registerSvg(kGroundLip, groundLipSvg());
    engine::SpriteLibrary::registerSvg(kSkyMask, R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64"><rect x="0" y="0" width="64" height="64" fill="#FFFFFF"/></svg>)");
    return true;
  }();
  (void)maskReady;
  auto& cycle = w.createObject("LightingSystem").addComponent<game::LightingSystem>();
  cycle.bgSkyColors = sky::skyFog();
  cycle.bgSkyColorTop = sky::skyTop();
  cycle.bgSkyColorBot = sky::skyBottom();
  cycle.lightColors = sky::daylight();
  cycle.moonCurve = sky::moonPath();
  cycle.moonLightIntensity = sky::moonGlow();
  cycle.timeOfDay = kStartHour;
  cycle.timeSpeed = kHoursPerSecond;
  cycle.seasonLength = kDaysPerSeason;
  cycle.relativeObj = &camera;

  // The backdrop: one shared gradient material, so the cycle writes two colours per step.
  auto skyMaterial = std::make_shared<engine::Material>("Sky", engine::Shader::SkyGradient);
  skyMaterial->setColor("Color_Top", cycle.bgSkyColorTop.evaluate(kStartHour / 24.f));
  skyMaterial->setColor("Color_Bot", cycle.bgSkyColorBot.evaluate(kStartHour / 24.f));
  GameObject& backdrop = sprite(w, &camera, "SkyBackdrop", kSkyMask, {0.f, 0.f},
                                {2.f * kCoverHalfWidth, 2.f * kViewHalfHeight + 0.4f}, Sky, Backdrop);
  auto* backdropRenderer = backdrop.getComponent<engine::SpriteRenderer>();
  backdropRenderer->setSharedMaterial(skyMaterial);
  cycle.bgSprite.push_back(backdropRenderer);

  auto& skylight = w.createObject("Skylight").addComponent<engine::Light2D>();
  skylight.kind = engine::Light2D::Kind::Global;
  skylight.color = cycle.lightColors.evaluate(kStartHour / 24.f);

  GameObject& sun = sprite(w, &camera, "Sun", "world/sun.svg", {}, {1.8f, 1.8f}, Sky, Sun);
  auto* sunGlow = sprite(w, &sun, "Sun Glow", "world/sky/sun_glow.svg", {}, {4.2f, 4.2f}, Sky, Sun - 1).getComponent<engine::SpriteRenderer>();
  sunGlow->additive = true;
  auto& arc = sun.addComponent<sky::SunArc>();
  arc.cycle = &cycle;
  sun.transform.localPosition = arc.placeAt(kStartHour);

  GameObject& moon = sprite(w, &camera, "Moon", "world/sky/moon.svg", {0.f, 3.3f}, {1.5f, 1.5f}, Sky, Moon);
  moon.transform.localPosition.x = cycle.moonCurve.evaluate(kStartHour / 24.f);
  auto& moonLight = moon.addComponent<engine::Light2D>();
  moonLight.kind = engine::Light2D::Kind::Point;
  moonLight.color = Color::rgb(110, 125, 180);  // a soft halo: the moon must not wash out the HUD
  moonLight.radius = 2.2f;
  moonLight.setEnabled(false);  // a morning start: the cycle switches it on at nightfall
  cycle.moonObj = &moon;
  cycle.moonLight = &moonLight;

  cycle.star = &stars(w, camera);
  cycle.rain = &rain(w, camera);
  cycle.snow = &snow(w, camera);
  auto& shade = cycle.gameObject().addComponent<sky::WeatherShade>();
  shade.cycle = &cycle;
  shade.sunParts = {sun.getComponent<engine::SpriteRenderer>(), sunGlow};

  // Far clouds drift slower than near ones; both bands tile without a seam.
  auto& tint = w.createObject("CloudTint").addComponent<sky::VehicleCloudTint>();
  tint.farClouds = parallaxStrip(w, camera, "Clouds Far", cloudBandSprite(2), 3.1f, {18.f, 3.f}, FarBackdrop, 0.9f, 1);
  tint.nearClouds = parallaxStrip(w, camera, "Clouds Near", cloudBandSprite(0), 1.6f, {24.f, 4.f}, FarBackdrop, 0.75f, 2);
  parallaxStrip(w, camera, "Hills Far", "world/hills_far.svg", -3.6f, {16.f, 4.f}, FarBackdrop, 0.6f);
  parallaxStrip(w, camera, "Hills Near", "world/hills_near.svg", -4.3f, {16.f, 4.f}, NearBackdrop, 0.3f);

  // Beyond the band, on a screen taller than 16:9: the cloud the ceiling is made of with open
  // sky above it, and the ground the hills stand on. Both lie over the obstacles, so a peak
  // rises out of the ground and a hanging rock out of the cloud, and both scroll with the world.
  parallaxStrip(w, camera, "Cloud Ceiling", kCeilingLip, kViewHalfHeight + kCeilingLipHeight / 2.f,
                {16.f, kCeilingLipHeight}, BeyondBand, 0.f, 1);
  parallaxStrip(w, camera, "Ground", kGroundLip, -kViewHalfHeight - kGroundLipHeight / 2.f, {16.f, kGroundLipHeight},
                BeyondBand, 0.f, 1);
  parallaxStrip(w, camera, "Clouds High", cloudBandSprite(1), kViewHalfHeight + 5.f, {22.f, 3.5f}, BeyondBand, 0.85f, 2);
  // Rows of fields further down, so a tall phone's ground is land rather than a flat colour.
  for (int row = 1; row <= 4; ++row)
    parallaxStrip(w, camera, "Fields " + std::to_string(row), kGroundLip,
                  -kViewHalfHeight - kGroundLipHeight / 2.f - 3.6f * static_cast<float>(row), {16.f, kGroundLipHeight},
                  BeyondBand, 0.f, 1);
  auto& beyond = camera.addComponent<sky::BeyondTheBand>();
  beyond.camera = camera.getComponent<engine::Camera>();
  beyond.skyMaterial = skyMaterial;
  beyond.ceilingY = kViewHalfHeight + 0.6f * kCeilingLipHeight;
  beyond.floorY = -kViewHalfHeight - 0.6f * kGroundLipHeight;
  GameObject& above = sprite(w, &camera, "SkyAboveTheBand", kSkyMask, {}, {1.f, 1.f}, BeyondBand, 0);
  auto* aboveRenderer = above.getComponent<engine::SpriteRenderer>();
  aboveRenderer->setSharedMaterial(std::make_shared<engine::Material>("SkyAbove", engine::Shader::SkyGradient));
  beyond.skyAbove = aboveRenderer;
  GameObject& below = sprite(w, &camera, "GroundBelowTheBand", kSkyMask, {}, {1.f, 1.f}, BeyondBand, 0);
  below.getComponent<engine::SpriteRenderer>()->color = Color::rgb(58, 132, 55);
  beyond.groundBelow = below.getComponent<engine::SpriteRenderer>();
  above.setActive(false);
  below.setActive(false);
}

}  // namespace content
