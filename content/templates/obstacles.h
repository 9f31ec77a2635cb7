#pragma once
// The obstacle templates the spawner clones, the explosion they leave and the clean-up border.
//
// Mountain ranges are laid out around their root: peaks rise from below the view and hanging
// rocks reach down from above it, so every piece's far end stays out of sight as long as the
// root sits within kMountainRootRange of the view's centre height. Each piece is an `Obstacle`;
// the root carries `ObstacleGroupManager` and a small trigger at the range's trailing edge, so
// the border takes the rest of the range once all of it has scrolled past.
#include <vector>

#include "platform/core/template.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace content {

/// Ranges stay whole on screen for a root height within this distance of the view's centre.
inline constexpr float kMountainRootRange = 2.5f;
/// Where the border sits relative to the view's centre (the camera): far enough left that a
/// piece touching it is out of sight even on the widest phones.
inline constexpr float kBorderLocalX = -17.f;
/// Narrowest gap between a peak and the hanging rock above it, per difficulty.
inline constexpr float kEasyGap = 4.6f;
inline constexpr float kMediumGap = 4.1f;
inline constexpr float kHardGap = 3.5f;

const std::vector<engine::Template>& mountainRangesEasy();
const std::vector<engine::Template>& mountainRangesMedium();
const std::vector<engine::Template>& mountainRangesHard();
/// Low ranges with an arc of coins over each peak (attached to a mountain for the missions).
const std::vector<engine::Template>& coinMountains();
/// Meteors and shurikens, meant to be placed at the balloon's height; they fly left along it.
const std::vector<engine::Template>& targetingObstacles();
/// Witches on broomsticks, drifting left and bobbing.
const std::vector<engine::Template>& randomMovers();
/// The debris burst an obstacle leaves when destroyed by contact; it removes itself.
const engine::Template& explosionEffect();
/// The clean-up edge tagged "Border": a tall trigger for the camera to carry at kBorderLocalX.
const engine::Template& border();
/// A tall peak under `parent` whose tip sits at (x, tipY): its art and its trigger on the
/// obstacle layer, and no behaviour, for a scene to give its own (the tutorial's mountain).
engine::GameObject& bareMountainPeak(engine::World& world, engine::GameObject& parent, float x, float tipY,
                                     float width);

}  // namespace content
