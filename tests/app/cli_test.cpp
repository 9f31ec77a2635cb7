#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>

#include "platform/prefs/data_folder.h"
#include "tests/support/process.h"

using testing_support::aerostat;
using testing_support::runShell;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

std::string headless(const TempDir& d, const std::string& extra, const std::string& data = "data") {
  return aerostat() + " --headless --data-dir '" + (d / data).string() + "' " + extra;
}

}  // namespace

TEST(CommandLine, HelpListsTheOptions) {
  TempDir d;
  auto r = runShell(aerostat() + " --help", d);
  EXPECT_EQ(r.status, 0);
  for (const char* opt : {"--headless", "--seconds", "--seed", "--touch-script", "--data-dir", "--screenshot",
                          "--quit-after", "--frame-stats", "prefs"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, BadInputStopsWithStatusTwoBeforeRunning) {
  TempDir d;
  writeFile(d / "bad.txt", "0.5 down 10 10\n1.0 fly away\n");
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);  // no writer: a read would wait for good
  struct Case {
    std::string args;
    std::string mentions;
  } cases[] = {
      {"--bogus", "--bogus"},
      {"--seconds", "--seconds"},
      {"--seconds ten", "ten"},
      {"--touch-script '" + (d / "bad.txt").string() + "'", "line 2"},
      {"--touch-script '" + (d / "missing.txt").string() + "'", "missing.txt"},
      {"--touch-script /dev/zero", "not a regular file"},
      {"--touch-script '" + (d / "fifo").string() + "'", "not a regular file"},
      {"--touch-script '" + d.path().string() + "'", "not a regular file"},
      {"--touch-script ''", "--touch-script"},
      {"--seconds 1e18", "--seconds"},  // more frames than the run counts
      {"--seconds 35000001", "--seconds"},
      {"--state-out ''", "--state-out"},
      {"--scene Nowhere", "Nowhere"},
      {"--time-of-day 25", "--time-of-day"},
      {"--time-of-day -1", "--time-of-day"},
      {"--season autumn", "autumn"},
      {"--frame-stats '" + (d / "stats.json").string() + "'", "--frame-stats"},
      {"--width 4294967616", "--width"},  // 2^32 + 320 would wrap to a plausible size
      {"--height 99999999999999999999", "--height"},
      {"--width 32768", "--width"},
      {"--safe-area 0,40,0", "--safe-area"},
      {"--safe-area 0,40,0,20,5", "--safe-area"},
      {"--safe-area 0,-40,0,20", "--safe-area"},
      {"--safe-area 0,,0,20", "--safe-area"},
      {"--safe-area 0,nan,0,20", "--safe-area"},
  };
  for (const Case& c : cases) {
    auto r = runShell("timeout 60 " + headless(d, c.args), d);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << "nothing ran: " << r.out;
  }
}

// A state file that cannot be written fails the run before it starts, with the reason.
TEST(CommandLine, AStateFileThatCannotBeWrittenFailsAtOnce) {
  TempDir d;
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {d.path().string(), "Is a directory"},
      {(d / "no" / "such" / "folder" / "state.json").string(), "No such file or directory"},
  };
  for (const auto& c : cases) {
    auto r = runShell(headless(d, "--seconds 0.1 --state-out '" + c.path + "'"), d);
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_NE(r.err.find("cannot write the state to"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << "nothing ran: " << r.out;
  }
  // A full disk takes the open but not the write: the run ends, and says so.
  auto r = runShell(headless(d, "--seconds 0.1 --state-out /dev/full"), d);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write the state to"), std::string::npos) << r.err;
}

TEST(CommandLine, HeadlessRunIsRepeatableAndScriptedPressStartsARun) {
  TempDir d;
  writeFile(d / "start.txt", "# a new player agrees to the policy, then starts a run\n1.7 press AgreeButton\n2.5 press StartButton\n3.0 down 640 400\n4.0 up 640 400\n");
  std::string args = "--seconds 5 --seed 42 --touch-script '" + (d / "start.txt").string() + "'";
  auto a = runShell(headless(d, args), d);
  auto b = runShell(headless(d, args, "data2"), d);  // a fresh player again
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out) << "same seed and script, same end state";
  EXPECT_NE(a.out.find("\"scene\":\"MainGameScene\""), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("\"state\":\"Running\""), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("\"frames\":300"), std::string::npos) << a.out;

  auto idle = runShell(headless(d, "--seconds 5 --seed 42"), d);
  EXPECT_NE(idle.out.find("\"state\":\"Home\""), std::string::npos) << idle.out;
}

// The policy shows until the player agrees, on one data folder across launches; the agreement
// is stored before the switch, so a launch that ends during the cover still keeps it.
TEST(CommandLine, PrivacyGateHoldsUntilAgreedAndThenStaysOpen) {
  TempDir d;
  auto first = runShell(headless(d, "--seconds 3"), d);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("\"scene\":\"PrivacyPolicy\""), std::string::npos) << first.out;

  writeFile(d / "agree.txt", "1.7 press AgreeButton\n");
  auto agreeing = runShell(headless(d, "--seconds 1.8 --touch-script '" + (d / "agree.txt").string() + "'"), d);
  ASSERT_EQ(agreeing.status, 0) << agreeing.err;
  EXPECT_NE(agreeing.out.find("\"scene\":\"PrivacyPolicy\""), std::string::npos) << "still covering: " << agreeing.out;

  auto later = runShell(headless(d, "--seconds 3"), d);
  EXPECT_NE(later.out.find("\"scene\":\"MainGameScene\""), std::string::npos) << later.out;
  EXPECT_NE(later.out.find("\"state\":\"Home\""), std::string::npos) << later.out;
}

