// The game's progress file against the .NET runtime's own BinaryFormatter (Mono): files the
// game writes must deserialize there to the same values, and files it serializes must load
// in the game. scripts/test installs mcs and mono; without them these tests fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/progress_command.h"
#include "game/missions/progress_stream.h"
#include "tests/interop/level_match.h"
#include "tests/support/process.h"

using testing_support::runShell;
using testing_support::sameLevel;
using testing_support::TempDir;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Single quotes make the shell take the path as one word, spaces included. The path itself must
// hold no single quote, since nothing here escapes one.
std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// The fixture, compiled once for the whole run: Aerostat.exe, so its assembly identity is the
// library name the game writes.
struct MonoFixture {
  TempDir dir;
  std::string problem;  // empty once the fixture is built
  std::filesystem::path exe() const { return dir / "Aerostat.exe"; }
};

// The static's initialiser runs on the first call, so mcs is started once however many tests ask.
// A failure is stored in problem instead of being asserted here, because gtest's fatal assertions
// need a function returning void; SetUp() then fails each test with the stored text.
const MonoFixture& mono() {
  static const std::unique_ptr<MonoFixture> fixture = [] {
    auto f = std::make_unique<MonoFixture>();
    for (const char* tool : {"mcs", "mono"}) {
      if (runShell(std::string("command -v ") + tool, f->dir).status != 0) {
        f->problem = std::string(tool) +
                     " is not installed: the interop tests need Debian's mono-mcs and mono-runtime "
                     "(scripts/test installs them)";
        return f;
      }
    }
    const std::string source = std::string(AEROSTAT_SOURCE_DIR) + "/tests/interop/progress_fixture.cs";
    auto r = runShell("mcs -nologo -out:" + quoted(f->exe()) + " '" + source + "'", f->dir);
    if (r.status != 0) f->problem = "mcs could not compile " + source + ":\n" + r.out + r.err;
    return f;
  }();
  return *fixture;
}

Goal goal(Goal::Type type, std::int32_t target, std::int32_t progress, std::string title) {
  Goal g;
  g.isActive = true;
  g.type = type;
  g.timeFrame = Goal::TimeFrame::AllTime;
  g.targetValue = target;
  g.progressValue = progress;
  g.title = std::move(title);
  return g;
}

// The base that many cases alter. Its goals differ in type, numbers and title, and between them
// the last two set a power-up, an object type and another time frame, so goals that change places
// on the way do not compare equal.
LevelGoal threeGoals() {
  LevelGoal l;
  l.lvl = 2;
  l.rewardCoins = 150;
  l.rewardType = 1;
  l.goals = {goal(Goal::Type::CoverXDistance, 1000, 400, "Fly 1000 m"),
             goal(Goal::Type::CollectXPowerUp, 3, 1, "Pick up 3 shields"),
             goal(Goal::Type::DestroyWithShield, 5, 0, "Destroy 5 meteors with the shield")};
  l.goals[1].powerup = Goal::PowerUp::Shield;
  l.goals[1].currentRunProgress = 1;
  l.goals[2].destroyObject = Goal::ObjectType::Meteor;
  l.goals[2].timeFrame = Goal::TimeFrame::Run;
  l.goals[2].description = "Meteors only";
  return l;
}

struct InteropCase {
  const char* name;
  LevelGoal (*make)();
};

