/*
 * Puts obstacles of four kinds against the balloon, its shield, its barrier, a border and an
 * unrelated object in a small world with real physics, and checks what a contact sets off. The
 * fixture builds that world in SetUp; a test places obstacles with obstacle(), steps with frames()
 * and reads the outcome through helpers that look at mission progress, the log, tagged explosion
 * objects and the collision matrix. Contacts come from stepped frames, except where a test calls a
 * contact rule directly. Later tests cover groups, drift and spin, and the last one follows an
 * explosion's debris in a bare world of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/audio_settings/cs_audio_manager.h"
#include "game/missions/current_goal_handler.h"
#include "game/run/player.h"
#include "game/run/process_state.h"
#include "game/world/obstacle.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/physics/box2d_physics.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/prefs/pref_store.h"

using engine::GameObject;
using engine::Vec2;
using Kind = Goal::ObjectType;

namespace {

// One rendered frame lasts exactly one fixed step, so distances can be worked out as speed times
// frame count times kFrame.
constexpr float kFrame = engine::Time::fixedDeltaTime;

// What the obstacle meets in a case of the contact table; the test turns it into a position and,
// for the two fields, an activation.
enum class Touch { Balloon, Shield, Barrier, Border, Stranger };

// A balloon with its shield and barrier, a border, the mission tracker and the audio manager
// (without sounds, so each request shows in the log), on real physics.
class Obstacles : public ::testing::Test {
 protected:
  // Declared before world because world is given its address: members are destroyed in reverse
  // order, so the store outlives the world.
  engine::PrefStore prefs;
  std::unique_ptr<engine::World> world;
  engine::log::Capture log;
  // These raw pointers point into world and are set again by SetUp. A pointer copied before a
  // second SetUp call must not be used after it.
  GameObject* balloon = nullptr;
  game::Player* player = nullptr;
  GameObject* shield = nullptr;
  GameObject* barrier = nullptr;
  game::CurrentGoalHandler* tracker = nullptr;
  // Stands in for the real explosion. It carries a tag and no component, so it stays in the world
  // and explosions() can count them up over a whole test.
  engine::Template boom{"Boom", [](engine::World& w) -> GameObject& {
                          GameObject& o = w.createObject("Boom");
                          o.setTag("Boom");
                          return o;
                        }};

  // The obstacles have radius 0.3. At x = 1.4 one covers 1.1 to 1.7: inside the 1.8 field, but
  // outside the basket, which ends at 0.6. The border and the stranger are 30 units off, so
  // neither can meet the balloon by accident.
  static constexpr Vec2 kBalloonAt{0.f, 0.f};
  static constexpr Vec2 kShieldOnly{1.4f, 0.f};  // inside the shield, clear of the basket
  static constexpr Vec2 kBorderAt{-30.f, 0.f};
  static constexpr Vec2 kStrangerAt{30.f, 0.f};

  void SetUp() override {
    engine::Services services;
    services.prefs = &prefs;
    world = std::make_unique<engine::World>(services);
    // Gravity is zero, so objects stay where a test puts them unless their own code moves them.
    world->setPhysics(std::make_unique<engine::Box2DPhysics>(Vec2{0.f, 0.f}));

    GameObject& audio = world->createObject("Audio");
    audio.addComponent<game::csAudioManager>();

    Levels levels;
    LevelGoal level;
    level.lvl = 1;
    // Two goal types times four kinds give eight goals, so a report under the wrong type or kind
    // lands in a counter that a test can see. The target of 100 is far above the one or two hits
    // made here, so no goal gets completed.
    for (Goal::Type type : {Goal::Type::DestroyWithShield, Goal::Type::DestroyWithBarrier})
      for (Kind kind : {Kind::Mountain, Kind::Witch, Kind::Meteor, Kind::Shuriken}) {
        Goal g;
        g.isActive = true;
        g.type = type;
        g.destroyObject = kind;
        g.targetValue = 100;
        level.goals.push_back(g);
      }
    levels.levels.push_back(level);
    GameObject& t = world->createObject("Tracker");
    world->build([&]() -> GameObject& {
      tracker = &t.addComponent<game::CurrentGoalHandler>();
      tracker->levelGoal = levels;
      return t;
    });

    world->build([&]() -> GameObject& {
      balloon = &world->createObject("Player");
      balloon->setTag("Player");
      balloon->setLayer(game::kPlayerLayer);
      auto& rb = balloon->addComponent<engine::Rigidbody2D>();
      rb.gravityScale = 0.f;
      // Creation order is part of the setup: CoinMagnet is child 0, Shield 1, Barrier 2 and
      // Vehicle 3, and the tests fetch them by index. The fields start inactive, so a test must
      // switch on the one it needs.
      for (const char* name : {"CoinMagnet", "Shield", "Barrier"}) {
        GameObject& field = world->createObject(name, balloon);
        field.setLayer(game::kPlayerLayer);
        auto& c = field.addComponent<engine::CircleCollider2D>();
        c.isTrigger = true;
        c.radius = 1.8f;
        field.setActive(false);
      }
      shield = balloon->transform.child(1);
      barrier = balloon->transform.child(2);
      GameObject& vehicle = world->createObject("Vehicle", balloon);
      vehicle.setTag("Player");
      vehicle.setLayer(game::kPlayerLayer);
      // The solid basket, the part whose contact is deadly. It carries the Player tag like its
      // parent, while the three fields are left untagged.
      vehicle.addComponent<engine::CircleCollider2D>().radius = 0.6f;
      // Player is added last, when its four children already exist.
      player = &balloon->addComponent<game::Player>();
      return *balloon;
    });

    GameObject& edge = world->createObject("Border");
    edge.setTag("Border");
    edge.transform.setPosition(kBorderAt);
    auto& e = edge.addComponent<engine::BoxCollider2D>();
    // The border covers x from -30.5 to -29.5 and y from -20 to 20, which the group test relies on
    // for its distances.
    e.isTrigger = true;
    e.size = {1.f, 40.f};

    // Untagged on purpose: it overlaps obstacles as a trigger, but has nothing by which a rule
    // could take it for balloon, field or border.
    GameObject& other = world->createObject("Cloud");
    other.transform.setPosition(kStrangerAt);
    auto& oc = other.addComponent<engine::CircleCollider2D>();
    oc.isTrigger = true;
    oc.radius = 1.f;
    frames(2);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kFrame);
  }

  /// The obstacle of one kind, a trigger circle on the obstacle layer.
  GameObject& obstacle(Kind kind, Vec2 at) {
    // Component, sprite, explosion and position are set inside one build call, so the obstacle is
    // handed over complete. The result is a plain reference; a test that expects it to be
    // destroyed keeps it in an engine::Ref, which then reads as null.
    return world->build([&]() -> GameObject& {
      GameObject& o = world->createObject("Obstacle");
      o.setLayer(game::kObstacleLayer);
      auto& c = o.addComponent<engine::CircleCollider2D>();
      c.isTrigger = true;
      c.radius = 0.3f;
      GameObject& sprite = world->createObject("Sprite", &o);
      game::ObstacleContact* rule = nullptr;
      // The pointer rule is used right after the switch, so a further kind needs its own case
      // here. Meteor and shuriken also get the sprite, because they turn the picture and not the
      // object.
      switch (kind) {
        case Kind::Mountain:
          rule = &o.addComponent<game::Obstacle>();
          break;
        case Kind::Witch:
          rule = &o.addComponent<game::WitchObstacle>();
          break;
        case Kind::Meteor:
          rule = &o.addComponent<game::MeteorObstacle>();
          o.getComponent<game::MeteorObstacle>()->objectSprite = &sprite;
          break;
        case Kind::Shuriken:
          rule = &o.addComponent<game::ShurikenObstacle>();
          o.getComponent<game::ShurikenObstacle>()->objectSprite = &sprite;
          break;
      }
      rule->explosion = boom;
      o.transform.setPosition(at);
      return o;
    });
  }

  // Returns -1 when no goal matches, so a missing goal cannot pass for one with no progress.
  int progress(Goal::Type type, Kind kind) const {
    for (const Goal& g : tracker->levelGoal.levels[0].goals)
      if (g.type == type && g.destroyObject == kind) return g.currentRunProgress;
    return -1;
  }
  // Sum over the eight goals. Compared with the expected single counter, it shows that no other
  // goal moved as well.
  int reports() const {
    int n = 0;
    for (const Goal& g : tracker->levelGoal.levels[0].goals) n += g.currentRunProgress;
    return n;
  }
  // Counts play requests through the message logged for an unknown sound, which works because the
  // audio manager has no sounds. The count runs from the last log.clear().
  long sounds(const std::string& name) const {
    long n = 0;
    for (const std::string& l : log.lines())
      if (l.find("Sound: " + name + " not found!") != std::string::npos) ++n;
    return n;
  }
  std::size_t explosions() const { return world->countWithTag("Boom"); }
  // Death is read from its effect on physics: the player and obstacle layers no longer collide. A
  // fresh world starts with the pair on, so this is false until a fatal contact.
  bool dead() const { return !world->collisionMatrix().collides(game::kPlayerLayer, game::kObstacleLayer); }
};

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Mountain:
      return "Mountain";
    case Kind::Witch:
      return "Witch";
    case Kind::Meteor:
      return "Meteor";
    case Kind::Shuriken:
      return "Shuriken";
  }
  return "?";
}

// Expected outcome of one touch, the same for the four kinds apart from the witch's missing rock
// sound. The barrier count starts at 1 in each case, so barrierLeft is 0 only where the barrier
// took the hit.
struct ContactCase {
  Touch touch;
  const char* name;
  bool kills, destroyed, explodes, rockSound;
  int shieldReports, barrierReports, barrierLeft;
};

}  // namespace

TEST_F(Obstacles, EachKindFollowsTheContactRuleInOrder) {
  const ContactCase cases[] = {
      // touch             name       kills  gone   boom   sound  shield barrier barrierLeft
      {Touch::Balloon, "balloon", true, true, true, true, 0, 0, 1},
      {Touch::Shield, "shield", false, true, true, true, 1, 0, 1},
      {Touch::Barrier, "barrier", false, true, true, true, 0, 1, 0},
      {Touch::Border, "border", false, true, false, false, 0, 0, 1},
      {Touch::Stranger, "stranger", false, false, false, false, 0, 0, 1},
  };
  for (Kind kind : {Kind::Mountain, Kind::Witch, Kind::Meteor, Kind::Shuriken})
    for (const ContactCase& c : cases) {
      // GoogleTest calls SetUp once per test, so it is called again here for each of the 20
      // combinations. Without a new world, the first death would switch the layer pair off and the
      // later cases would see no contact.
      SetUp();
      SCOPED_TRACE(std::string(kindName(kind)) + " touching the " + c.name);
      player->barrierCountLeft = 1;
      Vec2 at = kBalloonAt;
      // The comma joins both actions under the if. Shield and barrier have the same radius in this
      // fixture, so one position serves both; only the active field can be touched there.
      if (c.touch == Touch::Shield) shield->setActive(true), at = kShieldOnly;
      if (c.touch == Touch::Barrier) barrier->setActive(true), at = kShieldOnly;
      if (c.touch == Touch::Border) at = kBorderAt;
      if (c.touch == Touch::Stranger) at = kStrangerAt;
      engine::Ref<GameObject> o = &obstacle(kind, at);
      // Her bob reaches 3 units, more than the 1.8 radius of the fields, and could carry her off
      // the spot under test.
      if (kind == Kind::Witch) o->getComponent<game::WitchObstacle>()->magnitude = 0.f;  // stay put
      // Drops what setting up has logged, so the sound count covers the contact alone.
      log.clear();
      frames(3);

      EXPECT_EQ(dead(), c.kills);
      EXPECT_EQ(o.get() == nullptr, c.destroyed);
      EXPECT_EQ(explosions(), c.explodes ? 1u : 0u);
      EXPECT_EQ(sounds("rockdestroy"), c.rockSound && kind != Kind::Witch ? 1 : 0);
      EXPECT_EQ(progress(Goal::Type::DestroyWithShield, kind), c.shieldReports);
      EXPECT_EQ(progress(Goal::Type::DestroyWithBarrier, kind), c.barrierReports);
      // For a shield hit this expects 1 + 0 = 1 over eight goals; a second report under another
      // kind would make it 2.
      EXPECT_EQ(reports(), c.shieldReports + c.barrierReports) << "only the obstacle's own kind counts";
      EXPECT_EQ(player->barrierCountLeft, c.barrierLeft);
      if (c.touch == Touch::Barrier) { EXPECT_FALSE(barrier->activeSelf()) << "the last layer switches the barrier off"; }
    }
}

TEST_F(Obstacles, ASecondContactInTheSameFrameIsIgnored) {
  // Inside the shield and on the balloon at once: one of them decides, never both.
  shield->setActive(true);
  engine::Ref<GameObject> o = &obstacle(Kind::Mountain, kBalloonAt);
  log.clear();
  frames(3);
  EXPECT_EQ(o.get(), nullptr);
  EXPECT_EQ(explosions(), 1u);
  EXPECT_EQ(sounds("rockdestroy"), 1);
  // Which collider is met first is left open. If the balloon wins, this is 1 + 0; if the shield
  // wins, 0 + 1. A sum of 2 would mean both contacts counted, 0 that neither did.
  EXPECT_EQ(int(dead()) + reports(), 1);

  // Called directly twice before the frame ends, as a second overlapping collider would.
  GameObject& again = obstacle(Kind::Meteor, kStrangerAt);
  frames(1);
  // The rule can still be called after the first hit because no frame runs in between, and the
  // object is removed only when the frame ends.
  auto* rule = again.getComponent<game::MeteorObstacle>();
  auto* shieldCollider = shield->getComponent<engine::Collider2D>();
  rule->onTriggerEnter(*shieldCollider);
  rule->onTriggerEnter(*shieldCollider);
  // Child 3 is the basket, so the third call would kill the balloon if the first contact had not
  // already settled the matter.
  rule->onTriggerEnter(*balloon->transform.child(3)->getComponent<engine::Collider2D>());
  // Reads the meteor counter and not reports(), since the mountain above may have added one of its
  // own.
  EXPECT_EQ(progress(Goal::Type::DestroyWithShield, Kind::Meteor), 1);
  // One explosion from the mountain and one from the meteor; the two repeated calls add none.
  EXPECT_EQ(explosions(), 2u);
}

TEST_F(Obstacles, AfterDeathNothingTouchesTheBalloon) {
  obstacle(Kind::Mountain, kBalloonAt);
  frames(3);
  ASSERT_TRUE(dead());
  // Placed right on the basket: its survival shows that the contact no longer reaches the rule at
  // all.
  engine::Ref<GameObject> next = &obstacle(Kind::Shuriken, kBalloonAt);
  frames(3);
  EXPECT_NE(next.get(), nullptr) << "the pair 7/10 is off";
  EXPECT_EQ(explosions(), 1u);
}

TEST_F(Obstacles, TheBarrierTakesOneHitAndTheNextObstacleKills) {
  barrier->setActive(true);
  player->barrierCountLeft = 1;
  obstacle(Kind::Mountain, kShieldOnly);
  frames(3);
  EXPECT_FALSE(barrier->activeSelf());
  EXPECT_FALSE(dead());
  // With the barrier off, this one meets the basket. The progress of 1 checked at the end shows
  // the fatal hit was not credited to the barrier.
  obstacle(Kind::Mountain, kBalloonAt);
  frames(3);
  EXPECT_TRUE(dead());
  EXPECT_EQ(progress(Goal::Type::DestroyWithBarrier, Kind::Mountain), 1);
}

TEST_F(Obstacles, WhileTheShieldIsUpItTakesTheHitAndTheBarrierIsKept) {
  // As in the game, the barrier's field reaches further than the shield's, so it is met first.
  barrier->getComponent<engine::CircleCollider2D>()->radius = 2.4f;
  // At x = 2.2 the meteor covers 1.9 to 2.5: it overlaps the barrier's 2.4 but stays outside the
  // shield's 1.8. Only the barrier is touched, and yet the hit must count for the shield while
  // that is active.
  constexpr Vec2 kBarrierOnly{2.2f, 0.f};
  shield->setActive(true);
  barrier->setActive(true);
  player->barrierCountLeft = 1;
  obstacle(Kind::Meteor, kBarrierOnly);
  frames(3);
  EXPECT_EQ(progress(Goal::Type::DestroyWithShield, Kind::Meteor), 1);
  EXPECT_EQ(progress(Goal::Type::DestroyWithBarrier, Kind::Meteor), 0);
  EXPECT_EQ(player->barrierCountLeft, 1);
  EXPECT_TRUE(barrier->activeSelf());
  EXPECT_EQ(explosions(), 1u);

  shield->setActive(false);  // the shield ran out: now the barrier takes its one hit
  obstacle(Kind::Meteor, kBarrierOnly);
  frames(3);
  EXPECT_EQ(progress(Goal::Type::DestroyWithBarrier, Kind::Meteor), 1);
  EXPECT_FALSE(barrier->activeSelf());
  EXPECT_FALSE(dead());
}

TEST_F(Obstacles, TheBorderTakesAWholeGroupButAPieceLeavesAlone) {
  // Builds a root with a tiny trigger box and two peaks, at (0, 5) and (6, 5) from the root. The
  // pieces sit well away from the root, so a test can bring one to the border without the other.
  auto group = [&](Vec2 at) -> GameObject& {
    return world->build([&]() -> GameObject& {
      GameObject& root = world->createObject("Range");
      root.setLayer(game::kObstacleLayer);
      root.addComponent<game::ObstacleGroupManager>();
      auto& edge = root.addComponent<engine::BoxCollider2D>();
      edge.isTrigger = true;
      edge.size = {0.2f, 0.2f};
      for (float x : {0.f, 6.f}) {
        GameObject& p = world->createObject("Peak", &root);
        p.setLayer(game::kObstacleLayer);
        p.transform.localPosition = {x, 5.f};
        auto& c = p.addComponent<engine::CircleCollider2D>();
        c.isTrigger = true;
        c.radius = 0.3f;
        p.addComponent<game::Obstacle>().explosion = boom;
      }
      root.transform.setPosition(at);
      return root;
    });
  };
  // A piece at the border goes; its group stays while its root is clear of the border.
  engine::Ref<GameObject> range = &group(kBorderAt + Vec2{5.f, -5.f});
  GameObject* first = range->transform.child(0);
  first->transform.setPosition(kBorderAt);
  engine::Ref<GameObject> firstRef = first;
  frames(3);
  EXPECT_EQ(firstRef.get(), nullptr);
  ASSERT_NE(range.get(), nullptr);
  EXPECT_EQ(range->transform.childCount(), 1u);

  // The root at the border takes the piece still far away.
  engine::Ref<GameObject> whole = &group(kBorderAt);
  engine::Ref<GameObject> farPiece = whole->transform.child(1);
  frames(3);
  EXPECT_EQ(whole.get(), nullptr);
  EXPECT_EQ(farPiece.get(), nullptr);
  // Leaving through the border is no hit: no explosion and no mission progress for the pieces or
  // the group.
  EXPECT_EQ(explosions(), 0u);
  EXPECT_EQ(reports(), 0);
  EXPECT_FALSE(dead());
}

TEST_F(Obstacles, TheWitchAnnouncesHerselfOnceDriftsAndBobsInStep) {
  log.clear();
  GameObject& first = obstacle(Kind::Witch, {10.f, 2.f});
  auto* a = first.getComponent<game::WitchObstacle>();
  a->moveSpeed = 2.f;
  frames(1);
  EXPECT_EQ(sounds("witch"), 1);
  frames(30);
  EXPECT_EQ(sounds("witch"), 1) << "only on first activation";

  GameObject& second = obstacle(Kind::Witch, {20.f, -1.f});
  auto* b = second.getComponent<game::WitchObstacle>();
  b->moveSpeed = 1.f;
  frames(1);
  // Measured after one frame, so the 50 frames that follow are the whole distance. basePosition()
  // is the drifting point without the bob, which is why its y stays at 2.
  const Vec2 baseA = a->basePosition(), baseB = b->basePosition();
  frames(50);
  // Read after the last frame, because the expected bob must use the same clock value as the
  // positions compared with it.
  const float t = static_cast<float>(world->clock());
  EXPECT_NEAR(a->basePosition().x, baseA.x - 2.f * 50 * kFrame, 1e-3f);
  EXPECT_NEAR(b->basePosition().x, baseB.x - 1.f * 50 * kFrame, 1e-3f);
  EXPECT_FLOAT_EQ(a->basePosition().y, 2.f);
  // Both bob by the absolute clock, whenever they were placed.
  const float bob = std::sin(t * 2.f) * 3.f;
  EXPECT_NEAR(first.transform.position().y, 2.f + bob, 1e-3f);
  EXPECT_NEAR(second.transform.position().y, -1.f + bob, 1e-3f);
  EXPECT_EQ(sounds("witch"), 2);
}

TEST_F(Obstacles, ATurnedWitchDriftsAlongHerOwnLeft) {
  GameObject& w = obstacle(Kind::Witch, {10.f, 0.f});
  w.transform.setRotation(90.f);  // her left is now down
  auto* witch = w.getComponent<game::WitchObstacle>();
  witch->moveSpeed = 1.f;
  witch->magnitude = 0.f;
  frames(26);
  EXPECT_NEAR(w.transform.position().x, 10.f, 1e-3f);
  // Her left, (-1, 0), turned by 90 degrees becomes (0, -1), so x stays at 10 and y falls by one
  // kFrame a step at speed 1.
  EXPECT_NEAR(w.transform.position().y, -26 * kFrame, 1e-3f) << "one step a frame, the first included";
}

TEST_F(Obstacles, MeteorsJitterWithinTheirRateAndShurikensSpinSteadily) {
  // Ten units above and below the stranger, whose radius is 1, so no contact disturbs the spin.
  GameObject& m = obstacle(Kind::Meteor, kStrangerAt + Vec2{0.f, 10.f});
  GameObject& s = obstacle(Kind::Shuriken, kStrangerAt + Vec2{0.f, -10.f});
  frames(1);
  GameObject* mSprite = m.transform.child(0);
  GameObject* sSprite = s.transform.child(0);
  std::vector<float> rates;
  for (int i = 0; i < 60; ++i) {
    // The difference gives degrees per second only while localRotation keeps growing; wrapping it
    // at 360 would produce a huge negative rate here.
    float mBefore = mSprite->transform.localRotation, sBefore = sSprite->transform.localRotation;
    frames(1);
    rates.push_back((mSprite->transform.localRotation - mBefore) / kFrame);
    EXPECT_NEAR((sSprite->transform.localRotation - sBefore) / kFrame, 300.f, 1e-2f);
  }
  float lo = 1e9f, hi = -1e9f;
  for (float r : rates) lo = std::min(lo, r), hi = std::max(hi, r);
  EXPECT_GE(lo, 20.f - 1e-2f);
  EXPECT_LE(hi, 49.f + 1e-2f);
  // A rate drawn just once would give a spread of about 0. With 60 draws between 20 and 49, a
  // spread below 5 is very unlikely.
  EXPECT_GT(hi - lo, 5.f) << "drawn anew every frame";
  EXPECT_FLOAT_EQ(m.transform.rotation(), 0.f) << "only the picture turns";
}

TEST(ExplosionBurst, DebrisFliesOutFadesAndTheEffectRemovesItself) {
  engine::World world;
  // Held as a Ref because the effect removes its own root, and the test ends by checking for that.
  engine::Ref<GameObject> root = &world.build([&]() -> GameObject& {
    GameObject& r = world.createObject("Explosion");
    auto& b = r.addComponent<game::ExplosionBurst>();
    b.lifetime = 0.5f;
    // Without gravity the debris keeps its starting direction, so the distance from the centre
    // measures the outward flight alone.
    b.gravity = 0.f;
    for (Vec2 d : {Vec2{1.f, 0.f}, Vec2{-1.f, 0.f}, Vec2{0.f, 1.f}}) {
      GameObject& p = world.createObject("Debris", &r);
      p.transform.localPosition = d * 0.1f;
      p.addComponent<engine::SpriteRenderer>();
    }
    return r;
  });
  // Ten frames must stay within the 0.5 s lifetime, and the thirty run in total must exceed it.
  // Changing the lifetime or kFrame means checking both counts.
  for (int i = 0; i < 10; ++i) world.frame(kFrame);
  for (GameObject* p : root->transform.children()) {
    EXPECT_GT(p->transform.localPosition.length(), 0.3f) << "flies outwards";
    EXPECT_LT(p->getComponent<engine::SpriteRenderer>()->color.a, 0.7f);
  }
  EXPECT_LT(root->transform.child(1)->transform.localPosition.x, 0.f) << "each the way it sits";
  for (int i = 0; i < 20; ++i) world.frame(kFrame);
  EXPECT_EQ(root.get(), nullptr);
}
