/*
 * Copies the tuning constants and the catalogue's template lists onto a spawner that already
 * exists. The two functions write to different fields, so they can run in either order.
 */
#include "content/scenes/spawner_settings.h"

#include "content/templates/collectibles.h"
#include "content/templates/obstacles.h"
#include "content/templates/powerups.h"
#include "game/world/master_spawn_manager_2.h"

namespace content {

void configureSpawner(game::MasterSpawnManager_2& spawner) {
  // Local, not world: with the camera at x 100 the spawner stands at 118, and it keeps that lead
  // as the camera moves. Under any other parent the same 18 would be measured from there.
  spawner.gameObject().transform.localPosition = kSpawnerLocalPosition;
  spawner.timeBetweenSpawn = kEasyTimeBetweenSpawn;
  spawner.minX = kSpawnMinX;
  spawner.maxX = kSpawnMaxX;
  spawner.minY = kSpawnMinY;
  spawner.maxY = kSpawnMaxY;
}

void assignTemplates(game::MasterSpawnManager_2& spawner) {
  // The slots never ask for the diamond list, so diamonds, AI coins and attached pickups ride
  // in the coin lists.
  spawner.SmallCoinTemplates = coinSlotSmall();
  spawner.MediumCoinTemplates = coinSlotMedium();
  spawner.LargeCoinTemplates = coinSlotLarge();
  spawner.MegaCoins = coinGroupsMega();
  spawner.DiamondTemplates = diamonds();
  spawner.PlayerTargetingObstacleTemplates = targetingObstacles();
  spawner.EasyMountainObstacleTemplates = mountainRangesEasy();
  spawner.MediumMountainObstacleTemplates = mountainRangesMedium();
  spawner.HardMountainObstacleTemplates = mountainRangesHard();
  spawner.RandomMoverObstacleTemplates = randomMovers();
  spawner.CoinMountainTemplates = coinMountains();
  spawner.PowerUpsTemplates = powerUpTemplates();
}

}  // namespace content
