/*
 * Drives one spawner through a small hand-built scene and checks what it chooses, when it places
 * it and when it stops. Each test calls build, which makes a new runtime and wires balloon, state
 * machine, score, upgrade tables and template lists together. From there two paths part: activate
 * and then chooseSlot gives slot decisions without time passing, while enterRunning and then frame
 * lets the engine place real objects, counted by tag. Slots depend on earlier ones through
 * reservations, pauses and the power-up buffer, so calling chooseSlot is itself a step of the run,
 * not a mere look at it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/powerups/upgrade_stats.h"
#include "game/run/game_state_manager.h"
#include "game/run/score_manager.h"
#include "game/world/master_spawn_manager_2.h"
#include "platform/core/template.h"
#include "platform/prefs/pref_store.h"
#include "platform/runtime/runtime.h"

using engine::GameObject;
using engine::Vec2;
using game::MasterSpawnManager_2;
using List = MasterSpawnManager_2::SpawnList;
using Kind = MasterSpawnManager_2::SlotKind;
using Slot = MasterSpawnManager_2::SlotChoice;

namespace {

// A bare object named after its list and position, tagged by what it is.
engine::Template fixtureTemplate(const std::string& name, const std::string& tag) {
  // The lambda copies name and tag. It runs when the object is placed, after the caller's strings
  // are gone, so capturing the references would leave them dangling.
  return {name, [name, tag](engine::World& w) -> GameObject& {
            GameObject& o = w.createObject(name);
            o.setTag(tag);
            return o;
          }};
}

// Numbers the entries from zero, so a list "Small" of two gives Small#0 and Small#1, matching each
// entry's position in the list.
std::vector<engine::Template> fixtureList(const std::string& list, const std::string& tag, int count) {
  std::vector<engine::Template> out;
  for (int i = 0; i < count; ++i) out.push_back(fixtureTemplate(list + "#" + std::to_string(i), tag));
  return out;
}

// The field order is that of the power-up indices 0 to 4, so the positional initialiser {0, 3, 0,
// 0, 1} raises indices 1 and 4. Reordering the fields would silently change the cases written that
// way.
struct Levels {
  int magnet = 0, shield = 0, slowDown = 0, doubler = 0, barrier = 0;
};

// At x = 100, a placement measured from the origin would land far outside the offsets of 0 to 4
// that the range test allows.
constexpr Vec2 kSpawnerAt{100.f, 0.5f};
constexpr float kBalloonHeight = 1.5f;

// A balloon, a score on a running state machine, the five upgrade tables read from the store,
// and a spawner with small lists of bare templates.
class MasterSpawner : public ::testing::Test {
 protected:
  // Owns the world and with it whatever the raw pointers below point to. A new build replaces the
  // runtime, so pointers copied from an earlier build must not be used.
  std::unique_ptr<engine::Runtime> rt;
  game::GameStateManager* state = nullptr;
  game::ScoreManager* score = nullptr;
  GameObject* balloon = nullptr;
  MasterSpawnManager_2* spawner = nullptr;

  // May be called several times in one test, each time starting over with a new world and the
  // given seed. The spawner is wired but not yet activated on return; the first frame or a call to
  // activate does that, so a test can still change its fields in between.
  void build(Levels levels, std::uint64_t seed = 7, bool withTemplates = true) {
    rt = std::make_unique<engine::Runtime>(nullptr, nullptr, seed);
    engine::World& w = rt->world();
    engine::PrefStore& prefs = *w.services().prefs;
    // The levels go into the store before the tables exist, so they are there whenever a table
    // reads its own.
    prefs.setInt("CoinMagnetLvl", levels.magnet);
    prefs.setInt("PlayerShieldLvl", levels.shield);
    prefs.setInt("SlowDownLvl", levels.slowDown);
    prefs.setInt("CoinDoubleLvl", levels.doubler);
    prefs.setInt("PlayerBarrierLvl", levels.barrier);
    w.build([&] {
      GameObject& manager = w.createObject("GameManager");
      state = &manager.addComponent<game::GameStateManager>();
      balloon = &w.createObject("Player");
      balloon->setTag("Player");
      balloon->transform.localPosition = {0.f, kBalloonHeight};
      score = &manager.addComponent<game::ScoreManager>();
      score->objStateManager = state;
      score->playerPos = balloon;

      GameObject& tables = w.createObject("UpgradeTables");
      auto& magnet = tables.addComponent<game::csCoinMagnetStats>();
      auto& shield = tables.addComponent<game::csPlayerShieldStats>();
      auto& slowDown = tables.addComponent<game::csSlowDownSpeedStats>();
      auto& doubler = tables.addComponent<game::csCoinDoublerStats>();
      auto& barrier = tables.addComponent<game::csPlayerBarrierStats>();

      GameObject& host = w.createObject("Spawner");
      host.transform.localPosition = kSpawnerAt;
      spawner = &host.addComponent<MasterSpawnManager_2>();
      spawner->Player = balloon;
      spawner->objStateManager = state;
      spawner->scoreManagerobj = score;
      spawner->objcsCoinMagnetStats = &magnet;
      spawner->objcsPlayerShieldStats = &shield;
      spawner->objcsSlowDownStats = &slowDown;
      spawner->objcsCoinDoublerStats = &doubler;
      spawner->objcsPlayerBarrierStats = &barrier;
      // Offsets from the spawner, not world positions: with the host at (100, 0.5) they span x 100
      // to 104 and y -2.5 to 3.5.
      spawner->minX = 0.f;
      spawner->maxX = 4.f;
      spawner->minY = -3.f;
      spawner->maxY = 3.f;
      spawner->timeBetweenSpawn = 2.5f;
      // The list sizes matter to the pause cases: seven medium groups cover the pausing positions
      // 1 to 4 as well as 0, 5 and 6, and two large groups cover 0, which pauses, and 1, which
      // does not. The single diamond lets the range test notice a slot that draws from that list.
      if (withTemplates) {
        spawner->SmallCoinTemplates = fixtureList("Small", "Coin", 2);
        spawner->MediumCoinTemplates = fixtureList("Medium", "Coin", 7);
        spawner->LargeCoinTemplates = fixtureList("Large", "Coin", 2);
        spawner->MegaCoins = fixtureList("Mega", "Coin", 2);
        spawner->DiamondTemplates = fixtureList("Diamond", "Coin", 1);
        spawner->PlayerTargetingObstacleTemplates = fixtureList("Targeting", "Obstacle", 2);
        spawner->EasyMountainObstacleTemplates = fixtureList("Easy", "Obstacle", 2);
        spawner->MediumMountainObstacleTemplates = fixtureList("MediumMountain", "Obstacle", 2);
        spawner->HardMountainObstacleTemplates = fixtureList("Hard", "Obstacle", 2);
        spawner->RandomMoverObstacleTemplates = fixtureList("Mover", "Obstacle", 2);
        spawner->CoinMountainTemplates = fixtureList("CoinMountain", "Obstacle", 2);
        // One template per power-up index, so whatever the upgrade levels put on the list has
        // something to place.
        spawner->PowerUpsTemplates = fixtureList("PowerUp", "PowerUp", 5);
      }
    });
  }

  /// For tests that drive the slot rules without frames: what the first activation does.
  void activate() { spawner->start(); }

  /// The state machine opens on the home screen at its first frame; the run starts after it.
  void enterRunning() {
    frame();
    state->CurrentState = game::ProcessState::Running;
  }
  // Moves the starting mark instead of the balloon. With the balloon at x = 0, a distance of 600
  // sets initXPos to -600, and the balloon's position, on which aimed obstacles depend, stays as
  // it was.
  void atDistance(float d) { score->initXPos = balloon->transform.position().x - d; }
  // One fixed step long, so n frames move the clock by n * fixedDeltaTime, which the schedule
  // checks rely on.
  void frame() { rt->frame(engine::Time::fixedDeltaTime); }
  std::size_t countTagged(const char* tag) { return rt->world().countWithTag(tag); }
};

Levels allLevels() { return {1, 1, 1, 1, 1}; }

}  // namespace

// The list holds the index of each upgrade whose stored level is above zero, in ascending order.
// The height of the level plays no part: 7 or 2 gives one entry just as 1 does.
TEST_F(MasterSpawner, PowerUpListFollowsTheUpgradeLevels) {
  struct Case {
    const char* name;
    Levels levels;
    std::vector<int> expected;
  } cases[] = {
      {"nothing upgraded", {}, {}},
      {"shield and barrier", {0, 3, 0, 0, 1}, {1, 4}},
      {"everything", {7, 2, 1, 5, 1}, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    build(c.levels);
    frame();  // first activation
    EXPECT_EQ(spawner->powerUpList(), c.expected) << c.name;
    if (c.expected.empty()) {
      // With an empty list the power-up share has to go elsewhere, so no draw may report that
      // kind. The assert ends the test at the first offender instead of logging up to 20000
      // failures.
      for (int i = 0; i < 20000; ++i) ASSERT_NE(spawner->chooseSlot().kind, Kind::PowerUp) << c.name;
    }
  }
}

// What follows a placement: empty slots of a pause, a reserved slot, or a free draw again.
TEST_F(MasterSpawner, ReservationsAndPausesShapeTheFollowingSlots) {
  // Empty is a paused slot that still carries a reservation; Free is an ordinary draw with no
  // reservation and no skips left over. The other three are slots whose content a power-up has
  // fixed in advance.
  enum class Next { Empty, Free, ReservedMediumCoin, ReservedLargeCoinAtSpawner, MediumMixObstacle };
  struct Case {
    const char* name;
    int level;
    std::function<bool(const Slot&)> trigger;
    std::vector<Next> following;
  };
  // A case may start only from a freely drawn slot. A group reserved by a magnet looks the same
  // but starts no pause, so counting it would expect empty slots that never come.
  auto freeSlot = [](const Slot& s) { return s.reserveBefore == 0 && s.placesSomething(); };
  // Here level is the difficulty; the upgrades are all at 1. The large-group cases run at 2 since
  // difficulty 1 gives large groups no share. A mega group pauses three slots, the pausing medium
  // and large positions two, and the closing Free entry checks that the pause ends on time.
  const Case cases[] = {
      {"mega group", 1, [&](const Slot& s) { return freeSlot(s) && s.list == List::MegaCoins; },
       {Next::Empty, Next::Empty, Next::Empty, Next::Free}},
      {"medium group at 1..4", 1,
       [&](const Slot& s) { return freeSlot(s) && s.list == List::MediumCoins && s.index >= 1 && s.index <= 4; },
       {Next::Empty, Next::Empty, Next::Free}},
      {"medium group at 0 or 5+", 1,
       [&](const Slot& s) { return freeSlot(s) && s.list == List::MediumCoins && (s.index == 0 || s.index >= 5); },
       {Next::Free}},
      {"large group at 0", 2, [&](const Slot& s) { return freeSlot(s) && s.list == List::LargeCoins && s.index == 0; },
       {Next::Empty, Next::Empty, Next::Free}},
      {"large group at 1", 2, [&](const Slot& s) { return freeSlot(s) && s.list == List::LargeCoins && s.index == 1; },
       {Next::Free}},
      {"magnet at level 1", 1, [&](const Slot& s) { return freeSlot(s) && s.kind == Kind::PowerUp && s.index == 0; },
       {Next::ReservedMediumCoin, Next::Free}},
      {"magnet at level 3", 3, [&](const Slot& s) { return freeSlot(s) && s.kind == Kind::PowerUp && s.index == 0; },
       {Next::ReservedLargeCoinAtSpawner, Next::Free}},
      {"shield", 1, [&](const Slot& s) { return freeSlot(s) && s.kind == Kind::PowerUp && s.index == 1; },
       {Next::MediumMixObstacle, Next::Free}},
  };
  for (const Case& c : cases) {
    build(allLevels());
    activate();
    spawner->SetDifficulty(c.level);
    int seen = 0;
    bool reservedGroupWouldPause = false;
    // The limit ends the search if a trigger hardly ever turns up; the count check after the loop
    // then fails.
    for (int i = 0; i < 200000 && seen < 40; ++i) {
      // Each call uses up a slot, and the ones read below belong to the case just triggered. A
      // Free slot that would itself be a trigger goes uncounted, and the pause it starts is passed
      // over because those slots have a nonzero reserveBefore.
      if (!c.trigger(spawner->chooseSlot())) continue;
      ++seen;
      for (std::size_t k = 0; k < c.following.size(); ++k) {
        Slot s = spawner->chooseSlot();
        std::string where = std::string(c.name) + ", slot +" + std::to_string(k + 1);
        switch (c.following[k]) {
          case Next::Empty:
            EXPECT_FALSE(s.placesSomething()) << where;
            EXPECT_NE(s.reserveBefore, 0) << where;
            break;
          case Next::Free:
            EXPECT_EQ(s.reserveBefore, 0) << where;
            EXPECT_EQ(spawner->skipCounter(), 0) << where;
            break;
          case Next::ReservedMediumCoin:
            EXPECT_EQ(s.reserveBefore, 1) << where;
            EXPECT_EQ(s.list, List::MediumCoins) << where;
            // Remembers whether a reserved group came from positions 1 to 4, where a freely drawn
            // one would pause. The Free entry that follows then shows that no pause began.
            reservedGroupWouldPause |= s.index >= 1 && s.index <= 4;
            break;
          case Next::ReservedLargeCoinAtSpawner:
            EXPECT_EQ(s.reserveBefore, 1) << where;
            EXPECT_EQ(s.list, List::LargeCoins) << where;
            // Freely drawn large groups are spread over a range; the one a magnet reserves sits
            // exactly on the spawner.
            EXPECT_EQ(s.position, kSpawnerAt) << where;
            reservedGroupWouldPause |= s.index == 0;
            break;
          case Next::MediumMixObstacle:
            EXPECT_EQ(s.reserveBefore, 11) << where;
            EXPECT_EQ(s.kind, Kind::Obstacle) << where;
            // At difficulty 1 a free obstacle slot takes mix 0 in 60 of 99 draws, so mix 1 forty
            // times over comes from the reservation and not from chance.
            EXPECT_EQ(s.mix, 1) << where;
            break;
        }
      }
    }
    EXPECT_EQ(seen, 40) << c.name << ": the trigger should come up often";
    // Without at least one such position among the forty, the check that reserved groups start no
    // pause would have tested nothing.
    if (c.following[0] == Next::ReservedMediumCoin || c.following[0] == Next::ReservedLargeCoinAtSpawner) {
      EXPECT_TRUE(reservedGroupWouldPause) << c.name << ": some reserved group should come from a pausing position";
    }
  }
}

TEST_F(MasterSpawner, APowerUpBlocksTheNextFourSlots) {
  build(allLevels());
  activate();
  std::vector<int> powerUpSlots;
  for (int i = 0; i < 100000; ++i) {
    Slot s = spawner->chooseSlot();
    if (s.kind != Kind::PowerUp) continue;
    powerUpSlots.push_back(i);
    // The counter already stands at 4 when chooseSlot returns, one for each of the slots n+1 to
    // n+4 that must stay without a power-up.
    EXPECT_EQ(spawner->bufferPowerSpawn(), 4) << "counted down in the slot that placed it";
  }
  ASSERT_GT(powerUpSlots.size(), 100u);
  int shortest = 1 << 30;
  for (std::size_t i = 1; i < powerUpSlots.size(); ++i) shortest = std::min(shortest, powerUpSlots[i] - powerUpSlots[i - 1]);
  // An exact match tests both sides: a gap of 4 would mean the block ends too early, a shortest
  // gap of 6 that it lasts a slot too long. The large sample makes the smallest possible gap all
  // but certain to occur.
  EXPECT_EQ(shortest, 5) << "slot n+5 may place one again, n+1..n+4 never";
}

// The rows run in order against one spawner, so the last one, back at 200, shows that a level once
// reached is kept. Whole metres decide: 500.9 counts as 500 and stays at level 1, 501.5 counts as
// 501 and gives level 2; 1000 and 1001 part levels 2 and 3 in the same way.
TEST_F(MasterSpawner, DifficultyRisesWithTheDistanceOneLevelPerStep) {
  struct Step {
    float distance;
    int level;
    MasterSpawnManager_2::Thresholds thresholds;
    int reserveCoin;
    float timeBetweenSpawn;
  } steps[] = {  // distances a little past the whole metre: the score truncates
      {0.f, 1, {50, 95, 60, 99}, 2, 2.5f},     {500.9f, 1, {50, 95, 60, 99}, 2, 2.5f},
      {501.5f, 2, {40, 70, 10, 60}, 3, 2.f},    {1000.9f, 2, {40, 70, 10, 60}, 3, 2.f},
      {1001.5f, 3, {10, 50, 1, 30}, 3, 2.f},    {200.f, 3, {10, 50, 1, 30}, 3, 2.f},
  };
  build({});
  enterRunning();
  for (const Step& s : steps) {
    atDistance(s.distance);
    // One frame per row is enough, as no row lies more than one level above the row before it.
    frame();
    EXPECT_EQ(spawner->difficultyState(), s.level) << s.distance;
    auto t = spawner->thresholds();
    EXPECT_EQ(t.coinSmall, s.thresholds.coinSmall) << s.distance;
    EXPECT_EQ(t.coinMed, s.thresholds.coinMed) << s.distance;
    EXPECT_EQ(t.obstacleEasy, s.thresholds.obstacleEasy) << s.distance;
    EXPECT_EQ(t.obstacleMed, s.thresholds.obstacleMed) << s.distance;
    EXPECT_EQ(spawner->reserveCoinSpawner(), s.reserveCoin) << s.distance;
    EXPECT_FLOAT_EQ(spawner->timeBetweenSpawn, s.timeBetweenSpawn) << s.distance;
  }

  // Straight to 1001 from level 1: two steps.
  build({});
  enterRunning();
  frame();
  atDistance(1001.5f);
  frame();
  EXPECT_EQ(spawner->difficultyState(), 2);
  frame();
  EXPECT_EQ(spawner->difficultyState(), 3);

  // The slot already scheduled keeps its time; the next one uses the new spacing.
  build({});
  enterRunning();
  frame();
  float scheduled = spawner->nextSpawnTime();
  // The home-screen frame places nothing; the first running one opens the first slot.
  EXPECT_NEAR(scheduled, 2 * engine::Time::fixedDeltaTime + 2.5f, 1e-4f);
  atDistance(600.f);
  frame();
  EXPECT_EQ(spawner->difficultyState(), 2);
  EXPECT_FLOAT_EQ(spawner->nextSpawnTime(), scheduled);
  while (rt->world().time().time <= scheduled + engine::Time::fixedDeltaTime) frame();
  // A slot opens on the first frame past its time, here one step later, and the next time counts
  // from that frame. The first schedule is 2.5 plus two steps, the second 4.5 plus three.
  EXPECT_NEAR(spawner->nextSpawnTime(), scheduled + engine::Time::fixedDeltaTime + 2.f, 1e-3f);
}

TEST_F(MasterSpawner, PlacementsStayInTheirRanges) {
  build(allLevels());
  activate();
  // At difficulty 3 all four coin sizes and all three obstacle mixes have a share, so a single run
  // can reach every list named in the closing check.
  spawner->SetDifficulty(3);
  std::map<List, int> seen;
  for (int i = 0; i < 20000; ++i) {
    Slot s = spawner->chooseSlot();
    if (!s.placesSomething()) continue;
    ++seen[s.list];
    Vec2 d = s.position - kSpawnerAt;
    std::string what = "list " + std::to_string(int(s.list)) + " reserve " + std::to_string(s.reserveBefore);
    switch (s.list) {
      case List::SmallCoins:
      case List::MediumCoins:
      case List::MegaCoins:
        // Coin groups keep one unit clear of minY and maxY: with limits of -3 and 3 they stay
        // between -2 and 2.
        EXPECT_TRUE(d.x >= 0.f && d.x <= 4.f && d.y >= -2.f && d.y <= 2.f) << what;
        break;
      case List::LargeCoins:
        if (s.reserveBefore == 1) {
          EXPECT_EQ(d, Vec2{}) << what;
        } else {
          EXPECT_TRUE(d.x >= 0.f && d.x <= 4.f && d.y >= -2.f && d.y <= 2.f) << what;
        }
        break;
      case List::EasyMountains:
      case List::MediumMountains:
      case List::HardMountains:
      case List::CoinMountains:
      case List::PowerUps:
        EXPECT_TRUE(d.x >= 0.f && d.x <= 4.f && d.y >= -3.f && d.y <= 3.f) << what;
        break;
      case List::PlayerTargeting:
        EXPECT_TRUE(d.x >= 0.f && d.x <= 4.f) << what;
        // The height follows the balloon and not minY and maxY: 0.5 + 1.5 puts it at y = 2, while
        // x still varies.
        EXPECT_FLOAT_EQ(s.position.y, kSpawnerAt.y + kBalloonHeight) << what;
        break;
      case List::RandomMovers:
        EXPECT_EQ(d, Vec2{}) << what;
        break;
      case List::Diamonds:
      case List::None:
        // Diamonds has a template but no slot asks for it. None would be a slot that claims to
        // place something without naming a list.
        ADD_FAILURE() << "no rule asks for " << what;
    }
  }
  // Keeps the range checks from passing merely because a list never came up.
  for (List l : {List::SmallCoins, List::MediumCoins, List::LargeCoins, List::MegaCoins, List::EasyMountains,
                 List::MediumMountains, List::HardMountains, List::CoinMountains, List::PlayerTargeting,
                 List::RandomMovers, List::PowerUps})
    EXPECT_GT(seen[l], 0) << int(l);
}

// The upgrades allow all five kinds while templates exist for the first two, so a drawn kind of 2
// to 4 has to end as a slot that places nothing. Empty lists and the missing balloon are tried
// both through running frames and through direct draws.
TEST_F(MasterSpawner, EmptyListsAndAMissingBalloonPlaceNothing) {
  build(allLevels(), 7, /*withTemplates=*/false);
  spawner->PowerUpsTemplates = fixtureList("PowerUp", "PowerUp", 2);  // kinds 2..4 missing
  spawner->Player = nullptr;
  spawner->timeBetweenSpawn = 0.f;
  enterRunning();
  for (int i = 0; i < 3000; ++i) frame();
  // Power-ups are placed without being entered here, so the holder stays empty although the world
  // does not.
  EXPECT_TRUE(spawner->objectHolder.empty());
  EXPECT_EQ(countTagged("Coin") + countTagged("Obstacle"), 0u);
  EXPECT_GT(countTagged("PowerUp"), 0u) << "the kinds that have templates still appear";
  for (int i = 0; i < 20000; ++i) {
    Slot s = spawner->chooseSlot();
    if (s.kind == Kind::PowerUp && s.placesSomething()) {
      EXPECT_LT(s.index, 2);
    }
    if (s.kind == Kind::Coin || s.kind == Kind::Obstacle) {
      EXPECT_FALSE(s.placesSomething());
    }
    // An empty list never starts a pause: there is nothing to make room for.
    EXPECT_NE(spawner->reserveSpawn(), 5);
    EXPECT_NE(spawner->reserveSpawn(), 6);
  }
}

