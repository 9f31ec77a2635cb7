// Every goal of the mission catalogue counts something the world of a run actually produces,
// at the difficulty a player of that level has shown they reach: the spawner's slot draws
// with the game's own template lists, and what those templates hold once cloned. Seasons are
// checked on a headless run of the game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/missions/catalogue.h"
#include "content/scenes/spawner_settings.h"
#include "content/templates/vehicle_prices.h"
#include "content/templates/vehicles.h"
#include "game/missions/current_goal_handler.h"
#include "game/powerups/power_up_pickups.h"
#include "game/powerups/upgrade_stats.h"
#include "game/run/game_state_manager.h"
#include "game/run/process_state.h"
#include "game/run/score_manager.h"
#include "game/run/stored_keys.h"
#include "game/sky/lighting_system.h"
#include "game/world/ai_coin.h"
#include "game/world/coin.h"
#include "game/world/coin_group_manager.h"
#include "game/world/diamond.h"
#include "game/world/master_spawn_manager_2.h"
#include "game/world/obstacle.h"
#include "platform/prefs/pref_store.h"
#include "platform/runtime/runtime.h"
#include "tests/support/game_fixture.h"

using engine::GameObject;
using game::MasterSpawnManager_2;
using Type = Goal::Type;
using TF = Goal::TimeFrame;
using List = MasterSpawnManager_2::SpawnList;

