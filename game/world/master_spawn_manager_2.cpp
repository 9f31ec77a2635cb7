/*
 * Fills timed slots during a run with coin groups, obstacles or power-ups, and raises the
 * difficulty with distance. Each slot is first chosen as plain data by the choose methods and then
 * cloned by place(), so all the random decisions are made before anything is created. A choice can
 * steer later slots through shared state: ReserveSpawn forces a follow-up or a pause, SkipCounter
 * measures that pause, and BufferPowerSpawn keeps random power-ups apart. start() must run before
 * random power-ups can appear, since it builds the list they are drawn from.
 */
#include "game/world/master_spawn_manager_2.h"

#include "game/powerups/upgrade_stats.h"
#include "game/run/game_state_manager.h"
#include "game/run/score_manager.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace game {

namespace {

// Reads a level through a member pointer; an absent stats object counts as level 0, which keeps
// that power-up out of the random draw.
template <class Stats>
std::int32_t levelOf(const engine::Ref<Stats>& stats, std::int32_t Stats::*field) {
  const Stats* s = stats.get();
  return s ? s->*field : 0;
}

}  // namespace

void MasterSpawnManager_2::start() {
  CoinMagnetLvl = levelOf(objcsCoinMagnetStats, &csCoinMagnetStats::coinMagnetLvl);
  PlayerShieldLvl = levelOf(objcsPlayerShieldStats, &csPlayerShieldStats::playerShieldLvl);
  SlowDownLvl = levelOf(objcsSlowDownStats, &csSlowDownSpeedStats::slowDownLvl);
  DoubleCoinLvl = levelOf(objcsCoinDoublerStats, &csCoinDoublerStats::coinDoubleLvl);
  PlayerBarrierLvl = levelOf(objcsPlayerBarrierStats, &csPlayerBarrierStats::playerBarrierLvl);
  powerUpList_.clear();
  // The position in this array is the power-up's kind, which also indexes PowerUpsTemplates, so
  // both must keep the same order. Levels 2, 0, 1, 0, 0 give the list 0, 2.
  const std::int32_t levels[] = {CoinMagnetLvl, PlayerShieldLvl, SlowDownLvl, DoubleCoinLvl, PlayerBarrierLvl};
  for (int kind = 0; kind < 5; ++kind)
    if (levels[kind] != 0) powerUpList_.push_back(kind);
}

void MasterSpawnManager_2::fixedUpdate() {
  // An absent state manager does not block spawning; only a present one in another state does.
  if (const GameStateManager* state = objStateManager.get(); state && state->CurrentState != ProcessState::Running)
    return;
  Spawn();
  const ScoreManager* score = scoreManagerobj.get();
  std::int32_t distance = score ? score->scoreInRun() : 0;
  // Checked after Spawn(), so new odds apply from the next slot on. The else allows one level per
  // step: a distance already past both limits still goes through level 2 first.
  if (difficultyState_ == 1 && distance >= kLevel2Distance) SetDifficulty(2);
  else if (difficultyState_ == 2 && distance >= kLevel3Distance) SetDifficulty(3);
}

void MasterSpawnManager_2::onDisable() {
  // The list keeps its entries: collected or expired groups read as gone and are skipped.
  for (auto& held : objectHolder)
    if (engine::GameObject* o = held.get()) world().destroy(o);
}

// The odds are cumulative limits, not shares. At level 2 a coin roll of 0 to 39 is small, 40 to 70
// medium, 71 to 94 large and 95 to 99 mega. Levels other than 2 and 3 change nothing.
void MasterSpawnManager_2::SetDifficulty(int difficultyLevel) {
  if (difficultyLevel == 2) {
    difficultyState_ = 2;
    CoinPrabalilitySmall = 40;
    CoinPrabalilityMed = 70;
    ObstaclePrabalilityEasy = 10;
    ObstaclePrabalilityMed = 60;
  } else if (difficultyLevel == 3) {
    difficultyState_ = 3;
    CoinPrabalilitySmall = 10;
    CoinPrabalilityMed = 50;
    ObstaclePrabalilityEasy = 1;
    ObstaclePrabalilityMed = 30;
  } else {
    return;
  }
  ReserveCoinSpawner = 3;
  timeBetweenSpawn = kHardTimeBetweenSpawn;
}

void MasterSpawnManager_2::Spawn() {
  // Inside a physics step the game clock reads the step's own time.
  float now = time().inFixedStep ? time().fixedTime : time().time;
  if (!(now > spawnTime)) return;
  place(chooseSlot());
  // The timer moves on even when the slot placed nothing, which is what gives the pauses their
  // length.
  spawnTime = now + timeBetweenSpawn;
}

// These three place at once without moving the slot timer, yet the choice behind them may still
// set ReserveSpawn or BufferPowerSpawn and so affect the following timed slots.
void MasterSpawnManager_2::SpawnCoin(int Index) { place(chooseCoin(Index)); }
void MasterSpawnManager_2::SpawnObstacle(int Index) { place(chooseObstacle(Index)); }
void MasterSpawnManager_2::SpawnPowerUps(int Index) { place(choosePowerUp(Index)); }

