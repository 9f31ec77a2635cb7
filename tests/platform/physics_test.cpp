/*
 * Drives small scenes through a World with Box2D behind it and checks where objects end up and
 * which trigger calls they hear. The PhysicsWorld fixture gives the physics to the world, keeps a
 * pointer to it for its body and fixture counts, and builds objects that carry a TriggerLog.
 * Trigger calls add lines to one shared Hits, which tests usually compare sorted. Tests change
 * fields, layers or transforms between steps, then step again before they look. The parameterised
 * suites run one scene over a table of cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box2d_physics.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

using engine::Box2DPhysics;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::GameObject;
using engine::PolygonCollider2D;
using engine::Rigidbody2D;
using engine::Vec2;
using engine::World;
using BodyType = engine::Rigidbody2D::BodyType;

namespace {

// The engine's own fixed step, so a frame of this length runs exactly one physics step. Fifty of
// them make the one second of the motion cases.
constexpr float kStep = engine::Time::fixedDeltaTime;

/// Every trigger call, as "receiver<-other".
struct Hits {
  // Kept in the order of delivery, which some tests check; sorted() therefore works on a copy.
  std::vector<std::string> lines;
  long count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
  /// Which side of a contact comes first is Box2D's choice.
  std::vector<std::string> sorted() const {
    std::vector<std::string> s = lines;
    std::sort(s.begin(), s.end());
    return s;
  }
};

using Lines = std::vector<std::string>;

class TriggerLog : public engine::Component {
 public:
  // Keeps a reference, so the Hits must outlive the component, including the world's teardown.
  explicit TriggerLog(Hits& h) : hits(h) {}
  Hits& hits;
  // Optional reaction of a test to a trigger call, such as destroying or deactivating one of the
  // two objects.
  std::function<void(TriggerLog&, Collider2D&)> then;
  void onTriggerEnter(Collider2D& other) override {
    hits.lines.push_back(gameObject().name() + "<-" + other.gameObject().name());
    // Runs after the line is written, so a call whose handler destroys objects or loads a scene is
    // still on record.
    if (then) then(*this, other);
  }
};

/// Pushes upward with a constant force every fixed step.
class Lifter : public engine::Component {
 public:
  float force = 0.f;
  void fixedUpdate() override {
    // Looked up in each step, and without a body the force is simply not applied.
    if (auto* rb = gameObject().getComponent<Rigidbody2D>()) rb->addForce({0.f, force});
  }
};

/// What carries a collider: no rigid body (moved by its transform), or one of each type.
enum class Carrier { None, Dynamic, Kinematic, Static };

class PhysicsWorld : public ::testing::Test {
 protected:
  Hits hits;  // outlives the world
  World world;
  // Borrowed: the world owns the physics, so the pointer holds as long as the world keeps it.
  Box2DPhysics* physics = nullptr;

  PhysicsWorld() {
    auto p = std::make_unique<Box2DPhysics>();
    // Taken before the move, which leaves p empty.
    physics = p.get();
    world.setPhysics(std::move(p));
  }

  /// Frames of exactly one fixed step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(kStep);
  }

  GameObject& object(const std::string& name, Vec2 at, int layer = 0, GameObject* parent = nullptr) {
    GameObject& o = world.createObject(name, parent);
    o.transform.localPosition = at;
    o.setLayer(layer);
    // Objects made here all listen, so an empty log means that nobody was called, not that nobody
    // was listening.
    o.addComponent<TriggerLog>(hits);
    return o;
  }

  CircleCollider2D& circle(GameObject& o, float radius, bool trigger) {
    auto& c = o.addComponent<CircleCollider2D>();
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
  }

  // Returns null for Carrier::None, so a caller may use the result only in cases that have a body.
  Rigidbody2D* carry(GameObject& o, Carrier carrier) {
    if (carrier == Carrier::None) return nullptr;
    auto& rb = o.addComponent<Rigidbody2D>();
    rb.bodyType = carrier == Carrier::Dynamic     ? BodyType::Dynamic
                  : carrier == Carrier::Kinematic ? BodyType::Kinematic
                                                  : BodyType::Static;
    // Without gravity a dynamic body stays where it was put during the long rests that let bodies
    // fall asleep.
    rb.gravityScale = 0.f;
    return &rb;
  }

  // Valid only for objects with a TriggerLog, such as those from object(): the lookup is used
  // without a null check. With two logs on one object it gives the one that getComponent finds.
  TriggerLog& log(GameObject& o) { return *o.getComponent<TriggerLog>(); }
};

}  // namespace

// --- motion

struct MotionCase {
  const char* what;
  BodyType type;
  float mass, gravityScale, drag;
  float liftInWeights;     // upward force as a multiple of m·g (gravity scale 1)
  float minRise, maxRise;  // after one second
};
// GoogleTest prints a parameter through this operator, so a failure names its case instead of
// dumping bytes.
std::ostream& operator<<(std::ostream& os, const MotionCase& c) { return os << c.what; }

class Motion : public PhysicsWorld, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(Motion, AfterOneSecond) {
  const MotionCase& c = GetParam();
  GameObject& o = object("body", {0.f, 0.f});
  circle(o, 0.5f, false);  // its area alone would weigh 0.79 kg: the mass field must win
  auto& rb = o.addComponent<Rigidbody2D>();
  rb.bodyType = c.type;
  rb.mass = c.mass;
  rb.gravityScale = c.gravityScale;
  rb.linearDrag = c.drag;
  // For a mass of 2 and a lift of 1.5 this is 29.43, against a weight of 19.62. Half of g is left
  // upward, which gives about 2.5 units in a second. A gravity scale of 0.25 with a lift of 0.5
  // leaves a quarter of g, so about 1.25.
  o.addComponent<Lifter>().force = c.liftInWeights * c.mass * 9.81f;
  steps(50);
  const float rise = o.transform.position().y;
  EXPECT_GE(rise, c.minRise) << c.what;
  EXPECT_LE(rise, c.maxRise) << c.what;
  // The body and the transform are two views of one position and must agree after the step.
  EXPECT_NEAR(rb.position().y, rise, 1e-4f) << c.what;
  EXPECT_FLOAT_EQ(o.transform.position().x, 0.f) << c.what;
}

// Free fall over 50 steps of semi-implicit Euler is g·h²·n(n+1)/2 = 5.00, against ½gt² = 4.905.
INSTANTIATE_TEST_SUITE_P(
    Physics, Motion,
    ::testing::Values(
        MotionCase{"falls about half g t squared", BodyType::Dynamic, 1.f, 1.f, 0.f, 0.f, -5.06f, -4.75f},
        MotionCase{"gravity scale 0 stays", BodyType::Dynamic, 1.f, 0.f, 0.f, 0.f, -1e-5f, 1e-5f},
        MotionCase{"gravity scale 0.5 falls half as far", BodyType::Dynamic, 1.f, 0.5f, 0.f, 0.f, -2.6f, -2.4f},
        MotionCase{"drag slows the fall", BodyType::Dynamic, 1.f, 1.f, 3.f, 0.f, -2.7f, -1.8f},
        MotionCase{"a lift above the weight climbs", BodyType::Dynamic, 2.f, 1.f, 0.f, 1.5f, 2.4f, 2.6f},
        MotionCase{"a lift below the weight of the set mass falls", BodyType::Dynamic, 2.f, 1.f, 0.f, 0.5f, -2.6f,
                   -2.4f},
        MotionCase{"the lift needed shrinks with the gravity scale", BodyType::Dynamic, 1.f, 0.25f, 0.f, 0.5f, 1.15f,
                   1.35f},
        MotionCase{"kinematic ignores gravity and force", BodyType::Kinematic, 1.f, 1.f, 0.f, 3.f, -1e-5f, 1e-5f},
        MotionCase{"static stays", BodyType::Static, 1.f, 1.f, 0.f, 3.f, -1e-5f, 1e-5f}));

TEST_F(PhysicsWorld, SolidsPushWithoutReporting) {
  GameObject& ground = object("ground", {0.f, -1.f});
  // The box is 1 high around y = -1, so its top is at -0.5; a ball of radius 0.5 rests with its
  // centre at 0.
  ground.addComponent<BoxCollider2D>().size = {10.f, 1.f};
  GameObject& ball = object("ball", {0.f, 2.f});
  circle(ball, 0.5f, false);
  ball.addComponent<Rigidbody2D>();
  // Three seconds: the fall of 2 units takes about 0.64 s, and the rest lets the ball settle.
  steps(150);
  EXPECT_NEAR(ball.transform.position().y, -0.5f + 0.5f, 0.03f) << "rests on the ground's top";
  EXPECT_TRUE(hits.lines.empty());
}

TEST_F(PhysicsWorld, GameCodeMovingADynamicBodyTeleportsIt) {
  GameObject& o = object("body", {0.f, 0.f});
  auto& rb = o.addComponent<Rigidbody2D>();
  // Asked for before the first step has run, so the velocity must be kept until the physics takes
  // the body in.
  rb.setVelocity({1.f, 0.f});
  rb.gravityScale = 0.f;
  steps(10);
  // Written over the position the physics had set. Ten steps at 1 unit per second then add 0.2,
  // hence 50.2 below.
  o.transform.localPosition = {50.f, 3.f};
  steps(10);
  EXPECT_NEAR(o.transform.position().x, 50.2f, 1e-3f) << "kept its velocity from the new place";
  EXPECT_NEAR(o.transform.position().y, 3.f, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 1.f, 1e-4f);
}

/// Moves its object at a constant velocity every fixed step.
class Drift : public engine::Component {
 public:
  Vec2 velocity;
  // Added to the current position, so it also works on an object that something else has moved.
  void fixedUpdate() override { gameObject().transform.localPosition += velocity * kStep; }
};

// The balloon rides with the camera while the physics moves it up and down, and a kinematic
// floor carried by the same camera holds it.
TEST_F(PhysicsWorld, DynamicChildOfAMovingParentRidesAlongAndFalls) {
  GameObject& camera = world.createObject("camera");
  // 5 units per second over the 100 steps below, which are 2 s, gives the 10 units checked at the
  // end.
  camera.addComponent<Drift>().velocity = {5.f, 0.f};
  GameObject& floor = object("floor", {0.f, -1.f}, 0, &camera);
  // Kinematic, so the floor follows the camera and does not fall, yet still holds up a dynamic
  // body.
  floor.addComponent<Rigidbody2D>().bodyType = BodyType::Kinematic;
  floor.addComponent<BoxCollider2D>().size = {60.f, 1.f};
  GameObject& balloon = object("balloon", {0.f, 2.f}, 0, &camera);
  balloon.addComponent<Rigidbody2D>();
  circle(balloon, 0.5f, false);
  steps(100);
  EXPECT_NEAR(camera.transform.position().x, 10.f, 1e-3f);
  // Compared in the camera's space: a balloon that stayed behind in the world would be at about
  // -10 here.
  EXPECT_NEAR(balloon.transform.localPosition.x, 0.f, 1e-3f) << "carried, not left behind";
  EXPECT_NEAR(balloon.transform.localPosition.y, 0.f, 0.03f) << "fell onto the floor's top";
}

TEST_F(PhysicsWorld, BodyTypeCanChangeWhileRunning) {
  GameObject& o = object("body", {0.f, 0.f});
  auto& rb = o.addComponent<Rigidbody2D>();
  rb.gravityScale = 0.f;
  circle(o, 0.5f, true);
  steps(5);
  // A change of type is a plain field write; the steps that follow have to bring the Box2D body
  // into line.
  rb.bodyType = BodyType::Kinematic;
  steps(5);
  rb.bodyType = BodyType::Dynamic;
  // A full second as a dynamic body: with the gravity scale lost, it would have fallen about 5
  // units.
  steps(50);
  EXPECT_NEAR(o.transform.position().y, 0.f, 1e-5f) << "the gravity scale outlives the body being made again";

  rb.bodyType = BodyType::Static;
  GameObject& wall = object("wall", {3.f, 0.f});
  wall.addComponent<BoxCollider2D>();
  steps(2);
  ASSERT_TRUE(hits.lines.empty());
  // Moves the wall over the body. Box2D makes no contact by itself between two static bodies, so
  // this pair needs the engine's help to be reported.
  wall.transform.localPosition = {0.5f, 0.f};
  steps(2);
  EXPECT_EQ(hits.sorted(), (Lines{"body<-wall", "wall<-body"})) << "a static body's trigger still meets a static solid";
}

TEST_F(PhysicsWorld, KinematicMovePositionSweepsAndPushes) {
  GameObject& paddle = object("paddle", {-1.f, 0.f});
  auto& rb = paddle.addComponent<Rigidbody2D>();
  rb.bodyType = BodyType::Kinematic;
  paddle.addComponent<BoxCollider2D>();
  GameObject& ball = object("ball", {0.3f, 0.f});
  circle(ball, 0.5f, false);
  auto& ballBody = ball.addComponent<Rigidbody2D>();
  ballBody.gravityScale = 0.f;
  // One step at rest before the sweep, so that both bodies are in place when the paddle starts to
  // move.
  steps(1);
  for (int i = 1; i <= 10; ++i) {
    // 0.05 units in a step of 0.02 s is a speed of 2.5, which the ball should take on when it is
    // hit.
    rb.movePosition({-1.f + 0.05f * static_cast<float>(i), 0.f});
    steps(1);
  }
  EXPECT_NEAR(paddle.transform.position().x, -0.5f, 1e-4f);
  // Read right after the last swept step, with no new target given: a velocity left over would
  // carry the paddle on past its goal.
  EXPECT_NEAR(rb.velocity().x, 0.f, 1e-6f) << "the sweep's velocity lasts one step";
  EXPECT_GT(ballBody.velocity().x, 2.f) << "hit at the paddle's speed, not shoved out of an overlap";
}

struct RotationCase {
  bool freeze;
  bool expectTurned;
};
std::ostream& operator<<(std::ostream& os, const RotationCase& c) { return os << (c.freeze ? "frozen" : "free"); }

class Rotation : public PhysicsWorld, public ::testing::WithParamInterface<RotationCase> {};

// A box dropped on its corner topples onto a face unless its rotation is frozen.
TEST_P(Rotation, TiltedBoxLanding) {
  GameObject& ground = object("ground", {0.f, -1.f});
  ground.addComponent<BoxCollider2D>().size = {20.f, 1.f};
  GameObject& box = object("box", {0.f, 1.f});
  box.transform.localRotation = 30.f;
  box.addComponent<BoxCollider2D>();
  box.addComponent<Rigidbody2D>().freezeRotation = GetParam().freeze;
  steps(200);
  // The box may come to rest on any of its faces, so the angle is taken modulo 90; close to 0 and
  // close to 90 both mean flat.
  const float r = std::fmod(std::fabs(box.transform.rotation()), 90.f);
  if (GetParam().expectTurned)
    EXPECT_TRUE(r < 1.f || r > 89.f) << r;
  else
    EXPECT_FLOAT_EQ(box.transform.rotation(), 30.f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Rotation, ::testing::Values(RotationCase{false, true}, RotationCase{true, false}));

// --- colliders on a child of a body

TEST_F(PhysicsWorld, ChildTriggerBelongsToTheParentsBodyAndKeepsItsOwnLayerAndTag) {
  // Three layers are in play: the body's object is on 3, its child with the collider on 7 and the
  // coin on 10. The balloon has no collider of its own.
  GameObject& balloon = object("Balloon", {-4.f, 0.f}, 3);
  auto& rb = balloon.addComponent<Rigidbody2D>();
  rb.gravityScale = 0.f;
  GameObject& pickup = object("Pickup", {0.f, 1.f}, 7, &balloon);
  pickup.setTag("PickupTag");
  circle(pickup, 0.3f, true);
  GameObject& coin = object("Coin", {0.f, 1.f}, 10);
  circle(coin, 0.3f, true);
  Collider2D* seenByCoin = nullptr;
  log(coin).then = [&](TriggerLog&, Collider2D& other) { seenByCoin = &other; };
  // Only the pickup's own layer meets the coin's: a fixture judged by its body's layer would not.
  world.collisionMatrix().ignoreLayerCollision(3, 10);

  steps(1);
  EXPECT_EQ(physics->bodyCount(), 2) << "the balloon's body carries the pickup; the coin has its own";
  // The pickup starts at (-4, 1), level with the coin. 30 steps at 10 units per second carry it 6
  // units, from x = -4 to 2, right across the coin.
  rb.setVelocity({10.f, 0.f});
  steps(30);

  // Three calls for one contact: the coin hears of the pickup, and the pickup and the object that
  // owns its body each hear of the coin.
  EXPECT_EQ(hits.sorted(), (Lines{"Balloon<-Coin", "Coin<-Pickup", "Pickup<-Coin"}));
  auto at = [&](const std::string& line) { return std::find(hits.lines.begin(), hits.lines.end(), line); };
  EXPECT_LT(at("Pickup<-Coin"), at("Balloon<-Coin")) << "the collider's own object hears first";
  ASSERT_NE(seenByCoin, nullptr);
  // The coin is handed the child's collider, not the body's object, so game code can tell by tag
  // or layer which part it touched.
  EXPECT_EQ(seenByCoin, pickup.getComponent<Collider2D>());
  EXPECT_EQ(seenByCoin->gameObject().tag(), "PickupTag");
  EXPECT_EQ(seenByCoin->gameObject().layer(), 7);
  EXPECT_EQ(seenByCoin->attachedRigidbody(), &rb);
  EXPECT_EQ(coin.getComponent<Collider2D>()->attachedRigidbody(), nullptr);
}

// The three circles overlap from the start, and two are triggers, so the shared body is the one
// thing that keeps them from reporting each other.
TEST_F(PhysicsWorld, CollidersOfOneBodyNeverMeetEachOther) {
  GameObject& body = object("body", {0.f, 0.f});
  body.addComponent<Rigidbody2D>().bodyType = BodyType::Kinematic;
  circle(body, 1.f, false);
  circle(object("field", {0.f, 0.f}, 0, &body), 2.f, true);
  circle(object("sensor", {0.5f, 0.f}, 0, &body), 0.5f, true);
  steps(5);
  EXPECT_TRUE(hits.lines.empty());
}

// --- the collision matrix

struct MatrixCase {
  // Shown when a case fails. The two sides below are set up alike, with A on layer 7 and B on
  // layer 10.
  const char* what;
  Carrier a;
  bool aTrigger;
  Carrier b;
  bool bTrigger;
};
std::ostream& operator<<(std::ostream& os, const MatrixCase& c) { return os << c.what; }

class Matrix : public PhysicsWorld, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(Matrix, SwitchingThePairStopsAndRestoresOverlappingContacts) {
  const MatrixCase& c = GetParam();
  auto& matrix = world.collisionMatrix();
  // Set before the objects exist, so the pair is ignored from their first step on.
  matrix.ignoreLayerCollision(7, 10);
  GameObject& a = object("A", {0.f, 0.f}, 7);
  carry(a, c.a);
  circle(a, 0.5f, c.aTrigger);
  // 0.3 apart with radii of 0.5, so the circles overlap throughout and only the matrix decides
  // whether they are in contact.
  GameObject& b = object("B", {0.3f, 0.f}, 10);
  carry(b, c.b);
  circle(b, 0.5f, c.bTrigger);
  const Lines once{"A<-B", "B<-A"};

  steps(60);  // long enough for resting bodies to fall asleep
  EXPECT_TRUE(hits.lines.empty()) << c.what << ": switched off from the start";

  matrix.ignoreLayerCollision(7, 10, false);
  // Nothing moves here. The switch alone must bring the contact about, even between bodies that
  // are asleep.
  steps(1);
  EXPECT_EQ(hits.sorted(), once) << c.what << ": switched on while overlapping";

  // Cleared, so that the later checks count new calls only.
  hits.lines.clear();
  matrix.ignoreLayerCollision(7, 10);
  // An ignored pair must stay silent for the whole rest, and the contact from before must end, or
  // switching on again could not begin a new one.
  steps(60);
  EXPECT_TRUE(hits.lines.empty()) << c.what << ": switched off again";

  matrix.ignoreLayerCollision(7, 10, false);
  steps(1);
  EXPECT_EQ(hits.sorted(), once) << c.what << ": a new contact once on again";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Matrix,
    ::testing::Values(MatrixCase{"two triggers without bodies", Carrier::None, true, Carrier::None, true},
                      MatrixCase{"trigger and a solid without bodies", Carrier::None, true, Carrier::None, false},
                      MatrixCase{"dynamic solid and a trigger", Carrier::Dynamic, false, Carrier::None, true},
                      MatrixCase{"dynamic trigger and a static solid", Carrier::Dynamic, true, Carrier::Static, false},
                      MatrixCase{"kinematic trigger and a kinematic trigger", Carrier::Kinematic, true,
                                 Carrier::Kinematic, true}));

TEST_F(PhysicsWorld, ChangingAnObjectsLayerRefiltersItsContacts) {
  world.collisionMatrix().ignoreLayerCollision(7, 10);
  GameObject& a = object("A", {0.f, 0.f}, 7);
  circle(a, 0.5f, true);
  GameObject& b = object("B", {0.3f, 0.f}, 10);
  circle(b, 0.5f, true);
  steps(60);
  EXPECT_TRUE(hits.lines.empty());
  // Layer 8 is not ignored against 10, so the change of layer must have the overlapping, resting
  // pair judged again.
  a.setLayer(8);
  steps(1);
  EXPECT_EQ(hits.sorted(), (Lines{"A<-B", "B<-A"}));
}

// --- things moved by their transform, or by a body that is not dynamic

enum class Move { Transform, Parent, Velocity, MovePosition };

struct SweepCase {
  const char* what;
  Carrier moverBody;
  bool moverTrigger;
  Move move;
  Carrier targetBody;
  bool targetTrigger;
};
std::ostream& operator<<(std::ostream& os, const SweepCase& c) { return os << c.what; }

class Sweep : public PhysicsWorld, public ::testing::WithParamInterface<SweepCase> {};

// The mover crosses the resting target at 5 units per second after both had time to sleep.
TEST_P(Sweep, MoverMeetsTheResting) {
  const SweepCase& c = GetParam();
  GameObject& carrier = world.createObject("Camera");
  carrier.transform.localPosition = {-3.f, 0.f};
  // Under a parent the mover sits at the parent's origin, so in either layout it starts at x = -3
  // in the world.
  GameObject& mover = object("Mover", c.move == Move::Parent ? Vec2{} : Vec2{-3.f, 0.f}, 0,
                             c.move == Move::Parent ? &carrier : nullptr);
  Rigidbody2D* rb = carry(mover, c.moverBody);
  mover.addComponent<BoxCollider2D>().isTrigger = c.moverTrigger;
  GameObject& target = object("Target", {0.f, 0.f});
  carry(target, c.targetBody);
  // Tall and narrow, from x = -0.25 to 0.25, so the mover passes right through and comes out on
  // the other side.
  target.addComponent<BoxCollider2D>().size = {0.5f, 4.f};
  target.getComponent<BoxCollider2D>()->isTrigger = c.targetTrigger;

  steps(60);
  ASSERT_TRUE(hits.lines.empty()) << c.what;
  // rb is null for a mover without a body; the cases that use Velocity or MovePosition therefore
  // need a carrier, and those in the table are kinematic.
  if (c.move == Move::Velocity) rb->setVelocity({5.f, 0.f});
  for (int i = 1; i <= 60; ++i) {
    // 0.1 units per step of 0.02 s is 5 per second. The 60th step ends at x = 3, just where a
    // velocity of 5 arrives after 1.2 s.
    const Vec2 to{-3.f + 0.1f * static_cast<float>(i), 0.f};
    switch (c.move) {
      case Move::Transform:
        mover.transform.localPosition = to;
        break;
      case Move::Parent:
        carrier.transform.localPosition = to;
        break;
      case Move::MovePosition:
        rb->movePosition(to);
        break;
      case Move::Velocity:
        break;
    }
    steps(1);
  }
  // One call per side, although the two overlap over many steps: a new place for the mover must
  // not begin the contact anew.
  EXPECT_EQ(hits.sorted(), (Lines{"Mover<-Target", "Target<-Mover"})) << c.what;
  EXPECT_NEAR(mover.transform.position().x, 3.f, 0.02f) << c.what;
  // The target must not be pushed aside by the crossing.
  EXPECT_NEAR(target.transform.position().x, 0.f, 1e-5f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Sweep,
    ::testing::Values(SweepCase{"trigger without a body over a static solid", Carrier::None, true, Move::Transform,
                                Carrier::None, false},
                      SweepCase{"trigger carried by a moving parent (the border on the camera)", Carrier::None, true,
                                Move::Parent, Carrier::None, false},
                      SweepCase{"trigger without a body over a static body", Carrier::None, true, Move::Transform,
                                Carrier::Static, false},
                      SweepCase{"trigger over a resting trigger", Carrier::None, true, Move::Transform, Carrier::None,
                                true},
                      SweepCase{"solid without a body onto a resting trigger", Carrier::None, false, Move::Transform,
                                Carrier::None, true},
                      SweepCase{"kinematic trigger moved by transform over a static solid", Carrier::Kinematic, true,
                                Move::Transform, Carrier::None, false},
                      SweepCase{"kinematic solid moved by transform over a static trigger", Carrier::Kinematic, false,
                                Move::Transform, Carrier::Static, true},
                      SweepCase{"kinematic trigger with a velocity over a static solid", Carrier::Kinematic, true,
                                Move::Velocity, Carrier::Static, false},
                      SweepCase{"kinematic trigger swept by movePosition over a static solid", Carrier::Kinematic, true,
                                Move::MovePosition, Carrier::None, false},
                      SweepCase{"kinematic trigger carried by a moving parent over a kinematic solid",
                                Carrier::Kinematic, true, Move::Parent, Carrier::Kinematic, false}));

// --- shapes follow their fields and the transform's scale

struct ReshapeCase {
  const char* what;
  // Gets the object and its parent, since one of the cases changes the parent alone.
  std::function<void(GameObject& far, GameObject& parent)> grow;
};
std::ostream& operator<<(std::ostream& os, const ReshapeCase& c) { return os << c.what; }

class Reshape : public PhysicsWorld, public ::testing::WithParamInterface<ReshapeCase> {};

// A collider 2 units from a small trigger only meets it once the change reaches across.
TEST_P(Reshape, ChangeReachesTheTrigger) {
  // The probe reaches to x = 0.2 and the other collider begins at 1.8, so a gap of 1.6 has to be
  // closed by the change.
  circle(object("probe", {0.f, 0.f}), 0.2f, true);
  GameObject& parent = world.createObject("parent");
  GameObject& far = object("far", {2.f, 0.f}, 0, &parent);
  far.addComponent<BoxCollider2D>().size = {0.4f, 0.4f};
  steps(5);
  ASSERT_TRUE(hits.lines.empty());
  GetParam().grow(far, parent);
  steps(2);
  EXPECT_EQ(hits.sorted(), (Lines{"far<-probe", "probe<-far"})) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Physics, Reshape,
                         ::testing::Values(ReshapeCase{"box size",
                                                       [](GameObject& o, GameObject&) {
                                                         // 4 wide around x = 2, so the left edge comes to 0,
                                                         // inside the probe.
                                                         o.getComponent<BoxCollider2D>()->size = {4.f, 0.4f};
                                                       }},
                                           ReshapeCase{"offset",
                                                       [](GameObject& o, GameObject&) {
                                                         // The centre goes from 2 to 0.1 while the object
                                                         // itself stays.
                                                         o.getComponent<BoxCollider2D>()->offset = {-1.9f, 0.f};
                                                       }},
                                           ReshapeCase{"own scale",
                                                       [](GameObject& o, GameObject&) {
                                                         // Ten times 0.4 is 4, so the left edge reaches 0 as
                                                         // with the larger size.
                                                         o.transform.localScale = {10.f, 1.f};
                                                       }},
                                           ReshapeCase{"parent's scale moves and stretches it",
                                                       [](GameObject&, GameObject& p) {
                                                         // Scales the child's place as well as its shape: the
                                                         // centre goes from 2 to 0.2, and the box shrinks to
                                                         // 0.04.
                                                         p.transform.localScale = {0.1f, 0.1f};
                                                       }}));

// A field growing over a coin it already touches (a tweened power-up) is one contact, not one per step.
TEST_F(PhysicsWorld, ReshapingWhileOverlappingIsNoNewContact) {
  circle(object("coin", {0.5f, 0.f}), 0.2f, true);
  GameObject& field = object("field", {0.f, 0.f});
  field.addComponent<Rigidbody2D>().bodyType = BodyType::Kinematic;
  CircleCollider2D& c = circle(field, 0.5f, true);
  steps(2);
  // One contact, heard by both sides, is the starting point; the growth below must add nothing to
  // it.
  ASSERT_EQ(hits.lines.size(), 2u);
  for (int i = 1; i <= 10; ++i) {
    // Scale and radius both change in each step, up to 2 and 0.6, for a real radius of 1.2 that
    // covers the coin all along.
    field.transform.localScale = {1.f + 0.1f * static_cast<float>(i), 1.f + 0.1f * static_cast<float>(i)};
    c.radius = 0.5f + 0.01f * static_cast<float>(i);
    steps(1);
  }
  // Changing the type mid-contact must not report it again either. Gravity now acts, but in the
  // few steps left it moves the field by only hundredths of a unit.
  field.getComponent<Rigidbody2D>()->bodyType = BodyType::Dynamic;
  steps(2);
  EXPECT_EQ(hits.lines.size(), 2u);
  // The scale is still 2, so the real radius is 0.2. The coin's near edge is about 0.3 away, and
  // the contact ends.
  c.radius = 0.1f;  // away from the coin, then back: that is a new contact
  steps(1);
  // Back to a real radius of 1, which covers the coin again and brings two more lines, four in
  // total.
  c.radius = 0.5f;
  steps(1);
  EXPECT_EQ(hits.lines.size(), 4u);
}

TEST_F(PhysicsWorld, ShapesTurnWithTheirObject) {
  circle(object("probe", {0.f, 1.5f}), 0.2f, true);
  GameObject& bar = object("bar", {0.f, 0.f});
  bar.addComponent<BoxCollider2D>().size = {4.f, 0.2f};
  steps(5);
  ASSERT_TRUE(hits.lines.empty());
  // Lying flat, the bar reaches only to y = 0.1, below the probe's lower edge at 1.3. Upright, it
  // reaches 2 and passes through the probe.
  bar.transform.localRotation = 90.f;
  steps(2);
  EXPECT_EQ(hits.sorted(), (Lines{"bar<-probe", "probe<-bar"}));
}

struct PolygonCase {
  const char* what;
  std::vector<Vec2> points;
  bool accepted;
};
std::ostream& operator<<(std::ostream& os, const PolygonCase& c) { return os << c.what; }

class Polygon : public PhysicsWorld, public ::testing::WithParamInterface<PolygonCase> {};

TEST_P(Polygon, ConvexUpToEightPoints) {
  // Silenced because the refused shapes log an error on purpose; the capture still collects it for
  // counting.
  engine::log::setQuiet(true);
  engine::log::Capture logged;
  circle(object("probe", {0.f, 0.f}), 0.2f, true);
  GameObject& o = object("poly", {0.f, 0.f});
  o.addComponent<PolygonCollider2D>().points = GetParam().points;
  // Three steps, so an error repeated in each of them would show as three lines.
  steps(3);
  engine::log::setQuiet(false);
  // A refused polygon gets no working shape, so the probe at the origin never hears of it.
  EXPECT_EQ(hits.count("probe<-poly"), GetParam().accepted ? 1 : 0) << GetParam().what;
  EXPECT_EQ(logged.lines().size(), GetParam().accepted ? 0u : 1u) << GetParam().what << ": one error, not one per step";
}

std::vector<Vec2> regular(int n, float r) {
  std::vector<Vec2> out;
  // Corners evenly round a circle of radius r: eight of them are 45° apart, nine are 40°. Eight is
  // the most that Box2D polygons take.
  for (int i = 0; i < n; ++i)
    out.push_back(engine::rotateDegrees({r, 0.f}, 360.f * static_cast<float>(i) / static_cast<float>(n)));
  return out;
}

// The star's points lie on a convex pentagon but are joined crosswise. Each corner turns the same
// way, so a check of the turning direction alone would let it through. The clockwise square shows
// that either winding is accepted.
INSTANTIATE_TEST_SUITE_P(
    Physics, Polygon,
    ::testing::Values(PolygonCase{"triangle", {{-1.f, -1.f}, {1.f, -1.f}, {0.f, 1.f}}, true},
                      PolygonCase{"clockwise square", {{-1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}, {1.f, -1.f}}, true},
                      PolygonCase{"octagon", regular(8, 1.f), true}, PolygonCase{"nine points", regular(9, 1.f), false},
                      PolygonCase{"two points", {{0.f, 0.f}, {1.f, 0.f}}, false},
                      PolygonCase{"concave arrow", {{-1.f, -1.f}, {0.f, -0.2f}, {1.f, -1.f}, {0.f, 1.f}}, false},
                      PolygonCase{"five-pointed star",
                                  {{0.f, 1.f}, {0.59f, -0.81f}, {-0.95f, 0.31f}, {0.95f, 0.31f}, {-0.59f, -0.81f}},
                                  false},
                      PolygonCase{"flat", {{-1.f, 0.f}, {0.f, 0.f}, {1.f, 0.f}}, false},
                      PolygonCase{"too small for Box2D", {{0.f, 0.f}, {0.001f, 0.f}, {0.f, 0.001f}}, false}));

// --- handlers that change the world

class Handlers : public PhysicsWorld {
 protected:
  // Owned by the world. After a test destroys one of these objects the pointer must not be used,
  // which is why such tests look the object up by name.
  GameObject* balloon = nullptr;
  GameObject* magnet = nullptr;
  GameObject* coin = nullptr;
  int baseline = 0;

  // A coin under both the balloon's pickup collider and its magnet field.
  void SetUp() override {
    // Stepped once while the scene is empty, so the baseline includes whatever bodies the physics
    // keeps without any game objects.
    steps(1);
    baseline = physics->bodyCount();
    balloon = &object("Balloon", {0.f, 0.f});
    balloon->addComponent<Rigidbody2D>().gravityScale = 0.f;
    circle(*balloon, 0.5f, true);
    magnet = &object("Magnet", {0.f, 0.f}, 0, balloon);
    circle(*magnet, 3.f, true);
    // 5 units away, beyond the magnet's reach of 3 plus the coin's 0.2, so no contact exists
    // before coinArrives.
    coin = &object("Coin", {5.f, 0.f});
    circle(*coin, 0.2f, true);
    steps(1);
  }
  void coinArrives() {
    // Puts the coin under both colliders at once, so two contacts begin in one step and a handler
    // for the first can affect the second.
    coin->transform.localPosition = {0.f, 0.f};
    steps(1);
  }
};

TEST_F(Handlers, DestroyingBothObjectsEndsTheirReports) {
  log(*coin).then = [&](TriggerLog& self, Collider2D& other) {
    // The handler runs for both contacts and so asks twice for the same objects to be destroyed,
    // which must do no harm. The magnet's collider leads to the balloon too, through the attached
    // body.
    world.destroy(&self.gameObject());
    world.destroy(&other.attachedRigidbody()->gameObject());
  };
  coinArrives();
  steps(10);
  EXPECT_EQ(world.find("Coin"), nullptr);
  EXPECT_EQ(world.find("Balloon"), nullptr);
  EXPECT_EQ(physics->bodyCount(), baseline);
  EXPECT_EQ(physics->fixtureCount(), 0);
  // Both contacts began in the same step; destruction waits for the end of the frame.
  EXPECT_EQ(hits.count("Coin<-Balloon") + hits.count("Coin<-Magnet"), 2);
}

TEST_F(Handlers, DeactivatingStopsReportsInTheSameDeliveryAndAfter) {
  // Unlike destroy, which waits for the end of the frame, deactivation counts at once, in the
  // middle of the delivery.
  log(*coin).then = [&](TriggerLog& self, Collider2D&) { self.gameObject().setActive(false); };
  coinArrives();
  EXPECT_EQ(hits.count("Coin<-Balloon") + hits.count("Coin<-Magnet"), 1) << "the second contact is skipped";
  const std::size_t heard = hits.lines.size();
  steps(10);
  EXPECT_EQ(hits.lines.size(), heard);
  EXPECT_EQ(physics->bodyCount(), baseline + 1) << "only the balloon's body is left";

  // Without this the coin would switch itself off again on its first contact.
  log(*coin).then = nullptr;
  coin->setActive(true);
  steps(1);
  // Coin and balloon hear each other, coin and magnet hear each other, and the balloon hears once
  // more as the owner of the magnet's body: two, two and one.
  EXPECT_EQ(hits.lines.size(), heard + 5u) << "back in, it meets both anew (the magnet's balloon hears too)";
  EXPECT_EQ(physics->bodyCount(), baseline + 2);
}

// The parameter says whether the coin is made before the balloon, so both orders of the pair are
// run.
class MidDelivery : public PhysicsWorld, public ::testing::WithParamInterface<bool> {};

// Whichever side Box2D lists first (it follows creation order), once the coin is deactivated
// no one else hears of it, nor does it hear of anything.
TEST_P(MidDelivery, DeactivatedCoinIsHeardOfOnce) {
  auto makeCoin = [&] {
    GameObject& coin = object("Coin", {0.f, 0.f});
    circle(coin, 0.2f, true);
    // Both sides switch the coin off, so whichever is told first ends the matter for the other.
    log(coin).then = [](TriggerLog& self, Collider2D&) { self.gameObject().setActive(false); };
  };
  if (GetParam()) makeCoin();
  GameObject& balloon = object("Balloon", {0.f, 0.f});
  balloon.addComponent<Rigidbody2D>().gravityScale = 0.f;
  circle(balloon, 0.5f, true);
  log(balloon).then = [&](TriggerLog&, Collider2D& other) { other.gameObject().setActive(false); };
  // This log has no handler. It would add a line of its own if delivery went on to the object's
  // other components after the coin was switched off.
  balloon.addComponent<TriggerLog>(hits);  // a second listener on the same object
  if (!GetParam()) makeCoin();
  steps(3);
  EXPECT_EQ(hits.lines.size(), 1u) << testing::PrintToString(hits.lines);
}

// Loading a scene destroys everything at once, halfway through the delivery.
TEST_P(MidDelivery, LoadingASceneSkipsTheRest) {
  world.registerScene("empty", [](World&) {});
  auto makeCoin = [&] { circle(object("Coin", {0.f, 0.f}), 0.2f, true); };
  if (GetParam()) makeCoin();
  GameObject& balloon = object("Balloon", {0.f, 0.f});
  balloon.addComponent<Rigidbody2D>().gravityScale = 0.f;
  circle(balloon, 0.5f, true);
  // Gives the delivery a second contact that is still waiting when the scene is loaded.
  circle(object("Magnet", {0.f, 0.f}, 0, &balloon), 3.f, true);
  // Destroys the balloon, the coin and the very component whose handler is running, so the
  // delivery must not touch them on its return.
  log(balloon).then = [&](TriggerLog&, Collider2D&) { world.loadSceneNow("empty"); };
  if (!GetParam()) makeCoin();
  steps(3);
  EXPECT_EQ(hits.count("Balloon<-Coin"), 1);
  // Depending on the order, the coin may have heard of the balloon first, so the check is on the
  // last line and not on the number of lines.
  EXPECT_EQ(hits.lines.back(), "Balloon<-Coin") << "nothing after the load" << testing::PrintToString(hits.lines);
  EXPECT_EQ(physics->bodyCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, MidDelivery, ::testing::Bool());

TEST_F(Handlers, RemovedCollidersLeaveBox2D) {
  const int withAll = physics->bodyCount();
  Collider2D* field = magnet->getComponent<Collider2D>();
  field->setEnabled(false);
  steps(1);
  // Three fixtures less the magnet's leaves the balloon's own and the coin's.
  EXPECT_EQ(physics->fixtureCount(), 2);
  coinArrives();
  EXPECT_EQ(hits.count("Coin<-Magnet"), 0);
  // The coin already lies inside the magnet's field, so switching the collider on has to begin a
  // contact without any movement.
  field->setEnabled(true);
  steps(1);
  EXPECT_EQ(hits.count("Coin<-Magnet"), 1);

  world.destroy(coin->getComponent<Collider2D>());
  steps(2);  // gone at the end of the first frame, out of Box2D at the next step
  // The coin has no rigid body, so its body existed for the collider alone and goes with it.
  EXPECT_EQ(physics->bodyCount(), withAll - 1);
  // The magnet is a child of the balloon, so its fixture leaves and comes back along with the
  // balloon's.
  balloon->setActive(false);
  steps(1);
  EXPECT_EQ(physics->bodyCount(), baseline);
  balloon->setActive(true);
  steps(1);
  EXPECT_EQ(physics->bodyCount(), baseline + 1);
  // The balloon's and the magnet's; the coin's collider was destroyed and does not return.
  EXPECT_EQ(physics->fixtureCount(), 2);
}

TEST_F(Handlers, AForceFromAHandlerActsInTheNextStep) {
  log(*coin).then = [&](TriggerLog&, Collider2D& other) {
    // Called for the balloon's collider and for the magnet's, and both lead to the balloon's body,
    // so two forces add up.
    if (Rigidbody2D* rb = other.attachedRigidbody()) rb->addForce({0.f, 500.f});
  };
  coinArrives();
  // The contact was reported by the step before; a force dropped at the end of that step would
  // leave the balloon at y = 0, as it has no gravity.
  steps(1);
  EXPECT_GT(balloon->transform.position().y, 0.f);
}

// --- time scale 0 runs no step

TEST_F(PhysicsWorld, TimeScaleZeroFreezesEverything) {
  GameObject& faller = object("faller", {0.f, 5.f});
  circle(faller, 0.5f, false);
  faller.addComponent<Rigidbody2D>();
  GameObject& coin = object("coin", {3.f, 0.f});
  circle(coin, 0.5f, true);
  steps(1);
  const Vec2 at = faller.transform.position();
  world.setTimeScale(0.f);
  // Laid over the faller during the pause. Frames go by, but with no step there is no contact to
  // report.
  coin.transform.localPosition = {0.f, 5.f};
  steps(30);
  EXPECT_EQ(faller.transform.position(), at);
  EXPECT_TRUE(hits.lines.empty());
  world.setTimeScale(1.f);
  // The first step after the pause takes in the coin's new place, and the faller has hardly moved,
  // so they meet at once.
  steps(1);
  EXPECT_EQ(hits.sorted(), (Lines{"coin<-faller", "faller<-coin"}));
}

// --- the physics may arrive after the scene

TEST(PhysicsAttach, CollidersMadeBeforeThePhysicsAreTakenIn) {
  // Declared before the world, so the logs' reference stays valid while the world is torn down.
  Hits hits;
  World world;
  // Both circles are in the world and overlap before there is any physics, so it must find them
  // itself when it is attached.
  for (float x : {0.f, 0.4f}) {
    GameObject& o = world.createObject("o");
    o.transform.localPosition = {x, 0.f};
    o.addComponent<TriggerLog>(hits);
    o.addComponent<CircleCollider2D>().isTrigger = true;
  }
  auto p = std::make_unique<Box2DPhysics>();
  Box2DPhysics* physics = p.get();
  world.setPhysics(std::move(p));
  world.frame(kStep);
  // Neither object has a rigid body, and each still counts as one body in Box2D.
  EXPECT_EQ(physics->bodyCount(), 2);
  EXPECT_EQ(hits.lines.size(), 2u);
}
