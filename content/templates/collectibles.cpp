/*
 * Turns point lists and sprites into pickups, and wraps them as templates for the spawner's lists.
 * A Template holds a build function that runs later, against the world it is given, so making a
 * list creates no objects. Each list is a function-local static, filled on the first call and
 * returned by const reference. The slot lists copy the group lists and then append or replace
 * entries by index, so the order of entries matters. Removal depends on the root: a coin group has
 * a manager and a trailing trigger, a host leaves when its edge meets the border, and a holder
 * goes once it has no children.
 */
#include "content/templates/collectibles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "content/missions/attachment_ids.h"
#include "content/templates/coin_shapes.h"
#include "game/world/ai_coin.h"
#include "game/world/coin.h"
#include "game/world/coin_group_manager.h"
#include "game/world/diamond.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/render_components.h"

namespace content {

using engine::GameObject;
using engine::Template;
using engine::Vec2;
using engine::World;
using Points = std::vector<Vec2>;
using namespace coin_shapes;

namespace {

constexpr float kPi = 3.14159265f;
// Scenery made by sprite() defaults to one below this, so pickups draw over the balloon or cloud
// that carries them; sparks use seven above it.
constexpr int kPickupOrder = 5;
// Lifetime of the whole burst. The fade takes 0.9 of it, 0.45 s, so the sparks are already
// transparent when the root is destroyed at 0.5 s.
constexpr float kSparkleSeconds = 0.5f;
// Between a coin group and what flies beside it.
constexpr float kPairGap = 1.2f;

// --- helpers for hosts that are not coin groups

/// Leaves with the world at the clean-up border (hosts carrying pickups).
class LeaveAtBorder : public engine::Component {
 public:
  // Relies on the tag that border() sets on its object. The trigger that meets it is the one
  // host() places on the trailing side, so the host has passed by then.
  void onTriggerEnter(engine::Collider2D& other) override {
    if (other.gameObject().compareTag("Border")) world().destroy(&gameObject());
  }
};

/// Goes once everything it holds is gone, so an emptied holder does not linger.
class ReleaseWhenEmpty : public engine::Component {
 public:
  // Counts direct children only. The component is added while the root is still empty, so whoever
  // calls holder() must add the children before the next fixed step, or the root is destroyed at
  // once.
  void fixedUpdate() override {
    if (gameObject().transform.childCount() == 0) world().destroy(&gameObject());
  }
};

}  // namespace

// --- pickups

namespace {

// The parts common to coins, diamonds and AI coins: art, a kinematic body and a round trigger,
// with no behaviour. A null parent makes the pickup a root of its own.
GameObject& pickupObject(World& w, GameObject* parent, Vec2 local, const char* name, const char* sprite, Vec2 size) {
  GameObject& o = w.createObject(name, parent);
  o.setLayer(game::kCollectibleLayer);
  o.transform.localPosition = local;
  auto& art = o.addComponent<engine::SpriteRenderer>();
  art.sprite = sprite;
  art.size = size;
  art.sortingOrder = kPickupOrder;
  o.addComponent<engine::Rigidbody2D>().bodyType = engine::Rigidbody2D::BodyType::Kinematic;
  auto& trigger = o.addComponent<engine::CircleCollider2D>();
  trigger.isTrigger = true;
  // Half the longer side, so the circle reaches the art's ends on that axis and a little past them
  // on the other. A 0.55 by 0.49 diamond gets 0.275.
  trigger.radius = std::max(size.x, size.y) * 0.5f;
  return o;
}

// P has to offer coinToGive, isAttachedSomething and collectEffect; the differences between pickup
// kinds lie in P's own behaviour and in the art passed here.
template <class P>
GameObject& pickup(World& w, GameObject* parent, Vec2 local, const char* name, const char* sprite, Vec2 size,
                   std::int32_t attachmentId, std::int32_t value) {
  GameObject& o = pickupObject(w, parent, local, name, sprite, size);
  auto& p = o.addComponent<P>();
  p.coinToGive = value;
  p.isAttachedSomething = attachmentId;
  // The right side calls the free function, which makes the shared sparkle template the first time
  // a pickup is built.
  p.collectEffect = collectEffect();
  return o;
}

}  // namespace

GameObject& makeCoin(World& w, GameObject* parent, Vec2 local, std::int32_t attachmentId, std::int32_t value) {
  return pickup<game::Coin>(w, parent, local, "Coin", "ui/coin.svg", {kCoinSize, kCoinSize}, attachmentId, value);
}

GameObject& bareCoin(World& w, GameObject* parent, Vec2 local) {
  return pickupObject(w, parent, local, "Coin", "ui/coin.svg", {kCoinSize, kCoinSize});
}

GameObject& makeDiamond(World& w, GameObject* parent, Vec2 local, std::int32_t attachmentId, std::int32_t value) {
  // The height follows from the width: 0.55 * 86 / 96 is about 0.49. For the AI coin below it is
  // the other way round, 0.55 high and about 0.48 wide.
  return pickup<game::Diamond>(w, parent, local, "Diamond", "ui/diamond.svg", {kDiamondSize, kDiamondSize * 86.f / 96.f},
                               attachmentId, value);
}

// Takes no attachment id: an AI coin made here reports kFree, even when it is given a parent.
GameObject& makeAICoin(World& w, GameObject* parent, Vec2 local, std::int32_t value) {
  return pickup<game::AICoin>(w, parent, local, "AICoin", "ui/ai_coin.svg", {kDiamondSize * 84.f / 96.f, kDiamondSize},
                              attachment::kFree, value);
}

GameObject& attachCoinsTo(World& w, GameObject& host, std::int32_t attachmentId, const Points& localPositions,
                          std::int32_t coinValue) {
  // The holder lets a caller handle the whole set through one object. It has no ReleaseWhenEmpty,
  // so it stays on the host after its coins are taken.
  GameObject& holder = w.createObject("AttachedCoins", &host);
  holder.setLayer(game::kCollectibleLayer);
  for (Vec2 p : localPositions) makeCoin(w, &holder, p, attachmentId, coinValue);
  return holder;
}

GameObject& attachCoinsTo(World& w, GameObject& host, std::int32_t attachmentId, Vec2 localCentre, int count) {
  // A negative count is treated as zero. The arc is laid out around the origin first and then
  // moved to localCentre.
  return attachCoinsTo(w, host, attachmentId, shifted(arc(std::max(count, 0), 0.25f), localCentre));
}

GameObject& attachCrownedArcTo(World& w, GameObject& host, std::int32_t attachmentId, Vec2 localCentre, int count) {
  // At least one point is asked for, because the middle one is read below whatever the count.
  Points at = shifted(arc(std::max(count, 1), 0.25f), localCentre);
  // With 5 points the crown is index 2, leaving two coins on each side. With 4 it is also index 2,
  // right of the middle, leaving two coins before it and one after. With 1 the arc is just the
  // diamond.
  const std::size_t crown = at.size() / 2;
  // Copied before the erase, which shifts the later points down over this place.
  const Vec2 top = at[crown];
  at.erase(at.begin() + static_cast<std::ptrdiff_t>(crown));
  GameObject& holder = attachCoinsTo(w, host, attachmentId, at);
  makeDiamond(w, &holder, top, attachmentId);
  return holder;
}

// --- templates

namespace {

GameObject& buildGroup(World& w, const std::string& name, const Points& points) {
  GameObject& root = w.createObject(name);
  root.setLayer(game::kCollectibleLayer);
  root.addComponent<game::CoinGroupManager>();
  // Starting from 0 rather than from the first point keeps the box valid for an empty list, and
  // suits shapes that lie around the origin. The left extent is not needed, as only the trailing
  // side gets a trigger.
  float maxX = 0.f, minY = 0.f, maxY = 0.f;
  for (Vec2 p : points) {
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // The border meets the group's trailing edge, so the group leaves only once it has all
  // scrolled past.
  auto& edge = root.addComponent<engine::BoxCollider2D>();
  edge.isTrigger = true;
  // For the rhombus, x reaches 0.65 and y runs from -0.65 to 0.65. The edge is then 1.3 + 0.5 =
  // 1.8 high and centred at x = 0.65 + 0.5 = 1.15. The last coin ends at 0.9 and the trigger
  // starts at 1.05, so it meets the border after the coins.
  edge.size = {0.2f, maxY - minY + kCoinSize};
  edge.offset = {maxX + kCoinSize, (minY + maxY) / 2};
  for (Vec2 p : points) makeCoin(w, &root, p);
  return root;
}

Template group(std::string name, Points points) {
  // Name and points are captured by value, since the template outlives this call and may build
  // many times. The shape is computed once, when the list is made.
  return {name, [name, points](World& w) -> GameObject& { return buildGroup(w, name, points); }};
}

// Has no border trigger of its own: it depends on its children leaving or being taken, after which
// ReleaseWhenEmpty removes it.
GameObject& holder(World& w, const std::string& name) {
  GameObject& root = w.createObject(name);
  root.setLayer(game::kCollectibleLayer);
  root.addComponent<ReleaseWhenEmpty>();
  return root;
}

// Art only, with no collider, body or behaviour, so it plays no part in collection or clean-up.
GameObject& sprite(World& w, GameObject& parent, const char* name, const char* file, Vec2 local, Vec2 size,
                   float degrees = 0.f, int order = kPickupOrder - 1) {
  GameObject& o = w.createObject(name, &parent);
  o.transform.localPosition = local;
  o.transform.localRotation = degrees;
  auto& r = o.addComponent<engine::SpriteRenderer>();
  r.sprite = file;
  r.size = size;
  r.sortingOrder = order;
  return o;
}

/// A host that scrolls off at the border; `drift` (world units per second) moves it by itself.
GameObject& host(World& w, const std::string& name, Vec2 size, Vec2 drift) {
  GameObject& root = w.createObject(name);
  root.setLayer(game::kCollectibleLayer);
  // A host without drift gets no body here and leaves its movement to whatever scrolls it.
  if (drift.x != 0.f || drift.y != 0.f) {
    auto& body = root.addComponent<engine::Rigidbody2D>();
    body.bodyType = engine::Rigidbody2D::BodyType::Kinematic;
    body.setVelocity(drift);
  }
  auto& edge = root.addComponent<engine::BoxCollider2D>();
  edge.isTrigger = true;
  edge.size = {0.2f, size.y};
  // Sits on the right side, the last to reach the border when moving left. A host 3 wide has its
  // trigger centred at x = 1.5, so size has to cover the art and the pickups.
  edge.offset = {size.x / 2, 0.f};
  root.addComponent<LeaveAtBorder>();
  return root;
}

constexpr Vec2 kToyBalloonSize{0.8f, 2.0f};  // envelope and string; the string ends 0.6 below centre
constexpr Vec2 kDrift{-1.2f, 0.f};

const char* toyBalloon(int colour) {
  static const char* files[] = {"world/collectibles/toy_balloon_red.svg", "world/collectibles/toy_balloon_blue.svg",
                                "world/collectibles/toy_balloon_green.svg"};
  // Colours from 3 up wrap round. The argument must not be negative, because % keeps the sign and
  // would index before the table.
  return files[colour % 3];
}

GameObject& balloonWithCoin(World& w) {
  GameObject& root = host(w, "Balloon Coin", {1.f, 3.f}, kDrift);
  sprite(w, root, "ToyBalloon", toyBalloon(0), {0.f, 0.6f}, kToyBalloonSize);
  // The balloon's picture spans y from -0.4 to 1.6, and the coin's top is at -0.65 + 0.25 = -0.4,
  // so the two meet without overlapping.
  makeCoin(w, &root, {0.f, -0.65f}, attachment::kOtherBalloon);
  return root;
}

GameObject& balloonsWithDiamond(World& w) {
  GameObject& root = host(w, "Balloons Diamond", {1.6f, 3.2f}, kDrift);
  // Strings lean in to meet at the diamond.
  sprite(w, root, "ToyBalloon", toyBalloon(1), {-0.3f, 0.7f}, kToyBalloonSize, 10.f);
  sprite(w, root, "ToyBalloon", toyBalloon(2), {0.3f, 0.7f}, kToyBalloonSize, -10.f);
  sprite(w, root, "ToyBalloon", toyBalloon(0), {0.f, 0.95f}, kToyBalloonSize);
  makeDiamond(w, &root, {0.f, -0.7f}, attachment::kOtherBalloon);
  return root;
}

GameObject& balloonPairWithCoins(World& w) {
  GameObject& root = host(w, "Balloon Pair Coins", {2.2f, 3.f}, kDrift);
  sprite(w, root, "ToyBalloon", toyBalloon(2), {-0.6f, 0.6f}, kToyBalloonSize);
  sprite(w, root, "ToyBalloon", toyBalloon(1), {0.6f, 0.6f}, kToyBalloonSize);
  makeCoin(w, &root, {-0.6f, -0.65f}, attachment::kOtherBalloon);
  // Hangs 0.25 lower than its neighbours, 0.6 to either side: sqrt(0.36 + 0.0625) = 0.65, which is
  // kCoinSpacing again.
  makeCoin(w, &root, {0.f, -0.9f}, attachment::kOtherBalloon);
  makeCoin(w, &root, {0.6f, -0.65f}, attachment::kOtherBalloon);
  return root;
}

GameObject& cloudWithCoins(World& w) {
  GameObject& root = host(w, "Cloud Coins", {3.f, 2.2f}, {});
  sprite(w, root, "Cloud", "world/cloud_1.svg", {0.f, -0.3f}, {3.f, 3.f * 124.f / 239.f});
  // Four coins at -0.975, -0.325, 0.325 and 0.975, centred on the cloud. Their lower edge is at
  // 0.5, just above the picture's top at about 0.48.
  for (int i = 0; i < 4; ++i) makeCoin(w, &root, {-0.975f + i * kCoinSpacing, 0.75f}, attachment::kCloud);
  return root;
}

GameObject& cloudWithDiamond(World& w) {
  GameObject& root = host(w, "Cloud Diamond", {2.f, 2.2f}, {});
  sprite(w, root, "Cloud", "world/cloud_3.svg", {0.f, -0.3f}, {2.f, 2.f * 124.f / 162.f});
  makeDiamond(w, &root, {0.f, 0.75f}, attachment::kCloud);
  return root;
}

GameObject& longCloudWithCoinsAndDiamond(World& w) {
  GameObject& root = host(w, "Cloud Coins Diamond", {3.4f, 2.4f}, {});
  sprite(w, root, "Cloud", "world/cloud_2.svg", {0.f, -0.35f}, {3.4f, 3.4f * 122.f / 290.f});
  // The lowest coin reaches down to 0.3, a little below the picture's top at about 0.37; it stays
  // in view because the cloud has the lower sorting order.
  makeCoin(w, &root, {-1.1f, 0.55f}, attachment::kCloud);
  makeCoin(w, &root, {-0.45f, 0.75f}, attachment::kCloud);
  makeDiamond(w, &root, {0.25f, 0.9f}, attachment::kCloud);
  makeCoin(w, &root, {0.95f, 0.7f}, attachment::kCloud);
  return root;
}

GameObject& buildSparkle(World& w) {
  GameObject& root = w.createObject("CollectSparkle");
  struct Spark {
    // Refs are looked up again on each update, so a spark that is already gone is skipped.
    engine::Ref<GameObject> object;
    engine::Ref<engine::SpriteRenderer> art;
    Vec2 direction;
    float size;
  };
  std::vector<Spark> sparks;
  constexpr int kRays = 6;
  for (int i = 0; i <= kRays; ++i) {
    // The last one stays in the middle as a flash.
    bool centre = i == kRays;
    // A quarter step of offset turns the star, so the rays point at 15, 75, 135 degrees and so on,
    // none of them straight along an axis.
    float a = 2 * kPi * (i + 0.25f) / kRays;
    GameObject& o = sprite(w, root, "Spark", "world/collectibles/sparkle.svg", {}, {0.3f, 0.3f}, 0.f, kPickupOrder + 7);
    auto* art = o.getComponent<engine::SpriteRenderer>();
    art->additive = true;
    // The zero direction marks the flash: it keeps the spark in the middle and picks its own size
    // curve in the update below.
    sparks.push_back({&o, art, centre ? Vec2{} : Vec2{std::cos(a), std::sin(a)}, centre ? 0.6f : 0.3f});
  }
  w.tweens()
      .value(&root, 0.f, 1.f, kSparkleSeconds * 0.9f)
      .setEase(engine::Ease::OutQuad)
      .onUpdate([sparks](float t) {
        // The callback holds its own copy of the list, as the local one ends when this function
        // returns.
        for (const Spark& s : sparks) {
          // Rays travel from 0.15 to 0.75 units out; the flash has a zero direction and stays put.
          if (GameObject* o = s.object.get()) o->transform.localPosition = s.direction * (0.15f + 0.6f * t);
          if (auto* art = s.art.get()) {
            art->color.a = 1.f - t;
            // Rays shrink from 0.3 to 0.15 while the flash grows from 0.36 to 0.84.
            float size = s.size * (s.direction.length() > 0.f ? 1.f - 0.5f * t : 0.6f + 0.8f * t);
            art->size = {size, size};
          }
        }
      });
  w.destroy(&root, kSparkleSeconds);
  return root;
}

// Accepts plain functions such as balloonWithCoin as well as capturing lambdas, and turns both
// into the same std::function type.
template <class F>
Template named(std::string name, F build) {
  return {std::move(name), std::function<GameObject&(World&)>(build)};
}

}  // namespace

const std::vector<Template>& coinGroupsSmall() {
  // coinSlotSmall() copies this list whole, so a group added here also reaches that slot.
  static const std::vector<Template> all = {
      group("Coins Line 5", line(5)),
      group("Coins Hump 5", arc(5, 0.6f)),
      group("Coins Zigzag 5", zigzag(5, 0.7f)),
      group("Coins Block 4x2", block(4, 2)),
      group("Coins Steps 4", centred({{0.f, 0.f}, {0.65f, 0.35f}, {1.3f, 0.7f}, {1.95f, 1.05f}})),
      group("Coins Rhombus", {{-0.65f, 0.f}, {0.f, 0.65f}, {0.65f, 0.f}, {0.f, -0.65f}, {0.f, 0.f}}),
  };
  return all;
}

// Positions 1 to 4 are followed by a pause in spawning: the densest shapes sit there.
const std::vector<Template>& coinGroupsMedium() {
  // coinSlotMedium() replaces entries 0, 5, 6 and 7 by index, so moving a group changes which one
  // gets a companion. New shapes must fit the class size: the ring is 2 * 1.3 + 0.5 = 3.1 across,
  // just inside the 3.2 height.
  static const std::vector<Template> all = {
      group("Coins Line 8", line(8)),
      group("Coins HI", coinWord("HI")),
      group("Coins Heart", heart(2.9f)),
      group("Coins Ring", ring(12, 1.3f)),
      group("Coins Wave 9", wave(9, 0.8f, 4.f)),
      group("Coins Zigzag 8", zigzag(8, 1.2f)),
      group("Coins Double Line", block(7, 2)),
      group("Coins UP", coinWord("UP")),
  };
  return all;
}

// Position 0 is followed by a pause in spawning: the widest word sits there.
const std::vector<Template>& coinGroupsLarge() {
  // Entries 1 to 5 are the ones coinSlotLarge() pairs up. The double wave is centred after
  // joining, because raising only one copy by 0.9 moves the middle of the shape up.
  static const std::vector<Template> all = {
      group("Coins WOW", coinWord("WOW", 0.62f)),
      group("Coins Double Wave", centred(join({wave(13, 1.f, 6.f), shifted(wave(13, 1.f, 6.f), {0.f, 0.9f})}))),
      group("Coins Big Arc", arc(13, 2.5f)),
      group("Coins Block 8x3", block(8, 3)),
      group("Coins GO", coinWord("GO", 0.75f)),
      group("Coins Long Zigzag", zigzag(14, 2.f)),
  };
  return all;
}

const std::vector<Template>& coinGroupsMega() {
  // The triple wave needs no centring, since its copies are shifted equally up and down. In the
  // arrow, the shaft's last coin is at 5.4 + 1.75 = 7.15, and the two head coins sit one 0.7 step
  // back at 6.45, 0.7 above and below the shaft's y of -0.3.
  static const std::vector<Template> all = {
      group("Coins HELLO", coinWord("HELLO", 0.72f)),
      group("Coins Triple Wave",
            join({wave(22, 1.2f, 7.f, 0.7f), shifted(wave(22, 1.2f, 7.f, 0.7f), {0.f, 1.f}),
                  shifted(wave(22, 1.2f, 7.f, 0.7f), {0.f, -1.f})})),
      group("Coins Heart Arrow", centred(join({heart(5.5f, 0.7f), shifted(line(6, 0.7f), {-5.4f, -0.3f}),
                                                   shifted(line(6, 0.7f), {5.4f, -0.3f}),
                                                   {{6.45f, 0.4f}, {6.45f, -1.f}}}))),
      group("Coins YAY", coinWord("YAY!", 0.75f)),
      group("Coins Peak", chevron(19, 3.f, 2, 0.7f)),
  };
  return all;
}

namespace {

GameObject& holderOf(World& w, const std::string& name, const Points& at,
                     GameObject& (*make)(World&, GameObject*, Vec2)) {
  GameObject& root = holder(w, name);
  // Pickups become direct children of the root, which is what ReleaseWhenEmpty counts.
  for (Vec2 p : at) make(w, &root, p);
  return root;
}

// A function pointer does not carry default arguments, so makeDiamond and makeAICoin need these
// three-parameter forms to be passed to holderOf.
GameObject& freeDiamond(World& w, GameObject* parent, Vec2 at) { return makeDiamond(w, parent, at); }
GameObject& freeAICoin(World& w, GameObject* parent, Vec2 at) { return makeAICoin(w, parent, at); }

// Loose diamonds and AI coins, and the hosts carrying attached pickups: made once, shared by
// the catalogues and the spawner's coin lists.
enum Extra {
  // These values index the list in extra(), so both must keep the same order.
  DiamondSingle,
  DiamondsTrio,
  DiamondsSquare,
  AICoinSingle,
  AICoinsPair,
  BalloonCoin,
  BalloonsDiamond,
  BalloonPairCoins,
  CloudCoins,
  CloudDiamond,
  CloudCoinsDiamond,
};

// The index is not range checked: a new Extra needs its template at the matching place in this
// list. The references returned stay valid, as the list does not change after it is made.
const Template& extra(Extra which) {
  static const std::vector<Template> all = {
      named("Diamond", [](World& w) -> GameObject& { return makeDiamond(w, nullptr, {}); }),
      named("Diamonds Trio",
            [](World& w) -> GameObject& { return holderOf(w, "Diamonds Trio", arc(3, 0.4f, 0.9f), freeDiamond); }),
      named("Diamonds Square",
            [](World& w) -> GameObject& { return holderOf(w, "Diamonds Square", block(2, 2, 0.85f), freeDiamond); }),
      named("AICoin", [](World& w) -> GameObject& { return makeAICoin(w, nullptr, {}); }),
      named("AICoins Pair",
            [](World& w) -> GameObject& { return holderOf(w, "AICoins Pair", line(2, 0.9f), freeAICoin); }),
      named("Balloon Coin", balloonWithCoin),
      named("Balloons Diamond", balloonsWithDiamond),
      named("Balloon Pair Coins", balloonPairWithCoins),
      named("Cloud Coins", cloudWithCoins),
      named("Cloud Diamond", cloudWithDiamond),
      named("Cloud Coins Diamond", longCloudWithCoinsAndDiamond),
  };
  return all[which];
}

}  // namespace

const std::vector<Template>& diamonds() {
  static const std::vector<Template> all = {extra(DiamondSingle), extra(DiamondsTrio), extra(DiamondsSquare)};
  return all;
}

const std::vector<Template>& aiCoins() {
  static const std::vector<Template> all = {extra(AICoinSingle), extra(AICoinsPair)};
  return all;
}

const std::vector<Template>& attachedCollectibles() {
  static const std::vector<Template> all = {extra(BalloonCoin), extra(BalloonsDiamond), extra(BalloonPairCoins),
                                            extra(CloudCoins),  extra(CloudDiamond),    extra(CloudCoinsDiamond)};
  return all;
}

namespace {

/// A coin group with a pickup or a host flying just ahead of it. The group stays a group of
/// its own (a child of the pair), and the pair goes once both have gone.
Template alongside(const Template& group, float groupWidth, const Template& beside, float besideWidth, float rise = 0.f) {
  const std::string name = group.name + " + " + beside.name;
  // Both templates are captured by value. The slot lists assign the result over the very entry
  // passed in as group, so a reference would end up naming the pair itself.
  return named(name, [name, group, beside, groupWidth, besideWidth, rise](World& w) -> GameObject& {
    GameObject& root = holder(w, name);
    // A medium group with a 2.3 wide extra spans 6 + 1.2 + 2.3 = 9.5. The group's centre goes to 3
    // - 4.75 = -1.75 and the extra's to 4.75 - 1.15 = 3.6, which leaves 1.2 between 1.25 and 2.45
    // and centres the pair on its root.
    const float span = groupWidth + kPairGap + besideWidth;
    GameObject& g = group.build(w);
    g.transform.setParent(&root, false);
    // Set after the parent, so that it counts in the pair's own space.
    g.transform.localPosition = {groupWidth / 2 - span / 2, 0.f};
    GameObject& e = beside.build(w);
    e.transform.setParent(&root, false);
    // Only the extra is raised or lowered; the group keeps the root's height.
    e.transform.localPosition = {span / 2 - besideWidth / 2, rise};
    return root;
  });
}

}  // namespace

// Something of every kind turns up from the first metre. The small list has no pausing
// positions, so loose diamonds and AI coins and the smaller hosts join it; the medium and large
// lists keep their length, their pausing positions and their pause shares, with the extras
// riding beside groups at the other positions.
const std::vector<Template>& coinSlotSmall() {
  static const std::vector<Template> all = [] {
    // A copy, so the plain group list stays as it was for its other callers.
    std::vector<Template> list = coinGroupsSmall();
    // Appended after the six groups, at positions 6 to 9, which leaves the groups' own positions
    // unchanged.
    for (Extra e : {DiamondSingle, AICoinSingle, BalloonCoin, CloudDiamond}) list.push_back(extra(e));
    return list;
  }();
  return all;
}

const std::vector<Template>& coinSlotMedium() {
  static const std::vector<Template> all = [] {
    std::vector<Template> list = coinGroupsMedium();
    // Replacing in place keeps eight entries and leaves 1 to 4 alone. The number after each extra
    // is its width and has to follow its layout: 2.2 and 3 below repeat the sizes given to host().
    list[0] = alongside(list[0], kMediumGroupWidth, extra(DiamondsTrio), 2.3f, 0.6f);
    list[5] = alongside(list[5], kMediumGroupWidth, extra(BalloonPairCoins), 2.2f);
    list[6] = alongside(list[6], kMediumGroupWidth, extra(CloudCoins), 3.f, -0.4f);
    list[7] = alongside(list[7], kMediumGroupWidth, extra(AICoinSingle), 0.6f, 0.8f);
    return list;
  }();
  return all;
}

const std::vector<Template>& coinSlotLarge() {
  static const std::vector<Template> all = [] {
    std::vector<Template> list = coinGroupsLarge();
    // Position 0 keeps its plain word. Widths again mirror the extras: 1.6, 3.4 and 2 are host
    // sizes, and the diamond square is 0.85 + 0.55 = 1.4 wide.
    list[1] = alongside(list[1], kLargeGroupWidth, extra(BalloonsDiamond), 1.6f);
    list[2] = alongside(list[2], kLargeGroupWidth, extra(CloudCoinsDiamond), 3.4f, -0.5f);
    list[3] = alongside(list[3], kLargeGroupWidth, extra(DiamondsSquare), 1.4f);
    list[4] = alongside(list[4], kLargeGroupWidth, extra(AICoinsPair), 1.5f, 0.8f);
    list[5] = alongside(list[5], kLargeGroupWidth, extra(CloudDiamond), 2.f, -0.4f);
    return list;
  }();
  return all;
}

const Template& collectEffect() {
  // Only names the builder; the sparks are created when the template is built. Being static, it
  // outlives the pickups that are given it.
  static const Template effect{"CollectSparkle", buildSparkle};
  return effect;
}

}  // namespace content
