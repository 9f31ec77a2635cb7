#pragma once
// What every scene the balloon flies in shares: the view's solid top and bottom edges and the
// balloon's body, tuned so a tap hops and holding climbs.
namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace content {

inline constexpr float kViewHalfHeight = 5.f;
/// The burner's upward force (see the body's constants in balloon_rig.cpp).
inline constexpr float kBalloonThrust = 39.6f;

/// Solid edges just outside the top and bottom of the view keep the balloon on screen.
void buildViewEdges(engine::World& w, engine::GameObject& camera);

/// The balloon "Player" (tag and name, physics layer 7) riding with `camera`, with its tuned
/// body and no children yet.
engine::GameObject& balloonBody(engine::World& w, engine::GameObject& camera);

}  // namespace content