TEST_F(MasterSpawner, SwitchingOffRemovesGroupsAndObstaclesButNotPowerUps) {
  build(allLevels());
  spawner->gameObject().transform.localRotation = 15.f;
  spawner->timeBetweenSpawn = 0.f;
  enterRunning();
  for (int i = 0; i < 400; ++i) frame();
  std::size_t coins = countTagged("Coin"), obstacles = countTagged("Obstacle"), powerUps = countTagged("PowerUp");
  ASSERT_GT(coins, 0u);
  ASSERT_GT(obstacles, 0u);
  ASSERT_GT(powerUps, 0u);
  EXPECT_EQ(spawner->objectHolder.size(), coins + obstacles);
  // Placed objects take over the spawner's own rotation, set to 15 before the first slot.
  for (auto& o : spawner->objectHolder) EXPECT_FLOAT_EQ(o->transform.rotation(), 15.f);
  // One collected group already gone: the clean-up skips it.
  rt->world().destroy(spawner->objectHolder.front().get());
  frame();
  // Read after the frame, because at zero spacing that frame may have placed another object.
  std::size_t held = spawner->objectHolder.size();
  spawner->setEnabled(false);
  frame();
  EXPECT_EQ(countTagged("Coin") + countTagged("Obstacle"), 0u);
  // At least, not exactly: the frame after the destroy may have added a power-up since powerUps
  // was counted. The count taken below is the exact baseline for the frames spent switched off.
  EXPECT_GE(countTagged("PowerUp"), powerUps);
  EXPECT_EQ(spawner->objectHolder.size(), held) << "the list itself is kept";
  std::size_t afterOff = countTagged("PowerUp");
  for (int i = 0; i < 50; ++i) frame();
  EXPECT_EQ(countTagged("PowerUp"), afterOff) << "nothing is spawned while switched off";
}