// Works as a small state machine on ReserveSpawn: 0 draws freely, 1 to 4 force a coin group, 5 and
// 6 leave slots empty, and 11 forces an obstacle of mix 1.
MasterSpawnManager_2::SlotChoice MasterSpawnManager_2::chooseSlot() {
  engine::Random& rng = world().random();
  const int reserveBefore = ReserveSpawn;
  SlotChoice choice;
  switch (ReserveSpawn) {
    case 0: {
      // The roll is 0 to 98: 30 values give coins, 50 an obstacle and 19 a power-up, which turns
      // into coins while the buffer runs or no power-up has a level.
      int r = rng.range(0, 99);
      if (r <= 29) choice = chooseCoin(-1);
      else if (r <= 79) choice = chooseObstacle(-1);
      else if (BufferPowerSpawn == 0 && !powerUpList_.empty()) choice = choosePowerUp(-1);
      else choice = chooseCoin(-1);
      break;
    }
    case 1:
    case 2:
    case 3:
    case 4:
      // The reset has to follow this call, because chooseCoin may itself set ReserveSpawn to 5.
      choice = chooseCoin(ReserveCoinSpawner);
      ReserveSpawn = 0;  // a reserved group never pauses what follows
      break;
    case 5:
    case 6:
      // The slot that ends the pause stays empty too, so 5 costs two slots and 6 costs three. Both
      // variables return to 0 together, ready for the next pause.
      if (++SkipCounter >= (ReserveSpawn == 5 ? 2 : 3)) ReserveSpawn = SkipCounter = 0;
      break;
    case 11:
      choice = chooseObstacle(1);
      ReserveSpawn = 0;
      break;
    default:
      break;
  }
  // Empty slots count down as well, and so does the slot that just set the buffer: a buffer of 4
  // would bar random power-ups from the next three slots.
  if (BufferPowerSpawn != 0) --BufferPowerSpawn;
  // Taken from the copy made on entry, since the switch may have changed ReserveSpawn by now.
  choice.reserveBefore = reserveBefore;
  return choice;
}

const std::vector<engine::Template>* MasterSpawnManager_2::templatesOf(SpawnList list) const {
  switch (list) {
    case SpawnList::SmallCoins: return &SmallCoinTemplates;
    case SpawnList::MediumCoins: return &MediumCoinTemplates;
    case SpawnList::LargeCoins: return &LargeCoinTemplates;
    case SpawnList::MegaCoins: return &MegaCoins;
    case SpawnList::Diamonds: return &DiamondTemplates;
    case SpawnList::PlayerTargeting: return &PlayerTargetingObstacleTemplates;
    case SpawnList::EasyMountains: return &EasyMountainObstacleTemplates;
    case SpawnList::MediumMountains: return &MediumMountainObstacleTemplates;
    case SpawnList::HardMountains: return &HardMountainObstacleTemplates;
    case SpawnList::RandomMovers: return &RandomMoverObstacleTemplates;
    case SpawnList::CoinMountains: return &CoinMountainTemplates;
    case SpawnList::PowerUps: return &PowerUpsTemplates;
    case SpawnList::None: break;
  }
  return nullptr;
}

// The inset narrows the height range at both ends: limits of -4 and 4 with an inset of 1 give -3
// to 3. Index, x and y are drawn in that order, and reordering them would change the layout a
// given random sequence produces.
MasterSpawnManager_2::SlotChoice MasterSpawnManager_2::pickWithOffset(SpawnList list, float yInset) {
  SlotChoice c;
  c.list = list;
  const auto* templates = templatesOf(list);
  // An empty list places nothing and draws nothing more.
  if (!templates || templates->empty()) return c;
  engine::Random& rng = world().random();
  c.index = rng.range(0, static_cast<int>(templates->size()));
  float x = rng.range(minX, maxX);
  float y = rng.range(minY + yInset, maxY - yInset);
  c.position = gameObject().transform.position() + engine::Vec2{x, y};
  return c;
}

// Draws only the template index; the clone stands exactly at the spawner, without a random offset.
MasterSpawnManager_2::SlotChoice MasterSpawnManager_2::pickAtSpawner(SpawnList list) {
  SlotChoice c;
  c.list = list;
  const auto* templates = templatesOf(list);
  if (!templates || templates->empty()) return c;
  c.index = world().random().range(0, static_cast<int>(templates->size()));
  c.position = gameObject().transform.position();
  return c;
}

