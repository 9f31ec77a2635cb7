/*
 * Clones the collectible templates into a world and checks that what comes out can be picked up,
 * fits its size class and cleans up after itself. The fixture gives each test a fresh runtime, and
 * clones gather in its world until the test ends or they remove themselves. The structural tests
 * walk a clone's tree and read its components without advancing time, passing the pickups they
 * find to one shared set of checks. The sparkle and border tests instead step frames and watch
 * objects disappear. The border test uses a separate runtime for each pair, so that progress
 * counted for one cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "content/missions/attachment_ids.h"
#include "content/templates/collectibles.h"
#include "game/missions/current_goal_handler.h"
#include "game/world/ai_coin.h"
#include "game/world/coin.h"
#include "game/world/coin_group_manager.h"
#include "game/world/diamond.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/render_components.h"
#include "platform/runtime/runtime.h"

using engine::GameObject;
using engine::Template;
using engine::Vec2;

namespace {

// Ties a template list to the largest width and height its groups may span. The list is held as a
// function pointer, so it is fetched when a test calls it and not while this table is being
// initialised.
struct GroupClass {
  const char* name;
  const std::vector<Template>& (*list)();
  float width, height;
};

const GroupClass kGroupClasses[] = {
    {"small", content::coinGroupsSmall, content::kSmallGroupWidth, content::kSmallGroupHeight},
    {"medium", content::coinGroupsMedium, content::kMediumGroupWidth, content::kMediumGroupHeight},
    {"large", content::coinGroupsLarge, content::kLargeGroupWidth, content::kLargeGroupHeight},
    {"mega", content::coinGroupsMega, content::kMegaGroupWidth, content::kMegaGroupHeight},
};

bool validAttachment(std::int32_t id) {
  return std::find(std::begin(content::attachment::kAll), std::end(content::attachment::kAll), id) !=
         std::end(content::attachment::kAll);
}

// Visits the root before its descendants, so a template whose root is itself the pickup is covered
// as well as one that nests pickups under holders.
void forEachInTree(GameObject& root, const std::function<void(GameObject&)>& f) {
  f(root);
  for (GameObject* child : root.transform.children()) forEachInTree(*child, f);
}

}  // namespace

class CollectiblesContent : public ::testing::Test {
 protected:
  engine::Runtime rt{nullptr, nullptr, 1};
  // Bound to the world inside rt, so rt has to stay declared above it: members are initialised in
  // declaration order.
  engine::World& w = rt.world();

  GameObject& clone(const Template& t) {
    GameObject* o = engine::instantiate(w, t, {0.f, 0.f});
    EXPECT_NE(o, nullptr) << t.name;
    return *o;
  }

  // Every pickup is set up to be collected: own kinematic body, a trigger, the right layer,
  // an effect, and art that exists.
  void expectCollectable(GameObject& o) {
    SCOPED_TRACE(o.name());
    EXPECT_EQ(o.layer(), game::kCollectibleLayer);
    auto* body = o.getComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType, engine::Rigidbody2D::BodyType::Kinematic);
    auto* trigger = o.getComponent<engine::Collider2D>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger);
    // The Pickup is dereferenced without a check here, so callers must already have found one on
    // this object. The ASSERTs above leave only this helper, and the calling test carries on.
    EXPECT_TRUE(o.getComponent<game::Pickup>()->collectEffect);
    EXPECT_GT(o.getComponent<game::Pickup>()->coinToGive, 0);
  }
};

TEST_F(CollectiblesContent, EveryListHasDistinctTemplates) {
  std::set<std::string> names;
  std::size_t total = 0;
  // The braces deduce one function pointer type, so a list added here must have the same signature
  // as the others.
  for (auto list : {content::coinGroupsSmall, content::coinGroupsMedium, content::coinGroupsLarge, content::coinGroupsMega,
                    content::diamonds, content::aiCoins, content::attachedCollectibles}) {
    // An empty list would otherwise pass unnoticed, because the loop below would have nothing to
    // check.
    EXPECT_FALSE(list().empty());
    for (const Template& t : list()) {
      EXPECT_TRUE(t) << t.name;
      names.insert(t.name);
      ++total;
    }
  }
  // The set drops repeats while total counts them: two templates sharing a name add 2 to total but
  // 1 to names.
  EXPECT_EQ(names.size(), total) << "template names repeat";
}

TEST_F(CollectiblesContent, CoinGroupsHoldOnlyFreeCoinsWithinTheirClassSize) {
  for (const GroupClass& c : kGroupClasses) {
    // Starts anew for each class, so a shape may recur in another class but not within its own.
    std::set<std::vector<std::pair<int, int>>> shapes;
    for (const Template& t : c.list()) {
      SCOPED_TRACE(std::string(c.name) + " " + t.name);
      GameObject& root = clone(t);
      EXPECT_NE(root.getComponent<game::CoinGroupManager>(), nullptr);
      EXPECT_EQ(root.getComponent<game::Pickup>(), nullptr);
      ASSERT_GE(root.transform.childCount(), 3u);
      float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, closest = 1e9f;
      std::vector<std::pair<int, int>> shape;
      for (GameObject* coin : root.transform.children()) {
        auto* p = coin->getComponent<game::Pickup>();
        // A dynamic_cast of null gives null, so this catches both a child without a pickup and one
        // with another kind of pickup.
        ASSERT_NE(dynamic_cast<game::Coin*>(p), nullptr) << "every child is one coin";
        EXPECT_EQ(coin->transform.childCount(), 0u);
        EXPECT_EQ(p->isAttachedSomething, content::attachment::kFree);
        expectCollectable(*coin);
        Vec2 at = coin->transform.localPosition;
        minX = std::min(minX, at.x), maxX = std::max(maxX, at.x), minY = std::min(minY, at.y), maxY = std::max(maxY, at.y);
        // Compares each coin with every sibling but itself. The child count asserted above
        // guarantees that closest receives a real distance.
        for (GameObject* other : root.transform.children())
          if (other != coin) closest = std::min(closest, (other->transform.localPosition - at).length());
        // Positions are rounded to tenths, so tiny offsets do not make a shape count as new: x =
        // 0.52 and x = 0.5 both become 5.
        shape.emplace_back(static_cast<int>(std::lround(at.x * 10)), static_cast<int>(std::lround(at.y * 10)));
      }
      // The span runs between coin centres, so one coin size is added for the half coin at either
      // end. Centres at -1 and 1 span 2 plus one coin.
      EXPECT_LE(maxX - minX + content::kCoinSize, c.width + 0.01f);
      EXPECT_LE(maxY - minY + content::kCoinSize, c.height + 0.01f);
      // Opposite extremes cancel when the bounding box is centred, as with -1.5 and 1.5. The coins
      // inside may still be spread unevenly.
      EXPECT_NEAR(minX + maxX, 0.f, 0.01f) << "centred on the root";
      EXPECT_NEAR(minY + maxY, 0.f, 0.01f);
      EXPECT_GE(closest, content::kCoinSize * 0.9f) << "coins do not pile up";
      // Sorting removes the effect of child order, so the same positions listed differently
      // compare as equal.
      std::sort(shape.begin(), shape.end());
      EXPECT_TRUE(shapes.insert(shape).second) << "a repeated shape";
    }
  }
}

TEST_F(CollectiblesContent, DiamondsAICoinsAndAttachedPickupsAreWhatTheySay) {
  // Pairs each list with the rule its pickups must meet: the first two need their own type and
  // attachment id 0, the last takes any pickup but an AICoin, with an id from the known set.
  struct {
    const std::vector<Template>& (*list)();
    std::function<bool(game::Pickup&)> fits;
  } const lists[] = {
      {content::diamonds, [](game::Pickup& p) { return dynamic_cast<game::Diamond*>(&p) && p.isAttachedSomething == 0; }},
      {content::aiCoins, [](game::Pickup& p) { return dynamic_cast<game::AICoin*>(&p) && p.isAttachedSomething == 0; }},
      {content::attachedCollectibles,
       [](game::Pickup& p) { return !dynamic_cast<game::AICoin*>(&p) && validAttachment(p.isAttachedSomething); }},
  };
  for (const auto& l : lists)
    for (const Template& t : l.list()) {
      SCOPED_TRACE(t.name);
      int found = 0;
      forEachInTree(clone(t), [&](GameObject& o) {
        if (auto* p = o.getComponent<game::Pickup>()) {
          ++found;
          EXPECT_TRUE(l.fits(*p)) << o.name();
          expectCollectable(o);
        }
      });
      // Objects without a Pickup are skipped above, so this count is what fails a template that
      // holds none at all.
      EXPECT_GE(found, 1);
    }
}

TEST_F(CollectiblesContent, EverySpriteExists) {
  const std::filesystem::path assets = std::filesystem::path(AEROSTAT_SOURCE_DIR) / "assets";
  std::set<std::string> sprites;
  // Gathers paths into a set first, so a sprite shared by many clones is looked up on disk once.
  auto collect = [&](GameObject& root) {
    forEachInTree(root, [&](GameObject& o) {
      if (auto* r = o.getComponent<engine::SpriteRenderer>()) sprites.insert(r->sprite);
    });
  };
  for (auto list : {content::coinGroupsSmall, content::diamonds, content::aiCoins, content::attachedCollectibles})
    for (const Template& t : list()) collect(clone(t));
  collect(clone(content::collectEffect()));
  for (const std::string& s : sprites) EXPECT_TRUE(std::filesystem::exists(assets / s)) << s;
}

TEST_F(CollectiblesContent, TheSparkleRemovesItself) {
  clone(content::collectEffect());
  ASSERT_NE(w.find("CollectSparkle"), nullptr);
  // Brackets the lifetime: after 20 frames, about 0.33 s, the sparkle must still exist, and after
  // 40, about 0.67 s, it must be gone.
  for (int i = 0; i < 20; ++i) rt.frame(1.f / 60.f);
  EXPECT_NE(w.find("CollectSparkle"), nullptr);
  for (int i = 0; i < 20; ++i) rt.frame(1.f / 60.f);
  EXPECT_EQ(w.find("CollectSparkle"), nullptr);
}

TEST_F(CollectiblesContent, CoinsAttachToAHostWithItsId) {
  // The explicit return type keeps this a reference; plain deduction would make the lambda return
  // a GameObject by value.
  GameObject& mountain = w.build([&]() -> GameObject& {
    GameObject& m = w.createObject("Mountain");
    m.transform.setPosition({5.f, -3.f});
    content::attachCoinsTo(w, m, content::attachment::kMountain, {0.f, 2.f}, 4);
    return m;
  });
  // The coins hang under a single holder, so the host gains one child however many coins are asked
  // for.
  ASSERT_EQ(mountain.transform.childCount(), 1u);
  GameObject& holder = *mountain.transform.child(0);
  ASSERT_EQ(holder.transform.childCount(), 4u);
  for (GameObject* coin : holder.transform.children()) {
    auto* p = coin->getComponent<game::Coin>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->isAttachedSomething, content::attachment::kMountain);
    // World height is the host's -3 plus the offset's 2, which gives -1; the tolerance leaves room
    // for coins that are not in a flat row.
    EXPECT_NEAR(coin->transform.position().y, -1.f, 0.3f);
    expectCollectable(*coin);
  }
}

TEST_F(CollectiblesContent, CoinSlotListsKeepEveryGroupAndThePausingPositions) {
  struct {
    const char* name;
    const std::vector<Template>& slots;
    const std::vector<Template>& groups;
    std::set<std::size_t> pausing;
    bool sameLength;
  } const lists[] = {
      {"small", content::coinSlotSmall(), content::coinGroupsSmall(), {}, false},
      {"medium", content::coinSlotMedium(), content::coinGroupsMedium(), {1, 2, 3, 4}, true},
      {"large", content::coinSlotLarge(), content::coinGroupsLarge(), {0}, true},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    // The loop below runs over slots, so with 3 slots and 4 groups the last group would never be
    // compared.
    ASSERT_GE(l.slots.size(), l.groups.size());
    // The pause share is the share of pausing positions, so a longer list would shorten pauses.
    if (l.sameLength) {
      EXPECT_EQ(l.slots.size(), l.groups.size());
    }
    for (std::size_t i = 0; i < l.slots.size(); ++i) {
      SCOPED_TRACE(l.slots[i].name);
      if (l.pausing.count(i)) {
        // Stricter than the check on the placed group below: the slot's own name must match too,
        // which rules out a pair at this position.
        EXPECT_EQ(l.slots[i].name, l.groups[i].name) << "a pausing group stays alone";
      }
      std::vector<GameObject*> groups;
      forEachInTree(clone(l.slots[i]), [&](GameObject& o) {
        if (o.getComponent<game::CoinGroupManager>()) groups.push_back(&o);
      });
      if (i < l.groups.size()) {
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0]->name(), l.groups[i].name) << "every authored group is still placed, whole";
      } else {
        // Slots beyond the group list are extras and must not bring in a second copy of a group.
        EXPECT_TRUE(groups.empty());
      }
    }
  }
}

// A pair scrolls past the border as the view would carry it: its group still reports as a
// group of its own, untouched, and the pair leaves with nothing behind.
TEST_F(CollectiblesContent, APairOfAGroupAndAnExtraLeavesWholeAtTheBorder) {
  std::vector<const Template*> pairs;
  for (auto list : {content::coinSlotMedium, content::coinSlotLarge})
    for (const Template& t : list())
      if (t.name.find(" + ") != std::string::npos) pairs.push_back(&t);
  // Pairs are recognised by the " + " in their names, so a change to that separator would leave
  // nothing to test; this makes it fail instead.
  ASSERT_FALSE(pairs.empty());
  for (const Template* t : pairs) {
    SCOPED_TRACE(t->name);
    engine::Runtime local{nullptr, nullptr, 1};
    engine::World& lw = local.world();
    game::CurrentGoalHandler* tracker = nullptr;
    lw.build([&] {
      Goal untouched;
      untouched.type = Goal::Type::CollectXCoinfromYGroup;
      untouched.timeFrame = Goal::TimeFrame::AllTime;
      // Far above the single group that will pass, so the goal is still open when its progress is
      // read.
      untouched.targetValue = 99;
      LevelGoal level;
      level.lvl = 1;
      level.goals = {untouched};
      tracker = &lw.createObject("CurrentGoalHandler").addComponent<game::CurrentGoalHandler>();
      // The level is copied into the tracker, so progress has to be read back from there and not
      // from the local goal.
      tracker->levelGoal.levels.push_back(level);
      GameObject& border = lw.createObject("Border");
      border.setTag("Border");
      border.transform.localPosition = {-20.f, 0.f};
      auto& edge = border.addComponent<engine::BoxCollider2D>();
      edge.isTrigger = true;
      edge.size = {1.f, 40.f};
    });
    GameObject* pair = engine::instantiate(lw, *t, {0.f, 0.f});
    ASSERT_NE(pair, nullptr);
    // Turns null once the object is destroyed. The loop tests it before each use of the raw
    // pointer, which would dangle by then.
    engine::Ref<GameObject> alive = pair;
    // At 0.15 a frame the pair's origin reaches the border at x = -20 after about 134 frames; 400
    // frames cover 60 units, enough for its trailing parts to pass too.
    for (int f = 0; f < 400 && alive; ++f) {
      pair->transform.setPosition(pair->transform.position() - Vec2{0.15f, 0.f});
      local.frame(1.f / 60.f);
    }
    EXPECT_FALSE(alive) << "the pair is gone once all of it has passed";
    EXPECT_TRUE(lw.findObjectsOfType<game::Coin>().empty());
    EXPECT_TRUE(lw.findObjectsOfType<game::Diamond>().empty());
    EXPECT_TRUE(lw.findObjectsOfType<game::AICoin>().empty());
    // Exactly 1 shows that the group reported once and that the extra beside it did not count as
    // another group.
    EXPECT_EQ(tracker->levelGoal.levels[0].goals[0].currentRunProgress, 1) << "one untouched group";
  }
}
