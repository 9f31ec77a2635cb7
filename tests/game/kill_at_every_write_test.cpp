// Every way the player pays for something or is paid, killed at each write the store makes:
// after the kill the store holds all of it or none of it, never the payment alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/missions/current_goal_handler.h"
#include "game/run/game_over.h"
#include "game/run/player.h"
#include "game/world/coin_manager.h"
#include "platform/prefs/pref_store.h"
#include "platform/services/review_service.h"
#include "tests/support/game_fixture.h"
#include "tests/support/process.h"
#include "tests/support/small_catalogue.h"

namespace {

namespace fs = std::filesystem;
using Stored = std::map<std::string, std::string>;

// Cuts long values for the failure message only. The test compares the full maps, so two states
// may print alike and still differ.
std::string describe(const Stored& s) {
  std::string out;
  for (const auto& [k, v] : s) out += k + "=" + (v.size() > 20 ? v.substr(0, 20) + "..." : v) + " ";
  return out;
}

// Exit codes by which the child tells the parent how it ended: 40 when it died at the chosen
// write, 41 when the act ended before reaching that write. Any other code fails the test.
constexpr int kKilled = 40;
constexpr int kFinished = 41;

// The game on a store file, made in a child that dies at a chosen write.
class KillAtEveryWrite : public testing_support::GameFixture {
 public:
  // The paths below drive the game as its tests do.
  using GameFixture::frames;
  using GameFixture::press;
  using GameFixture::seconds;
  using GameFixture::toMainScene;
  using GameFixture::rt;
  using GameFixture::world;

  testing_support::TempDir dir;
  fs::path storeFile() const { return dir / "prefs.sqlite3"; }

  void SetUp() override {}  // each child boots its own game

  void bootOnFile() {
    boot(std::make_unique<engine::PrefStore>(storeFile()));
    rt->platformServices().persistentDataPath = (dir / "save").string();
  }
  void runAndCrash(int runCoins) {
    press("StartButton");
    frames(5);
    if (runCoins) world().findObjectOfType<game::CoinManager>()->AddCoin(runCoins, 0);
    world().findObjectOfType<game::Player>()->killPlayer();
    frames(2);
  }
  // Swaps in the test catalogue and the level, then has the tracker look up its entry again. The
  // order matters: currentEntry() below has to come from the new catalogue. The level counts from
  // 1, so level 5 is levels[4], and 0 would wrap to a huge index.
  void onMainScene(int level, bool levelDone) {
    toMainScene();
    auto& tracker = *game::CurrentGoalHandler::Instance;
    tracker.levelGoal = testing_support::catalogue(30, 1000);
    tracker.levelGoal.levels[static_cast<std::size_t>(level - 1)].rewardType = 1;  // shards
    rt->prefs().setInt("PlayerLevel", level);
    tracker.getCurrentLevel();
    if (levelDone)
      for (Goal& g : tracker.currentEntry()->goals) g.isAchieved = true;
  }

