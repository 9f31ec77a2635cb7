/*
 * Checks the command that turns a saved LevelGoal into JSON and back. Most tests call it
 * in-process through run(), which feeds string streams and collects the exit code and both
 * outputs; the last test starts the built program from a shell. Levels come from level() and
 * sampleGoal(), and broken documents are made by editing the JSON text of such a level, so those
 * builders and the edits must stay in step. Stored files are also read with readLevelGoal, so that
 * a mistake shared by write and show can't hide. The expected codes are 0 for done, 1 for refused
 * input or files and 2 for wrong usage.
 */
#include "app/progress_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "game/missions/progress_stream.h"
#include "tests/interop/level_match.h"
#include "tests/support/process.h"

using testing_support::aerostat;
using testing_support::runShell;
using testing_support::sameLevel;
using testing_support::slurp;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

namespace fs = std::filesystem;

// What one command call left behind. In these tests a refusal has an empty out and a single line
// in err.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// args holds the words that follow "progress", so run({"show", file}) stands for "progress show
// file". stdinText matters only when the JSON argument is "-".
Outcome run(const std::vector<std::string>& args, const std::string& stdinText = "") {
  std::istringstream in(stdinText);
  std::ostringstream out, err;
  // The streams belong to this call alone, so output of an earlier call can't leak into a later
  // check.
  int code = app::runProgressCommand(args, in, out, err);
  return {code, out.str(), err.str()};
}

// True when the first newline is also the last character: "bad\n" passes, "a\nb\n" and "bad"
// don't. The empty check is needed because size() - 1 wraps to npos for an empty string, which is
// also what find returns there, and the comparison would hold.
bool oneLine(const std::string& s) { return !s.empty() && s.find('\n') == s.size() - 1; }

// Goes through a std::string of raw chars; converting each to uint8_t keeps the bit pattern, so a
// stored 0xFF comes back as 255 even where char is signed.
std::vector<std::uint8_t> bytesOf(const fs::path& file) {
  const std::string raw = slurp(file);
  return {raw.begin(), raw.end()};
}

void writeBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  writeFile(file, std::string(bytes.begin(), bytes.end()));
}

// Derives each field from k so that goals differ and a swapped field or goal shows up. Goal 0 has
// a second duty: goalJson() edits look for its exact text, such as "type":0, "targetValue":100 and
// "title":"Goal 0", so changing these values breaks the bad-JSON table.
Goal sampleGoal(int k) {
  Goal g;
  g.isActive = true;
  g.isAchieved = k % 2 == 1;
  // The moduli are the sizes of the enums, so every cast gives a value in range. For k = 6 this
  // gives time frame 2, type 6, power-up 1 and object type 2.
  g.timeFrame = static_cast<Goal::TimeFrame>(k % 4);
  g.type = static_cast<Goal::Type>(k % 16);
  g.powerup = static_cast<Goal::PowerUp>(k % 5);
  g.destroyObject = static_cast<Goal::ObjectType>(k % 4);
  g.purchaseIndex = k;
  g.targetValue = 100 + k;
  g.progressValue = 10 * k;
  g.currentRunProgress = k;
  g.title = "Goal " + std::to_string(k);
  // Multiples of 0.25 are exact in binary, so these floats bring no rounding into tests that
  // aren't about floats.
  g.bufferfloat2 = 0.25f * static_cast<float>(k);
  return g;
}

// The three level members must equal those in kHead, which spells the same values as JSON text.
// Sixteen goals are the fewest that reach every type, since type is k % 16; the smaller enums have
// then wrapped round several times.
LevelGoal level(int goals) {
  LevelGoal l;
  l.lvl = 3;
  l.rewardCoins = 75;
  l.rewardType = 2;
  for (int k = 0; k < goals; ++k) l.goals.push_back(sampleGoal(k));
  return l;
}

// make is a plain function pointer, so the lambdas in the table can't capture anything. The level
// is built only when a test calls it.
struct RoundTripCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and made only
  // of letters and digits.
  const char* name;
  LevelGoal (*make)();
};

