#pragma once
// The run's spawner tuning: where it rides ahead of the view, how far apart its slots fall
// and how widely it scatters what it places.
#include "platform/core/math.h"

namespace game {
class MasterSpawnManager_2;
}

namespace content {

/// The spawner rides the camera here: past the right edge of the widest view by more than
/// half the widest (mega) coin group, so everything appears from off screen.
inline constexpr engine::Vec2 kSpawnerLocalPosition{18.f, 0.f};
/// Seconds between slots over the first 500 m; the harder levels use two.
inline constexpr float kEasyTimeBetweenSpawn = 2.8f;
/// Horizontal scatter ahead of the spawner. Kept narrow: at the slowest scroll the slots
/// fall 15 units apart, which leaves a medium group's width plus a clear stretch between two.
inline constexpr float kSpawnMinX = 0.f, kSpawnMaxX = 3.f;
/// Vertical scatter about the view's centre: mountain ranges stay whole on screen within
/// 2.5, and coin groups (drawn 1 inside this range) keep even a mega group in view.
inline constexpr float kSpawnMinY = -2.5f, kSpawnMaxY = 2.5f;

/// Sets the scene values above on the spawner (its local position assumes it is a child
/// of the camera). Template lists and references are wired by the scene.
void configureSpawner(game::MasterSpawnManager_2& spawner);

/// Fills every template list from the content catalogues, in their authored order.
void assignTemplates(game::MasterSpawnManager_2& spawner);

}  // namespace content
