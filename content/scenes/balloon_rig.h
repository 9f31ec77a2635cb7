#pragma once
// What every scene the balloon flies in shares: the view's solid top and bottom edges and the
// balloon's body, tuned so a tap hops and holding climbs.
namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace content {

/// The play: the band the balloon flies in is this high either side of the camera, and the
/// look-ahead of a 16:9 screen is kept in view on every screen (see `buildViewEdges`).
inline constexpr float kViewHalfHeight = 5.f;
inline constexpr float kPlayHalfWidth = kViewHalfHeight * 16.f / 9.f;
/// The burner's upward force (see the body's constants in balloon_rig.cpp).
inline constexpr float kBalloonThrust = 39.6f;

/// Solid edges just inside the top and bottom of the band keep the balloon on screen, and
/// the camera's `ViewFit` keeps the band and the 16:9 look-ahead in view at any aspect: a
/// wider screen sees further, a taller one more above and below the band.
void buildViewEdges(engine::World& w, engine::GameObject& camera);

/// The balloon "Player" (tag and name, physics layer 7) riding with `camera`, with its tuned
/// body and no children yet.
engine::GameObject& balloonBody(engine::World& w, engine::GameObject& camera);

}  // namespace content
