// Particle emitters: emission over time, lifetimes, stop and emit, children, the pool, local
// space, and a random source of their own.
#include "platform/render/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace engine {
namespace {

// One frame in seconds, so run(1.f) is 50 frames, and a rate of 10 per second comes to a fifth of
// a particle per frame.
constexpr float kStep = 0.02f;

class ParticlesTest : public ::testing::Test {
 protected:
  /// An emitter on a new object, its settings applied before awake.
  ParticleSystem& emitter(const std::function<void(ParticleSystem&)>& settings = {}, GameObject* parent = nullptr,
                          World* in = nullptr) {
    World& w = in ? *in : world;
    // Settings go in inside build, before the components awake, because the pool size and
    // playOnAwake take effect there; setting them on the returned emitter would be too late.
    return w.build([&]() -> ParticleSystem& {
      GameObject& o = w.createObject("Emitter", parent);
      auto& p = o.addComponent<ParticleSystem>();
      // A life of 100 s outlasts the runs below, so a count equals what was emitted unless a
      // test's settings, applied after this, shorten it.
      p.lifetime = {100.f, 100.f};
      if (settings) settings(p);
      return p;
    });
  }
  void run(float seconds, World* in = nullptr) {
    World& w = in ? *in : world;
    // Rounded, not cut: the float quotient can land just below a whole number, and a plain cast
    // would then lose a frame.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) w.frame(kStep);
  }
  // The fixed seed makes the random values the same from run to run.
  World world{{}, 1234};
};

TEST_F(ParticlesTest, EmitsAtItsRateWhilePlaying) {
  auto& p = emitter([](ParticleSystem& p) { p.emissionRate = 10.f; });
  EXPECT_FALSE(p.isPlaying());
  run(0.5f);
  EXPECT_EQ(p.particleCount(), 0) << "nothing before play";
  p.play();
  EXPECT_TRUE(p.isPlaying());
  run(1.f);
  // One particle either way is allowed, since the sum of fifths of a particle may fall just short
  // of a whole one.
  EXPECT_NEAR(p.particleCount(), 10, 1);
  run(2.f);
  EXPECT_NEAR(p.particleCount(), 30, 1);
}

TEST_F(ParticlesTest, PlayOnAwakeStartsAtOnce) {
  auto& p = emitter([](ParticleSystem& p) {
    p.playOnAwake = true;
    p.emissionRate = 50.f;
  });
  EXPECT_TRUE(p.isPlaying());
  run(0.2f);
  // 50 per second over ten frames of 0.02 s is one particle per frame.
  EXPECT_NEAR(p.particleCount(), 10, 1);
}

TEST_F(ParticlesTest, ParticlesEndWithTheirLifetime) {
  auto& p = emitter([](ParticleSystem& p) { p.lifetime = {0.5f, 0.5f}; });
  p.emit(5);
  EXPECT_EQ(p.particleCount(), 5) << "emit works while stopped";
  EXPECT_FALSE(p.isPlaying()) << "and does not start emission";
  // Twenty frames bring the age to 0.4 s, short of the 0.5 s lifetime; the next ten take it to 0.6
  // s and past it.
  run(0.4f);
  EXPECT_EQ(p.particleCount(), 5);
  run(0.2f);
  EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticlesTest, StopLetsParticlesInFlightFinish) {
  auto& p = emitter([](ParticleSystem& p) {
    p.emissionRate = 20.f;
    p.lifetime = {1.f, 1.f};
  });
  p.play();
  run(0.5f);
  int flying = p.particleCount();
  // About ten are expected. The guard keeps the equalities below from holding merely because
  // nothing had been emitted.
  ASSERT_GT(flying, 5);
  p.stop();
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.particleCount(), flying) << "stopping removes nothing";
  // The oldest particle is now about 0.8 s old, still inside its 1 s, so none can die here and
  // hide a new one in the count.
  run(0.3f);
  EXPECT_EQ(p.particleCount(), flying) << "and emits nothing more";
  run(0.8f);  // the last one was born as the emitter stopped, a second ago
  EXPECT_EQ(p.particleCount(), 0);
  p.emit(2);
  EXPECT_EQ(p.particleCount(), 2);
  p.clear();
  EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticlesTest, OneShotEmitsForItsDurationThenStops) {
  auto& p = emitter([](ParticleSystem& p) {
    p.looping = false;
    p.duration = 0.5f;
    p.emissionRate = 10.f;
  });
  p.play();
  run(2.f);
  // The run lasts 2 s but emission ends after 0.5 s: 10 per second gives 5, and the long lifetime
  // keeps them for counting.
  EXPECT_NEAR(p.particleCount(), 5, 1);
  EXPECT_FALSE(p.isPlaying());
  p.play();  // a new shot
  // The second shot adds its 5 to the 5 still alive.
  run(1.f);
  EXPECT_NEAR(p.particleCount(), 10, 1);
}