namespace {

int difficultyAt(std::int32_t metres) {
  if (metres >= MasterSpawnManager_2::kLevel3Distance) return 3;
  if (metres >= MasterSpawnManager_2::kLevel2Distance) return 2;
  return 1;
}

/// The longest single run the levels before `level` asked for: a player on `level` has flown it.
std::int32_t provenRun(const Levels& cat, std::int32_t level) {
  std::int32_t best = 0;
  for (const LevelGoal& l : cat.levels) {
    if (l.lvl >= level) break;
    for (const Goal& g : l.goals) {
      bool oneRun = (g.type == Type::CoverXDistance && g.timeFrame == TF::Run) || g.type == Type::CoverXDistanceWithoutCoin;
      if (oneRun) best = std::max(best, g.targetValue);
    }
  }
  return best;
}

/// Everything the spawner's placements held at one difficulty.
struct Produced {
  std::set<std::int32_t> coinIds, diamondIds;  // attachment ids, 0 for loose pickups
  bool aiCoin = false;
  std::set<Goal::PowerUp> powerUps;
  std::size_t largestGroup = 0;  // coins in the biggest coin group
  std::set<Goal::ObjectType> obstacles;
};

const std::vector<engine::Template>& listOf(const MasterSpawnManager_2& s, List list) {
  static const std::vector<engine::Template> none;
  switch (list) {
    case List::SmallCoins: return s.SmallCoinTemplates;
    case List::MediumCoins: return s.MediumCoinTemplates;
    case List::LargeCoins: return s.LargeCoinTemplates;
    case List::MegaCoins: return s.MegaCoins;
    case List::Diamonds: return s.DiamondTemplates;
    case List::PlayerTargeting: return s.PlayerTargetingObstacleTemplates;
    case List::EasyMountains: return s.EasyMountainObstacleTemplates;
    case List::MediumMountains: return s.MediumMountainObstacleTemplates;
    case List::HardMountains: return s.HardMountainObstacleTemplates;
    case List::RandomMovers: return s.RandomMoverObstacleTemplates;
    case List::CoinMountains: return s.CoinMountainTemplates;
    case List::PowerUps: return s.PowerUpsTemplates;
    case List::None: break;
  }
  return none;
}

void tally(GameObject& o, Produced& out) {
  if (auto* d = o.getComponent<game::Diamond>()) out.diamondIds.insert(d->isAttachedSomething);
  else if (o.getComponent<game::AICoin>()) out.aiCoin = true;
  else if (auto* c = o.getComponent<game::Coin>()) out.coinIds.insert(c->isAttachedSomething);
  if (o.getComponent<game::CoinGroupManager>()) out.largestGroup = std::max(out.largestGroup, o.transform.childCount());
  for (auto* obstacle : o.getComponents<game::ObstacleContact>()) out.obstacles.insert(obstacle->objectType());
  if (auto* p = o.getComponent<game::PowerUpPickup>()) out.powerUps.insert(p->kind());
  for (GameObject* child : o.transform.children()) tally(*child, out);
}

/// The game's spawner, with a fresh player's store (every upgrade at 0) or one that bought the
/// first level of every upgrade, run for many slots at `difficulty`; each template it chose is
/// cloned once and looked through.
Produced produced(int difficulty, bool upgraded, std::uint64_t seed = 11) {
  engine::Runtime rt(nullptr, nullptr, seed);
  engine::World& w = rt.world();
  if (upgraded)
    for (const auto* key : {&game::keys::CoinMagnetLvl, &game::keys::PlayerShieldLvl, &game::keys::SlowDownLvl,
                            &game::keys::CoinDoubleLvl, &game::keys::PlayerBarrierLvl})
      rt.prefs().setInt(key->name, 1);
  MasterSpawnManager_2* spawner = nullptr;
  w.build([&] {
    GameObject& manager = w.createObject("GameManager");
    auto& state = manager.addComponent<game::GameStateManager>();
    GameObject& balloon = w.createObject("Player");
    balloon.setTag("Player");
    auto& score = manager.addComponent<game::ScoreManager>();
    score.objStateManager = &state;
    score.playerPos = &balloon;
    GameObject& tables = w.createObject("UpgradeTables");
    GameObject& host = w.createObject("Spawner");
    spawner = &host.addComponent<MasterSpawnManager_2>();
    spawner->Player = &balloon;
    spawner->scoreManagerobj = &score;
    spawner->objcsCoinMagnetStats = &tables.addComponent<game::csCoinMagnetStats>();
    spawner->objcsPlayerShieldStats = &tables.addComponent<game::csPlayerShieldStats>();
    spawner->objcsSlowDownStats = &tables.addComponent<game::csSlowDownSpeedStats>();
    spawner->objcsCoinDoublerStats = &tables.addComponent<game::csCoinDoublerStats>();
    spawner->objcsPlayerBarrierStats = &tables.addComponent<game::csPlayerBarrierStats>();
    content::configureSpawner(*spawner);
    content::assignTemplates(*spawner);
  });
  spawner->start();
  for (int level = 2; level <= difficulty; ++level) spawner->SetDifficulty(level);
  std::set<std::pair<List, int>> drawn;
  for (int i = 0; i < 20000; ++i) {
    auto slot = spawner->chooseSlot();
    if (slot.placesSomething()) drawn.insert({slot.list, slot.index});
  }
  Produced out;
  for (auto [list, index] : drawn) {
    const auto& templates = listOf(*spawner, list);
    GameObject* clone = engine::instantiate(w, templates[static_cast<std::size_t>(index)], {0.f, 0.f});
    if (clone) tally(*clone, out);
  }
  return out;
}

std::string where(const LevelGoal& l, const Goal& g) { return "level " + std::to_string(l.lvl) + ": " + g.title; }

}  // namespace

class Reachability : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int d = 1; d <= 3; ++d) {
      byDifficulty[d] = produced(d, false);
      upgradedByDifficulty[d] = produced(d, true);
    }
  }
  static inline std::map<int, Produced> byDifficulty;
  /// With the first level of every upgrade bought.
  static inline std::map<int, Produced> upgradedByDifficulty;
  Levels cat = content::missionCatalogue();
};

