/*
 * Clones the obstacle templates into a bare world with physics and checks their shapes, layers and
 * behaviour over time. Geometry tests turn colliders into world-space boxes and compare peaks,
 * hanging rocks and coins with the limits of the view. Motion and lifetime tests step the world by
 * its fixed time step, and use references that turn null on destruction to see what has gone.
 * Pieces are recognised by object name, such as Peak and HangingRock, so renaming them in the
 * templates takes them out of the measurements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/missions/attachment_ids.h"
#include "content/templates/obstacles.h"
#include "game/run/process_state.h"
#include "game/world/coin.h"
#include "game/world/diamond.h"
#include "game/world/obstacle.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/physics/box2d_physics.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/render_components.h"

using engine::GameObject;
using engine::Template;
using engine::Vec2;

namespace {

// The balloon's collider spans about this much, top of the envelope to the basket.
constexpr float kBalloonTall = 2.3f;
constexpr float kViewHalfHeight = 5.f;

// Starts inside out, so the first point added sets all four sides. A box given no points overlaps
// nothing.
struct Box {
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  void add(Vec2 p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
};

// Returns the axis-aligned bounds of a collider in world space. For a slanted outline the box is
// larger than the shape, so clearances measured between boxes never exceed the real ones.
Box worldBox(const engine::Collider2D& c) {
  engine::ColliderOutline o = c.outline();
  Box b;
  const engine::Transform& t = c.gameObject().transform;
  if (o.kind == engine::ColliderOutline::Kind::Circle) {
    Vec2 centre = t.transformPoint(o.center);
    // The larger scale is used, so a circle under uneven scaling is not underestimated. A centre
    // of (2, 1) with radius 0.5 gives corners (1.5, 0.5) and (2.5, 1.5).
    float r = o.radius * std::max(t.lossyScale().x, t.lossyScale().y);
    b.add(centre - Vec2{r, r});
    b.add(centre + Vec2{r, r});
  } else {
    // Each point is transformed before it is added, so rotation and scale are already in the
    // bounds.
    for (int i = 0; i < o.count; ++i) b.add(t.transformPoint(o.points[static_cast<std::size_t>(i)]));
  }
  return b;
}

// Puts an object ahead of its descendants; callers rely on the first entry being the root.
void collect(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (GameObject* c : o.transform.children()) collect(*c, out);
}

class ObstacleTemplates : public ::testing::Test {
 protected:
  engine::World world;
  // Gravity is zero, so the world itself pulls nothing down and height changes must come from the
  // templates.
  ObstacleTemplates() { world.setPhysics(std::make_unique<engine::Box2DPhysics>(Vec2{0.f, 0.f})); }

  std::vector<GameObject*> clone(const Template& tpl, Vec2 at = {}) {
    GameObject* root = engine::instantiate(world, tpl, at);
    std::vector<GameObject*> all;
    // A failed instantiation yields an empty list, so callers that loop simply see no objects.
    if (root) collect(*root, all);
    return all;
  }

  /// Narrowest vertical clearance between a peak and a hanging rock above it.
  float narrowestGap(const Template& tpl) {
    std::vector<Box> peaks, rocks;
    for (GameObject* o : clone(tpl))
      for (auto* c : o->getComponents<engine::Collider2D>()) {
        if (o->name() == "Peak") peaks.push_back(worldBox(*c));
        if (o->name() == "HangingRock") rocks.push_back(worldBox(*c));
      }
    float gap = 1e9f;
    // Compares all peaks with all rocks but counts only pairs that overlap horizontally. A peak
    // over x 0 to 2 with its top at -1.5, under a rock over x 1 to 3 with its bottom at 2.5, gives
    // a gap of 4. Without an overlapping pair the result stays 1e9, and boxes that cross give a
    // negative gap.
    for (const Box& p : peaks)
      for (const Box& r : rocks)
        if (p.maxX > r.minX && r.maxX > p.minX) gap = std::min(gap, r.minY - p.maxY);
    return gap;
  }
};

// Wraps a list in a callable that returns its own copy, so the templates are fetched when the test
// runs.
struct ListCase {
  const char* name;
  std::function<std::vector<Template>()> list;
};

const ListCase kLists[] = {
    {"easy ranges", [] { return content::mountainRangesEasy(); }},
    {"medium ranges", [] { return content::mountainRangesMedium(); }},
    {"hard ranges", [] { return content::mountainRangesHard(); }},
    {"coin mountains", [] { return content::coinMountains(); }},
    {"targeting", [] { return content::targetingObstacles(); }},
    {"random movers", [] { return content::randomMovers(); }},
};

int obstacleRules(const GameObject& o) {
  return static_cast<int>(o.getComponents<game::ObstacleContact>().size());
}

}  // namespace

TEST_F(ObstacleTemplates, EveryListHoldsDistinctTriggersOnTheObstacleLayer) {
  std::set<std::string> names;
  for (const ListCase& l : kLists) {
    SCOPED_TRACE(l.name);
    std::vector<Template> list = l.list();
    EXPECT_FALSE(list.empty());
    for (const Template& tpl : list) {
      SCOPED_TRACE(tpl.name);
      EXPECT_TRUE(names.insert(tpl.name).second) << "names are distinct across lists";
      int colliders = 0, rules = 0;
      for (GameObject* o : clone(tpl)) {
        if (o->getComponent<game::Pickup>()) continue;  // coins riding a mountain keep their own layer
        for (auto* c : o->getComponents<engine::Collider2D>()) {
          ++colliders;
          EXPECT_TRUE(c->isTrigger) << o->name();
          EXPECT_EQ(o->layer(), game::kObstacleLayer) << o->name();
          // A null problem means the collider's outline was accepted; otherwise the field says
          // what is wrong with it.
          EXPECT_EQ(c->outline().problem, nullptr) << o->name();
        }
        rules += obstacleRules(*o);
        for (auto* r : o->getComponents<game::ObstacleContact>()) EXPECT_TRUE(static_cast<bool>(r->explosion));
        if (auto* m = o->getComponent<game::MeteorObstacle>()) { EXPECT_NE(m->objectSprite.get(), nullptr); }
        if (auto* s = o->getComponent<game::ShurikenObstacle>()) { EXPECT_NE(s->objectSprite.get(), nullptr); }
        // Checked on each object because the totals below could hide it: one piece with only a
        // rule and another with only a collider would still give 1 and 1.
        if (obstacleRules(*o) > 0) { EXPECT_FALSE(o->getComponents<engine::Collider2D>().empty()) << "a rule needs a shape"; }
      }
      EXPECT_GT(colliders, 0);
      EXPECT_GT(rules, 0);
    }
  }
}

TEST_F(ObstacleTemplates, RangesHangFromTheEdgesWithAFairGapThatNarrowsWithDifficulty) {
  // The cases must run from easy to hard, since each is compared with the one before. The floors
  // come to 4.3, 3.5 and 2.9 units.
  struct Case {
    const char* name;
    const std::vector<Template>& list;
    float atLeast;
  };
  const Case cases[] = {
      {"easy", content::mountainRangesEasy(), kBalloonTall + 2.f},
      {"medium", content::mountainRangesMedium(), kBalloonTall + 1.2f},
      {"hard", content::mountainRangesHard(), kBalloonTall + 0.6f},
  };
  // High enough that the easy list, which has no predecessor, passes the comparison.
  float previous = 1e9f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float narrowest = 1e9f;
    for (const Template& tpl : c.list) {
      SCOPED_TRACE(tpl.name);
      const float gap = narrowestGap(tpl);
      EXPECT_GE(gap, c.atLeast);
      narrowest = std::min(narrowest, gap);
      EXPECT_TRUE(clone(tpl).front()->getComponent<game::ObstacleGroupManager>());
      // Every piece's far end stays out of sight for any root height the spawner may use.
      for (GameObject* o : clone(tpl))
        for (auto* col : o->getComponents<engine::Collider2D>()) {
          Box b = worldBox(*col);
          // Moving the root up by the whole range raises the peak's base by the same amount, and
          // it still ends below the view. The rock's top is the mirror case.
          if (o->name() == "Peak") { EXPECT_LT(b.minY, -kViewHalfHeight - content::kMountainRootRange); }
          if (o->name() == "HangingRock") { EXPECT_GT(b.maxY, kViewHalfHeight + content::kMountainRootRange); }
        }
    }
    // Compares the tightest gap of each whole list, so a single template may be wider than one
    // from an easier list.
    EXPECT_LT(narrowest, previous) << "narrower than the easier ranges";
    previous = narrowest;
  }
}

TEST_F(ObstacleTemplates, CoinMountainsCarryMountainCoinsAndDiamondsClearOfTheirPeaks) {
  for (const Template& tpl : content::coinMountains()) {
    SCOPED_TRACE(tpl.name);
    std::vector<Box> peaks;
    std::vector<Vec2> coins;
    int diamonds = 0;
    for (GameObject* o : clone(tpl, {100.f, 0.f})) {
      if (auto* pickup = o->getComponent<game::Pickup>()) {
        // Diamonds are pickups too, so their positions land here and face the same height and
        // clearance checks as the coins.
        coins.push_back(o->transform.position());
        EXPECT_EQ(pickup->isAttachedSomething, content::attachment::kMountain);
        if (o->getComponent<game::Diamond>()) ++diamonds;
      }
      if (o->name() == "Peak")
        for (auto* c : o->getComponents<engine::Collider2D>()) peaks.push_back(worldBox(*c));
    }
    EXPECT_FALSE(coins.empty());
    EXPECT_GE(diamonds, 1) << "the diamonds on mountains come from here";
    for (Vec2 coin : coins) {
      // Leaves room for the root being raised by its full range: even then the pickup's centre
      // stays under the view's upper edge.
      EXPECT_LT(coin.y, kViewHalfHeight - content::kMountainRootRange) << "reachable at any root height";
      for (const Box& p : peaks) {
        // Only peaks directly below the pickup matter; beside a peak it may sit lower than the
        // summit.
        if (coin.x > p.minX && coin.x < p.maxX) { EXPECT_GT(coin.y, p.maxY + 1.f) << "clear of the summit"; }
      }
    }
  }
}

TEST_F(ObstacleTemplates, TargetingObstaclesFlyLeftAlongTheHeightTheyArePlacedAt) {
  for (const Template& tpl : content::targetingObstacles()) {
    SCOPED_TRACE(tpl.name);
    GameObject* o = engine::instantiate(world, tpl, {50.f, 1.7f});
    // The obstacle starts at x = 50 and must travel more than one unit left in these 50 steps,
    // while its height may drift by no more than 0.001.
    for (int i = 0; i < 50; ++i) world.frame(engine::Time::fixedDeltaTime);
    EXPECT_LT(o->transform.position().x, 49.f);
    EXPECT_NEAR(o->transform.position().y, 1.7f, 1e-3f);
  }
}

TEST_F(ObstacleTemplates, TheExplosionRemovesItself) {
  // Held by reference because the object is expected to be destroyed during the steps below, after
  // which a raw pointer could not be tested.
  engine::Ref<GameObject> e = engine::instantiate(world, content::explosionEffect(), {});
  ASSERT_NE(e.get(), nullptr);
  EXPECT_GT(e->transform.childCount(), 3u);
  for (int i = 0; i < 100; ++i) world.frame(engine::Time::fixedDeltaTime);
  EXPECT_EQ(e.get(), nullptr);
}

TEST_F(ObstacleTemplates, TheBorderIsATallTriggerThatOutlivesDeath) {
  GameObject* b = engine::instantiate(world, content::border(), {});
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->compareTag("Border"));
  auto* c = b->getComponent<engine::Collider2D>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isTrigger);
  // The border has to reach well above the view, since pieces of a range extend past its edge and
  // the root may be raised as well.
  EXPECT_GT(worldBox(*c).maxY, kViewHalfHeight + content::kMountainRootRange + 8.f);
  // Death switches the pair 7/10 off; the clean-up must go on.
  EXPECT_NE(b->layer(), game::kObstacleLayer);
  EXPECT_NE(b->layer(), game::kPlayerLayer);
}

TEST_F(ObstacleTemplates, ARangeMeetingTheBorderLeavesWhole) {
  GameObject* edge = engine::instantiate(world, content::border(), {-20.f, 0.f});
  ASSERT_NE(edge, nullptr);
  engine::Ref<GameObject> range = engine::instantiate(world, content::mountainRangesMedium()[0], {0.f, 0.f});
  // Taken before the range moves, because its children can no longer be listed once it is
  // destroyed. A piece that was detached and left behind would show up here as still alive.
  std::vector<engine::Ref<GameObject>> pieces;
  for (GameObject* p : range->transform.children()) pieces.emplace_back(p);
  // Slide the range left past the border, as the scrolling view does.
  for (int i = 0; i < 400 && range.get(); ++i) {
    range->transform.translate({-0.1f, 0.f});
    world.frame(engine::Time::fixedDeltaTime);
  }
  EXPECT_EQ(range.get(), nullptr);
  for (auto& p : pieces) EXPECT_EQ(p.get(), nullptr);
  for (GameObject* o : world.allObjects()) EXPECT_NE(o->name(), "Explosion") << "no explosion at the border";
}
