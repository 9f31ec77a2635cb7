#include "content/templates/powerups.h"

#include "content/templates/sprite_object.h"

#include <array>
#include <string>

#include "content/templates/vehicles.h"
#include "content/ui/ui_kit.h"
#include "game/powerups/power_up_pickups.h"
#include "game/powerups/power_up_sliders.h"
#include "game/run/process_state.h"
#include "game/world/cs_hover_powerup.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render_components.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

struct Kind {
  const char* name;
  const char* icon;
  Color tint;  // the bubble and its glow
};

const std::array<Kind, 5>& kinds() {
  static const std::array<Kind, 5> all{{
      {"CoinMagnet", "world/powerups/icon_magnet.svg", Color::rgb(255, 170, 180)},
      {"Shield", "world/powerups/icon_shield.svg", Color::rgb(160, 215, 255)},
      {"SlowDown", "world/powerups/icon_slowdown.svg", Color::rgb(210, 185, 255)},
      {"CoinDouble", "world/powerups/icon_coin_double.svg", Color::rgb(255, 225, 140)},
      {"Barrier", "world/powerups/icon_barrier.svg", Color::rgb(150, 245, 210)},
  }};
  return all;
}

constexpr float kPickupSize = 1.1f;
constexpr int kPickupOrder = 20;

GameObject& sprite(engine::World& w, GameObject& parent, const std::string& name, const std::string& art, Vec2 size,
                   int order, Color color = Color::white()) {
  return spriteObject(w, &parent, name, art, {}, size, {0, order, color});
}

template <class Handler>
GameObject& buildPickup(engine::World& w, int kind) {
  const Kind& k = kinds()[static_cast<std::size_t>(kind)];
  GameObject& root = w.createObject(std::string("PowerUp ") + k.name);
  auto& trigger = root.addComponent<engine::CircleCollider2D>();
  trigger.isTrigger = true;
  trigger.radius = kPickupSize * 0.42f;
  root.addComponent<Handler>();
  auto& hover = root.addComponent<game::csHoverPowerup>();
  // Drifts back slowly and bobs gently: easy to read, still a small chase.
  hover.moveSpeed = 0.8f;
  hover.frequency = 2.5f;
  hover.magnitude = 0.35f;

  GameObject& bubble = sprite(w, root, "Bubble", "world/powerups/bubble.svg", {kPickupSize, kPickupSize},
                              kPickupOrder, k.tint);
  // A faint glow: enough to catch the eye against the clouds, not to wash out the icon.
  auto& glow = bubble.addComponent<engine::Light2D>();
  glow.color = k.tint;
  glow.intensity = 0.25f;
  glow.radius = kPickupSize * 0.7f;
  sprite(w, root, "Icon", k.icon, {kPickupSize * 0.6f, kPickupSize * 0.6f}, kPickupOrder + 1);
  return root;
}

template <class Handler>
engine::Template pickup(int kind) {
  return {std::string("PowerUp ") + kinds()[static_cast<std::size_t>(kind)].name,
          [kind](engine::World& w) -> GameObject& { return buildPickup<Handler>(w, kind); }};
}

/// A field the balloon wears: a trigger circle on the balloon's layer and its picture.
void dressField(engine::World& w, GameObject& field, float radius, float pictureSize, const std::string& art,
                int order) {
  field.setLayer(game::kPlayerLayer);
  auto& trigger = field.addComponent<engine::CircleCollider2D>();
  trigger.isTrigger = true;
  trigger.radius = radius;
  sprite(w, field, "Picture", art, {pictureSize, pictureSize}, order);
}

/// A hidden countdown bar: an icon and a draining slider, with its handler on the row.
template <class Handler>
void addBar(engine::World& w, GameObject& group, const std::string& name, const std::string& icon, float y) {
  GameObject& row = ui::group(w, group, name);
  ui::rectOf(row).place({0.f, 0.f}, {300.f, y}, {480.f, 84.f});

  GameObject& track = ui::image(w, row, "Track", "ui/slider_track.svg");
  ui::rectOf(track).place({0.f, 0.5f}, {275.f, 0.f}, {400.f, 40.f});
  GameObject& fill = ui::image(w, track, "Fill", "", ui::palette::gold);
  fill.getComponent<engine::Image>()->cornerRadius = 20.f;
  GameObject& glyph = ui::image(w, row, "Icon", icon);
  glyph.getComponent<engine::Image>()->preserveAspect = true;
  ui::rectOf(glyph).place({0.f, 0.5f}, {42.f, 0.f}, {84.f, 84.f});
  // A display, not a control: touches pass through to the balloon.
  for (GameObject* o : {&track, &fill, &glyph}) o->getComponent<engine::Image>()->raycastTarget = false;

  auto& s = track.addComponent<engine::Slider>();
  s.fillRect = &ui::rectOf(fill);
  row.addComponent<Handler>().slider = &s;
  row.setActive(false);
}

}  // namespace

std::vector<engine::Template> powerUpTemplates() {
  return {pickup<game::CoinMagnetHandler>(0), pickup<game::PlayerShieldHandler>(1), pickup<game::SlowDownHandler>(2),
          pickup<game::CoinDoubleHandler>(3), pickup<game::BarrierHandler>(4)};
}

void dressPowerUpFields(engine::World& w, GameObject& coinMagnet, GameObject& shield, GameObject& barrier) {
  // The envelope is about 1.4 x 2 units; the shield and the barrier close round all of it.
  dressField(w, coinMagnet, kMagnetReach, 2.f * kMagnetReach, "world/powerups/magnet_field.svg", 5);
  dressField(w, shield, kBalloonHeight * 0.62f, kBalloonHeight * 1.3f, "world/powerups/shield.svg", 14);
  dressField(w, barrier, kBalloonHeight * 0.68f, kBalloonHeight * 1.45f, "world/powerups/barrier.svg", 15);
}

GameObject& makePowerUpBars(engine::World& w, GameObject& hudParent) {
  GameObject& group = ui::group(w, hudParent, "PowerUpBars");
  // Under the score and the best, top left.
  addBar<game::csMagnetSliderHandler>(w, group, "MagnetBar", "world/powerups/icon_magnet.svg", 250.f);
  addBar<game::csShieldSliderHandler>(w, group, "ShieldBar", "world/powerups/icon_shield.svg", 345.f);
  addBar<game::csCoinDoubleSliderHandler>(w, group, "DoubleCoinBar", "world/powerups/icon_coin_double.svg", 440.f);
  return group;
}

}  // namespace content