TEST_F(ParticlesTest, PoolCapsTheCount) {
  auto& p = emitter([](ParticleSystem& p) {
    p.maxParticles = 5;
    p.emissionRate = 1000.f;
  });
  EXPECT_EQ(p.capacity(), 5);
  p.emit(20);
  EXPECT_EQ(p.particleCount(), 5);
  // Emptied first, so that the next count shows emission filling the pool by itself and not the
  // leftovers of emit.
  p.clear();
  p.play();
  run(1.f);
  EXPECT_EQ(p.particleCount(), 5);
  p.maxParticles = 50;  // fixed at awake
  run(0.1f);
  EXPECT_EQ(p.particleCount(), 5);
}

TEST_F(ParticlesTest, FullPoolDropsRatherThanSavingABurst) {
  // At 10 per second and 0.5 s of life about five particles would be alive at once, so a pool of
  // three stays short of room during the run.
  auto& p = emitter([](ParticleSystem& p) {
    p.maxParticles = 3;
    p.emissionRate = 10.f;
    p.lifetime = {0.5f, 0.5f};
  });
  p.play();
  run(3.f);
  EXPECT_LE(p.particleCount(), 3);
  p.stop();
  // Longer than one lifetime: with emission stopped, particles held back while the pool was full
  // would show up here.
  run(0.6f);
  EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticlesTest, MotionGravityAndColourOverLife) {
  auto& p = emitter([](ParticleSystem& p) {
    p.speed = {2.f, 2.f};
    p.direction = {1.f, 0.f};
    p.gravity = {0.f, -4.f};
    p.lifetime = {2.f, 2.f};
    p.startColor = Color{1.f, 0.f, 0.f, 1.f};
    p.endColor = Color{0.f, 0.f, 1.f, 0.f};
    p.sizeRange = {0.3f, 0.3f};
    p.spinRange = {90.f, 90.f};
  });
  // Moved after awake, so the particle's birthplace must be read when emit is called.
  p.gameObject().transform.localPosition = {5.f, 1.f};
  p.emit(1);
  ASSERT_EQ(p.particleCount(), 1);
  EXPECT_EQ(p.particles()[0].position, (Vec2{5.f, 1.f})) << "born at the object";
  // The starting angle is not fixed by the settings, so only the turn since birth is compared.
  float rotation0 = p.particles()[0].rotation;
  run(1.f);
  // Fetched again after the run, so the test does not depend on the array staying where it was.
  const auto& q = p.particles()[0];
  EXPECT_NEAR(q.position.x, 7.f, 1e-3f);
  EXPECT_NEAR(q.velocity.y, -4.f, 1e-3f);
  // Fifty steps give a drop of 1.96 or 2.04, depending on whether position or velocity is advanced
  // first; the tolerance takes in both.
  EXPECT_NEAR(q.position.y, 1.f - 2.f, 0.05f);  // ½·g·t², stepped
  // At 1 s of a 2 s life the colour is halfway, so red has gone from 1 to 0.5.
  EXPECT_NEAR(q.color.r, 0.5f, 0.02f);
  EXPECT_NEAR(q.color.a, 0.5f, 0.02f) << "alpha fades with the end colour";
  EXPECT_EQ(q.size, 0.3f);
  EXPECT_NEAR(q.rotation - rotation0, 90.f, 0.5f);
}

TEST_F(ParticlesTest, RangesAndTheBoxShapeBoundEveryParticle) {
  auto& p = emitter([](ParticleSystem& p) {
    // The pool has to hold the whole sample, or emit would drop part of it.
    p.maxParticles = 400;
    p.shapeExtents = {3.f, 0.5f};
    p.speed = {1.f, 2.f};
    p.spreadDegrees = 90.f;  // ±45° around up
    p.lifetime = {1.f, 3.f};
    p.sizeRange = {0.1f, 0.2f};
  });
  // No frame runs between emit and the checks, so the positions are birthplaces, not yet moved by
  // the speed.
  p.emit(400);
  float minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < p.particleCount(); ++i) {
    const auto& q = p.particles()[i];
    EXPECT_LE(std::fabs(q.position.x), 3.f);
    EXPECT_LE(std::fabs(q.position.y), 0.5f);
    float s = q.velocity.length();
    EXPECT_GE(s, 1.f - 1e-4f);
    EXPECT_LE(s, 2.f + 1e-4f);
    // At exactly 45° from up the two parts of the velocity are equal; nearer to up, y is the
    // larger.
    EXPECT_GE(q.velocity.y, std::fabs(q.velocity.x) - 1e-4f) << "within 45° of up";
    EXPECT_GE(q.lifetime, 1.f);
    EXPECT_LE(q.lifetime, 3.f);
    EXPECT_GE(q.size, 0.1f);
    EXPECT_LE(q.size, 0.2f);
    minX = std::min(minX, q.position.x), maxX = std::max(maxX, q.position.x);
  }
  // The box is 6 wide, so the strip beyond 2.5 on a side is a twelfth of it; 400 evenly spread
  // particles all but surely reach both strips.
  EXPECT_LT(minX, -2.5f) << "the box is filled, not just its middle";
  EXPECT_GT(maxX, 2.5f);
}