TEST_F(Reachability, TheWorldPlacesWhatEveryGoalCountsAtTheDifficultyItsLevelReaches) {
  for (const LevelGoal& l : cat.levels)
    for (const Goal& g : l.goals) {
      SCOPED_TRACE(where(l, g));
      const int difficulty = difficultyAt(provenRun(cat, l.lvl));
      const Produced& world = byDifficulty[difficulty];
      SCOPED_TRACE("difficulty " + std::to_string(difficulty));
      switch (g.type) {
        case Type::CollectXCoins: EXPECT_FALSE(world.coinIds.empty()); break;
        case Type::CollectXDiamond: EXPECT_FALSE(world.diamondIds.empty()); break;
        case Type::CollectXGroupOfCoins: EXPECT_GE(world.largestGroup, 1u); break;
        case Type::CollectXCoinfromYGroup:
          EXPECT_GE(world.largestGroup, static_cast<std::size_t>(std::max(g.purchaseIndex, 1)));
          break;
        case Type::CollectXAttachedCoins: EXPECT_EQ(world.coinIds.count(g.purchaseIndex), 1u); break;
        case Type::CollectXAttachedDiamond: EXPECT_EQ(world.diamondIds.count(g.purchaseIndex), 1u); break;
        case Type::DestroyWithShield:
        case Type::DestroyWithBarrier: EXPECT_EQ(world.obstacles.count(g.destroyObject), 1u); break;
        case Type::PurchaseBalloon:
          if (g.purchaseIndex == 0) {
            EXPECT_EQ(game::keys::ActiveVehicle.fallback, 0) << "the first vehicle is flown from the start";
          } else {
            EXPECT_STREQ(content::laterScreenFor(g), "vehicles");
          }
          break;
        case Type::CollectXPowerUp: EXPECT_STREQ(content::laterScreenFor(g), "upgrades"); break;
        case Type::PlayXGame:
        case Type::CoverXDistance:
        case Type::CoverXDistanceWithoutCoin:
        case Type::SurviveSeason: break;  // every run, its distance, the sky (the headless run below)
        case Type::EndGameWithCollidingXObject:
        case Type::ValueReached: ADD_FAILURE() << "no event advances this goal"; break;
      }
    }
}

TEST_F(Reachability, AICoinsTurnUpFromTheFirstMetre) {
  for (int d = 1; d <= 3; ++d) EXPECT_TRUE(byDifficulty[d].aiCoin) << "difficulty " << d;
}

TEST_F(Reachability, NoPowerUpTurnsUpBeforeItsFirstLevelIsBought) {
  for (int d = 1; d <= 3; ++d) EXPECT_TRUE(byDifficulty[d].powerUps.empty()) << "difficulty " << d;
}

// Goals that wait on the upgrades screen: once the power-up they need is bought, the world
// places it (and what it smashes) at the difficulty the level reaches. Goals that wait on the
// vehicles screen name a vehicle the game has and that can be bought there.
TEST_F(Reachability, GoalsOnTheUpgradeAndVehicleScreensCanBeMetOnceTheirPurchaseIsMade) {
  const std::size_t vehicles = content::vehicleTemplates().size();
  int checked = 0;
  for (const LevelGoal& l : cat.levels)
    for (const Goal& g : l.goals) {
      const char* screen = content::laterScreenFor(g);
      if (!screen) continue;
      ++checked;
      SCOPED_TRACE(where(l, g));
      const int difficulty = difficultyAt(provenRun(cat, l.lvl));
      const Produced& world = upgradedByDifficulty[difficulty];
      SCOPED_TRACE("difficulty " + std::to_string(difficulty));
      switch (g.type) {
        case Type::CollectXPowerUp: EXPECT_EQ(world.powerUps.count(g.powerup), 1u); break;
        case Type::DestroyWithShield:
          EXPECT_EQ(world.powerUps.count(Goal::PowerUp::Shield), 1u);
          EXPECT_EQ(world.obstacles.count(g.destroyObject), 1u);
          break;
        case Type::DestroyWithBarrier:
          EXPECT_EQ(world.powerUps.count(Goal::PowerUp::Barrier), 1u);
          EXPECT_EQ(world.obstacles.count(g.destroyObject), 1u);
          break;
        case Type::PurchaseBalloon:
          EXPECT_GT(g.purchaseIndex, 0);
          EXPECT_LT(static_cast<std::size_t>(g.purchaseIndex), vehicles);
          EXPECT_NE(g.purchaseIndex, content::kReviewRewardVehicle) << "the review's reward is not for sale";
          if (static_cast<std::size_t>(g.purchaseIndex) < content::vehiclePrices().size()) {
            const content::VehiclePrice& price = content::vehiclePrices()[static_cast<std::size_t>(g.purchaseIndex)];
            EXPECT_FALSE(price.rewarded);
            EXPECT_GT(price.cost, 0);
          }
          break;
        default: ADD_FAILURE() << "waits on the " << screen << " screen for no reason"; break;
      }
    }
  EXPECT_GT(checked, 0);
}