  // A key that was never written reads as "absent", which differs from a stored zero, "0". Strings
  // get the prefix "s:", so the text 5 and the number 5 do not compare equal. The store is closed
  // on return, before the next round deletes its file.
  Stored read(const std::vector<std::string>& keys) {
    engine::PrefStore store(storeFile());
    Stored out;
    for (const auto& k : keys) out[k] = "absent";
    for (const auto& e : store.list()) {
      for (const auto& k : keys)
        if (e.key == k)
          out[k] = e.kind == engine::PrefStore::Kind::String ? "s:" + e.stringValue : std::to_string(e.intValue);
    }
    return out;
  }
};

// One way of paying. The writes of prepare are neither counted nor killed; those of act are. Both
// are plain function pointers, so their lambdas capture nothing and reach the game through the
// fixture alone.
struct Path {
  const char* what;
  std::vector<std::string> keys;  // the keys that must change together
  void (*prepare)(KillAtEveryWrite&);
  void (*act)(KillAtEveryWrite&);
};

void upgradeScreen(KillAtEveryWrite& t) {
  t.rt->prefs().setInt("TotalCoin", 100000);
  t.rt->prefs().setInt("PlayerLevel", 50);  // past every panel's unlock level
  t.world().loadSceneNow("PowerUps");
  t.frames(2);
}
void vehicleScreen(KillAtEveryWrite& t) {
  t.rt->prefs().setInt("TotalCoin", 100000);
  t.rt->prefs().setInt("TotalAICoin", 100000);
  t.world().loadSceneNow("Vehicles");
  t.frames(2);
}
void shop(KillAtEveryWrite& t) {
  t.rt->prefs().setInt("TotalShards", 500);
  t.rt->prefs().setInt("TotalAICoin", 70);
  t.world().loadSceneNow("Shop");
  t.frames(2);
}
void pressByName(KillAtEveryWrite& t, const std::string& name) {
  t.rt->input().pressButton(name);
  t.frames(1);
}

// A key belongs in a path's list only if act changes it, since the test fails on a key that is
// equal before and after.
const Path kPaths[] = {
    {"coin magnet upgrade", {"TotalCoin", "CoinMagnetLvl"}, upgradeScreen,
     [](KillAtEveryWrite& t) { pressByName(t, "CoinMagnetButton"); }},
    {"shield upgrade", {"TotalCoin", "PlayerShieldLvl"}, upgradeScreen,
     [](KillAtEveryWrite& t) { pressByName(t, "ShieldButton"); }},
    {"slow-down upgrade", {"TotalCoin", "SlowDownLvl"}, upgradeScreen,
     [](KillAtEveryWrite& t) { pressByName(t, "SlowDownButton"); }},
    {"coin doubler upgrade", {"TotalCoin", "CoinDoubleLvl"}, upgradeScreen,
     [](KillAtEveryWrite& t) { pressByName(t, "CoinDoublerButton"); }},
    {"barrier upgrade", {"TotalCoin", "PlayerBarrierLvl"}, upgradeScreen,
     [](KillAtEveryWrite& t) { pressByName(t, "BarrierButton"); }},
    {"vehicle for coins", {"TotalCoin", "Vehicle_1"}, vehicleScreen,
     [](KillAtEveryWrite& t) { pressByName(t, "VehicleButton_1"); }},
    {"vehicle for AI coins", {"TotalAICoin", "Vehicle_3"}, vehicleScreen,
     [](KillAtEveryWrite& t) { pressByName(t, "VehicleButton_3"); }},
    {"small shard exchange", {"TotalShards", "TotalAICoin"}, shop,
     [](KillAtEveryWrite& t) { pressByName(t, "LowAITokenButton"); }},
    {"large shard exchange", {"TotalShards", "TotalAICoin"}, shop,
     [](KillAtEveryWrite& t) { pressByName(t, "HighAITokenButton"); }},
    {"level-up reward, new level and review request", {"TotalShards", "PlayerLevel", "isReviewRequested", "ProgressJournal"},
     [](KillAtEveryWrite& t) {
       // Every goal of level 5 is marked achieved and the run is already over here, so the crash's
       // own writes stay out of the count and act starts at the level-up.
       t.onMainScene(5, true);
       t.runAndCrash(14);
     },
     [](KillAtEveryWrite& t) { t.world().findObjectOfType<game::GameOver>()->LoadLevelUpScreen(); }},
    {"doubled coins and the goals that count them", {"TotalCoin", "ProgressJournal"},
     [](KillAtEveryWrite& t) {
       t.onMainScene(2, false);
       t.runAndCrash(14);
       t.world().findObjectOfType<game::GameOver>()->LoadLevelUpScreen();  // no thanks: the game-over screen
     },
     [](KillAtEveryWrite& t) { t.world().findObjectOfType<game::GameOver>()->DoubleCoinAd(); }},
    {"a run's coins and the goals they counted, at the crash", {"TotalCoin", "ProgressJournal"},
     [](KillAtEveryWrite& t) {
       // The run is left going, unlike with runAndCrash: the crash belongs to act, so that its
       // writes are the ones killed.
       t.onMainScene(2, false);
       t.press("StartButton");
       t.frames(5);
       t.world().findObjectOfType<game::CoinManager>()->AddCoin(14, 0);
     },
     [](KillAtEveryWrite& t) {
       t.world().findObjectOfType<game::Player>()->killPlayer();
       t.frames(2);
     }},
    {"the review's reward and what it owed", {"Vehicle_28", "ReviewRewardOwed"},
     [](KillAtEveryWrite& t) {
       t.rt->prefs().setInt("isReviewRequested", 1);
       t.toMainScene();
       t.press("RateUsRateButton");
       t.seconds(1.f);
     },
     [](KillAtEveryWrite& t) {
       t.press(engine::ReviewService::kNotNowButtonName);
       t.frames(2);
     }},
    {"a goal completed mid-run and the coins that did it", {"TotalCoin", "ProgressJournal"},
     [](KillAtEveryWrite& t) {
       // The act that follows runs no frame after AddCoin, so only writes made inside that call
       // are counted.
       t.onMainScene(2, false);
       t.press("StartButton");
       t.frames(5);
     },
     [](KillAtEveryWrite& t) { t.world().findObjectOfType<game::CoinManager>()->AddCoin(1000, 0); }},
};

// Repeats each path in fresh children, killing one at write 0, the next at write 1 and so on,
// until one gets through. An act with three writes takes four children: kill points 0, 1 and 2
// exit with 40, and 3 is never reached, so the last exits with 41.
TEST_F(KillAtEveryWrite, NothingIsPaidAndNotDelivered) {
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.what);
    std::vector<Stored> killedStates;
    Stored before, after;
    int kills = 0;
    for (int killAt = 0;; ++killAt) {
      std::error_code ec;
      // Each child starts from an empty folder; what an earlier one stored would otherwise change
      // the starting state.
      for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path(), ec);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        bootOnFile();
        path.prepare(*this);
        int writes = 0;
        // Installed after prepare, so write 0 is the first write of act. The hook runs ahead of
        // the write, so with killAt 2 two writes are made and the third is not. _exit stops the
        // process without destructors, as a kill would.
        rt->prefs().beforeWrite = [&writes, killAt](std::string_view) {
          if (writes++ == killAt) ::_exit(kKilled);
        };
        path.act(*this);
        ::_exit(kFinished);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status)) << "the child crashed at write " << killAt;
      const int code = WEXITSTATUS(status);
      ASSERT_TRUE(code == kKilled || code == kFinished) << "exit " << code;
      if (killAt == 0) before = read(path.keys);
      if (code == kFinished) {
        after = read(path.keys);
        break;
      }
      ++kills;
      killedStates.push_back(read(path.keys));
    }
    // With a single write the only kill would fall at write 0, whose state is the before state
    // itself, and nothing would be tested.
    ASSERT_GT(kills, 1) << "the path made a payment and a delivery";
    for (const auto& k : path.keys) EXPECT_NE(before[k], after[k]) << k << " did not change";
    // Coins gone with the upgrade level unchanged would match neither map. The states come from
    // different children, so prepare has to store the same values every time.
    for (std::size_t i = 0; i < killedStates.size(); ++i) {
      const Stored& s = killedStates[i];
      EXPECT_TRUE(s == before || s == after) << "killed at write " << i << ": a part of the change was kept: " << describe(s)
                                       << "; before " << describe(before) << "; after " << describe(after);
    }
  }
}

}  // namespace
