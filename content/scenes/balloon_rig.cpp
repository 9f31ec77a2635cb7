#include "content/scenes/balloon_rig.h"

#include "game/run/process_state.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/view_fit.h"

namespace content {

using engine::GameObject;

namespace {

// How the balloon flies: a tap is a short hop, holding climbs steadily, letting go sinks.
// Terminal climb (thrust/mass - g*scale)/drag = 4.2 u/s and terminal fall g*scale/drag =
// 2.4 u/s. What a tap gains in the end is fixed by those two speeds; the drag decides how
// soon: at 6 the balloon answers within about 0.17 s, so a 100 ms tap turns a full fall
// into a small hop instead of merely slowing it.
constexpr float kBalloonMass = 1.f;
constexpr float kBalloonGravityScale = 1.47f;
constexpr float kBalloonDrag = 6.f;

}  // namespace

void buildViewEdges(engine::World& w, GameObject& camera) {
  camera.addComponent<engine::ViewFit>().keepHalfSize = {kPlayHalfWidth, kViewHalfHeight};
  for (float side : {1.f, -1.f}) {
    GameObject& edge = w.createObject(side > 0 ? "TopEdge" : "BottomEdge", &camera);
    // Inner faces a little inside the view, so the envelope and the basket stay whole on screen.
    edge.transform.localPosition = {0.f, side > 0 ? kViewHalfHeight + 0.1f : -kViewHalfHeight - 0.3f};
    edge.addComponent<engine::Rigidbody2D>().bodyType = engine::Rigidbody2D::BodyType::Kinematic;
    edge.addComponent<engine::BoxCollider2D>().size = {60.f, 1.f};
  }
}

GameObject& balloonBody(engine::World& w, GameObject& camera) {
  // The balloon rides with the camera; physics moves it only up and down.
  GameObject& player = w.createObject("Player", &camera);
  player.setTag("Player");
  player.setLayer(game::kPlayerLayer);
  player.transform.localPosition = {-4.5f, 0.2f};
  auto& body = player.addComponent<engine::Rigidbody2D>();
  body.mass = kBalloonMass;
  body.gravityScale = kBalloonGravityScale;
  body.linearDrag = kBalloonDrag;
  body.freezeRotation = true;
  return player;
}

}  // namespace content
