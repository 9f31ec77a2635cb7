#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/process.h"

namespace fs = std::filesystem;
using testing_support::slurp;
using testing_support::TempDir;

namespace {

// The log is process-wide: each test attaches its own file and lets go of it after.
class LogFileTest : public testing::Test {
 protected:
  LogFileTest() { engine::log::setQuiet(true); }
  ~LogFileTest() override {
    engine::log::detachFile();
    engine::log::setQuiet(false);
  }
  TempDir dir;
  fs::path file = dir / "aerostat.log";
};

struct PlantedCase {
  const char* name;
  std::function<void(const fs::path& file, const fs::path& target)> plant;
};

// Whatever sits where the log goes, the game's lines never land anywhere else, and nothing
// waits on it (a FIFO without a reader would block an ordinary open).
const PlantedCase kPlanted[] = {
    {"SymbolicLink", [](const fs::path& f, const fs::path& t) { fs::create_symlink(t, f); }},
    {"DanglingLink", [](const fs::path& f, const fs::path& t) { fs::create_symlink(t.string() + "-new", f); }},
    {"Fifo", [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
    {"Directory", [](const fs::path& f, const fs::path&) { fs::create_directory(f); }},
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

class LogPlantedTest : public LogFileTest, public testing::WithParamInterface<PlantedCase> {};

TEST_P(LogPlantedTest, IsRefusedWithAWarning) {
  const fs::path target = dir / "target";
  { std::ofstream(target) << "precious\n"; }
  GetParam().plant(file, target);
  if (HasFatalFailure()) return;
  engine::log::Capture capture;
  engine::log::attachFile(file);
  engine::log::info("a line");
  EXPECT_TRUE(capture.contains("cannot write the log"));
  EXPECT_EQ(slurp(target), "precious\n");
  EXPECT_FALSE(fs::exists(target.string() + "-new"));
}

INSTANTIATE_TEST_SUITE_P(Cases, LogPlantedTest, testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFileTest, IsPrivateAndAppends) {
  { std::ofstream(file) << "earlier\n"; }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  engine::log::attachFile(file);
  engine::log::warning("later");
  EXPECT_EQ(slurp(file), "earlier\nwarning: later\n");

  const fs::path fresh = dir / "fresh.log";
  engine::log::attachFile(fresh);
  engine::log::info("x");
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Bounded: past its size the file starts over and one older file is kept; a link planted at
// the older file's name is replaced, never written through.
TEST_F(LogFileTest, RotatesKeepingOneOlderFile) {
  const fs::path old = file.string() + ".1";
  const fs::path target = dir / "target";
  { std::ofstream(target) << "precious\n"; }
  fs::create_symlink(target, old);
  constexpr std::size_t kMax = 1000;
  engine::log::attachFile(file, kMax);
  for (int i = 0; i < 100; ++i) engine::log::info("line " + std::to_string(i) + std::string(40, '.'));

  EXPECT_LE(fs::file_size(file), kMax);
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(old)));
  EXPECT_LE(fs::file_size(old), kMax);
  EXPECT_GT(fs::file_size(old), kMax / 2);
  EXPECT_FALSE(fs::exists(file.string() + ".2"));
  EXPECT_EQ(slurp(target), "precious\n");
  const std::string last = slurp(file);
  EXPECT_NE(last.find("line 99."), std::string::npos);
  // The two files hold the latest lines, in order, with none lost at the seam.
  const std::string both = slurp(old) + last;
  const auto first = both.find("line ");
  const int from = std::stoi(both.substr(first + 5));
  for (int i = from; i < 100; ++i)
    EXPECT_NE(both.find("line " + std::to_string(i) + "."), std::string::npos) << i;
}

// A line reaches the terminal and the file as one line, with no control codes, however long
// the text it quotes.
TEST_F(LogFileTest, LinesAreEscapedAndBounded) {
  engine::log::attachFile(file);
  engine::log::error("title '\x1b]0;owned\x07\nforged: line'");
  engine::log::info(std::string(200000, 'w'));
  const std::string text = slurp(file);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "error: title '\\x1b]0;owned\\x07\\nforged: line'\n");
  EXPECT_LT(text.size(), 20000u);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

}  // namespace
