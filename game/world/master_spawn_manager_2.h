#pragma once
// Fills the world ahead of the balloon: on a fixed clock it opens a slot and places at most
// one coin group, obstacle or power-up, by weighted draws that harden with the distance flown.
// A few counters let one placement reserve the next slot or keep the following ones empty.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/template.h"

namespace game {

class GameStateManager;
class ScoreManager;
class csCoinMagnetStats;
class csPlayerShieldStats;
class csSlowDownSpeedStats;
class csCoinDoublerStats;
class csPlayerBarrierStats;

class MasterSpawnManager_2 : public engine::Component {
 public:
  /// The template list a slot drew from.
  enum class SpawnList {
    None,
    SmallCoins,
    MediumCoins,
    LargeCoins,
    MegaCoins,
    Diamonds,
    PlayerTargeting,
    EasyMountains,
    MediumMountains,
    HardMountains,
    RandomMovers,
    CoinMountains,
    PowerUps,
  };
  enum class SlotKind { Empty, Coin, Obstacle, PowerUp };

  /// What one opened slot decided, before anything is cloned.
  struct SlotChoice {
    SlotKind kind = SlotKind::Empty;
    SpawnList list = SpawnList::None;
    /// Position in `list` (for power-ups: the kind); -1 when nothing is placed.
    int index = -1;
    engine::Vec2 position;
    /// Obstacle mix 0 easy, 1 medium, 2 hard; -1 for anything else.
    int mix = -1;
    /// `ReserveSpawn` as the slot opened: 0 for a freely drawn slot.
    int reserveBefore = 0;
    bool placesSomething() const { return index >= 0; }
  };

  // Scene references.
  engine::Ref<engine::GameObject> Player;
  /// Places only while a run is going: from a crash to a revive nothing new appears.
  engine::Ref<GameStateManager> objStateManager;
  engine::Ref<ScoreManager> scoreManagerobj;
  engine::Ref<csCoinMagnetStats> objcsCoinMagnetStats;
  engine::Ref<csPlayerShieldStats> objcsPlayerShieldStats;
  engine::Ref<csSlowDownSpeedStats> objcsSlowDownStats;
  engine::Ref<csCoinDoublerStats> objcsCoinDoublerStats;
  engine::Ref<csPlayerBarrierStats> objcsPlayerBarrierStats;

  // Template lists; the order of the medium and large coin lists decides which groups pause.
  std::vector<engine::Template> SmallCoinTemplates;
  std::vector<engine::Template> MediumCoinTemplates;
  std::vector<engine::Template> LargeCoinTemplates;
  std::vector<engine::Template> MegaCoins;
  std::vector<engine::Template> DiamondTemplates;
  std::vector<engine::Template> PlayerTargetingObstacleTemplates;
  std::vector<engine::Template> EasyMountainObstacleTemplates;
  std::vector<engine::Template> MediumMountainObstacleTemplates;
  std::vector<engine::Template> HardMountainObstacleTemplates;
  std::vector<engine::Template> RandomMoverObstacleTemplates;
  std::vector<engine::Template> CoinMountainTemplates;
  /// Indexed by power-up kind: 0 magnet, 1 shield, 2 slow-down, 3 coin doubler, 4 barrier.
  std::vector<engine::Template> PowerUpsTemplates;

  /// Every coin group and obstacle placed (power-ups are not kept).
  std::vector<engine::Ref<engine::GameObject>> objectHolder;
  float maxX = 0.f, minX = 0.f;
  float maxY = 0.f, minY = 0.f;
  /// Seconds between slots at level 1; levels 2 and 3 use kHardTimeBetweenSpawn.
  float timeBetweenSpawn = 2.f;

  static constexpr std::int32_t kLevel2Distance = 501;
  static constexpr std::int32_t kLevel3Distance = 1001;
  static constexpr float kHardTimeBetweenSpawn = 2.f;
  static constexpr int kPowerUpBuffer = 5;

  void start() override;
  void fixedUpdate() override;
  void onDisable() override;

  /// Switches to level 2 or 3; any other value does nothing.
  void SetDifficulty(int difficultyLevel);

  /// One opened slot's draws and counter changes, without cloning and without the clock:
  /// what Spawn does once its time has come. Tests and tools drive the rules through it.
  SlotChoice chooseSlot();

  int reserveSpawn() const { return ReserveSpawn; }
  int skipCounter() const { return SkipCounter; }
  int difficultyState() const { return difficultyState_; }
  int bufferPowerSpawn() const { return BufferPowerSpawn; }
  int reserveCoinSpawner() const { return ReserveCoinSpawner; }
  float nextSpawnTime() const { return spawnTime; }
  const std::vector<int>& powerUpList() const { return powerUpList_; }
  struct Thresholds {
    int coinSmall, coinMed, obstacleEasy, obstacleMed;
  };
  Thresholds thresholds() const {
    return {CoinPrabalilitySmall, CoinPrabalilityMed, ObstaclePrabalilityEasy, ObstaclePrabalilityMed};
  }

 private:
  void Spawn();
  void SpawnCoin(int Index);
  void SpawnObstacle(int Index);
  void SpawnPowerUps(int Index);

  SlotChoice chooseCoin(int Index);
  SlotChoice chooseObstacle(int Index);
  SlotChoice choosePowerUp(int Index);
  /// Draws a template index from `list`, then the offsets; nothing when the list is empty.
  SlotChoice pickWithOffset(SpawnList list, float yInset);
  SlotChoice pickAtSpawner(SpawnList list);
  void place(const SlotChoice& choice);
  const std::vector<engine::Template>* templatesOf(SpawnList list) const;

  float spawnTime = 0.f;
  std::int32_t CoinMagnetLvl = 0;
  std::int32_t PlayerShieldLvl = 0;
  std::int32_t SlowDownLvl = 0;
  std::int32_t DoubleCoinLvl = 0;
  std::int32_t PlayerBarrierLvl = 0;
  int ReserveSpawn = 0;
  int SkipCounter = 0;
  int difficultyState_ = 1;
  int CoinPrabalilitySmall = 50;
  int CoinPrabalilityMed = 95;
  int ObstaclePrabalilityEasy = 60;
  int ObstaclePrabalilityMed = 99;
  int ReserveCoinSpawner = 2;
  int BufferPowerSpawn = 0;
  std::vector<int> powerUpList_;
};

}  // namespace game