// The exit popup's confirm ends the program cleanly, long before the run's set length.
TEST(CommandLine, ExitPopupConfirmQuitsWithStatusZero) {
  TempDir d;
  writeFile(d / "quit.txt", "1.7 press AgreeButton\n3.0 back\n4.0 press ExitConfirmButton\n");
  auto r = runShell(headless(d, "--seconds 10 --touch-script '" + (d / "quit.txt").string() + "'"), d);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"state\":\"Home\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"frames\":600"), std::string::npos) << "stopped early: " << r.out;
}

// The pilot for demos and screenshots starts a run by itself and keeps it going.
TEST(CommandLine, AutopilotStartsAndFliesARun) {
  TempDir d;
  auto r = runShell(headless(d, "--seconds 8 --seed 3 --autopilot --time-of-day 22 --season winter"), d);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"state\":\"Running\""), std::string::npos) << r.out;
}

TEST(CommandLine, DataFolderIsPrivateAndHoldsTheLog) {
  TempDir d;
  auto r = runShell("XDG_DATA_HOME='" + d.path().string() + "' " + aerostat() + " --headless --seconds 0.1", d);
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(::stat((d / "aerostat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(d / "aerostat" / "aerostat.log"));
  EXPECT_TRUE(std::filesystem::exists(d / "aerostat" / "prefs.sqlite3"));
}

TEST(CommandLine, PrefsCommandsEditTheStoreTheGameReads) {
  TempDir d;
  std::string data = " --data-dir '" + (d / "data").string() + "'";
  EXPECT_EQ(runShell(aerostat() + " prefs set MusicLvl float 0.4" + data, d).status, 0);
  EXPECT_EQ(runShell(aerostat() + " prefs set HighScore int 1234" + data, d).status, 0);
  auto got = runShell(aerostat() + " prefs get MusicLvl" + data, d);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, "0.4\n");
  auto list = runShell(aerostat() + " prefs list" + data, d);
  EXPECT_NE(list.out.find("HighScore\tint\t1234"), std::string::npos) << list.out;
  EXPECT_EQ(runShell(aerostat() + " prefs set HighScore int lots" + data, d).status, 2);

  // A run keeps the value: the volume stored outside is the one the game plays at.
  auto run = runShell(headless(d, "--seconds 2"), d);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(runShell(aerostat() + " prefs get MusicLvl" + data, d).out, "0.4\n");
}

TEST(CommandLine, DamagedStoreIsMovedAsideAndTheGameStarts) {
  TempDir d;
  std::filesystem::create_directories(d / "data");
  writeFile(d / "data" / "prefs.sqlite3", std::string(4096, '\x5a'));
  auto r = runShell(headless(d, "--seconds 2"), d);
  ASSERT_EQ(r.status, 0) << r.err;
  // The fresh store knows no agreement, so the policy asks again.
  EXPECT_NE(r.out.find("\"scene\":\"PrivacyPolicy\""), std::string::npos) << r.out;
  int aside = 0;
  for (auto& e : std::filesystem::directory_iterator(d / "data"))
    aside += e.path().filename().string().find("prefs.sqlite3.") == 0 && e.path().filename().string().find("-wal") == std::string::npos &&
             e.path().filename().string().find("-shm") == std::string::npos;
  EXPECT_GE(aside, 1) << "the damaged file is kept beside the new one";
  EXPECT_NE(testing_support::slurp(d / "data" / "aerostat.log").find("prefs.sqlite3"), std::string::npos);
}

// Two games on one folder each keep their own balance, so the one saving last would wipe the
// other's coins: while a game holds the folder, another game there stops, on any other it runs.
TEST(CommandLine, SecondGameOnAFolderInUseStops) {
  TempDir d;
  std::filesystem::create_directories(d / "data");
  std::optional<engine::DataFolderLock> first = engine::lockDataFolder(d / "data");
  ASSERT_TRUE(first && first->held());
  // No display, so the window's message box cannot wait for a click.
  const std::string window = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + aerostat() +
                             " --quit-after 0.5 --data-dir '" + (d / "data").string() + "'";
  for (const std::string& second : {headless(d, "--seconds 0.5"), window}) {
    auto r = runShell(second, d);
    EXPECT_EQ(r.status, 1) << second;
    EXPECT_NE(r.err.find("Aerostat is already running with this data folder\n"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << "nothing ran: " << r.out;
  }
  auto elsewhere = runShell(headless(d, "--seconds 0.5", "other"), d);
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;

  // The tools that edit the folder are no game and keep working beside one.
  EXPECT_EQ(runShell(aerostat() + " prefs set HighScore int 5 --data-dir '" + (d / "data").string() + "'", d).status, 0);

  first.reset();
  auto after = runShell(headless(d, "--seconds 0.5"), d);
  EXPECT_EQ(after.status, 0) << "a lock goes with its holder: " << after.err;
}