const InteropCase kCases[] = {
    {"ZeroGoals",
     [] {
       LevelGoal l;
       l.lvl = 7;
       l.rewardCoins = 20;
       return l;
     }},
    {"ThreeGoals", threeGoals},
    {"AchievedFlagsAndSpareBools",
     [] {
       LevelGoal l = threeGoals();
       l.goals[0].isAchieved = true;
       l.goals[0].progressValue = 1000;
       l.goals[1].isActive = false;
       l.goals[1].bufferbool1 = true;
       l.goals[2].bufferbool2 = true;
       l.goals[2].isAchieved = true;
       return l;
     }},
    {"EmptyAndNonAsciiStrings",
     [] {
       LevelGoal l = threeGoals();
       l.goals[0].title = "";
       // The last literal is split because a hex escape takes in as many hex digits as follow it:
       // without the break, the b and e of "berfliegen" would be read as part of \xBC.
       l.goals[0].description = "H\xC3\xB6he \xE2\x9C\x88 \xF0\x9F\x8E\x88 \xC3\xBC" "berfliegen";  // two-, three-, four-byte
       l.goals[1].title = "\xE6\xB0\x94\xE7\x90\x83 \xD0\xB2\xD0\xBE\xD0\xB7\xD0\xB4\xD1\x83\xD1\x85";
       l.goals[1].bufferstring1 = "quote \" backslash \\ tab \t newline \n bell \x07";
       // BinaryFormatter stores a string's length seven bits to a byte, low bits first. 300 is 2 *
       // 128 + 44, so the prefix is 0xAC 0x02; one byte reaches only to 127.
       l.goals[2].bufferstring2 = std::string(300, 'x');  // two-byte length prefix
       return l;
     }},
    {"IdenticalTextsShareOneString",
     [] {
       LevelGoal l = threeGoals();
       for (auto& g : l.goals) g.title = g.description = g.bufferstring1 = "Same words";
       return l;
     }},
    {"Int32Extremes",
     [] {
       LevelGoal l = threeGoals();
       l.lvl = kMax;
       l.rewardCoins = kMin;
       l.rewardType = -1;
       Goal& g = l.goals[1];
       g.purchaseIndex = kMin;
       g.targetValue = kMax;
       g.progressValue = -1;
       g.currentRunProgress = kMax;
       g.bufferint1 = kMin;
       g.bufferint2 = kMax;
       return l;
     }},
    {"SpecialFloats",
     [] {
       LevelGoal l = threeGoals();
       // -0.0f equals 0.0f under ==, so the comparison by bits is what notices a lost sign. 0.1f
       // has no exact binary value, so the JSON text must carry enough digits to give back the
       // same bits.
       l.goals[0].bufferfloat1 = -0.0f;
       l.goals[0].bufferfloat2 = 0.1f;
       l.goals[1].bufferfloat1 = std::numeric_limits<float>::denorm_min();
       l.goals[1].bufferfloat2 = std::numeric_limits<float>::max();
       l.goals[2].bufferfloat1 = -std::numeric_limits<float>::infinity();
       l.goals[2].bufferfloat2 = std::numeric_limits<float>::quiet_NaN();
       return l;
     }},
    {"NullStrings",
     [] {
       LevelGoal l = threeGoals();
       // nullStrings is a bit mask: 1 for the title, 2 for the description, 4 and 8 for the spare
       // strings. The title here and the "Meteors only" description below are cleared as well, so
       // that no string has both text and the null mark.
       l.goals[0].title.clear();
       l.goals[0].nullStrings = 1;
       l.goals[1].nullStrings = 2 | 4 | 8;  // description and both spare strings
       l.goals[2].description.clear();
       l.goals[2].nullStrings = 2 | 8;
       return l;
     }},
    {"NullGoals",
     [] {
       LevelGoal l = threeGoals();
       l.goals.clear();
       l.goalsNull = true;
       return l;
     }},
    {"NullElements",  // alone and in runs, at both ends
     [] {
       LevelGoal l = threeGoals();
       Goal null;
       null.isNull = true;
       // With A, B, C as the three goals and n as a null, the list becomes n A B C, then n A n n n
       // B C, and finally n A n n n B C n n. begin() and end() are asked for again at each step
       // because an insert can invalidate older iterators.
       l.goals.insert(l.goals.begin(), null);
       l.goals.insert(l.goals.begin() + 2, 3, null);
       l.goals.insert(l.goals.end(), 2, null);
       return l;
     }},
    {"EveryEnumValue",
     [] {
       LevelGoal l;
       l.lvl = 12;
       for (int k = 0; k < 16; ++k) {
         Goal g = goal(static_cast<Goal::Type>(k), k + 1, k, "Goal " + std::to_string(k));
         g.timeFrame = static_cast<Goal::TimeFrame>(k % 4);
         g.powerup = static_cast<Goal::PowerUp>(k % 5);
         // This counts down while timeFrame counts up, so the two numbers differ in each goal and
         // a mix-up shows. For k = 6 the time frame is 2, the power-up 1 and the object type 1.
         g.destroyObject = static_cast<Goal::ObjectType>(3 - k % 4);
         l.goals.push_back(g);
       }
       return l;
     }},
};

void PrintTo(const InteropCase& c, std::ostream* os) { *os << c.name; }

class MonoInterop : public ::testing::TestWithParam<InteropCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(mono().problem.empty()) << mono().problem; }

  // Runs the compiled program and returns what it printed. A non-zero exit is recorded without
  // ending the test, so the caller goes on with whatever output there was and may report a second
  // failure.
  std::string fixture(const std::string& args) {
    auto r = runShell("mono " + quoted(mono().exe()) + " " + args, scratch_);
    EXPECT_EQ(r.status, 0) << "mono " << args << "\n" << r.err;
    return r.out;
  }

  TempDir scratch_;
};

TEST_P(MonoInterop, GameFileDeserializesInMono) {
  const LevelGoal level = GetParam().make();
  const auto bytes = writeLevelGoal(level);
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before mono opens it.
  std::ofstream(scratch_ / "Progress", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  const std::string line = fixture("read " + quoted(scratch_ / "Progress"));
  std::string error;
  auto seen = app::levelGoalFromJson(line, &error);
  ASSERT_TRUE(seen) << error << "\nMono printed: " << line;
  EXPECT_TRUE(sameLevel(level, *seen));
}

// Both type styles: with member types everywhere, and types only when needed (class records
// without member types, primitives untyped).
TEST_P(MonoInterop, MonoFileLoadsInTheGame) {
  const LevelGoal level = GetParam().make();
  testing_support::writeFile(scratch_ / "level.json", app::levelGoalToJson(level));
  // Both modes write to the same Progress file. If the second run failed, the first run's bytes
  // could still be there and load, so the exit status checked in fixture() matters as much as the
  // comparison.
  for (const char* mode : {"write", "write-types-when-needed"}) {
    SCOPED_TRACE(mode);
    fixture(std::string(mode) + " " + quoted(scratch_ / "level.json") + " " + quoted(scratch_ / "Progress"));
    std::ifstream in(scratch_ / "Progress", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto loaded = readLevelGoal(bytes, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(sameLevel(level, *loaded));
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, MonoInterop, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