// A headless run of the game scene with a balloon that nothing can hit: idling on the home
// screen brings no season; in the run each season comes within the distance its level asks.
class SeasonReachability : public testing_support::GameFixture {
 protected:
  Levels cat = content::missionCatalogue();

  const LevelGoal* levelWith(std::int32_t season) const {
    for (const LevelGoal& l : cat.levels)
      for (const Goal& g : l.goals)
        if (g.type == Type::SurviveSeason && g.purchaseIndex == season) return &l;
    return nullptr;
  }
};

TEST_F(SeasonReachability, SeasonsComeOnlyInARunAndWithinTheDistanceTheirLevelsAsk) {
  const LevelGoal* rainLevel = levelWith(1);
  // Winter may go unasked: it comes about 1,000 m into a run, further than every player flies.
  const LevelGoal* winterLevel = levelWith(2);
  ASSERT_NE(rainLevel, nullptr);
  toMainScene();
  auto* cycle = world().findObjectOfType<game::LightingSystem>();
  ASSERT_NE(cycle, nullptr);
  seconds(1000.f);  // longer than any season on the home screen
  EXPECT_EQ(cycle->currentSeason, "summer") << "a season turned on the home screen";

  // A fresh launch (the home screen's creep counts towards the run's distance) straight into a run.
  auto store = std::make_unique<engine::PrefStore>();
  store->setInt("PlayerLevel", rainLevel->lvl);
  boot(std::move(store));
  toMainScene();
  cycle = world().findObjectOfType<game::LightingSystem>();
  auto* score = world().findObjectOfType<game::ScoreManager>();
  ASSERT_NE(cycle, nullptr);
  ASSERT_NE(score, nullptr);
  state()->StartGame();
  std::map<std::string, std::int32_t> arrivedAt;
  std::string season = cycle->currentSeason;
  for (int f = 0; f < 60 * 900 && arrivedAt.size() < 2; ++f) {
    world().collisionMatrix().ignoreLayerCollision(game::kPlayerLayer, game::kObstacleLayer, true);
    frames(1);
    ASSERT_EQ(state()->CurrentState, game::ProcessState::Running);
    if (cycle->currentSeason != season) arrivedAt[season = cycle->currentSeason] = score->scoreInRun();
  }
  ASSERT_EQ(arrivedAt.count("rain"), 1u);
  ASSERT_EQ(arrivedAt.count("winter"), 1u);
  std::printf("  rain at %d m, winter at %d m\n", arrivedAt["rain"], arrivedAt["winter"]);
  EXPECT_LE(arrivedAt["rain"], provenRun(cat, rainLevel->lvl));
  if (winterLevel) {
    EXPECT_LE(arrivedAt["winter"], provenRun(cat, winterLevel->lvl));
  }

  // The rain reached the tracker in the run, so its level's goal is met.
  auto* tracker = game::CurrentGoalHandler::Instance.get();
  ASSERT_NE(tracker, nullptr);
  for (const Goal& g : tracker->levelGoal.levels[static_cast<std::size_t>(rainLevel->lvl - 1)].goals)
    if (g.type == Type::SurviveSeason) {
      EXPECT_TRUE(g.isAchieved) << g.title;
    }
}
