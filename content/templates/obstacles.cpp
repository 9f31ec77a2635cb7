#include "content/templates/obstacles.h"

#include "content/templates/sprite_object.h"

#include <algorithm>
#include <string>

#include "content/missions/attachment_ids.h"
#include "content/templates/collectibles.h"
#include "game/run/process_state.h"
#include "game/world/obstacle.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/render_components.h"

namespace content {

using engine::GameObject;
using engine::Template;
using engine::Vec2;

namespace {

constexpr int kObstacleOrder = 5;
// A piece's hidden end reaches this far from the root, beyond the view even with the root shifted.
constexpr float kPieceReach = 5.f + kMountainRootRange + 0.7f;
// Colliders sit a little inside the art's outline, so a graze that looks clear is clear.
constexpr float kInset = 0.93f;

/// A mountain piece's art and its convex outline in the art's own pixels (y down).
struct PieceArt {
  const char* sprite;
  float viewW, viewH;
  std::vector<Vec2> outline;
  bool hanging;  // reaches down from above; its tip is its lowest point
};

const PieceArt kPeakTall{"world/obstacles/peak_tall.svg", 240, 480,
                         {{0, 480}, {45, 290}, {92, 100}, {120, 30}, {148, 100}, {195, 290}, {240, 480}}, false};
const PieceArt kPeakBroad{"world/obstacles/peak_broad.svg", 320, 400,
                          {{0, 400}, {60, 230}, {130, 90}, {170, 60}, {215, 95}, {270, 220}, {320, 400}}, false};
const PieceArt kPeakRocky{"world/obstacles/peak_rocky.svg", 200, 440,
                          {{0, 440}, {30, 260}, {70, 90}, {100, 40}, {130, 90}, {170, 260}, {200, 440}}, false};
const PieceArt kRockLong{"world/obstacles/rock_long.svg", 240, 420,
                         {{0, 0}, {240, 0}, {200, 170}, {150, 340}, {120, 400}, {90, 340}, {40, 170}}, true};
const PieceArt kRockWide{"world/obstacles/rock_wide.svg", 300, 360,
                         {{0, 0}, {300, 0}, {270, 130}, {200, 280}, {150, 330}, {100, 280}, {30, 130}}, true};

float tipOf(const PieceArt& art) {
  float y = art.hanging ? 0.f : art.viewH;
  for (Vec2 p : art.outline) y = art.hanging ? std::max(y, p.y) : std::min(y, p.y);
  return y;
}

/// One piece whose tip sits at `tip` (root space) and whose far end reaches past the view: its
/// art and its trigger outline on the obstacle layer, with no behaviour yet.
GameObject& pieceShape(engine::World& w, GameObject& root, const PieceArt& art, float x, float tipY, float width) {
  const float tipFrac = tipOf(art) / art.viewH;  // from the art's top
  const float reach = art.hanging ? kPieceReach - tipY : tipY + kPieceReach;
  const float height = reach / (art.hanging ? tipFrac : 1.f - tipFrac);
  // Centre of the sprite: the tip is tipFrac of the height from the top.
  const float centreY = tipY - (0.5f - tipFrac) * height;

  GameObject& o = w.createObject(art.hanging ? "HangingRock" : "Peak", &root);
  o.setLayer(game::kObstacleLayer);
  o.transform.localPosition = {x, centreY};
  auto& r = o.addComponent<engine::SpriteRenderer>();
  r.sprite = art.sprite;
  r.size = {width, height};
  r.sortingOrder = kObstacleOrder;
  auto& c = o.addComponent<engine::PolygonCollider2D>();
  c.isTrigger = true;
  for (Vec2 p : art.outline) {
    Vec2 local{(p.x / art.viewW - 0.5f) * width, (0.5f - p.y / art.viewH) * height};
    // Inset towards the vertical axis and pull the tip back a touch.
    local.x *= kInset;
    if (p.y == tipOf(art)) local.y += art.hanging ? 0.06f : -0.06f;
    c.points.push_back(local);
  }
  return o;
}

void piece(engine::World& w, GameObject& root, const PieceArt& art, float x, float tipY, float width) {
  pieceShape(w, root, art, x, tipY, width).addComponent<game::Obstacle>().explosion = explosionEffect();
}

struct Column {
  float x;
  float gapCentre;  // root space
  float gap;        // 0: no hanging rock
  const PieceArt* peak;
  const PieceArt* rock;
  float width = 3.6f;
  bool peakOnly = false;
  bool rockOnly = false;
};

GameObject& rangeRoot(engine::World& w, const std::string& name, float trailingX) {
  GameObject& root = w.createObject(name);
  root.setLayer(game::kObstacleLayer);
  root.addComponent<game::ObstacleGroupManager>();
  // The range's last edge: once it meets the border nothing of the range is left in view.
  auto& edge = root.addComponent<engine::BoxCollider2D>();
  edge.isTrigger = true;
  edge.size = {0.2f, 0.4f};
  edge.offset = {trailingX, 0.f};
  return root;
}

/// `gapCoins`: a short arc of coins in each gap, the reward for threading a long range.
Template range(std::string name, std::vector<Column> columns, int gapCoins = 0) {
  return {name, [name, columns, gapCoins](engine::World& w) -> GameObject& {
            float right = 0.f;
            for (const Column& c : columns) right = std::max(right, c.x + c.width / 2);
            GameObject& root = rangeRoot(w, name, right + 0.3f);
            for (std::size_t i = 0; i < columns.size(); ++i) {
              const Column& c = columns[i];
              if (!c.rockOnly) piece(w, root, *c.peak, c.x, c.gapCentre - c.gap / 2, c.width);
              if (!c.peakOnly) piece(w, root, *c.rock, c.x, c.gapCentre + c.gap / 2, c.width * 0.95f);
              if (gapCoins <= 0 || c.peakOnly || c.rockOnly) continue;
              // The middle gap's arc is crowned with a diamond.
              if (i == columns.size() / 2)
                attachCrownedArcTo(w, root, attachment::kMountain, Vec2{c.x, c.gapCentre}, gapCoins);
              else
                attachCoinsTo(w, root, attachment::kMountain, Vec2{c.x, c.gapCentre}, gapCoins);
            }
            return root;
          }};
}

/// Obstacles aimed along the balloon's height: a kinematic body flying left with its picture.
GameObject& flyer(engine::World& w, const std::string& name, float speed, float radius) {
  GameObject& root = w.createObject(name);
  root.setLayer(game::kObstacleLayer);
  auto& body = root.addComponent<engine::Rigidbody2D>();
  body.bodyType = engine::Rigidbody2D::BodyType::Kinematic;
  body.setVelocity({-speed, 0.f});
  auto& c = root.addComponent<engine::CircleCollider2D>();
  c.isTrigger = true;
  c.radius = radius;
  return root;
}

GameObject& picture(engine::World& w, GameObject& parent, const std::string& name, const std::string& art, Vec2 pos,
                    Vec2 size, int order = kObstacleOrder) {
  GameObject& o = spriteObject(w, &parent, name, art, pos, size, {0, order});
  o.setLayer(game::kObstacleLayer);
  return o;
}

GameObject& meteor(engine::World& w, float speed, float scale) {
  GameObject& root = flyer(w, "Meteor", speed, 0.5f * scale);
  // The trail stays behind the flight; only the rock spins.
  picture(w, root, "Trail", "world/obstacles/meteor_trail.svg", {1.1f * scale, 0.f}, {2.4f * scale, 1.2f * scale},
          kObstacleOrder - 1);
  GameObject& rock = picture(w, root, "Sprite", "world/obstacles/meteor.svg", {}, {1.25f * scale, 1.25f * scale});
  auto& m = root.addComponent<game::MeteorObstacle>();
  m.explosion = explosionEffect();
  m.objectSprite = &rock;
  return root;
}

GameObject& shuriken(engine::World& w, float speed, float scale) {
  GameObject& root = flyer(w, "Shuriken", speed, 0.42f * scale);
  GameObject& star = picture(w, root, "Sprite", "world/obstacles/shuriken.svg", {}, {1.f * scale, 1.f * scale});
  auto& s = root.addComponent<game::ShurikenObstacle>();
  s.explosion = explosionEffect();
  s.objectSprite = &star;
  return root;
}

GameObject& witch(engine::World& w, float moveSpeed, float frequency, float magnitude) {
  GameObject& root = w.createObject("Witch");
  root.setLayer(game::kObstacleLayer);
  picture(w, root, "Sprite", "world/obstacles/witch.svg", {}, {2.2f, 1.76f});
  // Rider and broom: the body, and the broom's length below it.
  auto& body = root.addComponent<engine::CircleCollider2D>();
  body.isTrigger = true;
  body.radius = 0.45f;
  body.offset = {0.05f, 0.25f};
  auto& broom = root.addComponent<engine::BoxCollider2D>();
  broom.isTrigger = true;
  broom.size = {1.8f, 0.28f};
  broom.offset = {0.f, -0.38f};
  auto& wo = root.addComponent<game::WitchObstacle>();
  wo.explosion = explosionEffect();
  wo.moveSpeed = moveSpeed;
  wo.frequency = frequency;
  wo.magnitude = magnitude;
  return root;
}

}  // namespace

const std::vector<Template>& mountainRangesEasy() {
  static const std::vector<Template> all = {
      range("EasyRange Single", {{0.f, 0.f, kEasyGap + 0.4f, &kPeakTall, &kRockLong, 3.6f}}),
      range("EasyRange Pair", {{0.f, -0.5f, kEasyGap, &kPeakBroad, &kRockLong, 4.2f},
                               {6.5f, 0.5f, kEasyGap, &kPeakTall, &kRockWide, 3.6f}}),
      range("EasyRange Low Peaks", {{0.f, 0.f, kEasyGap, &kPeakRocky, &kRockLong, 3.f, true},
                                    {5.f, 0.4f, kEasyGap, &kPeakTall, &kRockLong, 3.4f, true}}),
      range("EasyRange Hanging", {{0.f, 0.3f, kEasyGap, &kPeakTall, &kRockWide, 4.f, false, true},
                                  {6.f, -0.3f, kEasyGap + 0.3f, &kPeakTall, &kRockLong, 3.6f}}),
  };
  return all;
}

const std::vector<Template>& mountainRangesMedium() {
  static const std::vector<Template> all = {
      range("MediumRange Steps", {{0.f, -0.6f, kMediumGap, &kPeakTall, &kRockLong, 3.4f},
                                  {5.5f, 0.5f, kMediumGap, &kPeakRocky, &kRockWide, 3.2f},
                                  {11.f, -0.3f, kMediumGap, &kPeakBroad, &kRockLong, 4.f}}),
      range("MediumRange Pass", {{0.f, 0.2f, kMediumGap, &kPeakBroad, &kRockLong, 4.4f},
                                 {5.f, 0.2f, kMediumGap, &kPeakTall, &kRockLong, 3.6f}}),
      range("MediumRange Teeth", {{0.f, -0.4f, kMediumGap, &kPeakRocky, &kRockLong, 3.f, true},
                                  {4.2f, 0.6f, kMediumGap, &kPeakTall, &kRockWide, 3.4f, false, true},
                                  {8.4f, -0.2f, kMediumGap, &kPeakTall, &kRockLong, 3.2f}}),
  };
  return all;
}

// Late ranges run most of the way to the next slot, so a fast run never flies an empty sky.
const std::vector<Template>& mountainRangesHard() {
  static const std::vector<Template> all = {
      range("HardRange Zigzag", {{0.f, -0.4f, kHardGap, &kPeakTall, &kRockLong, 3.2f},
                                 {4.6f, 0.9f, kHardGap, &kPeakRocky, &kRockWide, 3.f},
                                 {9.2f, -0.6f, kHardGap, &kPeakTall, &kRockLong, 3.2f},
                                 {13.8f, 0.6f, kHardGap, &kPeakRocky, &kRockLong, 3.f},
                                 {18.4f, -0.8f, kHardGap, &kPeakTall, &kRockWide, 3.2f},
                                 {23.f, 0.3f, kHardGap, &kPeakRocky, &kRockLong, 3.f}},
            3),
      range("HardRange Tunnel", {{0.f, 0.f, kHardGap, &kPeakBroad, &kRockWide, 4.4f},
                                 {4.4f, 0.2f, kHardGap, &kPeakBroad, &kRockWide, 4.4f},
                                 {8.8f, 0.f, kHardGap, &kPeakTall, &kRockLong, 3.6f},
                                 {13.2f, -0.3f, kHardGap, &kPeakBroad, &kRockWide, 4.4f},
                                 {17.6f, 0.f, kHardGap, &kPeakBroad, &kRockWide, 4.4f}},
            3),
      range("HardRange Needles", {{0.f, 0.6f, kHardGap, &kPeakRocky, &kRockLong, 2.8f},
                                  {3.8f, -0.6f, kHardGap, &kPeakRocky, &kRockLong, 2.8f},
                                  {7.6f, 0.6f, kHardGap, &kPeakRocky, &kRockLong, 2.8f},
                                  {11.4f, -0.6f, kHardGap, &kPeakRocky, &kRockLong, 2.8f},
                                  {15.2f, 0.6f, kHardGap, &kPeakRocky, &kRockLong, 2.8f},
                                  {19.f, -0.2f, kHardGap, &kPeakRocky, &kRockLong, 2.8f}}),
  };
  return all;
}

const std::vector<Template>& coinMountains() {
  struct Hill {
    float x, tipY, width;
    const PieceArt* art;
  };
  auto make = [](std::string name, std::vector<Hill> hills) -> Template {
    return {name, [name, hills](engine::World& w) -> GameObject& {
              float right = 0.f;
              for (const Hill& h : hills) right = std::max(right, h.x + h.width / 2);
              GameObject& root = rangeRoot(w, name, right + 0.3f);
              for (const Hill& h : hills) {
                piece(w, root, *h.art, h.x, h.tipY, h.width);
                // An arc of coins over the summit, high enough to take without grazing it,
                // with a diamond at its crown.
                attachCrownedArcTo(w, root, attachment::kMountain, Vec2{h.x, h.tipY + 2.f}, 5);
              }
              return root;
            }};
  };
  static const std::vector<Template> all = {
      make("CoinMountain Single", {{0.f, -1.4f, 3.6f, &kPeakTall}}),
      make("CoinMountain Twin", {{0.f, -2.4f, 4.4f, &kPeakBroad}, {6.f, -1.f, 3.4f, &kPeakTall}}),
      make("CoinMountain Rocky", {{0.f, -1.8f, 3.f, &kPeakRocky}, {5.f, -1.2f, 3.f, &kPeakRocky}}),
  };
  return all;
}

const std::vector<Template>& targetingObstacles() {
  static const std::vector<Template> all = {
      {"Meteor", [](engine::World& w) -> GameObject& { return meteor(w, 2.6f, 1.f); }},
      {"Meteor Big Slow", [](engine::World& w) -> GameObject& { return meteor(w, 1.8f, 1.25f); }},
      {"Shuriken", [](engine::World& w) -> GameObject& { return shuriken(w, 3.2f, 0.9f); }},
  };
  return all;
}

const std::vector<Template>& randomMovers() {
  static const std::vector<Template> all = {
      // Her bob is readable: a player can time a pass above or below her.
      {"Witch", [](engine::World& w) -> GameObject& { return witch(w, 1.6f, 1.6f, 2.2f); }},
      {"Witch Gentle", [](engine::World& w) -> GameObject& { return witch(w, 1.f, 1.2f, 1.6f); }},
  };
  return all;
}

const Template& explosionEffect() {
  static const Template tpl{"Explosion", [](engine::World& w) -> GameObject& {
                              GameObject& root = w.createObject("Explosion");
                              root.addComponent<game::ExplosionBurst>();
                              // Rocks and sparks around the centre; each flies out the way it sits.
                              const char* art[] = {"world/obstacles/debris_rock.svg", "world/obstacles/debris_spark.svg"};
                              for (int i = 0; i < 10; ++i) {
                                Vec2 dir = engine::rotateDegrees({1.f, 0.f}, 36.f * static_cast<float>(i) + 10.f);
                                const bool rock = i % 2 == 0;
                                const float s = rock ? 0.45f + 0.08f * static_cast<float>(i % 3) : 0.35f;
                                picture(w, root, "Debris", art[rock ? 0 : 1], dir * 0.2f, {s, s}, kObstacleOrder + 2);
                              }
                              return root;
                            }};
  return tpl;
}

const Template& border() {
  static const Template tpl{"Border", [](engine::World& w) -> GameObject& {
                              GameObject& root = w.createObject("Border");
                              root.setTag("Border");
                              auto& c = root.addComponent<engine::BoxCollider2D>();
                              c.isTrigger = true;
                              c.size = {1.f, 40.f};
                              return root;
                            }};
  return tpl;
}

GameObject& bareMountainPeak(engine::World& w, GameObject& parent, float x, float tipY, float width) {
  return pieceShape(w, parent, kPeakTall, x, tipY, width);
}

}  // namespace content