TEST_F(ParticlesTest, SwayWobblesSideways) {
  auto& p = emitter([](ParticleSystem& p) {
    p.maxParticles = 20;
    // With no speed there is no travel along the direction, so sideways movement comes from the
    // sway.
    p.speed = {0.f, 0.f};
    p.direction = {0.f, -1.f};
    p.sway = 1.f;
  });
  p.emit(20);
  run(0.5f);
  float moved = 0.f;
  for (int i = 0; i < p.particleCount(); ++i) {
    // Summed without sign, because swings to the left and right would otherwise cancel out.
    moved += std::fabs(p.particles()[i].position.x);
    EXPECT_NEAR(p.particles()[i].position.y, 0.f, 1e-5f) << "sideways only";
  }
  EXPECT_GT(moved, 0.5f);
}

struct SpaceCase {
  const char* name;
  bool localSpace;
  // World position of the particle after its object has jumped from (1, 2) to (4, 0).
  Vec2 expectedAfterMove;
};

class ParticleSpace : public ParticlesTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(ParticleSpace, ParticlesFollowTheObjectOnlyInLocalSpace) {
  auto& p = emitter([&](ParticleSystem& p) {
    p.localSpace = GetParam().localSpace;
    p.speed = {0.f, 0.f};
  });
  p.gameObject().transform.localPosition = {1.f, 2.f};
  p.emit(1);
  // Compared through worldPosition, since a local space particle's own position is relative to the
  // object. At birth both cases must agree.
  EXPECT_EQ(p.worldPosition(p.particles()[0]), (Vec2{1.f, 2.f}));
  p.gameObject().transform.localPosition = {4.f, 0.f};
  run(0.1f);
  EXPECT_EQ(p.worldPosition(p.particles()[0]), GetParam().expectedAfterMove);
}

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Spaces, ParticleSpace,
                         ::testing::Values(SpaceCase{"World", false, {1.f, 2.f}}, SpaceCase{"Local", true, {4.f, 0.f}}),
                         [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

TEST_F(ParticlesTest, ScaledTimeStopsInAPauseUnlessUnscaled) {
  auto& scaled = emitter([](ParticleSystem& p) { p.lifetime = {0.5f, 0.5f}; });
  auto& unscaled = emitter([](ParticleSystem& p) {
    p.lifetime = {0.5f, 0.5f};
    p.useUnscaledTime = true;
  });
  scaled.emit(1);
  unscaled.emit(1);
  world.setTimeScale(0.f);
  // The frames go on at time scale 0. One second is twice the lifetime, so the unscaled particle
  // has time to end.
  run(1.f);
  EXPECT_EQ(scaled.particleCount(), 1) << "frozen in the pause";
  EXPECT_EQ(unscaled.particleCount(), 0);
}

// A rain emitter with a splash child, and a grandchild below that.
class ParticleChildren : public ParticlesTest {
 protected:
  // Built from the top down, since a child needs its parent's object. The fourth emitter has no
  // parent and shows that calls stay within the tree.
  void SetUp() override {
    rain = &emitter([](ParticleSystem& p) { p.emissionRate = 50.f; });
    splash = &emitter([](ParticleSystem& p) { p.emissionRate = 50.f; }, &rain->gameObject());
    drip = &emitter([](ParticleSystem& p) { p.emissionRate = 50.f; }, &splash->gameObject());
    other = &emitter([](ParticleSystem& p) { p.emissionRate = 50.f; });
  }
  ParticleSystem *rain = nullptr, *splash = nullptr, *drip = nullptr, *other = nullptr;
};

TEST_F(ParticleChildren, PlayAndStopReachDescendantsWhenAsked) {
  rain->play(false);
  EXPECT_TRUE(rain->isPlaying());
  EXPECT_FALSE(splash->isPlaying());
  EXPECT_FALSE(drip->isPlaying());
  // Rain is playing already, so this also shows that a repeated play still reaches its
  // descendants.
  rain->play(true);
  EXPECT_TRUE(splash->isPlaying());
  EXPECT_TRUE(drip->isPlaying());
  EXPECT_FALSE(other->isPlaying()) << "not a descendant";
  run(0.2f);
  EXPECT_GT(drip->particleCount(), 0);

  rain->stop(false);
  EXPECT_FALSE(rain->isPlaying());
  EXPECT_TRUE(splash->isPlaying());
  // Likewise rain has already stopped here, and the stop must still be passed down.
  rain->stop(true);
  EXPECT_FALSE(splash->isPlaying());
  EXPECT_FALSE(drip->isPlaying());
  EXPECT_GT(splash->particleCount(), 0) << "stop keeps particles in flight";

  rain->clear(true);
  // Counts are not negative, so a sum of zero means that each of the three is empty.
  EXPECT_EQ(rain->particleCount() + splash->particleCount() + drip->particleCount(), 0);
}

TEST_F(ParticleChildren, ClearWithoutChildrenLeavesThem) {
  rain->play(true);
  run(0.2f);
  rain->clear(false);
  EXPECT_EQ(rain->particleCount(), 0);
  EXPECT_GT(splash->particleCount(), 0);
}

TEST_F(ParticleChildren, EmitDoesNotReachChildren) {
  rain->emit(3);
  EXPECT_EQ(rain->particleCount(), 3);
  EXPECT_EQ(splash->particleCount(), 0);
}

// --- randomness: repeatable for a seed, and never drawn from the world's source

std::vector<Vec2> simulate(std::uint64_t seed, bool drawFromWorld, std::vector<float>* worldDraws = nullptr) {
  // A world per call, so two simulations share nothing but the seed.
  World w({}, seed);
  ParticleSystem& p = w.build([&]() -> ParticleSystem& {
    auto& e = w.createObject("Snow").addComponent<ParticleSystem>();
    e.emissionRate = 40.f;
    e.speed = {0.5f, 2.f};
    e.spreadDegrees = 60.f;
    e.shapeExtents = {4.f, 0.f};
    e.sway = 0.5f;
    e.lifetime = {1.f, 3.f};
    e.playOnAwake = true;
    return e;
  });
  // 1.2 s, past the shortest lifetime of 1 s, so the result can include the effect of particles
  // ending.
  for (int i = 0; i < 60; ++i) {
    w.frame(kStep);
    // The value is thrown away: the draw is there to move the world's sequence on, which would
    // change the particles if they used it.
    if (drawFromWorld) w.random().value();
  }
  if (worldDraws)
    for (int i = 0; i < 5; ++i) worldDraws->push_back(w.random().value());
  // Positions are copied out because the world and its emitter end with this call.
  std::vector<Vec2> out;
  for (int i = 0; i < p.particleCount(); ++i) out.push_back(p.particles()[i].position);
  return out;
}

TEST(ParticleRandomTest, SameSeedSameParticles) {
  std::vector<Vec2> a = simulate(7, false), b = simulate(7, false), c = simulate(8, false);
  // Two empty results would be equal as well and prove nothing.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c) << "another seed, other particles";
}

TEST(ParticleRandomTest, WorldSourceIsNeitherReadNorDisturbing) {
  // Other code drawing from the world's source during the run leaves the particles alone...
  EXPECT_EQ(simulate(7, false), simulate(7, true));
  // ...and the emitter leaves the world's sequence as it would be without any particles.
  std::vector<float> withParticles;
  simulate(7, false, &withParticles);
  // Same seed and same number of frames but no emitter, so the next five draws must match those
  // taken after the particles ran.
  World plain({}, 7);
  for (int i = 0; i < 60; ++i) plain.frame(kStep);
  for (float v : withParticles) EXPECT_EQ(v, plain.random().value());
}

TEST(ParticleRandomTest, TwoEmittersMadeTogetherDiffer) {
  World w({}, 3);
  auto make = [&] {
    auto& e = w.createObject("E").addComponent<ParticleSystem>();
    e.shapeExtents = {10.f, 10.f};
    return &e;
  };
  ParticleSystem *a = nullptr, *b = nullptr;
  // Made in one build of one world, the two share seed, time and even name, so their sources must
  // be set apart by something else.
  w.build([&] {
    a = make();
    b = make();
  });
  a->emit(1);
  b->emit(1);
  EXPECT_NE(a->particles()[0].position, b->particles()[0].position);
}

}  // namespace
}  // namespace engine