// After a crash the spawner used to go on placing: the game-over screen's live objects grew
// without end, and three slots piled up just past what a revive clears.
TEST_F(MasterSpawner, PlacesOnlyWhileTheRunIsGoing) {
  build(allLevels());
  spawner->timeBetweenSpawn = 0.f;
  enterRunning();
  for (int i = 0; i < 50; ++i) frame();
  // Counts live objects in the world, since objectHolder leaves out power-ups.
  auto placed = [&] { return countTagged("Coin") + countTagged("Obstacle") + countTagged("PowerUp"); };
  ASSERT_GT(placed(), 0u);
  for (game::ProcessState s : {game::ProcessState::Dead, game::ProcessState::WaitRevive,
                               game::ProcessState::ScoreWindow}) {
    SCOPED_TRACE(std::string(game::toString(s)));
    state->CurrentState = s;
    const std::size_t before = placed();
    for (int i = 0; i < 500; ++i) frame();
    EXPECT_EQ(placed(), before);
  }
  state->CurrentState = game::ProcessState::Running;  // a revive
  const std::size_t revived = placed();
  // Pauses last at most three slots in the cases above, so five frames get past one left over from
  // before the crash and reach a slot that places something.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_GT(placed(), revived) << "placing again from the revive on";
}

TEST_F(MasterSpawner, TheSameSeedPlacesTheSameRun) {
  // Plays one run from a seed and returns the objects alive at its end as text, with positions to
  // six decimals. Comparing two results also compares the order in which the world lists the
  // objects.
  auto record = [&](std::uint64_t seed) {
    build(allLevels(), seed);
    spawner->timeBetweenSpawn = 0.1f;
    enterRunning();
    std::vector<std::string> placed;
    for (int i = 0; i < 1500; ++i) {
      // Takes the run to difficulty 2 on the way, so the comparison covers a change of tables too.
      if (i == 700) atDistance(800.f);
      frame();
    }
    for (GameObject* o : rt->world().allObjects())
      if (o->compareTag("Coin") || o->compareTag("Obstacle") || o->compareTag("PowerUp"))
        placed.push_back(o->name() + "@" + std::to_string(o->transform.position().x) + "," +
                         std::to_string(o->transform.position().y));
    return placed;
  };
  auto first = record(11);
  // Keeps the equality below from holding just because both runs are empty.
  EXPECT_GT(first.size(), 100u);
  EXPECT_EQ(record(11), first);
  // Another seed must change the outcome, or the match above would say nothing about the seed.
  EXPECT_NE(record(12), first);
}

