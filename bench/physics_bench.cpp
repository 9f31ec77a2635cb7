// The physics' cost per fixed step in a busy stretch of sky: about 300 colliders, most of
// them coins at rest, with the camera's border and a balloon with its magnet sweeping
// through them, obstacles drifting by their transform and a few dynamic boxes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/physics/box2d_physics.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

namespace {

using engine::Vec2;

constexpr float kStep = engine::Time::fixedDeltaTime;
constexpr float kStretch = 60.f;  // coins and obstacles wrap ahead by this much once passed

struct Drift : engine::Component {
  Vec2 velocity;
  void fixedUpdate() override { gameObject().transform.localPosition += velocity * kStep; }
};

// Passed by the border, a coin or obstacle goes round to the far end again.
struct Wrap : engine::Component {
  void onTriggerEnter(engine::Collider2D& other) override {
    if (other.gameObject().compareTag("Border")) gameObject().transform.localPosition.x += kStretch;
  }
};

void buildSky(engine::World& w, int coins, int obstacles, int boxes) {
  w.build([&] {
    auto& camera = w.createObject("Camera");
    camera.transform.localPosition = {10.f, 0.f};
    camera.addComponent<Drift>().velocity = {5.f, 0.f};
    auto& border = w.createObject("Border", &camera);
    border.setTag("Border");
    border.transform.localPosition = {-10.5f, 0.f};
    auto& edge = border.addComponent<engine::BoxCollider2D>();
    edge.size = {1.f, 12.f};
    edge.isTrigger = true;

    auto& balloon = w.createObject("Balloon");
    balloon.transform.localPosition = {10.f, 0.f};
    auto& rb = balloon.addComponent<engine::Rigidbody2D>();
    rb.gravityScale = 0.f;
    rb.setVelocity({5.f, 0.f});
    balloon.addComponent<engine::CircleCollider2D>().radius = 0.6f;
    auto& magnet = w.createObject("Magnet", &balloon);
    auto& field = magnet.addComponent<engine::CircleCollider2D>();
    field.radius = 2.5f;
    field.isTrigger = true;

    for (int i = 0; i < coins; ++i) {
      auto& coin = w.createObject("Coin" + std::to_string(i));
      coin.transform.localPosition = {kStretch * static_cast<float>(i) / static_cast<float>(coins),
                                      -4.f + static_cast<float>(i % 9)};
      auto& c = coin.addComponent<engine::CircleCollider2D>();
      c.radius = 0.25f;
      c.isTrigger = true;
      coin.addComponent<Wrap>();
    }
    for (int i = 0; i < obstacles; ++i) {
      auto& rock = w.createObject("Obstacle" + std::to_string(i));
      rock.transform.localPosition = {kStretch * static_cast<float>(i) / static_cast<float>(obstacles),
                                      i % 2 ? 3.f : -3.f};
      rock.addComponent<engine::BoxCollider2D>().size = {1.f, 2.f};
      rock.addComponent<Drift>().velocity = {-1.f, 0.f};
      rock.addComponent<Wrap>();
    }
    auto& ground = w.createObject("Ground");
    ground.transform.localPosition = {-100.f, -5.f};
    ground.addComponent<engine::BoxCollider2D>().size = {20.f, 1.f};
    for (int i = 0; i < boxes; ++i) {
      auto& box = w.createObject("Box" + std::to_string(i));
      box.transform.localPosition = {-104.f + static_cast<float>(i), -3.f + static_cast<float>(i % 3)};
      box.addComponent<engine::BoxCollider2D>().size = {0.8f, 0.8f};
      box.addComponent<engine::Rigidbody2D>().freezeRotation = false;
    }
  });
}

// One frame of one fixed step; Arg(0) builds the same sky without physics, for the difference.
void BM_FixedStepWith300Colliders(benchmark::State& state) {
  engine::World w;
  if (state.range(0)) w.setPhysics(std::make_unique<engine::Box2DPhysics>());
  buildSky(w, 260, 20, 8);
  for (int i = 0; i < 100; ++i) w.frame(kStep);
  for (auto _ : state) w.frame(kStep);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedStepWith300Colliders)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
