/*
 * Steps the spawners and the drop shadow through small worlds and checks where objects appear,
 * when they appear and how long they last. Components are configured inside `build()`, and the
 * tests then advance time in frames of 0.02 s. Spawned objects come from templates that tag them
 * "Clone", so the tests count and locate them through the world and do not depend on the spawner's
 * own list. Where that list is checked as well, it may still hold entries for objects that are
 * already gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "game/world/constant_spawn.h"
#include "game/world/drop_shadow.h"
#include "game/world/spawn_coins.h"
#include "game/world/spawn_obstacles.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr float kFrame = 0.02f;

// The factory captures the name by value, so the template stays usable after the argument is gone.
// Each instance carries the tag that `clones()` and `countWithTag()` look for.
engine::Template clone(const std::string& name) {
  return {name, [name](engine::World& w) -> GameObject& {
            GameObject& o = w.createObject(name);
            o.setTag("Clone");
            return o;
          }};
}

class SimpleSpawners : public ::testing::Test {
 protected:
  engine::World world{{}, 3};
  // Rounds to the nearest frame count, because a float quotient can land just below a whole number
  // and truncation would then lose a frame. `seconds(9.9f)` runs 495 frames.
  void seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) world.frame(kFrame);
  }
  std::vector<GameObject*> clones() { return world.findAllWithTag("Clone"); }
};

}  // namespace

TEST_F(SimpleSpawners, ConstantSpawnUsesWholeOffsetsBelowTheUpperEnds) {
  // Halves and quarters are exact in binary, so subtracting this position from a clone's gives an
  // exact whole number and the checks below need no tolerance. A position off the grid also shows
  // that offsets are added to the spawner's place.
  constexpr Vec2 at{0.5f, 0.25f};
  auto& spawner = world.build([&]() -> game::constantSpawn& {
    GameObject& o = world.createObject("ConstantSpawn");
    o.transform.localPosition = at;
    auto& s = o.addComponent<game::constantSpawn>();
    s.objList = {clone("A"), clone("B")};
    // A zero interval gives one spawn per frame, enough over 4000 frames to reach both ends of
    // each range.
    s.timeBetweenSpawn = 0.f;
    return s;
  });
  std::set<int> xs, ys;
  std::set<std::string> names;
  for (int i = 0; i < 4000; ++i) {
    world.frame(kFrame);
    for (GameObject* c : clones()) {
      Vec2 d = c->transform.position() - at;
      ASSERT_EQ(d.x, std::round(d.x));
      ASSERT_EQ(d.y, std::round(d.y));
      xs.insert(static_cast<int>(d.x));
      ys.insert(static_cast<int>(d.y));
      names.insert(c->name());
    }
  }
  EXPECT_EQ(*xs.begin(), -10);
  EXPECT_EQ(*xs.rbegin(), 9) << "x never reaches +10";
  EXPECT_EQ(*ys.begin(), -50);
  EXPECT_EQ(*ys.rbegin(), 49) << "y never reaches +50";
  EXPECT_EQ(names.size(), 2u);
  // Each clone lives 10 s, so about 500 frames' worth are alive at once and the list is pruned.
  EXPECT_NEAR(static_cast<double>(spawner.currentAliveObjects.size()), 10.0 / kFrame, 2.0);
}

TEST_F(SimpleSpawners, ConstantSpawnClonesLiveTenSecondsUnlessDeleted) {
  auto& spawner = world.build([&]() -> game::constantSpawn& {
    auto& s = world.createObject("ConstantSpawn").addComponent<game::constantSpawn>();
    s.objList = {clone("A")};
    // Longer than the ten-second life, so there is a gap between 10 s and 11 s in which the first
    // clone is dead and no new one has come. The late pruning of the list shows in that gap.
    s.timeBetweenSpawn = 11.f;
    return s;
  });
  world.frame(kFrame);
  ASSERT_EQ(clones().size(), 1u);
  // A `Ref` turns false once its object is destroyed. A plain pointer would dangle and could not
  // be tested.
  engine::Ref<GameObject> first = clones().front();
  // The two waits straddle the limit: 9.9 s is still alive, 10.1 s is past it.
  seconds(9.9f);
  EXPECT_TRUE(first) << "alive just before 10 s";
  seconds(0.2f);
  EXPECT_FALSE(first) << "gone at 10 s";
  EXPECT_EQ(spawner.currentAliveObjects.size(), 1u) << "pruned only when the next one spawns";

  seconds(1.f);  // the next spawn, at 11 s
  ASSERT_EQ(spawner.currentAliveObjects.size(), 1u);
  EXPECT_TRUE(spawner.currentAliveObjects.front());
  // The clones are looked for one frame after the call. The list is not checked until another
  // interval has passed, since its dead entry stays until the next spawn.
  spawner.DeleteAllSpawned();
  world.frame(kFrame);
  EXPECT_TRUE(clones().empty());
  seconds(11.f);
  EXPECT_EQ(clones().size(), 1u);
  EXPECT_EQ(spawner.currentAliveObjects.size(), 1u) << "the deleted one is pruned at the next spawn";
}

TEST_F(SimpleSpawners, ConstantSpawnWithAnEmptyListPlacesNothing) {
  // With a zero interval a spawn is due in each of the 50 frames, so an empty world shows that the
  // empty list is what stops it.
  world.build([&] { world.createObject("ConstantSpawn").addComponent<game::constantSpawn>().timeBetweenSpawn = 0.f; });
  seconds(1.f);
  EXPECT_TRUE(clones().empty());
}

TEST_F(SimpleSpawners, TimedSpawnersWaitForABalloon) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> add;
  } cases[] = {
      {"SpawnCoins",
       [](GameObject& o) {
         auto& s = o.addComponent<game::SpawnCoins>();
         s.coin = clone("Coin");
         s.minX = 1.f, s.maxX = 2.f, s.minY = -1.f, s.maxY = 1.f;
         s.timeBetweenSpawn = 1.f;
       }},
      {"SpawnObstacles",
       [](GameObject& o) {
         auto& s = o.addComponent<game::SpawnObstacles>();
         s.obstacle = clone("Obstacle");
         s.minX = 1.f, s.maxX = 2.f, s.minY = -1.f, s.maxY = 1.f;
         s.timeBetweenSpawn = 1.f;
       }},
  };
  for (const Case& c : cases) {
    // A fresh world per case keeps the clones and the balloon of one spawner out of the other's
    // counts.
    engine::World w{{}, 5};
    w.build([&] {
      GameObject& o = w.createObject(c.name);
      o.transform.localPosition = {10.f, 3.f};
      c.add(o);
    });
    // Two seconds without a balloon, twice the interval, and still no spawn. The time spent
    // waiting is not made up later: the balloon's first frame brings one clone, not two.
    for (int i = 0; i < 100; ++i) w.frame(kFrame);
    EXPECT_EQ(w.countWithTag("Clone"), 0u) << c.name;
    w.createObject("Balloon").setTag("Player");
    w.frame(kFrame);
    ASSERT_EQ(w.countWithTag("Clone"), 1u) << c.name << ": spawns in the first frame with a balloon";
    // The range is relative to the spawner at (10, 3), so x may run from 11 to 12 and y from 2 to
    // 4, both ends included.
    Vec2 d = w.findWithTag("Clone")->transform.position() - Vec2{10.f, 3.f};
    EXPECT_TRUE(d.x >= 1.f && d.x <= 2.f && d.y >= -1.f && d.y <= 1.f) << c.name;
    // 45 frames are 0.9 s, short of the one-second interval. Ten more make 1.1 s and pass it.
    for (int i = 0; i < 45; ++i) w.frame(kFrame);
    EXPECT_EQ(w.countWithTag("Clone"), 1u) << c.name << ": then waits its time";
    for (int i = 0; i < 10; ++i) w.frame(kFrame);
    EXPECT_EQ(w.countWithTag("Clone"), 2u) << c.name;
  }
}

TEST_F(SimpleSpawners, DropShadowFollowsItsOwnerOneOrderBehind) {
  GameObject* owner = nullptr;
  GameObject* parent = nullptr;
  world.build([&] {
    parent = &world.createObject("Group");
    parent->transform.localPosition = {10.f, 5.f};
    owner = &world.createObject("Rock", parent);
    owner->transform.localPosition = {2.f, 1.f};
    auto& r = owner->addComponent<engine::SpriteRenderer>();
    r.sprite = "world/coin.svg";
    r.size = {1.5f, 2.f};
    r.sortingLayer = 3;
    r.sortingOrder = 4;
    auto& shadow = owner->addComponent<game::DropShadow>();
    shadow.ShadowOffset = {0.1f, -0.1f};
    shadow.ShadowMaterial = engine::Color{0.f, 0.f, 0.f, 0.4f};
  });
  world.frame(kFrame);
  GameObject* shadow = owner->getComponent<game::DropShadow>()->shadow();
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->name(), "Shadow");
  EXPECT_EQ(shadow->transform.parent(), owner);
  auto* r = shadow->getComponent<engine::SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->sprite, "world/coin.svg");
  EXPECT_EQ(r->size, (Vec2{1.5f, 2.f}));
  EXPECT_EQ(r->sortingLayer, 3);
  // One below the owner's order of 4 on the same layer, which draws the shadow behind its owner.
  EXPECT_EQ(r->sortingOrder, 3);
  EXPECT_EQ(r->color, (engine::Color{0.f, 0.f, 0.f, 0.4f}));

  // The shadow is a child of the owner, so its world position is converted back into the group's
  // space, where the owner's own coordinates are given. Owner (2, 1) plus offset (0.1, -0.1) gives
  // (2.1, 0.9).
  auto inGroup = [&] { return parent->transform.inverseTransformPoint(shadow->transform.position()); };
  Vec2 p = inGroup();
  EXPECT_NEAR(p.x, 2.1f, 1e-5f);
  EXPECT_NEAR(p.y, 0.9f, 1e-5f);

  // It keeps up with a moving, turning owner; the sprite is copied once only.
  owner->transform.localPosition = {3.f, -1.f};
  // The turn checks that the offset keeps its direction: the shadow still sits at (3.1, -1.1),
  // although its rotation follows the owner to 30 degrees. A fixed local offset on the child would
  // swing round with the owner and miss these values.
  owner->transform.localRotation = 30.f;
  owner->getComponent<engine::SpriteRenderer>()->sprite = "world/sun.svg";
  world.frame(kFrame);
  p = inGroup();
  EXPECT_NEAR(p.x, 3.1f, 1e-5f);
  EXPECT_NEAR(p.y, -1.1f, 1e-5f);
  EXPECT_NEAR(shadow->transform.rotation(), 30.f, 1e-4f);
  EXPECT_EQ(r->sprite, "world/coin.svg");
}

// Without a renderer there is no sprite to copy, so `shadow()` stays null and the component runs
// its frame without creating a child.
TEST_F(SimpleSpawners, DropShadowWithoutASpriteMakesNoShadow) {
  auto& shadow = world.build([&]() -> game::DropShadow& { return world.createObject("Bare").addComponent<game::DropShadow>(); });
  world.frame(kFrame);
  EXPECT_EQ(shadow.shadow(), nullptr);
  EXPECT_EQ(world.find("Shadow"), nullptr);
}
