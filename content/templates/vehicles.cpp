/*
 * Turns each balloon style into a template that builds a flyable balloon. vehicleTemplates() makes
 * the list once, and each entry keeps its style number and calls buildVehicle() when it is used.
 * Sizes derive from kBalloonHeight and the art's proportions, and the style's palette also tints
 * the clouds through csBGInfo.
 */
#include "content/templates/vehicles.h"

#include "content/art/balloon_art.h"
#include "content/scenes/scenes.h"
#include "game/run/burner_flame.h"
#include "game/run/process_state.h"
#include "game/sky/cs_bg_info.h"
#include "platform/physics/collider2d.h"
#include "platform/render/render_components.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

/// A cloud colour from the envelope's palette: mostly white, so clouds stay clouds.
Color cloudTint(const BalloonStyle& style, std::size_t i, float share) {
  // The index wraps, so a two-colour palette gives cloud 2 its first colour again. An empty
  // palette falls back to white, which also avoids a modulo by zero.
  std::uint32_t c = style.envelope.empty() ? 0xFFFFFFu : style.envelope[i % style.envelope.size()];
  // Moves a channel from 1 towards the palette by share: a channel of 0 at 0.12 gives 1 + (0 - 1)
  // * 0.12 = 0.88.
  auto mix = [share](std::uint32_t channel) { return 1.f + (static_cast<float>(channel & 0xFFu) / 255.f - 1.f) * share; };
  return {mix(c >> 16), mix(c >> 8), mix(c), 1.f};
}

GameObject& buildVehicle(engine::World& w, int style) {
  const float height = kBalloonHeight;
  const float width = height * kBalloonViewWidth / kBalloonViewHeight;
  GameObject& root = w.createObject("Vehicle " + balloonStyles()[static_cast<std::size_t>(style)].name);
  // The pickup collider: what coins, power-ups and obstacles touch.
  root.setTag("Player");
  root.setLayer(game::kPlayerLayer);
  auto& body = root.addComponent<engine::CircleCollider2D>();
  body.radius = width * 0.46f;
  body.offset = {0.f, height * 0.14f};
  auto& basket = root.addComponent<engine::BoxCollider2D>();
  basket.size = {width * 0.32f, height * 0.16f};
  basket.offset = {0.f, -height * 0.42f};

  GameObject& envelope = w.createObject("Envelope", &root);
  auto& art = envelope.addComponent<engine::SpriteRenderer>();
  art.sprite = balloonSprite(style);
  art.size = {width, height};
  art.sortingOrder = 10;

  // The flame's base sits on the burner's mouth.
  const float flameH = 0.5f, flameW = flameH * kFlameViewWidth / kFlameViewHeight;
  // Art coordinates run down from the top left, local ones up from the centre, so y is flipped and
  // x is not.
  Vec2 burner{(kBurnerPoint.x / kBalloonViewWidth - 0.5f) * width, (0.5f - kBurnerPoint.y / kBalloonViewHeight) * height};
  GameObject& flame = w.createObject("BurnerFlame", &root);
  // The sprite is placed by its centre, so it shifts until kFlameBase lands on the burner: a base
  // on the bottom edge would raise the centre by 0.25.
  flame.transform.localPosition = burner + Vec2{0.f, (kFlameBase.y / kFlameViewHeight - 0.5f) * flameH};
  auto& fire = flame.addComponent<engine::SpriteRenderer>();
  fire.sprite = "gen:flame";
  fire.size = {flameW, flameH};
  fire.sortingOrder = 11;
  fire.additive = true;
  auto& light = flame.addComponent<engine::Light2D>();
  light.color = Color::rgb(150, 92, 40);
  light.intensity = 1.2f;
  light.radius = 0.9f;
  flame.addComponent<game::BurnerFlame>().light = &light;

  const BalloonStyle& look = balloonStyles()[static_cast<std::size_t>(style)];
  auto& clouds = root.addComponent<game::csBGInfo>();
  clouds.baseCloudMainColour = cloudTint(look, 0, 0.12f);
  clouds.baseCloudSecondColour = cloudTint(look, 1, 0.2f);
  clouds.randomCloudColour = cloudTint(look, 2, 0.28f);
  return root;
}

}  // namespace

const std::vector<engine::Template>& vehicleTemplates() {
  static const std::vector<engine::Template> all = [] {
    std::vector<engine::Template> list;
    for (std::size_t i = 0; i < balloonStyles().size(); ++i) {
      int style = static_cast<int>(i);
      // The style is captured by value because the lambda outlives the loop.
      list.push_back({"Vehicle " + balloonStyles()[i].name, [style](engine::World& w) -> GameObject& { return buildVehicle(w, style); }});
    }
    return list;
  }();
  return all;
}

}  // namespace content