// Index -1 rolls for the size by the current odds, while 1 to 4 name the group directly. Pauses
// depend on the template's place in its list, so reordering the medium or large templates changes
// which groups are followed by empty slots.
MasterSpawnManager_2::SlotChoice MasterSpawnManager_2::chooseCoin(int Index) {
  SlotChoice c;
  auto mediumWithPause = [&] {
    SlotChoice m = pickWithOffset(SpawnList::MediumCoins, 1.f);
    if (m.index >= 1 && m.index <= 4) ReserveSpawn = 5;
    return m;
  };
  switch (Index) {
    case -1: {
      int b = world().random().range(0, 100);
      if (b < CoinPrabalilitySmall) {
        c = pickWithOffset(SpawnList::SmallCoins, 1.f);
      } else if (b <= CoinPrabalilityMed) {
        c = mediumWithPause();
      } else if (b <= 94) {
        c = pickWithOffset(SpawnList::LargeCoins, 1.f);
        if (c.index == 0) ReserveSpawn = 5;
      } else {
        c = pickWithOffset(SpawnList::MegaCoins, 1.f);
        if (c.placesSomething()) ReserveSpawn = 6;
      }
      break;
    }
    case 1: c = pickWithOffset(SpawnList::SmallCoins, 1.f); break;
    case 2: c = mediumWithPause(); break;
    case 3:
      c = pickAtSpawner(SpawnList::LargeCoins);
      if (c.index == 0) ReserveSpawn = 5;
      break;
    case 4: c = pickAtSpawner(SpawnList::Diamonds); break;
    default: return c;
  }
  c.kind = SlotKind::Coin;
  return c;
}

MasterSpawnManager_2::SlotChoice MasterSpawnManager_2::chooseObstacle(int Index) {
  engine::Random& rng = world().random();
  // Drawn even when Index fixes the mix, so both ways use up the same number of rolls here.
  int d = rng.range(0, 99);
  int mix = Index;
  // At level 2, with limits 10 and 60, a roll of 35 gives mix 1; a second roll of 70 then picks a
  // player-targeting obstacle.
  if (Index == -1) mix = d < ObstaclePrabalilityEasy ? 0 : d < ObstaclePrabalilityMed ? 1 : 2;
  if (mix < 0 || mix > 2) return {};

  int e = rng.range(0, 99);
  SpawnList list = SpawnList::None;
  if (mix == 0) list = e <= 59 ? SpawnList::EasyMountains : SpawnList::MediumMountains;
  else if (mix == 1) list = e <= 59 ? SpawnList::MediumMountains : e <= 85 ? SpawnList::PlayerTargeting : SpawnList::RandomMovers;
  else
    list = e <= 19   ? SpawnList::CoinMountains
           : e <= 50 ? SpawnList::HardMountains
           : e <= 85 ? SpawnList::PlayerTargeting
                     : SpawnList::RandomMovers;

  SlotChoice c;
  if (list == SpawnList::RandomMovers) {
    c = pickAtSpawner(list);
  } else if (list == SpawnList::PlayerTargeting) {
    c.list = list;
    const engine::GameObject* balloon = Player.get();
    // Without a balloon there is no height to aim at: nothing is placed.
    if (balloon && !PlayerTargetingObstacleTemplates.empty()) {
      c.index = rng.range(0, static_cast<int>(PlayerTargetingObstacleTemplates.size()));
      float x = rng.range(minX, maxX);
      engine::Vec2 at = gameObject().transform.position();
      c.position = {at.x + x, at.y + balloon->transform.position().y};
    }
  } else {
    c = pickWithOffset(list, 0.f);
  }
  c.kind = SlotKind::Obstacle;
  c.mix = mix;
  return c;
}

MasterSpawnManager_2::SlotChoice MasterSpawnManager_2::choosePowerUp(int Index) {
  engine::Random& rng = world().random();
  // The offset is drawn before the kind is known, so these two rolls are spent even when nothing
  // gets placed.
  float x = rng.range(minX, maxX);
  float y = rng.range(minY, maxY);
  SlotChoice c;
  c.kind = SlotKind::PowerUp;
  c.list = SpawnList::PowerUps;
  int kind = Index;
  if (Index == -1) {
    if (powerUpList_.empty()) return c;
    kind = powerUpList_[static_cast<std::size_t>(rng.range(0, static_cast<int>(powerUpList_.size())))];
  }
  // A kind without its template places nothing, and nothing follows from it.
  if (kind < 0 || kind >= static_cast<int>(PowerUpsTemplates.size()) || !PowerUpsTemplates[static_cast<std::size_t>(kind)])
    return c;
  c.index = kind;
  c.position = gameObject().transform.position() + engine::Vec2{x, y};
  // Only a random pick reserves the next slot: kind 0 is followed by a coin group, kind 1 by an
  // obstacle. A directly requested kind just restarts the buffer.
  if (Index == -1 && kind == 0) ReserveSpawn = 1;
  if (Index == -1 && kind == 1) ReserveSpawn = 11;
  BufferPowerSpawn = kPowerUpBuffer;
  return c;
}

void MasterSpawnManager_2::place(const SlotChoice& choice) {
  if (!choice.placesSomething()) return;
  const auto* templates = templatesOf(choice.list);
  if (!templates || choice.index >= static_cast<int>(templates->size())) return;
  engine::GameObject* clone = engine::instantiate(world(), (*templates)[static_cast<std::size_t>(choice.index)],
                                                  choice.position, gameObject().transform.rotation());
  // Power-ups are not held, so onDisable() leaves them in the scene while it destroys coin groups
  // and obstacles.
  if (clone && choice.kind != SlotKind::PowerUp) objectHolder.emplace_back(clone);
}

}  // namespace game