const RoundTripCase kRoundTrips[] = {
    {"ZeroGoals", [] { return level(0); }},
    {"ThreeGoals", [] { return level(3); }},
    {"SixteenGoalsEveryEnumValue", [] { return level(16); }},
    {"Int32Extremes",
     [] {
       // Puts both ends of the 32-bit range into level members and goal members, since a sign or
       // width mistake could sit in either path.
       LevelGoal l = level(1);
       l.lvl = std::numeric_limits<std::int32_t>::max();
       l.rewardCoins = std::numeric_limits<std::int32_t>::min();
       l.goals[0].progressValue = std::numeric_limits<std::int32_t>::min();
       l.goals[0].bufferint2 = std::numeric_limits<std::int32_t>::max();
       return l;
     }},
    {"Floats",
     [] {
       LevelGoal l = level(3);
       // Negative zero compares equal to zero with ==, so a lost sign is easy to miss; the text
       // comparison in the test shows it if the JSON keeps the sign.
       l.goals[0].bufferfloat1 = -0.0f;
       // 0.1 has no exact binary form, so the printed text must carry enough digits to read back
       // as the same float.
       l.goals[0].bufferfloat2 = 0.1f;
       l.goals[1].bufferfloat1 = std::numeric_limits<float>::denorm_min();
       l.goals[1].bufferfloat2 = -std::numeric_limits<float>::max();
       // JSON has no number for infinity or NaN. The command's JSON carries them as strings, as
       // "-Infinity" and "NaN" in the tests below show.
       l.goals[2].bufferfloat1 = std::numeric_limits<float>::infinity();
       l.goals[2].bufferfloat2 = std::numeric_limits<float>::quiet_NaN();
       return l;
     }},
    {"StringsThatNeedEscapes",
     [] {
       LevelGoal l = level(2);
       l.goals[0].title = "";
       // Mixes characters that JSON must escape (quote, backslash, control characters) with ones
       // that may stand as they are, such as the slash and 0x7F. The spaces between the hex
       // escapes also end them, as a C++ hex escape runs on over every hex digit that follows.
       l.goals[0].description = "\"quoted\" back\\slash /slash \b\f\n\r\t \x01 \x1F \x7F";
       l.goals[1].title = "H\xC3\xB6he \xE2\x9C\x88 \xF0\x9F\x8E\x88";
       l.goals[1].bufferstring2 = std::string(5000, 'z');
       return l;
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundTripCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class ProgressCommandRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Tests write and show separately before joining them: the file is compared through the reader
// first, then the printed text, then the level parsed from that text. A failure so tells which
// direction is wrong.
TEST_P(ProgressCommandRoundTrip, ShowPrintsWhatWriteWasGiven) {
  TempDir d;
  const LevelGoal original = GetParam().make();
  const std::string file = (d / "saveProgress").string();
  const std::string json = app::levelGoalToJson(original);

  auto w = run({"write", json, file});
  ASSERT_EQ(w.code, 0) << w.err;
  EXPECT_EQ(w.out + w.err, "");
  // The game's own reader takes the file: write went through the game's writer.
  auto loaded = readLevelGoal(bytesOf(file));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(sameLevel(original, *loaded));

  auto s = run({"show", file});
  ASSERT_EQ(s.code, 0) << s.err;
  // show adds one newline to the text of levelGoalToJson. The parse below gets that newline too,
  // so white space after the document has to be accepted.
  EXPECT_EQ(s.out, json + "\n");
  std::string error;
  auto shown = app::levelGoalFromJson(s.out, &error);
  ASSERT_TRUE(shown) << error;
  EXPECT_TRUE(sameLevel(original, *shown));
}

INSTANTIATE_TEST_SUITE_P(Levels, ProgressCommandRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// Hand-written JSON: any member order, whitespace and escapes; show prints it canonically.
TEST(ProgressCommand, WriteAcceptsAnyLayoutOfTheSameDocument) {
  TempDir d;
  // A raw string, so the backslashes reach the command's parser instead of being taken by the C++
  // compiler. The four enum members hold their largest accepted values.
  const std::string goal =
      R"({ "bufferbool2" : false, "bufferbool1": true, "bufferstring2": "\u00e9\ud83c\udf88", "bufferstring1": "a\/b",
          "bufferfloat2": 2.5E0, "bufferfloat1": -1e-3, "bufferint2": -0, "bufferint1": 7,
          "description": "", "title": "Fly \"far\"", "currentRunProgress": 0, "progressValue": 40,
          "targetValue": 100, "purchaseIndex": 0, "destroyObject": 3, "powerup": 4, "type": 15,
          "timeFrame": 3, "isAchieved": false, "isActive": true })";
  const std::string doc = "\n\t{\"goals\": [" + goal + "], \"rewardType\": 0, \"rewardCoins\": 5, \"lvl\": 1}\r\n";
  ASSERT_EQ(run({"write", doc, (d / "P").string()}).code, 0);
  auto s = run({"show", (d / "P").string()});
  EXPECT_EQ(s.out,
            "{\"lvl\":1,\"rewardCoins\":5,\"rewardType\":0,\"goals\":[{\"isActive\":true,\"isAchieved\":false,"
            "\"timeFrame\":3,\"type\":15,\"powerup\":4,\"destroyObject\":3,\"purchaseIndex\":0,\"targetValue\":100,"
            "\"progressValue\":40,\"currentRunProgress\":0,\"title\":\"Fly \\\"far\\\"\",\"description\":\"\","
            "\"bufferint1\":7,\"bufferint2\":0,\"bufferfloat1\":-0.001,\"bufferfloat2\":2.5,\"bufferstring1\":\"a/b\","
            "\"bufferstring2\":\"\xC3\xA9\xF0\x9F\x8E\x88\",\"bufferbool1\":true,\"bufferbool2\":false}]}\n");
}

// The stored text need not be UTF-8 (the reader takes any bytes); show still prints valid JSON.
TEST(ProgressCommand, ShowReplacesBytesThatAreNotUtf8) {
  TempDir d;
  LevelGoal l = level(1);
  // The literal is split because b is a hex digit and would be read as part of the \xFF escape.
  // 0xFF never occurs in UTF-8, and 0xC3 starts a two-byte sequence that the string ends before
  // completing.
  l.goals[0].title = "a\xFF" "b\xC3";
  writeBytes(d / "P", writeLevelGoal(l));
  auto s = run({"show", (d / "P").string()});
  ASSERT_EQ(s.code, 0) << s.err;
  // Each bad byte turns into U+FFFD, the bytes EF BF BD, while the letters around them survive.
  EXPECT_NE(s.out.find("\"title\":\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""), std::string::npos) << s.out;
  EXPECT_TRUE(app::levelGoalFromJson(s.out));
}

// errHas is a fragment to be found anywhere in the message, so a case can pin the member path and
// reason without fixing the whole wording.
struct BadJsonCase {
  const char* name;
  std::string json;
  std::string errHas;
};

// One valid goal, with `edit` applied to its text: a member replaced, removed or added.
std::string goalJson(const std::string& from = "", const std::string& to = "") {
  std::string g = app::levelGoalToJson(level(1));
  // Cuts the goal out of the level's text: "[{" marks the start of the goals array, + 1 steps over
  // the bracket, and the next line drops the closing "]}".
  g = g.substr(g.find("[{") + 1);
  g = g.substr(0, g.size() - 2);
  // Replaces only the first match. If from isn't in the text, find gives npos and replace throws
  // std::out_of_range, so an edit that no longer fits stops the test instead of passing an
  // unchanged document.
  if (!from.empty()) g.replace(g.find(from), from.size(), to);
  return g;
}

// head must be empty or end with a comma, as "goals" follows it directly. doc(kHead, "null") gives
// {"lvl":3,"rewardCoins":75,"rewardType":2,"goals":[null]}.
std::string doc(const std::string& head, const std::string& goals) {
  return "{" + head + "\"goals\":[" + goals + "]}";
}

std::string repeatedGoals(int n, const std::string& goal) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + goal;
  return out;
}

// Order and spacing are those that show prints, because the null test compares whole output with
// documents built from this text.
const std::string kHead = "\"lvl\":3,\"rewardCoins\":75,\"rewardType\":2,";

// Most cases spoil one thing in an otherwise valid document, so the expected message can come from
// that alone. They run from syntax and size to members, types and ranges. In LeadingZero the
// number ends after 0, so the 3 stands where a comma or brace is due, which explains its message.
// The range cases sit one step outside where they can: time frame 4 against 0..3, or 2147483648
// against the int32 maximum 2147483647.
std::vector<BadJsonCase> badJsonCases() {
  return {
      {"Empty", "", "unexpected end"},
      {"NotJson", "lvl=3", "unexpected character"},
      {"Unterminated", "{\"lvl\":3", "expected ',' or '}'"},
      {"TrailingComma", doc(kHead, goalJson() + ","), "at byte"},
      {"Comment", "/* c */" + doc(kHead, goalJson()), "unexpected character"},
      {"TextAfterDocument", doc(kHead, goalJson()) + " {}", "text after the JSON value"},
      {"DuplicateMember", doc(kHead + "\"lvl\":3,", goalJson()), "duplicate member name"},
      {"LeadingZero", doc("\"lvl\":03,\"rewardCoins\":75,\"rewardType\":2,", goalJson()), "expected ',' or '}'"},
      {"BareMinus", doc("\"lvl\":-,\"rewardCoins\":75,\"rewardType\":2,", goalJson()), "unexpected character"},
      {"SingleQuotes", "{'lvl':3}", "expected a member name"},
      {"ControlCharInString", doc(kHead, goalJson("\"Goal 0\"", "\"Goal\t0\"")), "control character"},
      {"InvalidUtf8", doc(kHead, goalJson("\"Goal 0\"", "\"Goal \xC3\x28\"")), "invalid UTF-8"},
      {"OverlongUtf8", doc(kHead, goalJson("\"Goal 0\"", "\"\xC0\xAF\"")), "invalid UTF-8"},
      {"LoneSurrogate", doc(kHead, goalJson("\"Goal 0\"", "\"\\ud800x\"")), "unpaired surrogate"},
      {"BadEscape", doc(kHead, goalJson("\"Goal 0\"", "\"\\x41\"")), "bad escape"},
      {"DeepNesting", std::string(100000, '[') + std::string(100000, ']'), "nested too deeply"},
      // Sound JSON the game's reader would refuse: a stream past the file's size bound.
      {"ATitlePastTheFileBound", doc(kHead, goalJson("\"title\":\"Goal 0\"", "\"title\":\"" + std::string(2 << 20, 'x') + "\"")),
       "the game would not load it"},
      {"LongTitlesPastTheFileBound", doc(kHead, repeatedGoals(64, goalJson("\"title\":\"Goal 0\"", "\"title\":\"" + std::string(150000, 'x') + "\""))),
       "the game would not load it"},
      {"TopLevelArray", "[" + goalJson() + "]", "expected an object, got an array"},
      {"MissingLevelMember", doc("\"lvl\":3,\"rewardType\":2,", goalJson()), "rewardCoins: missing"},
      {"MissingGoals", "{" + kHead.substr(0, kHead.size() - 1) + "}", "goals: missing"},
      {"MissingGoalMember", doc(kHead, goalJson(",\"title\":\"Goal 0\"", "")), "goals[0].title: missing"},
      {"UnknownLevelMember", doc(kHead + "\"level\":3,", goalJson()), "level: unknown member"},
      {"UnknownMemberWithNewline", doc(kHead + "\"a\\nb\":1,", goalJson()), "a?b: unknown member"},
      {"UnknownGoalMember", doc(kHead, goalJson("\"isActive\"", "\"extra\":1,\"isActive\"")),
       "goals[0].extra: unknown member"},
      {"IntAsString", doc("\"lvl\":\"3\",\"rewardCoins\":75,\"rewardType\":2,", goalJson()),
       "lvl: expected a number, got a string"},
      {"BoolAsNumber", doc(kHead, goalJson("\"isActive\":true", "\"isActive\":1")),
       "goals[0].isActive: expected a boolean, got a number"},
      {"StringAsNumber", doc(kHead, goalJson("\"title\":\"Goal 0\"", "\"title\":5")),
       "goals[0].title: expected a string, got a number"},
      {"GoalsAsObject", "{" + kHead + "\"goals\":{}}", "goals: expected an array, got an object"},
      {"NullNumber", doc(kHead, goalJson("\"targetValue\":100", "\"targetValue\":null")),
       "goals[0].targetValue: expected a number, got null"},
      {"TooManyGoals",  // one goal and 64 nulls
       doc(kHead, goalJson() + [] {
         std::string nulls;
         // Null goals are accepted elsewhere, so only the count can refuse this: 1 + 64 makes 65
         // entries, one over the limit. Each null brings its own comma because a goal stands
         // before it.
         for (std::size_t i = 0; i < kMaxLevelGoals; ++i) nulls += ",null";
         return nulls;
       }()),
       "goals: more than 64 goals"},
      {"FloatAsBool", doc(kHead, goalJson("\"bufferfloat1\":0", "\"bufferfloat1\":true")),
       "goals[0].bufferfloat1: expected a number"},
      {"FloatWordMisspelt", doc(kHead, goalJson("\"bufferfloat1\":0", "\"bufferfloat1\":\"nan\"")),
       "goals[0].bufferfloat1: expected a number, \"NaN\""},
      {"FractionForInt", doc(kHead, goalJson("\"targetValue\":100", "\"targetValue\":100.0")),
       "goals[0].targetValue: expected an integer"},
      {"ExponentForInt", doc(kHead, goalJson("\"targetValue\":100", "\"targetValue\":1e2")),
       "goals[0].targetValue: expected an integer"},
      {"IntAboveInt32", doc("\"lvl\":2147483648,\"rewardCoins\":75,\"rewardType\":2,", goalJson()),
       "lvl: 2147483648 is out of range"},
      {"IntBelowInt32", doc("\"lvl\":3,\"rewardCoins\":-2147483649,\"rewardType\":2,", goalJson()),
       "rewardCoins: -2147483649 is out of range"},
      {"IntPastInt64", doc("\"lvl\":99999999999999999999,\"rewardCoins\":75,\"rewardType\":2,", goalJson()),
       "lvl: 99999999999999999999 is out of range"},
      {"TimeFrameTooLarge", doc(kHead, goalJson("\"timeFrame\":0", "\"timeFrame\":4")),
       "goals[0].timeFrame: 4 is out of range 0..3"},
      {"TypeNegative", doc(kHead, goalJson("\"type\":0", "\"type\":-1")), "goals[0].type: -1 is out of range 0..15"},
      {"TypeTooLarge", doc(kHead, goalJson("\"type\":0", "\"type\":16")), "goals[0].type: 16 is out of range"},
      {"PowerUpTooLarge", doc(kHead, goalJson("\"powerup\":0", "\"powerup\":5")), "goals[0].powerup: 5 is out of range 0..4"},
      {"ObjectTypeTooLarge", doc(kHead, goalJson("\"destroyObject\":0", "\"destroyObject\":4")),
       "goals[0].destroyObject: 4 is out of range 0..3"},
      {"FloatOverflow", doc(kHead, goalJson("\"bufferfloat1\":0", "\"bufferfloat1\":3.5e38")),
       "goals[0].bufferfloat1: 3.5e38 is out of the float range"},
      {"FloatUnderflow", doc(kHead, goalJson("\"bufferfloat1\":0", "\"bufferfloat1\":1e-50")),
       "goals[0].bufferfloat1: 1e-50 is out of the float range"},
      {"ErrorInSecondGoal", doc(kHead, goalJson() + "," + goalJson("\"bufferbool2\":false", "\"bufferbool2\":0")),
       "goals[1].bufferbool2: expected a boolean"},
  };
}

TEST(ProgressCommand, WriteRefusesBadJsonAndLeavesTheFileAlone) {
  TempDir d;
  const std::string file = (d / "saveProgress").string();
  const auto before = writeLevelGoal(level(3));
  for (const auto& c : badJsonCases()) {
    SCOPED_TRACE(c.name);
    // Restores the good file for every case, so a case that wrongly overwrites it can't make the
    // following ones fail too.
    writeBytes(file, before);
    auto r = run({"write", c.json, file});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(oneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    EXPECT_EQ(bytesOf(file), before);
  }
  // Nothing was left beside the file either.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1);
}

// The accepted side of the FloatOverflow and FloatUnderflow cases. What counts is the value after
// rounding: 1e-45 rounds to the smallest subnormal and is taken, while 1e-50 would round to zero
// and is refused.
TEST(ProgressCommand, FloatsAtTheEdgesOfTheRangeAreAccepted) {
  TempDir d;
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"1e-45", std::numeric_limits<float>::denorm_min()},  // rounds to the smallest subnormal
      {"1.17549435e-38", std::numeric_limits<float>::min()},
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"-3.4028235E+38", -std::numeric_limits<float>::max()},
      {"\"-Infinity\"", -std::numeric_limits<float>::infinity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The text goes into the JSON unquoted, so a row that needs a JSON string, such as -Infinity,
    // brings its own quotes.
    auto r = run({"write", doc(kHead, goalJson("\"bufferfloat1\":0", std::string("\"bufferfloat1\":") + c.text)),
                  (d / "P").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    auto loaded = readLevelGoal(bytesOf(d / "P"));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(testing_support::sameFloat(loaded->goals[0].bufferfloat1, c.value));
  }
}

TEST(ProgressCommand, ShowRefusesWhatIsNotAProgressFile) {
  TempDir d;
  auto valid = writeLevelGoal(level(3));
  auto truncated = valid;
  truncated.resize(valid.size() / 2);
  auto otherLibrary = valid;
  const std::string ident(kProgressLibraryIdentity);
  std::string raw(otherLibrary.begin(), otherLibrary.end());
  // The replacement is eight characters for eight, so nothing later in the stream moves and only
  // the library's name is wrong.
  raw.replace(raw.find(ident), 8, "Airship,");
  writeFile(d / "other", raw);
  writeBytes(d / "truncated", truncated);
  writeFile(d / "empty", "");
  writeFile(d / "text", "{\"lvl\":3}");
  fs::create_directory(d / "folder");
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);  // would block a reader that waits for a writer
  // A link to itself can't be resolved, so opening it fails even though the directory entry
  // exists.
  fs::create_symlink(d / "loop", d / "loop");
  writeFile(d / "huge", "");
  // One byte over the limit, the smallest size that must be refused. Resizing spares the test from
  // writing the contents itself.
  fs::resize_file(d / "huge", kMaxProgressFileBytes + 1);

  const struct {
    const char* file;
    const char* errHas;
  } cases[] = {
      {"missing", "no such file"},       {"folder", "not a regular file"}, {"fifo", "not a regular file"},
      {"loop", "cannot read"},           {"huge", "larger than"},          {"empty", "is not a progress file"},
      {"text", "missing stream header"}, {"truncated", "truncated"}, {"other", "another library"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto r = run({"show", (d / c.file).string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(oneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
  }
}

// The old contents aren't a progress file, so write must not depend on being able to read what it
// replaces. A missing folder is an error and isn't created.
TEST(ProgressCommand, WriteReplacesAnExistingFileAndFailsOnAMissingFolder) {
  TempDir d;
  const std::string file = (d / "P").string();
  writeFile(file, "old contents");
  ASSERT_EQ(run({"write", app::levelGoalToJson(level(2)), file}).code, 0);
  EXPECT_TRUE(sameLevel(level(2), *readLevelGoal(bytesOf(file))));

  auto r = run({"write", app::levelGoalToJson(level(2)), (d / "no" / "such" / "P").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(oneLine(r.err)) << r.err;
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

// Null in the JSON is null in the file and null again when shown: strings, the goals array,
// single goals.
TEST(ProgressCommand, NullsGoThroughBothWays) {
  TempDir d;
  const std::string nullStrings = goalJson("\"description\":\"\"", "\"description\":null");
  const std::string docs[] = {
      doc(kHead, nullStrings),
      doc(kHead, "null," + goalJson() + ",null,null"),
      "{" + kHead + "\"goals\":null}",
  };
  // The order of docs matters: each pass overwrites the same file, and the check after the loop
  // reads the last one, where goals itself is null.
  for (const auto& json : docs) {
    SCOPED_TRACE(json);
    ASSERT_EQ(run({"write", json, (d / "P").string()}).code, 0);
    auto shown = run({"show", (d / "P").string()});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(shown.out, json + "\n");
  }
  auto loaded = readLevelGoal(bytesOf(d / "P"));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->goals.empty()) << "the game sees no goals";
}

// A `progress write` killed between creating its temporary and renaming it leaves the
// temporary; the next write clears it (and a fresh one, maybe another writer's, stays).
TEST(ProgressCommand, WriteClearsTemporariesOfAKilledWrite) {
  TempDir d;
  writeFile(d / "P.tmp-4242", "half");
  // utimensat takes the access time first and the modification time second. Both are set far in
  // the past, so the first temporary looks abandoned while the second keeps the time of its
  // creation just now.
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (d / "P.tmp-4242").c_str(), old, 0), 0);
  writeFile(d / "P.tmp-4343", "in flight");
  ASSERT_EQ(run({"write", app::levelGoalToJson(level(1)), (d / "P").string()}).code, 0);
  EXPECT_FALSE(fs::exists(d / "P.tmp-4242"));
  EXPECT_TRUE(fs::exists(d / "P.tmp-4343"));
}

TEST(ProgressCommand, DashReadsTheJsonFromStandardInput) {
  TempDir d;
  ASSERT_EQ(run({"write", "-", (d / "P").string()}, app::levelGoalToJson(level(3))).code, 0);
  EXPECT_TRUE(sameLevel(level(3), *readLevelGoal(bytesOf(d / "P"))));
}

// Covers too few words, too many, an unknown verb and a verb in the wrong case, as verbs are
// matched exactly.
TEST(ProgressCommand, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"show"}, {"show", "a", "b"}, {"write", "{}"}, {"list"}, {"SHOW", "a"},
  };
  for (const auto& args : cases) {
    auto r = run(args);
    EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: aerostat progress"), std::string::npos);
  }
}

// The real program: main() hands "progress" to the command before any game option parsing.
TEST(ProgressCommandProgram, WriteThenShowThroughTheBinary) {
  TempDir d;
  const std::string json = app::levelGoalToJson(level(3));
  writeFile(d / "level.json", json);
  const std::string file = "'" + (d / "saveProgress").string() + "'";
  // The JSON goes through a file and "$(cat ...)" so that its quotes need no escaping for the
  // shell; the outer double quotes keep it one argument despite the spaces in the titles.
  auto w = runShell(aerostat() + " progress write \"$(cat '" + (d / "level.json").string() + "')\" " + file, d);
  ASSERT_EQ(w.status, 0) << w.err;
  auto s = runShell(aerostat() + " progress show " + file, d);
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.out, json + "\n");

  auto bad = runShell(aerostat() + " progress show '" + (d / "missing").string() + "'", d);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_TRUE(oneLine(bad.err)) << bad.err;
}

}  // namespace
