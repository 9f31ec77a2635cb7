/*
 * Checks that goal progress outlives the app, and what is kept when its file or a save goes wrong.
 * A test typically calls launch, changes the tracker's goals, saves, then launches again and looks
 * at what the fresh tracker holds. Progress travels two ways: through the progress file beside the
 * data folder, and through the ProgressJournal key of the store, which the next start carries over
 * to the file. Each launch destroys the earlier runtime, so pointers and references taken from the
 * tracker or the saver do not outlive it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/missions/current_goal_handler.h"
#include "game/missions/mission_complete_text_flasher.h"
#include "game/missions/progress_stream.h"
#include "game/missions/save_load_progress.h"
#include "platform/core/log.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

// Levels 1 and 2 with three goals each, every one to collect 100 coins over all time, so 100 coins
// complete a level's three goals at once. Titles carry the level and the index, as in (2.0), to
// tell them apart. No progress is set here, so a value seen after a launch came from a load.
Levels twoLevels() {
  Levels levels;
  for (int l = 1; l <= 2; ++l) {
    LevelGoal level;
    level.lvl = l;
    level.rewardCoins = 100 * l;
    for (int g = 0; g < 3; ++g) {
      Goal goal;
      goal.type = Goal::Type::CollectXCoins;
      goal.timeFrame = Goal::TimeFrame::AllTime;
      goal.targetValue = 100;
      goal.title = "Collect 100 coins (" + std::to_string(l) + "." + std::to_string(g) + ")";
      level.goals.push_back(goal);
    }
    levels.levels.push_back(level);
  }
  return levels;
}

}  // namespace

// A tracker with a two-level catalogue and the save component, on a store and a folder that
// outlive the runtime, as an app restart would see them.
class SaveLoad : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  std::unique_ptr<engine::Runtime> rt;
  engine::PrefStore* prefs = nullptr;
  fs::path file() const { return dir / "saveProgress"; }

  void launch(int playerLevel) {
    // The old runtime goes first, so its store is closed before the same file is opened again. The
    // level is written before the new runtime takes the store, so the components find it at their
    // start.
    rt.reset();
    auto store = std::make_unique<engine::PrefStore>(dir / "prefs.sqlite3");
    store->setInt("PlayerLevel", playerLevel);
    rt = std::make_unique<engine::Runtime>(std::move(store), nullptr, 1);
    rt->platformServices().persistentDataPath = (dir / "save").string();
    prefs = &rt->prefs();
    rt->world().build([&] {
      rt->world().createObject("Tracker").addComponent<game::CurrentGoalHandler>().levelGoal = twoLevels();
      rt->world().createObject("Save").addComponent<game::SaveLoadProgress>();
      auto& label = rt->world().createObject("Flash").addComponent<engine::Label>();
      rt->world().createObject("Flasher").addComponent<game::MissionCompleteTextFlasher>().missionText = &label;
    });
    rt->frame(1.f / 60.f);  // the save component loads on its first activation
  }
  std::string flashed() { return rt->world().find("Flash")->getComponent<engine::Label>()->text; }
  std::vector<std::string> asideCopies() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind("saveProgress.bad-", 0) == 0) names.push_back(e.path().filename());
    return names;
  }
  game::CurrentGoalHandler& tracker() { return *rt->world().findObjectOfType<game::CurrentGoalHandler>(); }
  game::SaveLoadProgress& saver() { return *rt->world().findObjectOfType<game::SaveLoadProgress>(); }
  // What lies beside the progress file, besides the store and the data folder.
  std::vector<std::string> filesBeside() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string n = e.path().filename().string();
      // The prefix also covers files SQLite may keep beside the store, such as prefs.sqlite3-wal.
      if (n.rfind("prefs.sqlite3", 0) != 0 && n != "save") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SaveLoad, TheFileIsTheFolderPathWithProgressAppended) {
  launch(1);
  EXPECT_EQ(saver().progressFilePath(), (dir / "save").string() + "Progress");
  saver().Save();
  EXPECT_TRUE(fs::exists(file()));
  EXPECT_TRUE(fs::is_directory(dir / "save")) << "the folder itself is made too";
  EXPECT_FALSE(fs::exists(dir / "save" / "Progress"));
}

TEST_F(SaveLoad, ProgressSurvivesARestart) {
  {
    engine::log::Capture log;
    launch(2);
    EXPECT_TRUE(log.contains("No save file present"));
  }
  tracker().levelGoal.levels[1].goals[0].progressValue = 40;
  saver().Save();
  {
    engine::log::Capture log;
    launch(2);
    EXPECT_TRUE(log.contains("current level: 2, save file level: 2")) << "two readable fields";
  }
  EXPECT_EQ(tracker().levelGoal.levels[1].goals[0].progressValue, 40);
  EXPECT_EQ(tracker().levelGoal.levels[1].goals[0].getProgressPercent(), " (40%)");
}

// The tracker plays level 1 for a stored level of 0 or less; saves and loads used to read the
// key as it was and drop level 1's progress.
TEST_F(SaveLoad, AStoredLevelBelowOneSavesAndLoadsAsLevelOne) {
  for (int stored : {0, -3}) {
    SCOPED_TRACE(stored);
    // Without this the second round could find the 9 saved by the first.
    fs::remove(file());
    launch(stored);
    ASSERT_EQ(tracker().currentLevel, 1);
    tracker().levelGoal.levels[0].goals[0].progressValue = 9;
    saver().Save();
    ASSERT_TRUE(fs::exists(file()));
    launch(stored);
    EXPECT_EQ(tracker().levelGoal.levels[0].goals[0].progressValue, 9);
  }
}

// The game-over screen saves the run unfolded; an app closed there never reached the fold of
// Restart or Home, and the next run overwrote that run's progress.
TEST_F(SaveLoad, ARunSavedUnfoldedIsFoldedWhenLoaded) {
  launch(2);
  Goal& allTime = tracker().levelGoal.levels[1].goals[0];
  allTime.progressValue = 20;
  allTime.currentRunProgress = 37;
  // The rebuilt catalogue has this goal as AllTime, which would fold the 12 in. The 0 expected
  // below shows that the Run time frame came back from the file.
  Goal& oneRun = tracker().levelGoal.levels[1].goals[1];
  oneRun.timeFrame = Goal::TimeFrame::Run;
  oneRun.currentRunProgress = 12;
  saver().Save();
  launch(2);
  const auto& goals = tracker().levelGoal.levels[1].goals;
  // 20 stored plus the 37 of the run; a run count left in place would make 94 at the next load.
  EXPECT_EQ(goals[0].progressValue, 57);
  EXPECT_EQ(goals[0].currentRunProgress, 0) << "the next run starts its own count";
  EXPECT_EQ(goals[1].progressValue, 0) << "a one-run goal starts again";
  EXPECT_EQ(goals[1].currentRunProgress, 0);
  saver().Save();
  launch(2);
  EXPECT_EQ(tracker().levelGoal.levels[1].goals[0].progressValue, 57) << "folded once, not at every load";
}

TEST_F(SaveLoad, LoadRulesLeaveTheCatalogueAsItIs) {
  struct Case {
    const char* what;
    int savedAt;
    int loadedAt;
    bool damage;
    int expected;
  } cases[] = {
      {"a file of another level is ignored", 2, 1, false, 0},
      {"a file beyond the catalogue is ignored", 2, 3, false, 0},
      {"an unreadable file changes nothing", 2, 2, true, 0},
      {"the current level's file is taken", 2, 2, false, 7},
  };
  for (const Case& c : cases) {
    fs::remove(file());
    launch(c.savedAt);
    // Both levels get 7, so a file wrongly taken would show on either one.
    for (auto& l : tracker().levelGoal.levels) l.goals[0].progressValue = 7;
    saver().Save();
    if (c.damage) {
      // Opened for both reading and writing, the file is not truncated: 8 bytes from offset 30
      // change and its length stays.
      std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(30);
      f.write("garbage!", 8);
    }
    launch(c.loadedAt);
    const auto& levels = tracker().levelGoal.levels;
    int seen = c.loadedAt >= 1 && c.loadedAt <= 2 ? levels[static_cast<std::size_t>(c.loadedAt - 1)].goals[0].progressValue
                                                  : levels[1].goals[0].progressValue;
    EXPECT_EQ(seen, c.expected) << c.what;
  }
}

TEST_F(SaveLoad, BeyondTheCatalogueEverySaveDeletesTheFile) {
  launch(2);
  saver().Save();
  ASSERT_TRUE(fs::exists(file()));
  launch(3);
  // Capture starts after the launch, so the logged deletion is that of this save.
  engine::log::Capture log;
  saver().Save();
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_TRUE(log.contains("Delete save file"));
}

TEST_F(SaveLoad, AFailedSaveLeavesTheLastGoodFile) {
  launch(2);
  tracker().levelGoal.levels[1].goals[0].progressValue = 11;
  saver().Save();
  auto good = testing_support::slurp(file());
  // A file size limit below the stream's makes the next save's write fail.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  // Going past the size limit raises SIGXFSZ, which by default ends the process; ignored, it lets
  // the write fail with EFBIG.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit drops, so the process may raise it again afterwards without privileges. It
  // holds for every file the process writes, hence it is lifted before the checks.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  tracker().levelGoal.levels[1].goals[0].progressValue = 99;
  engine::log::Capture log;
  saver().Save();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(log.contains("progress not saved"));
  EXPECT_EQ(testing_support::slurp(file()), good);
  auto loaded = readLevelGoal(std::vector<std::uint8_t>(good.begin(), good.end()));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->goals[0].progressValue, 11);
  EXPECT_EQ(filesBeside(), std::vector<std::string>{"saveProgress"}) << "no temporary is left";
}

// Whatever sits where the file belongs, the load returns at once. What cannot be a progress
// file is moved aside (a few copies kept), logged and told to the player once, so the next save
// loses nothing; what may read later (a right, an I/O error) stays where it is, unsaved over.
TEST_F(SaveLoad, AFileThatCouldNotBeReadIsNeverThrownAway) {
  enum Outcome { SetAside, LeftInPlace };
  const struct {
    const char* what;
    void (*make)(const fs::path& at);
    Outcome outcome;
    bool needsNonRoot = false;
  } cases[] = {
      {"a folder", [](const fs::path& at) { fs::create_directories(at); }, SetAside},
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, SetAside},
      {"a link loop", [](const fs::path& at) { fs::create_symlink(at, at); }, SetAside},
      {"a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, SetAside},
      {"an oversized file",
       [](const fs::path& at) {
         // The byte creates the file and the resize stretches it to one byte past the bound.
         std::ofstream(at).put(0);
         fs::resize_file(at, kMaxProgressFileBytes + 1);
       },
       SetAside},
      {"a stream the reader refuses", [](const fs::path& at) { std::ofstream(at) << "not a progress stream"; },
       SetAside},
      {"a truncated stream",
       [](const fs::path& at) {
         auto bytes = writeLevelGoal(twoLevels().levels[1]);
         std::ofstream(at, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 40);
       },
       SetAside},
      {"a file whose reads fail", [](const fs::path& at) { fs::create_symlink("/proc/self/mem", at); }, LeftInPlace},
      {"a file without read permission",
       [](const fs::path& at) {
         // The content is no progress stream either, but without the right to read it the load
         // cannot tell, so the file has to stay.
         std::ofstream(at) << "x";
         fs::permissions(at, fs::perms::none);
       },
       LeftInPlace, true},
  };
  int setAside = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // root reads every file
    launch(2);
    // The round before may leave its own save here, and mkfifo and create_symlink fail on a path
    // that exists.
    fs::remove_all(file());
    c.make(file());
    // symlink_status looks at the link itself, so the cases made of links compare as links and the
    // loop is no error.
    const auto kindBefore = fs::symlink_status(file()).type();
    {
      engine::log::Capture log;
      // Opening a FIFO to read can block until a writer comes, and /dev/zero has no end, so a load
      // that simply read the path would hang here.
      launch(2);
      EXPECT_TRUE(log.contains("progress file not read"));
      EXPECT_EQ(log.contains("moved it to"), c.outcome == SetAside);
    }
    EXPECT_EQ(flashed(), c.outcome == SetAside ? game::SaveLoadProgress::kDamagedMessage : "");
    EXPECT_EQ(tracker().levelGoal.levels[1].goals[0].progressValue, 0);
    tracker().levelGoal.levels[1].goals[0].progressValue = 5;
    saver().Save();
    if (c.outcome == LeftInPlace) {
      EXPECT_EQ(fs::symlink_status(file()).type(), kindBefore) << "saved over";
      EXPECT_EQ(prefs->getString("ProgressJournal", "-"), "-") << "journaled, to be written over it at the next start";
      std::error_code ec;
      // fs::permissions follows links, so a linked case is skipped; a plain file gets its rights
      // back.
      if (!fs::is_symlink(fs::symlink_status(file()))) fs::permissions(file(), fs::perms::owner_all, ec);
      continue;
    }
    ++setAside;
    // Copies add up from case to case: the count rises by one each time until it reaches
    // kKeptDamagedFiles and then stays there.
    EXPECT_EQ(asideCopies().size(), std::min(setAside, game::SaveLoadProgress::kKeptDamagedFiles));
    launch(2);
    EXPECT_EQ(tracker().levelGoal.levels[1].goals[0].progressValue, 5);
    EXPECT_EQ(flashed(), "") << "told once";
  }
  EXPECT_GT(setAside, game::SaveLoadProgress::kKeptDamagedFiles) << "the bound was reached";
}

TEST_F(SaveLoad, SavesLeaveNoTemporaryAndClearAKilledOne) {
  launch(2);
  saver().Save();
  const fs::path stale = dir / "saveProgress.tmp-4242";
  std::ofstream(stale) << "half a save";
  // Access and modification times are set decades back, so the file looks long abandoned, not like
  // one a running save is still writing.
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
  saver().Save();
  EXPECT_EQ(filesBeside(), std::vector<std::string>{"saveProgress"});
}

// A goal the flash announced is stored at once, with no run end to save it.
TEST_F(SaveLoad, AGoalShownAsDoneOutlivesAKillBeforeTheRunEnds) {
  launch(2);
  tracker().increaseCollectedCoins(100);
  ASSERT_TRUE(tracker().levelGoal.levels[1].goals[0].isAchieved);
  EXPECT_EQ(flashed(), tracker().levelGoal.levels[1].goals.back().title);
  launch(2);  // killed: no game-over screen, no save
  // No Save was called, so what is read here was stored in the course of increaseCollectedCoins.
  for (const Goal& g : tracker().levelGoal.levels[1].goals) EXPECT_TRUE(g.isAchieved) << g.title;
}

// A save killed between its change of the store and its file is finished by the next start.
TEST_F(SaveLoad, ASaveCutShortIsFinishedAtTheNextStart) {
  const struct {
    const char* what;
    int journaledAt;  // the level the journal was made at; 0 for a damaged journal
    int expected;     // the first goal's progress seen on level 2
    bool fileAfter;
  } cases[] = {
      {"the journal is newer than the file", 2, 9, true},
      {"a journal past the last level deletes the file", 3, 0, false},
      {"a damaged journal leaves the file to be read", 0, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file());
    launch(2);
    tracker().levelGoal.levels[1].goals[0].progressValue = 4;
    saver().Save();
    // The file holds 4 by now. The journal then takes 9 with no Save after it, which is the state
    // a kill between the two leaves. The last launch is back at level 2: it yields 9 from a good
    // journal, 4 from the file when the journal is damaged, and 0 when the journal was made at
    // level 3, past the two levels, since that one deletes the file.
    launch(c.journaledAt == 0 ? 2 : c.journaledAt);
    tracker().levelGoal.levels[1].goals[0].progressValue = 9;
    saver().Journal();
    if (c.journaledAt == 0) prefs->setString("ProgressJournal", "not hex");
    launch(2);
    EXPECT_EQ(tracker().levelGoal.levels[1].goals[0].progressValue, c.expected);
    EXPECT_EQ(fs::exists(file()), c.fileAfter);
    // Gone in every case, a damaged journal too, so a later start does not apply it again.
    EXPECT_EQ(prefs->getString("ProgressJournal", "-"), "-") << "finished";
  }
}

TEST_F(SaveLoad, TheSaveFolderIsTheOwnersAlone) {
  // Under this common umask, default modes would be 0755 and 0644, so 0700 and 0600 have to come
  // from the save itself. A stricter umask of the user's could give them unaided. It belongs to
  // the whole process, so it is put back.
  const mode_t old = ::umask(022);
  launch(2);
  saver().Save();
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "save").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}
