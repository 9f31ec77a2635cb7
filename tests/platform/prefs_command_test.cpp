/*
 * Tests `engine::runPrefsCommand` through its exit code, its two output streams and the state it
 * leaves in an `engine::PrefStore`. The table-driven cases each start from a newly filled store,
 * run one command, then run `list` on the same store to see what changed. Separate tests cover a
 * store that cannot save, the escaping done by `get`, and floats that must survive a trip through
 * text. The expected codes are 0 for success, 1 for a missing key or a failed save, and 2 for
 * arguments the command rejects.
 */
#include "platform/prefs/prefs_command.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome run(engine::PrefStore& store, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int code = engine::runPrefsCommand(store, args, out, err);
  return {code, out.str(), err.str()};
}

// Keys go in already sorted, the order `list` is expected to print. `Empty` separates a stored
// empty string (code 0, a bare newline) from a missing key (code 1), and the non-ASCII letter in
// `Name` must come out unescaped.
void fill(engine::PrefStore& store) {
  store.setInt("Coins", 250);
  store.setString("Empty", "");
  store.setString("Name", "Zo\u00eb");
  store.setFloat("Volume", 0.4f);
}

// Must stay defined above `kCases`: both are initialized at run time in order of definition, and
// each row without its own `listAfter` copies this string.
const std::string kListed = "Coins\tint\t250\nEmpty\tstring\t\nName\tstring\tZo\u00eb\nVolume\tfloat\t0.4\n";

// A row that omits `listAfter` also asserts that its command left the store untouched, which is
// how the rejected `set` rows prove they wrote nothing. `name` becomes part of the test name, so
// it must be unique and use only letters, digits or underscores.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  int code;
  std::string out;
  std::string errHas;                // empty: err must be empty
  std::string listAfter = kListed;  // the store as `list` shows it afterwards
};

// Int rows sit on both sides of the 32-bit limits: 2147483647 is stored, while 2147483648 gives
// code 2. For floats, 1e-38 is below the smallest normal value yet accepted, but 1e39 exceeds
// FLT_MAX, about 3.4e38.
const CommandCase kCases[] = {
    {"List", {"list"}, 0, kListed, ""},
    {"GetInt", {"get", "Coins"}, 0, "250\n", ""},
    {"GetFloat", {"get", "Volume"}, 0, "0.4\n", ""},
    {"GetString", {"get", "Name"}, 0, "Zo\u00eb\n", ""},
    {"GetEmptyString", {"get", "Empty"}, 0, "\n", ""},
    {"GetMissing", {"get", "Missing"}, 1, "", "'Missing'"},
    {"GetIsCaseSensitive", {"get", "coins"}, 1, "", "'coins'"},
    {"SetNewInt", {"set", "Level", "int", "-2147483648"}, 0, "", "",
     "Coins\tint\t250\nEmpty\tstring\t\nLevel\tint\t-2147483648\nName\tstring\tZo\u00eb\nVolume\tfloat\t0.4\n"},
    {"SetChangesKind", {"set", "Coins", "string", "many"}, 0, "", "",
     "Coins\tstring\tmany\nEmpty\tstring\t\nName\tstring\tZo\u00eb\nVolume\tfloat\t0.4\n"},
    {"SetFloat", {"set", "Volume", "float", "1e-38"}, 0, "", "",
     "Coins\tint\t250\nEmpty\tstring\t\nName\tstring\tZo\u00eb\nVolume\tfloat\t1e-38\n"},
    {"SetIntMax", {"set", "Coins", "int", "2147483647"}, 0, "", "",
     "Coins\tint\t2147483647\nEmpty\tstring\t\nName\tstring\tZo\u00eb\nVolume\tfloat\t0.4\n"},
    {"SetEmptyString", {"set", "Name", "string", ""}, 0, "", "",
     "Coins\tint\t250\nEmpty\tstring\t\nName\tstring\t\nVolume\tfloat\t0.4\n"},
    {"IntOverflow", {"set", "Coins", "int", "2147483648"}, 2, "", "out of the int range"},
    {"IntUnderflow", {"set", "Coins", "int", "-2147483649"}, 2, "", "out of the int range"},
    {"IntTrailingText", {"set", "Coins", "int", "12abc"}, 2, "", "'12abc' is not an int"},
    {"IntLeadingSpace", {"set", "Coins", "int", " 12"}, 2, "", "is not an int"},
    {"IntFraction", {"set", "Coins", "int", "1.5"}, 2, "", "is not an int"},
    {"IntEmpty", {"set", "Coins", "int", ""}, 2, "", "is not an int"},
    {"FloatGarbage", {"set", "Volume", "float", "0.4x"}, 2, "", "is not a float"},
    {"FloatInfinity", {"set", "Volume", "float", "inf"}, 2, "", "not a finite float"},
    {"FloatNan", {"set", "Volume", "float", "nan"}, 2, "", "not a finite float"},
    {"FloatTooLarge", {"set", "Volume", "float", "1e39"}, 2, "", "out of the float range"},
    {"UnknownType", {"set", "Coins", "double", "1"}, 2, "", "unknown type 'double'"},
    {"SetTooFewArgs", {"set", "Coins", "int"}, 2, "", "usage:"},
    {"GetTooManyArgs", {"get", "Coins", "Name"}, 2, "", "usage:"},
    {"ListWithArgs", {"list", "all"}, 2, "", "usage:"},
    {"UnknownCommand", {"delete", "Coins"}, 2, "", "unknown command 'delete'"},
    {"NoCommand", {}, 2, "", "usage:"},
    // Stored text reaches the terminal escaped: no control codes, no forged lines.
    {"SetTerminalEscape", {"set", "Name", "string", "\x1b[2J\nFake\tint\t9"}, 0, "", "",
     "Coins\tint\t250\nEmpty\tstring\t\nName\tstring\t\\x1b[2J\\nFake\\tint\\t9\nVolume\tfloat\t0.4\n"},
    {"KeyWithNewline", {"set", "A\nB", "int", "1"}, 0, "", "",
     "A\\nB\tint\t1\nCoins\tint\t250\nEmpty\tstring\t\nName\tstring\tZo\u00eb\nVolume\tfloat\t0.4\n"},
};

class PrefsCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(PrefsCommandTest, ExitCodeAndOutput) {
  const CommandCase& c = GetParam();
  engine::PrefStore store;
  fill(store);
  Outcome r = run(store, c.args);
  EXPECT_EQ(r.code, c.code);
  EXPECT_EQ(r.out, c.out);
  if (c.errHas.empty()) {
    EXPECT_EQ(r.err, "");
  } else {
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
  }
  // Runs for failing commands too, so a partial write before an error would show up here.
  EXPECT_EQ(run(store, {"list"}).out, c.listAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsCommandTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A store that keeps values in memory only would lose the value as the command ends.
TEST(PrefsCommandSetTest, FailsWhenTheStoreCannotSave) {
  // Quiet mode spans only the constructor and is switched back at once, since it would otherwise
  // carry over to whatever runs next.
  engine::log::setQuiet(true);
  // The database's parent folders must not exist, or saving could succeed and the expected code 1
  // would not appear.
  engine::PrefStore store(std::filesystem::temp_directory_path() / "aerostat-no-such-folder" / "x" / "prefs.sqlite3");
  engine::log::setQuiet(false);
  Outcome r = run(store, {"set", "Coins", "int", "5"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("could not store 'Coins'"), std::string::npos) << r.err;
}

TEST(PrefsCommandEscapeTest, GetPrintsStoredControlCodesEscaped) {
  engine::PrefStore store;
  store.setString("Title", "ring\x07\\\x1b[31m");
  // The stored backslash comes out doubled, so it can't be mistaken for the start of an escape
  // such as \x07.
  EXPECT_EQ(run(store, {"get", "Title"}).out, "ring\\x07\\\\\\x1b[31m\n");
}

// What `get` prints must `set` back to the very same float.
TEST(PrefsCommandFloatTest, PrintedFloatsReadBackBitExactly) {
  // Picks values where printing tends to lose bits: subnormals such as 1e-45f, negative zero, both
  // ends of the normal range, and 16777216, which is 2 to the 24th, where floats stop holding
  // every integer.
  const float values[] = {0.4f, 0.1f, 1e-38f, 1e-45f, -0.f, FLT_MAX, -FLT_MIN, 16777216.f, 3.14159274f, 123456.79f};
  for (float value : values) {
    engine::PrefStore store;
    store.setFloat("f", value);
    Outcome got = run(store, {"get", "f"});
    ASSERT_EQ(got.code, 0);
    ASSERT_TRUE(got.out.ends_with('\n'));
    // Drops the newline, which would otherwise stop `from_chars` short of the end and fail the
    // check below.
    const std::string text = got.out.substr(0, got.out.size() - 1);
    SCOPED_TRACE(text);

    float parsed = 0.f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size());
    // Compares bits because -0.f == 0.f is true, so a lost sign would pass an ordinary comparison.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed), std::bit_cast<std::uint32_t>(value));

    // Overwrites the value first, so a `set` that returned 0 without storing anything would leave
    // 7 and fail.
    store.setFloat("f", 7.f);
    EXPECT_EQ(run(store, {"set", "f", "float", text}).code, 0);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.getFloat("f")), std::bit_cast<std::uint32_t>(value));
  }
}

}  // namespace