// Over many free slots the shares match the tables; with 5 sigma of binomial noise the
// tolerance stays below the one-point shift a wrong threshold would make.
TEST_F(MasterSpawner, SharesMatchTheTablesAtEveryLevel) {
  // The shares follow from the thresholds. Coins behave like a roll of 0 to 99: at level 2, with
  // cut points 40 and 70, small takes the 40 values below 40, medium the 31 from 40 to 70, large
  // the 24 from 71 to 94 and mega the last 5. Obstacles behave like a roll of 1 to 99: cut points
  // 10 and 60 give 10, 50 and 39. A changed threshold needs its row changed too.
  struct LevelTable {
    int level;
    double small, medium, large, mega;  // of coin slots, out of 100
    double easy, mediumMix, hard;       // of obstacle slots, out of 99
  } tables[] = {
      {1, 50, 46, 0, 4, 60, 39, 0},
      {2, 40, 31, 24, 5, 10, 50, 39},
      {3, 10, 41, 44, 5, 1, 29, 69},
  };
  // Large enough for a narrow tolerance: at p = 0.5, five standard deviations drop below 0.01 once
  // there are more than 62500 samples.
  constexpr int kSlots = 400000;
  auto within = [](const char* what, int level, long count, long total, double expected) {
    double p = expected;
    // With no samples the share reads as 0, but the division below then makes the tolerance
    // infinite and the check on its size fails, so an empty sample cannot pass for a nonzero
    // share.
    double observed = total ? double(count) / double(total) : 0.0;
    if (p == 0.0) {
      // A share of zero allows no exceptions: one hit already shows a wrong threshold.
      EXPECT_EQ(count, 0) << what << " at level " << level;
      return;
    }
    double tolerance = 5.0 * std::sqrt(p * (1.0 - p) / double(total));
    EXPECT_LT(tolerance, 1.0 / 100.0) << what << ": too few samples to tell a threshold off by one";
    EXPECT_NEAR(observed, p, tolerance) << what << " at level " << level;
  };
  // Which list an obstacle mix draws from, summed over the levels.
  std::map<int, std::map<List, long>> perMix;
  // Summed because one level may use a mix rarely: at level 3 the easy mix gets 1 of 99 obstacle
  // slots, too few to judge its lists by.
  std::map<int, long> mixTotal;
  for (const LevelTable& t : tables) {
    build({});  // no power-ups: the power-up share falls to coins
    activate();
    spawner->SetDifficulty(t.level);
    std::map<List, long> coins;
    long coinSlots = 0, obstacleSlots = 0, freeSlots = 0;
    long mixes[3] = {0, 0, 0};
    for (int i = 0; i < kSlots; ++i) {
      Slot s = spawner->chooseSlot();
      // Paused and reserved slots are not drawn from the tables and would distort the shares.
      if (s.reserveBefore != 0) continue;
      ++freeSlots;
      if (s.kind == Kind::Coin) {
        ++coinSlots;
        ++coins[s.list];
      } else if (s.kind == Kind::Obstacle) {
        ++obstacleSlots;
        ++mixes[s.mix];
        ++perMix[s.mix][s.list];
        ++mixTotal[s.mix];
      }
    }
    // With no upgrade stored, each free slot is either coin or obstacle; a single power-up would
    // break this sum and the shares built on it.
    ASSERT_EQ(coinSlots + obstacleSlots, freeSlots);
    within("coin slots", t.level, coinSlots, freeSlots, 49.0 / 99.0);
    within("small", t.level, coins[List::SmallCoins], coinSlots, t.small / 100.0);
    within("medium", t.level, coins[List::MediumCoins], coinSlots, t.medium / 100.0);
    // At level 1 no large group is counted, so operator[] adds the entry as zero, just what the
    // zero share requires.
    within("large", t.level, coins[List::LargeCoins], coinSlots, t.large / 100.0);
    within("mega", t.level, coins[List::MegaCoins], coinSlots, t.mega / 100.0);
    within("easy mix", t.level, mixes[0], obstacleSlots, t.easy / 99.0);
    within("medium mix", t.level, mixes[1], obstacleSlots, t.mediumMix / 99.0);
    within("hard mix", t.level, mixes[2], obstacleSlots, t.hard / 99.0);
  }
  struct MixShare {
    int mix;
    List list;
    // Out of 99 within one mix, so each mix adds up to 99: 60 + 39, then 60 + 26 + 13, then 20 +
    // 31 + 35 + 13.
    double of99;
  } mixShares[] = {
      {0, List::EasyMountains, 60},   {0, List::MediumMountains, 39}, {1, List::MediumMountains, 60},
      {1, List::PlayerTargeting, 26}, {1, List::RandomMovers, 13},    {2, List::CoinMountains, 20},
      {2, List::HardMountains, 31},   {2, List::PlayerTargeting, 35}, {2, List::RandomMovers, 13},
  };
  // Level 0 in the messages stands for all three levels together.
  for (const MixShare& m : mixShares)
    within(("mix " + std::to_string(m.mix) + " list " + std::to_string(int(m.list))).c_str(), 0,
           perMix[m.mix][m.list], mixTotal[m.mix], m.of99 / 99.0);
}
