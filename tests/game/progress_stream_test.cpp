/*
 * Tests the writer and reader of mission progress streams from both sides. Levels built from
 * sample goals go through writeLevelGoal and readLevelGoal and are compared field by field, while
 * one test pins the writer's exact bytes. Stream assembles other inputs record by record: layouts
 * the writer does not choose, and damaged ones that readLevelGoal has to refuse with a reason.
 * Nothing is shared between tests, but within a stream the record ids must agree, so the helpers
 * pass id counters along and their calls must follow the order of the records.
 */
#include "game/missions/progress_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/peak_memory.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Moves the 32 bits unchanged between float and integer. Comparing through bitsOf tells -0.0 from
// 0.0 and lets a NaN equal itself, neither of which a float == does.
float floatFromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// Assembles a stream by hand, one record field at a time, straight from the record layouts.
struct Stream {
  // The builder methods only append here and return the stream, so the order of a call chain is
  // the order of the bytes. Some tests also overwrite single bytes in place afterwards.
  Bytes b;

  Stream& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Little-endian, lowest byte first: 500 is 0x1F4 and becomes F4 01 00 00. The shift works on the
  // unsigned copy, so negative values give their two's complement bytes, and -1 becomes four FF
  // bytes.
  Stream& i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
  }
  Stream& str(const std::string& s) {  // 7-bit length prefix, then UTF-8
    auto n = static_cast<std::uint32_t>(s.size());
    // The loop body runs once even for length 0, so an empty string is the single byte 0. Length
    // 300 leaves 44 in the low seven bits and 2 above them, which gives AC 02.
    do {
      std::uint8_t c = n & 0x7F;
      n >>= 7;
      // n is already shifted here, so the high bit is set exactly while more length bytes follow.
      b.push_back(n ? static_cast<std::uint8_t>(c | 0x80) : c);
    } while (n);
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }

  // The root id fills offsets 1 to 4 and names the object the reader must return. RootIdMissing
  // relies on this offset.
  Stream& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
  // Class records and the goals array repeat this id 2 to say which library their class belongs
  // to, so a different id here would leave them pointing at nothing.
  Stream& library(std::int32_t id = 2, const std::string& name = std::string(kProgressLibraryIdentity)) {
    return u8(12).i32(id).str(name);
  }
  Stream& end() { return u8(11); }
  // The object with this id may stand before or after the reference. Both orders occur in the
  // tests below.
  Stream& ref(std::int32_t id) { return u8(9).i32(id); }
  Stream& null() { return u8(10); }
  Stream& string(std::int32_t id, const std::string& s) { return u8(6).i32(id).str(s); }
  Stream& primInt(std::int32_t v) { return u8(8).u8(8).i32(v); }
  Stream& primBool(bool v) { return u8(8).u8(1).u8(v ? 1 : 0); }
  Stream& primSingle(float f) { return u8(8).u8(11).i32(static_cast<std::int32_t>(bitsOf(f))); }

  // LevelGoal with member types; the caller appends the goals value (reference or null).
  Stream& levelGoalTyped(std::int32_t id, std::int32_t lvl, std::int32_t coins, std::int32_t type) {
    u8(5).i32(id).str("LevelGoal").i32(4).str("lvl").str("rewardCoins").str("rewardType").str("goals");
    // One kind byte per member comes first, for all four members. The details follow in the same
    // order: a primitive code for each of the three integers, then a class name and library id for
    // goals.
    u8(0).u8(0).u8(0).u8(4);
    u8(8).u8(8).u8(8).str("Goal[]").i32(2);
    // The library id of LevelGoal itself closes the description. The values come next in member
    // order, with no names or type marks between them.
    i32(2);
    return i32(lvl).i32(coins).i32(type);
  }

  // Writes the array header only. The caller must append elements that add up to length, where a
  // null run counts for as many elements as it covers.
  Stream& goalArray(std::int32_t id, std::int32_t length) {
    return u8(7).i32(id).u8(0).i32(1).i32(length).u8(4).str("Goal").i32(2);
  }

  // The order is shared knowledge: the type bytes in goalClassTyped and the values in goalValues
  // follow it position by position. Inserting or moving a name here means changing both.
  Stream& goalMemberNames() {
    for (const char* n : {"isActive", "isAchieved", "timeFrame", "type", "powerup", "destroyObject",
                          "purchaseIndex", "targetValue", "progressValue", "currentRunProgress", "title",
                          "description", "bufferint1", "bufferint2", "bufferfloat1", "bufferfloat2",
                          "bufferstring1", "bufferstring2", "bufferbool1", "bufferbool2"})
      str(n);
    return *this;
  }

  // Goal with member types: Boolean 0/1, Int32 0/8, Single 0/11, String 1, enums Class 4.
  Stream& goalClassTyped(std::int32_t id) {
    u8(5).i32(id).str("Goal").i32(20).goalMemberNames();
    for (std::uint8_t t : {0, 0, 4, 4, 4, 4, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0}) u8(t);
    // Details follow only for members that need them. The four strings have none, so twelve
    // primitive codes and four class names with library ids cover the twenty members.
    u8(1).u8(1);
    str("Goal+TimeFrame").i32(2).str("Goal+Type").i32(2).str("Goal+PowerUp").i32(2).str("Goal+ObjectType").i32(2);
    u8(8).u8(8).u8(8).u8(8);
    u8(8).u8(8).u8(11).u8(11);
    u8(1).u8(1);
    return i32(2);
  }

  // An enumeration is written as an object with a single integer member. This form carries its
  // whole class record, and its id is what later enumLater calls pass as metadataId.
  Stream& enumFirst(std::int32_t id, const std::string& cls, std::int32_t value) {
    return u8(5).i32(id).str(cls).i32(1).str("value__").u8(0).u8(8).i32(2).i32(value);
  }
  // Reuses the class description of the record whose id is metadataId, so the value follows
  // directly. That record has to come earlier in the stream.
  Stream& enumLater(std::int32_t id, std::int32_t metadataId, std::int32_t value) {
    return u8(1).i32(id).i32(metadataId).i32(value);
  }

  // Joins records assembled in another Stream, which lets a test patch those bytes first and count
  // offsets from their own start.
  Stream& bytes(const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
};

// Derives each goal from k so that goals differ and a mixed-up element shows in the comparison.
// The remainders keep the enumerations in range: k = 1 gives time frame 1, type 5, power-up 1 and
// object type 2, the same numbers StringReferencedTwiceAndGoalInline writes by hand.
Goal sampleGoal(int k) {
  Goal g;
  g.isActive = k % 2 == 0;
  g.isAchieved = k % 3 == 0;
  g.timeFrame = static_cast<Goal::TimeFrame>(k % 4);
  g.type = static_cast<Goal::Type>((k * 5) % 16);
  g.powerup = static_cast<Goal::PowerUp>(k % 5);
  g.destroyObject = static_cast<Goal::ObjectType>((k + 1) % 4);
  g.purchaseIndex = k;
  g.targetValue = 100 * (k + 1);
  g.progressValue = 10 * k;
  g.currentRunProgress = k + 7;
  g.title = "Collect " + std::to_string(k) + " coins";
  g.description = "desc " + std::to_string(k);
  g.bufferint1 = -k;
  g.bufferint2 = k * 1000;
  g.bufferfloat1 = 0.5f * static_cast<float>(k);
  g.bufferfloat2 = -1.25f;
  // Empty in each sample goal, so a level with several of them holds the same empty text more than
  // once.
  g.bufferstring1 = "";
  g.bufferstring2 = "b" + std::to_string(k);
  g.bufferbool1 = k % 2 == 1;
  g.bufferbool2 = true;
  return g;
}

// Uses EXPECT throughout, so one run reports each field that differs instead of stopping at the
// first.
void expectSameGoal(const Goal& a, const Goal& b) {
  EXPECT_EQ(a.isActive, b.isActive);
  EXPECT_EQ(a.isAchieved, b.isAchieved);
  EXPECT_EQ(a.timeFrame, b.timeFrame);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.powerup, b.powerup);
  EXPECT_EQ(a.destroyObject, b.destroyObject);
  EXPECT_EQ(a.purchaseIndex, b.purchaseIndex);
  EXPECT_EQ(a.targetValue, b.targetValue);
  EXPECT_EQ(a.progressValue, b.progressValue);
  EXPECT_EQ(a.currentRunProgress, b.currentRunProgress);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.description, b.description);
  EXPECT_EQ(a.bufferint1, b.bufferint1);
  EXPECT_EQ(a.bufferint2, b.bufferint2);
  EXPECT_EQ(bitsOf(a.bufferfloat1), bitsOf(b.bufferfloat1));
  EXPECT_EQ(bitsOf(a.bufferfloat2), bitsOf(b.bufferfloat2));
  EXPECT_EQ(a.bufferstring1, b.bufferstring1);
  EXPECT_EQ(a.bufferstring2, b.bufferstring2);
  EXPECT_EQ(a.bufferbool1, b.bufferbool1);
  EXPECT_EQ(a.bufferbool2, b.bufferbool2);
  // Null and empty strings both read as an empty text. Only these flags keep them apart, so a lost
  // null would go unnoticed without this line.
  EXPECT_EQ(a.nullStrings, b.nullStrings);
  EXPECT_EQ(a.isNull, b.isNull);
}

void expectSameLevel(const LevelGoal& a, const LevelGoal& b) {
  EXPECT_EQ(a.lvl, b.lvl);
  EXPECT_EQ(a.rewardCoins, b.rewardCoins);
  EXPECT_EQ(a.rewardType, b.rewardType);
  EXPECT_EQ(a.goalsNull, b.goalsNull);
  // Must be ASSERT: it leaves this function when the sizes differ, before the loop could index
  // past the end of the shorter vector.
  ASSERT_EQ(a.goals.size(), b.goals.size());
  for (std::size_t i = 0; i < a.goals.size(); ++i) {
    SCOPED_TRACE("goal " + std::to_string(i));
    expectSameGoal(a.goals[i], b.goals[i]);
  }
}

// The common starting point: round trip cases change single fields of it, and valid() is its
// written form. Its goals take ids 4, 5 and 6 in the streams assembled by hand.
LevelGoal threeGoalLevel() {
  LevelGoal l;
  l.lvl = 4;
  l.rewardCoins = 2500;
  l.rewardType = 1;
  l.goals = {sampleGoal(0), sampleGoal(1), sampleGoal(2)};
  return l;
}

// ---------------------------------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  // A callable rather than a finished level, so the level is built inside the test that uses it.
  std::function<LevelGoal()> make;
};

class ProgressStreamRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Shows that the reader undoes the writer, not that the bytes are right, since both could share a
// mistake. SmallLevelMatchesHandAssembledRecords settles the bytes.
TEST_P(ProgressStreamRoundTrip, ReadsBackWhatWasWritten) {
  const LevelGoal level = GetParam().make();
  std::string error;
  auto back = readLevelGoal(writeLevelGoal(level), &error);
  ASSERT_TRUE(back) << error;
  expectSameLevel(level, *back);
}

// The lambda at the end turns each case's name into part of the test name. GoogleTest needs these
// names to be unique, so a new case must not repeat one, and they should hold letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(
    Levels, ProgressStreamRoundTrip,
    ::testing::Values(
        RoundTripCase{"ThreeGoals", threeGoalLevel},
        RoundTripCase{"ZeroGoals",
                      [] {
                        // Goals stay an empty vector, which is an array of length zero and not the
                        // same as a null array. NullGoalsReadAsNoGoals covers the null one.
                        LevelGoal l;
                        l.lvl = 9;
                        return l;
                      }},
        RoundTripCase{"EveryEnumValueAndManyGoals",
                      [] {
                        LevelGoal l;
                        // Sixteen goals cover the ranges: type takes 0 to 15 once each and
                        // timeFrame runs 3, 2, 1, 0 four times. sampleGoal already cycles powerup
                        // through 0 to 4 and destroyObject through 0 to 3.
                        for (int k = 0; k < 16; ++k) {
                          Goal g = sampleGoal(k);
                          g.type = static_cast<Goal::Type>(k);
                          g.timeFrame = static_cast<Goal::TimeFrame>(3 - k % 4);
                          l.goals.push_back(g);
                        }
                        return l;
                      }},
        RoundTripCase{"EmptyUnicodeAndLongStrings",
                      [] {
                        LevelGoal l = threeGoalLevel();
                        l.goals[0].title = "";
                        // Holds UTF-8 sequences of several bytes, because the length prefix counts
                        // bytes and not characters. The space after each escaped sequence also
                        // ends the last hex escape, which would otherwise take in a following hex
                        // digit.
                        l.goals[0].description = "Höhe \xE2\x9C\x88 \xF0\x9F\x8E\x88 überfliegen";
                        l.goals[1].title = std::string(300, 'x');  // two-byte length prefix
                        // Above 16383, the most two prefix bytes can express, so the prefix takes
                        // three: A0 9C 01.
                        l.goals[2].bufferstring2 = std::string(20000, 'y');
                        return l;
                      }},
        RoundTripCase{"SharedIdenticalTexts",
                      [] {
                        // The writer stores a repeated text once and refers to it afterwards, so
                        // six fields in three goals depend on one string record here, and the
                        // empty texts on another.
                        LevelGoal l = threeGoalLevel();
                        for (auto& g : l.goals) {
                          g.title = "Same title";
                          g.description = "Same title";
                          g.bufferstring1 = "";
                          g.bufferstring2 = "";
                        }
                        return l;
                      }},
        RoundTripCase{"ExtremeIntegers",
                      [] {
                        LevelGoal l = threeGoalLevel();
                        l.lvl = kMax;
                        l.rewardCoins = kMin;
                        // rewardType is a plain integer in the stream, not an enumeration, so no
                        // range check may refuse a negative value.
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
        RoundTripCase{"FloatBitPatterns",
                      [] {
                        LevelGoal l = threeGoalLevel();
                        // Compares equal to 0.0 with ==, so only the comparison of bits shows
                        // whether the sign was kept.
                        l.goals[0].bufferfloat1 = -0.0f;
                        l.goals[0].bufferfloat2 = floatFromBits(0x7FC12345u);  // NaN with payload
                        l.goals[1].bufferfloat1 = std::numeric_limits<float>::infinity();
                        l.goals[1].bufferfloat2 = std::numeric_limits<float>::denorm_min();
                        // Passing such a value through floating point arithmetic typically sets
                        // its quiet bit and gives 0xFFC00001. It comes back equal only if the bits
                        // are carried as an integer or copied.
                        l.goals[2].bufferfloat1 = floatFromBits(0xFF800001u);  // signalling NaN
                        l.goals[2].bufferfloat2 = std::numeric_limits<float>::max();
                        return l;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------

TEST(ProgressStreamLayout, SmallLevelMatchesHandAssembledRecords) {
  LevelGoal level;
  level.lvl = 2;
  level.rewardCoins = 500;
  level.rewardType = 0;
  Goal a;
  a.isActive = true;
  a.timeFrame = Goal::TimeFrame::AllTime;
  a.type = Goal::Type::CollectXCoins;
  a.powerup = Goal::PowerUp::Shield;
  a.destroyObject = Goal::ObjectType::Witch;
  a.targetValue = 100;
  a.progressValue = 40;
  a.title = "Coins";
  a.description = "Grab";
  a.bufferfloat1 = 1.5f;
  Goal b;
  b.title = "Coins";  // same text as the first title: written once
  b.description = "";
  b.bufferbool2 = true;
  level.goals = {a, b};

  Stream s;
  s.header();
  s.library();
  // Ids in use: 1 for the level, 2 for the library, 3 for the array, then one per goal. The goals
  // value is a reference, and the array follows as a record of its own.
  s.levelGoalTyped(1, 2, 500, 0).ref(3);
  s.goalArray(3, 2).ref(4).ref(5);

  // Goal 4: full class record, then its values. Strings get ids after the goals (6, 7, ...);
  // enumeration records count down from -1.
  s.goalClassTyped(4);
  s.u8(1).u8(0);
  s.enumFirst(-1, "Goal+TimeFrame", 2);
  s.enumFirst(-2, "Goal+Type", 2);
  s.enumFirst(-3, "Goal+PowerUp", 1);
  s.enumFirst(-4, "Goal+ObjectType", 1);
  s.i32(0).i32(100).i32(40).i32(0);
  s.string(6, "Coins").string(7, "Grab");
  s.i32(0).i32(0);
  // 0x3FC00000 is 1.5f: sign 0, exponent 127 for a factor of 1, and the top fraction bit for the
  // added half.
  s.i32(0x3FC00000).i32(0);
  // An empty text is a string object like any other. It gets id 8 at its first use, and both goals
  // refer to that id from then on.
  s.string(8, "");
  s.ref(8);  // bufferstring2 is the same empty text
  s.u8(0).u8(0);

  // Goal 5: metadata of goal 4, later enumeration records by metadata id.
  s.u8(1).i32(5).i32(4);
  s.u8(0).u8(0);
  // The ids go on counting down from -5, while the metadata ids stay at -1 to -4, where goal 4
  // placed the four class records.
  s.enumLater(-5, -1, 0);
  s.enumLater(-6, -2, 0);
  s.enumLater(-7, -3, 0);
  s.enumLater(-8, -4, 0);
  // The 1 is the default targetValue, which this goal never sets.
  s.i32(0).i32(1).i32(0).i32(0);
  s.ref(6).ref(8);
  s.i32(0).i32(0);
  s.i32(0).i32(0);
  s.ref(8).ref(8);
  s.u8(0).u8(1);
  s.end();

  EXPECT_EQ(writeLevelGoal(level), s.b);
}

// ---------------------------------------------------------------------------------------
// Streams the writer never produces but the standard allows.

// Goal values, enumerations as nested records with fresh ids. Values look the same whether
// the class record gave member types or not (the class says what they are); `memberTypes`
// is for the enumerations' own first class records.
void goalValues(Stream& s, const Goal& g, std::int32_t& nextId, std::int32_t& nextValueId,
                     bool firstEnums, bool memberTypes = true) {
  s.u8(g.isActive).u8(g.isAchieved);
  const char* names[] = {"Goal+TimeFrame", "Goal+Type", "Goal+PowerUp", "Goal+ObjectType"};
  const std::int32_t values[] = {static_cast<std::int32_t>(g.timeFrame), static_cast<std::int32_t>(g.type),
                                 static_cast<std::int32_t>(g.powerup),
                                 static_cast<std::int32_t>(g.destroyObject)};
  for (int i = 0; i < 4; ++i) {
    // Started at -1, the counter gives the first goal's enumerations the ids -1 to -4, and these
    // are the metadata ids -1 - i that enumLater uses below. With another start, pass firstEnums
    // for each goal, as IdsAnywhereInTheirRange does.
    const std::int32_t id = nextValueId--;
    if (firstEnums && memberTypes)
      s.enumFirst(id, names[i], values[i]);
    else if (firstEnums)
      s.u8(3).i32(id).str(names[i]).i32(1).str("value__").i32(2).i32(values[i]);
    else
      s.enumLater(id, -1 - i, values[i]);
  }
  s.i32(g.purchaseIndex).i32(g.targetValue).i32(g.progressValue).i32(g.currentRunProgress);
  // Each text gets a new string record, even a repeated one, where the writer would refer back. A
  // goal uses up four ids, so a counter starting at 10 stays clear of goal ids 4 to 6.
  s.string(nextId++, g.title);
  s.string(nextId++, g.description);
  s.i32(g.bufferint1).i32(g.bufferint2);
  s.i32(static_cast<std::int32_t>(bitsOf(g.bufferfloat1))).i32(static_cast<std::int32_t>(bitsOf(g.bufferfloat2)));
  s.string(nextId++, g.bufferstring1);
  s.string(nextId++, g.bufferstring2);
  s.u8(g.bufferbool1).u8(g.bufferbool2);
}

TEST(ProgressStreamVariants, ClassRecordsWithoutMemberTypes) {
  const LevelGoal level = threeGoalLevel();
  Stream s;
  s.header().library();
  // The library id comes straight after the names, with no type bytes between. The stream does not
  // say how wide the values are, so the reader has to know that from the class.
  s.u8(3).i32(1).str("LevelGoal").i32(4).str("lvl").str("rewardCoins").str("rewardType").str("goals").i32(2);
  s.i32(level.lvl).i32(level.rewardCoins).i32(level.rewardType).ref(3);
  s.goalArray(3, 3).ref(4).ref(5).ref(6);
  std::int32_t nextId = 10, nextValueId = -1;
  // memberTypes is false below, so the enumerations' class records lack type bytes as well. The
  // goals with ids 5 and 6 then build on the class record of goal 4.
  s.u8(3).i32(4).str("Goal").i32(20).goalMemberNames().i32(2);
  goalValues(s, level.goals[0], nextId, nextValueId, true, false);
  for (std::int32_t id : {5, 6}) {
    s.u8(1).i32(id).i32(4);
    goalValues(s, level.goals[static_cast<std::size_t>(id - 4)], nextId, nextValueId, false, false);
  }
  s.end();
  std::string error;
  auto back = readLevelGoal(s.b, &error);
  ASSERT_TRUE(back) << error;
  expectSameLevel(level, *back);
}

// The standard lets a class record list its members in any order; the reader matches them by
// name, and a name given twice is still refused.
TEST(ProgressStreamVariants, MembersInAnotherOrder) {
  const LevelGoal level = threeGoalLevel();
  const std::vector<std::string> names = {
      "isActive",      "isAchieved",    "timeFrame",    "type",         "powerup",
      "destroyObject", "purchaseIndex", "targetValue",  "progressValue", "currentRunProgress",
      "title",         "description",   "bufferint1",   "bufferint2",   "bufferfloat1",
      "bufferfloat2",  "bufferstring1", "bufferstring2", "bufferbool1", "bufferbool2"};
  // Untyped, as the class says; each enumeration a record of its own class record.
  auto values = [](const Goal& g, std::int32_t& nextId) {
    // Returns a writer to be run later. nextId advances when that writer runs, so ids follow the
    // order of writing whatever the member order. Strings use the same counter with positive ids:
    // at 10, an enumeration becomes -10 and a string written next becomes 11.
    auto enumeration = [&nextId](const char* cls, auto value) {
      return [cls, value, &nextId](Stream& s) {
        s.u8(3).i32(-nextId++).str(cls).i32(1).str("value__").i32(2).i32(static_cast<std::int32_t>(value));
      };
    };
    // Entry k writes the value of names[k], so both lists must keep the same order. The entries
    // hold references to the goal and the counter and may only run while both exist.
    std::vector<std::function<void(Stream&)>> v = {
        [&g](Stream& s) { s.u8(g.isActive); },
        [&g](Stream& s) { s.u8(g.isAchieved); },
        enumeration("Goal+TimeFrame", g.timeFrame),
        enumeration("Goal+Type", g.type),
        enumeration("Goal+PowerUp", g.powerup),
        enumeration("Goal+ObjectType", g.destroyObject),
        [&g](Stream& s) { s.i32(g.purchaseIndex); },
        [&g](Stream& s) { s.i32(g.targetValue); },
        [&g](Stream& s) { s.i32(g.progressValue); },
        [&g](Stream& s) { s.i32(g.currentRunProgress); },
        [&g, &nextId](Stream& s) { s.string(nextId++, g.title); },
        [&g, &nextId](Stream& s) { s.string(nextId++, g.description); },
        [&g](Stream& s) { s.i32(g.bufferint1); },
        [&g](Stream& s) { s.i32(g.bufferint2); },
        [&g](Stream& s) { s.i32(static_cast<std::int32_t>(bitsOf(g.bufferfloat1))); },
        [&g](Stream& s) { s.i32(static_cast<std::int32_t>(bitsOf(g.bufferfloat2))); },
        [&g, &nextId](Stream& s) { s.string(nextId++, g.bufferstring1); },
        [&g, &nextId](Stream& s) { s.string(nextId++, g.bufferstring2); },
        [&g](Stream& s) { s.u8(g.bufferbool1); },
        [&g](Stream& s) { s.u8(g.bufferbool2); }};
    return v;
  };
  // order[i]: which member the record lists in place i.
  auto stream = [&](const std::vector<std::size_t>& order) {
    Stream s;
    s.header().library();
    // The level's own members are shuffled as well, and the values in the next statement follow
    // the same new order.
    s.u8(3).i32(1).str("LevelGoal").i32(4).str("goals").str("rewardType").str("lvl").str("rewardCoins").i32(2);
    s.ref(3).i32(level.rewardType).i32(level.lvl).i32(level.rewardCoins);
    s.goalArray(3, 3).ref(4).ref(5).ref(6);
    std::int32_t nextId = 10;
    s.u8(3).i32(4).str("Goal").i32(20);
    for (std::size_t k : order) s.str(names[k]);
    s.i32(2);
    for (std::int32_t id = 4; id <= 6; ++id) {
      // Goal 4 already has its class record from the lines above. The other two only refer to it,
      // and so inherit its member order, which is why all three write their values by the same
      // list.
      if (id > 4) s.u8(1).i32(id).i32(4);
      auto v = values(level.goals[static_cast<std::size_t>(id - 4)], nextId);
      for (std::size_t k : order) v[k](s);
    }
    return s.end().b;
  };

  std::vector<std::size_t> reversed;
  // The condition tests k before lowering it, so the body sees 19 down to 0 and the unsigned
  // counter does not wrap inside it.
  for (std::size_t k = names.size(); k-- > 0;) reversed.push_back(k);
  std::vector<std::size_t> swapped(names.size());
  // 0 trades with 1, 2 with 3, up to 18 with 19. The even number of names keeps k ^ 1 inside the
  // list. Each pair holds the same kind of value, so a reader going by position could keep its
  // place and still fill the wrong fields.
  for (std::size_t k = 0; k < names.size(); ++k) swapped[k] = k ^ 1;  // neighbours trade places
  for (const auto& order : {reversed, swapped}) {
    std::string error;
    auto back = readLevelGoal(stream(order), &error);
    ASSERT_TRUE(back) << error;
    expectSameLevel(level, *back);
  }

  std::vector<std::size_t> twice = swapped;
  // Places 2 and 3 of swapped hold members 3 and 2. Now both hold 3, so type appears twice and
  // timeFrame is missing, while the member count is still 20 and cannot give the mistake away.
  twice[3] = twice[2];  // one member named twice, another missing
  std::string error;
  EXPECT_FALSE(readLevelGoal(stream(twice), &error));
  EXPECT_EQ(error, "unexpected member name");
}

// Turns the usual order around: goals are complete before anything refers to them, and the level
// comes last. The reader has to find the root by the id in the header, not by taking the first
// object.
TEST(ProgressStreamVariants, GoalsBeforeArrayAndRootLast) {
  const LevelGoal level = threeGoalLevel();
  Stream s;
  s.header().library();
  std::int32_t nextId = 10, nextValueId = -1;
  // Goal 6 comes first, so it carries the class record and the two goals after it name 6 as their
  // metadata id.
  s.goalClassTyped(6);
  goalValues(s, level.goals[2], nextId, nextValueId, true);
  s.u8(1).i32(5).i32(6);
  goalValues(s, level.goals[1], nextId, nextValueId, false);
  s.u8(1).i32(4).i32(6);
  goalValues(s, level.goals[0], nextId, nextValueId, false);
  s.goalArray(3, 3).ref(4).ref(5).ref(6);
  s.levelGoalTyped(1, level.lvl, level.rewardCoins, level.rewardType).ref(3);
  s.end();
  std::string error;
  auto back = readLevelGoal(s.b, &error);
  ASSERT_TRUE(back) << error;
  expectSameLevel(level, *back);
}

TEST(ProgressStreamVariants, StringReferencedTwiceAndGoalInline) {
  Goal g = sampleGoal(1);
  g.title = g.description = g.bufferstring1 = "Twice";
  Stream s;
  s.header().library();
  s.levelGoalTyped(1, 3, 10, 2).ref(3);
  s.goalArray(3, 1);
  s.goalClassTyped(4);  // the element written in place instead of by reference
  s.u8(g.isActive).u8(g.isAchieved);
  s.enumFirst(-1, "Goal+TimeFrame", 1).enumFirst(-2, "Goal+Type", 5);
  s.enumFirst(-3, "Goal+PowerUp", 1).enumFirst(-4, "Goal+ObjectType", 2);
  s.i32(g.purchaseIndex).i32(g.targetValue).i32(g.progressValue).i32(g.currentRunProgress);
  // The string is defined in the middle of the goal's values and referred to at once, then again
  // for bufferstring1.
  s.string(20, "Twice").ref(20);
  s.i32(g.bufferint1).i32(g.bufferint2);
  s.i32(static_cast<std::int32_t>(bitsOf(g.bufferfloat1))).i32(static_cast<std::int32_t>(bitsOf(g.bufferfloat2)));
  s.ref(20).null();  // a null string reads as empty
  s.u8(g.bufferbool1).u8(g.bufferbool2);
  s.end();
  std::string error;
  auto back = readLevelGoal(s.b, &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->goals.size(), 1u);
  const Goal& r = back->goals[0];
  EXPECT_EQ(r.title, "Twice");
  EXPECT_EQ(r.description, "Twice");
  EXPECT_EQ(r.bufferstring1, "Twice");
  EXPECT_EQ(r.bufferstring2, "");
  // One bit per text: 1 stands for title, 2 for description and 8 for bufferstring2. Only the last
  // was null here.
  EXPECT_EQ(r.nullStrings, 8);
  EXPECT_EQ(r.timeFrame, Goal::TimeFrame::Run);
  EXPECT_EQ(r.type, Goal::Type::PurchaseBalloon);
  EXPECT_EQ(r.destroyObject, Goal::ObjectType::Meteor);
}

struct NullRunCase {
  const char* name;
  std::function<void(Stream&)> run;  // covers elements 1 and 2
};

class ProgressStreamNullRuns : public ::testing::TestWithParam<NullRunCase> {};

// The array has four elements with the nulls in the middle and a real goal on either side. A run
// counted one too short or too long would shift the last element or break the array's length.
TEST_P(ProgressStreamNullRuns, NullElementsReadAsFreshGoals) {
  const Goal g = sampleGoal(2);
  Stream s;
  s.header().library();
  s.levelGoalTyped(1, 1, 0, 0).ref(3);
  // The array refers to goal 4 before the goal is written, so the reader cannot resolve elements
  // while it is still reading the array.
  s.goalArray(3, 4).ref(4);
  GetParam().run(s);
  s.ref(4);  // the same goal object twice
  std::int32_t nextId = 10, nextValueId = -1;
  s.goalClassTyped(4);
  goalValues(s, g, nextId, nextValueId, true);
  s.end();
  std::string error;
  auto back = readLevelGoal(s.b, &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->goals.size(), 4u);
  // A null element is expected to equal a goal with default fields and only isNull set, so game
  // code can read it like a fresh one.
  Goal null;
  null.isNull = true;
  expectSameGoal(back->goals[0], g);
  expectSameGoal(back->goals[1], null);
  expectSameGoal(back->goals[2], null);
  expectSameGoal(back->goals[3], g);
  auto again = readLevelGoal(writeLevelGoal(*back));  // and written back as nulls
  ASSERT_TRUE(again);
  expectSameLevel(*back, *again);
}

// All three cases stand for two nulls: a run with a one-byte count, a run with a four-byte count,
// and two separate null records.
INSTANTIATE_TEST_SUITE_P(Runs, ProgressStreamNullRuns,
                         ::testing::Values(NullRunCase{"Multiple256", [](Stream& s) { s.u8(13).u8(2); }},
                                           NullRunCase{"Multiple", [](Stream& s) { s.u8(14).i32(2); }},
                                           NullRunCase{"SingleNulls", [](Stream& s) { s.null().null(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressStreamVariants, NullGoalsReadAsNoGoals) {
  Stream s;
  s.header().library().levelGoalTyped(1, 5, 1, 0).null().end();
  std::string error;
  auto back = readLevelGoal(s.b, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->lvl, 5);
  EXPECT_TRUE(back->goals.empty());
  EXPECT_TRUE(back->goalsNull);
  // Possible because the stream above uses the writer's own ids and order, so it also pins how the
  // writer puts out a null array.
  EXPECT_EQ(writeLevelGoal(*back), s.b);
}

// Null where the format allows it goes back out as null while the game left the value as it
// read it; once the game has put something there, that is what is written.
TEST(ProgressStreamNulls, WrittenBackAsReadUnlessChanged) {
  auto nullGoal = [] {
    Goal g;
    g.isNull = true;
    return g;
  };
  struct Case {
    const char* name;
    std::function<void(LevelGoal&)> make;
    std::function<void(LevelGoal&)> change;  // what the game might do to it; no longer null
  } cases[] = {
      {"NullStrings",
       [](LevelGoal& l) {
         // The texts are cleared along with setting the flags, because a flag stands for null only
         // while its text is empty.
         l.goals[0].title.clear();
         l.goals[0].bufferstring2.clear();
         l.goals[0].nullStrings = 1 | 8;
         l.goals[2].description.clear();
         l.goals[2].nullStrings = 2;
       },
       [](LevelGoal& l) { l.goals[0].title = "Now named"; }},
      {"NullGoalsArray",
       [](LevelGoal& l) {
         l.goals.clear();
         l.goalsNull = true;
       },
       [&](LevelGoal& l) { l.goals.push_back(sampleGoal(3)); }},
      {"NullElementsAlone",
       [&](LevelGoal& l) { l.goals.insert(l.goals.begin() + 1, nullGoal()); },
       [](LevelGoal& l) { l.goals[1].isActive = true; }},
      {"NullElementRuns",  // 2 and 40 in a row, one at the end
       [&](LevelGoal& l) {
         // With the three original goals the array becomes 2 nulls, 3 goals, 40 nulls, 1 goal and
         // 1 null, 47 elements in all. Runs at the start, in the middle and at the end are
         // covered.
         l.goals.insert(l.goals.begin(), 2, nullGoal());
         l.goals.insert(l.goals.end(), 40, nullGoal());
         l.goals.push_back(sampleGoal(4));
         l.goals.push_back(nullGoal());
       },
       [](LevelGoal& l) { l.goals[0].progressValue = 3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelGoal level = threeGoalLevel();
    c.make(level);
    std::string error;
    auto back = readLevelGoal(writeLevelGoal(level), &error);
    ASSERT_TRUE(back) << error;
    expectSameLevel(level, *back);

    // The changes do not reset the null marks themselves. In NullStrings the title gets a text
    // while bit 1 of nullStrings stays set, so the writer has to go by the value and the mark must
    // be gone after the next read.
    c.change(*back);
    auto changed = readLevelGoal(writeLevelGoal(*back), &error);
    ASSERT_TRUE(changed) << error;
    // Index 0 exists in each case after its change: even NullGoalsArray, which had no goals, has
    // gained one by now.
    Goal& first = changed->goals[0];
    EXPECT_FALSE(changed->goalsNull && changed->goals.empty());
    EXPECT_EQ(first.isNull, false);
    EXPECT_EQ(first.nullStrings & 1, 0);
  }
}

// Records that declare many values and nest: each may hold only what its bytes paid for.
TEST(ProgressStreamMemory, WorkingMemoryFollowsTheInputSize) {
  struct Case {
    const char* name;
    Bytes (*make)();
  } cases[] = {
      {"NestedRecordsOfAWideClass",
       [] {
         // Each name is one length byte and each type one more, so the input is about 40 KB. With
         // 30 further records nested inside the first, reserving all 20000 values per level would
         // mean 620000 slots, about 5 MB at 8 bytes each, where the limit below comes to less than
         // 3 MB.
         constexpr std::int32_t kMembers = 20000;
         Stream s;
         s.header().library();
         s.u8(5).i32(1).str("X").i32(kMembers);
         for (int i = 0; i < kMembers; ++i) s.str("");
         for (int i = 0; i < kMembers; ++i) s.u8(2);  // Object: each value a record
         s.i32(2);
         for (std::int32_t id = 2; id < 32; ++id) s.u8(1).i32(id).i32(1);  // the first value of each nests
         return s.b;
       }},
      {"NestedArraysOfADeclaredLength",
       [] {
         Stream s;
         s.header().library();
         // Each header takes nine bytes and declares 20000 elements, and the next header is its
         // first element. That is 31 arrays open at once for 279 bytes.
         for (std::int32_t id = 1; id < 32; ++id) s.u8(16).i32(id).i32(20000);
         // The byte 10 is a null record, so these bytes fill the innermost array. The arrays
         // around it are still short of elements when the input ends.
         return s.bytes(Bytes(20000, 10)).b;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes in = c.make();
    testing_support::PeakMemory memory;
    // Neither stream is complete, so it must be refused. What counts is how much memory was used
    // at the highest point before that, checked in the next line.
    EXPECT_FALSE(readLevelGoal(in, nullptr, &memory));
    EXPECT_LE(memory.peak(), 64 * in.size() + 64 * 1024) << "for " << in.size() << " bytes";
  }
}

TEST(ProgressStreamNulls, GoalCountIsCapped) {
  // The limit itself must be accepted and one more refused. Writing 20000 as std::size_t gives the
  // braced list a single element type, which the loop needs.
  for (std::size_t n : {kMaxLevelGoals, kMaxLevelGoals + 1, std::size_t{20000}}) {
    SCOPED_TRACE(n);
    Stream s;
    s.header().library().levelGoalTyped(1, 1, 0, 0).ref(3);
    s.goalArray(3, static_cast<std::int32_t>(n));
    // The declared elements are really there, one byte each, so a refusal comes from the limit on
    // goals and not from missing data.
    for (std::size_t i = 0; i < n; ++i) s.null();
    s.end();
    std::string error;
    auto back = readLevelGoal(s.b, &error);
    if (n <= kMaxLevelGoals) {
      ASSERT_TRUE(back) << error;
      EXPECT_EQ(back->goals.size(), n);
    } else {
      EXPECT_FALSE(back);
      EXPECT_EQ(error, "too many goals");
    }
  }
}

// ---------------------------------------------------------------------------------------

Bytes replaced(Bytes b, const std::string& from, const std::string& to) {
  // Only the first match is replaced, in place. Both texts must have the same length, so that
  // length prefixes and later offsets stay right and the one difference is the text itself.
  auto it = std::search(b.begin(), b.end(), from.begin(), from.end());
  // Reports a pattern that does not occur. Without it, a case would run on unaltered bytes and
  // fail for a reason that is hard to see.
  EXPECT_NE(it, b.end()) << from;
  if (it != b.end()) std::copy(to.begin(), to.end(), it);
  return b;
}

Bytes valid() { return writeLevelGoal(threeGoalLevel()); }

// Leaves the array open: the caller adds the elements, any goal records and the end record. The
// level has id 1 and the array id 3, which the cases below count on.
Stream levelWithArray(std::int32_t length) {
  Stream s;
  s.header().library().levelGoalTyped(1, 1, 0, 0).ref(3).goalArray(3, length);
  return s;
}

// Two goals, each written with class records of its own; `from` becomes `to` in the second
// goal's records only, so a check the first goal passed must still run for the second.
Bytes twoGoalClasses(const std::string& from = "", const std::string& to = "") {
  Stream s = levelWithArray(2);
  s.ref(4).ref(5);
  std::int32_t nextId = 10, nextValueId = -1;
  s.goalClassTyped(4);
  goalValues(s, sampleGoal(0), nextId, nextValueId, true);
  // Kept apart so that replaced() finds its first match in the second goal's records. In the
  // joined stream it would hit the first goal. The id counters run on from the first goal, which
  // keeps the ids unique.
  Stream second;
  second.goalClassTyped(5);
  goalValues(second, sampleGoal(1), nextId, nextValueId, true);
  return s.bytes(from.empty() ? second.b : replaced(second.b, from, to)).end().b;
}

// The counterpart to the rejected SecondGoalClass and SecondEnumClass cases: the same stream with
// no name changed has to be accepted, so their refusal comes from the changed name.
TEST(ProgressStreamVariants, EveryGoalWithItsOwnClassRecords) {
  std::string error;
  auto back = readLevelGoal(twoGoalClasses(), &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->goals.size(), 2u);
  expectSameGoal(back->goals[0], sampleGoal(0));
  expectSameGoal(back->goals[1], sampleGoal(1));
}

// Ids are any nonzero Int32: far from the small counts writers use, at both ends of the range.
TEST(ProgressStreamVariants, IdsAnywhereInTheirRange) {
  const LevelGoal level = threeGoalLevel();
  // Far apart and of both signs, so the reader cannot use ids as positions in a table or expect
  // them to grow.
  const std::int32_t goalIds[] = {kMin + 1, 1 << 30, 4};
  Stream s;
  s.header(kMax).library();
  s.levelGoalTyped(kMax, level.lvl, level.rewardCoins, level.rewardType).ref(kMin);
  s.goalArray(kMin, 3).ref(goalIds[0]).ref(goalIds[1]).ref(goalIds[2]);
  // Three goals use twelve ids from each counter, ending at 2000000011 and -2000000011, which is
  // still inside Int32 and away from the other ids.
  std::int32_t nextId = 2000000000, nextValueId = -2000000000;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i == 0)
      s.goalClassTyped(goalIds[0]);
    else
      s.u8(1).i32(goalIds[i]).i32(goalIds[0]);
    // firstEnums stays true for all three goals, since the enumeration ids do not start at -1 and
    // enumLater would name records that do not exist.
    goalValues(s, level.goals[i], nextId, nextValueId, true);
  }
  s.end();
  std::string error;
  auto back = readLevelGoal(s.b, &error);
  ASSERT_TRUE(back) << error;
  expectSameLevel(level, *back);
}

struct RejectCase {
  const char* name;
  std::function<Bytes()> make;
};

class ProgressStreamRejects : public ::testing::TestWithParam<RejectCase> {};

// Asks only that some reason is given, so messages can be reworded without touching these cases.
// MembersInAnotherOrder and GoalCountIsCapped do compare exact texts.
TEST_P(ProgressStreamRejects, ReturnsNothingWithAReason) {
  std::string error;
  EXPECT_FALSE(readLevelGoal(GetParam().make(), &error));
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, ProgressStreamRejects,
    ::testing::Values(
        RejectCase{"Empty", [] { return Bytes{}; }},
        RejectCase{"OtherLibrary", [] { return replaced(valid(), "Version=1.0.0.0", "Version=1.0.0.1"); }},
        RejectCase{"WrongRootClass", [] { return replaced(valid(), "LevelGoal", "LevelGoaX"); }},
        RejectCase{"WrongMemberName", [] { return replaced(valid(), "rewardCoins", "rewardCoinz"); }},
        RejectCase{"WrongGoalMemberName", [] { return replaced(valid(), "bufferbool2", "bufferbool3"); }},
        RejectCase{"WrongEnumClass", [] { return replaced(valid(), "Goal+Type", "Goal+Typo"); }},
        RejectCase{"WrongEnumMember", [] { return replaced(valid(), "value__", "value_x"); }},
        RejectCase{"UnknownRecordType",
                   [] {
                     Bytes b = valid();
                     // The last byte of a valid stream is the end record, so this lands between
                     // two records, where the reader expects a record type.
                     b.insert(b.end() - 1, 0x16);
                     return b;
                   }},
        RejectCase{"BytesAfterEnd",
                   [] {
                     Bytes b = valid();
                     b.push_back(0);
                     return b;
                   }},
        RejectCase{"StringLongerThanRest",
                   [] {
                     Stream s;
                     // The five prefix bytes decode to 2147483647, the largest Int32, but only
                     // four bytes follow. Adding such a length to a position in 32 bits would
                     // overflow, so it has to be compared with what is left.
                     s.header().u8(12).i32(2).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x07).str("abc");
                     return s.b;
                   }},
        RejectCase{"OverlongLengthPrefix",
                   [] {
                     Stream s;
                     // The value is 0, but it is spread over six bytes, while five groups of seven
                     // bits are enough for 32 bits. The prefix must be refused for its length, not
                     // its value.
                     s.header().u8(12).i32(2).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x80).u8(0x00);
                     return s.b;
                   }},
        RejectCase{"HugeMemberCount",
                   [] {
                     Stream s;
                     // One name is present where 2147483647 are declared. Reserving room by the
                     // declared count would ask for gigabytes before the missing names are
                     // noticed.
                     s.header().library().u8(5).i32(1).str("LevelGoal").i32(kMax).str("lvl").end();
                     return s.b;
                   }},
        RejectCase{"HugeArrayLength", [] { return levelWithArray(kMax).end().b; }},
        RejectCase{"NegativeArrayLength", [] { return levelWithArray(-1).end().b; }},
        RejectCase{"NullRunPastArrayEnd", [] { return levelWithArray(2).u8(14).i32(kMax).end().b; }},
        RejectCase{"ArrayShorterThanItsLength", [] { return levelWithArray(2).null().end().b; }},
        RejectCase{"GoalsRefersToTheLevelItself",
                   [] {
                     Stream s;
                     // The reference resolves, but to the LevelGoal with id 1 and not to an array,
                     // so the kind of the target has to be checked too.
                     s.header().library().levelGoalTyped(1, 1, 0, 0).ref(1).end();
                     return s.b;
                   }},
        RejectCase{"ArrayContainsItself", [] { return levelWithArray(1).ref(3).end().b; }},
        RejectCase{"DanglingReference", [] { return levelWithArray(1).ref(99).end().b; }},
        RejectCase{"DanglingGoalsReference",
                   [] {
                     Stream s;
                     s.header().library().levelGoalTyped(1, 1, 0, 0).ref(3).end();
                     return s.b;
                   }},
        RejectCase{"RootIdMissing",
                   [] {
                     Bytes b = valid();
                     // Offset 1 is the lowest byte of the root id, which turns 1 into 70. No
                     // object in this stream has that id.
                     b[1] = 70;
                     return b;
                   }},
        RejectCase{"DuplicateObjectId",
                   [] {
                     Stream s = levelWithArray(0);
                     // Id 3 already belongs to the array, which is complete with zero elements.
                     // The repeated id is refused although nothing refers to the string.
                     s.string(3, "again").end();
                     return s.b;
                   }},
        RejectCase{"DuplicateFarObjectId",
                   [] {
                     Stream s;
                     s.header().library().levelGoalTyped(1, 1, 0, 0).ref(kMax).goalArray(kMax, 0);
                     s.string(kMax, "again").end();
                     return s.b;
                   }},
        RejectCase{"DanglingFarReference", [] { return levelWithArray(1).ref(kMin).end().b; }},
        RejectCase{"SecondGoalClassWithWrongMember", [] { return twoGoalClasses("bufferbool2", "bufferbool3"); }},
        RejectCase{"SecondEnumClassWithWrongMember", [] { return twoGoalClasses("value__", "value_x"); }},
        RejectCase{"UnknownMetadataId",
                   [] {
                     Stream s = levelWithArray(1);
                     s.ref(4).u8(1).i32(4).i32(42).end();
                     return s.b;
                   }},
        RejectCase{"RootAsSystemClass",
                   [] {
                     Stream s;
                     s.header().library();
                     s.u8(4).i32(1).str("LevelGoal").i32(4).str("lvl").str("rewardCoins").str("rewardType");
                     s.str("goals").u8(0).u8(0).u8(0).u8(2).u8(8).u8(8).u8(8);
                     // This kind of class record has no library id, so the level's values start
                     // right after the types. The record therefore cannot show that its class
                     // belongs to the expected library.
                     s.i32(1).i32(0).i32(0).null().end();
                     return s.b;
                   }},
        RejectCase{"Int64Level",
                   [] {
                     Stream s;
                     s.header().library();
                     s.u8(5).i32(1).str("LevelGoal").i32(4).str("lvl").str("rewardCoins").str("rewardType");
                     s.str("goals").u8(0).u8(0).u8(0).u8(2).u8(9).u8(8).u8(8).i32(2);
                     // The stream is well formed for the types it declares: the first two integers
                     // together are an eight-byte 1 for lvl, then come two zeros and the null.
                     // Only the declared type of lvl is wrong.
                     s.i32(1).i32(0).i32(0).i32(0).null().end();
                     return s.b;
                   }},
        RejectCase{"EnumValueOutOfRange",
                   [] {
                     Stream s = levelWithArray(1);
                     s.ref(4).goalClassTyped(4);
                     std::int32_t nextId = 10, nextValueId = -1;
                     Stream g;
                     goalValues(g, sampleGoal(0), nextId, nextValueId, true);
                     // first enumeration value (time frame) sits right after its record header
                     const std::size_t at = 2 + 1 + 4 + 15 + 4 + 8 + 2 + 4;
                     // The offset adds up to 40: two booleans, then the record byte, id, class
                     // name with its prefix, member count, member name with its prefix, two type
                     // bytes and library id. The value's low byte goes from 0 to 4, one past the
                     // highest time frame.
                     g.b[at] = 4;
                     return s.bytes(g.b).end().b;
                   }},
        RejectCase{"BooleanNotZeroOrOne",
                   [] {
                     Stream s = levelWithArray(1);
                     s.ref(4).goalClassTyped(4);
                     std::int32_t nextId = 10, nextValueId = -1;
                     Stream g;
                     goalValues(g, sampleGoal(0), nextId, nextValueId, true);
                     g.b[0] = 2;  // isActive
                     return s.bytes(g.b).end().b;
                   }},
        RejectCase{"SharedTextMultipliedByReferences",
                   [] {
                     // one long title, shared by one goal object that the array names many times
                     const std::int32_t n = 5000;
                     Stream s = levelWithArray(n);
                     for (std::int32_t i = 0; i < n; ++i) s.ref(4);
                     Goal g = sampleGoal(0);
                     // The input is about 125 KB, yet a copy of the title for each of the 5000
                     // elements would take 500 MB.
                     g.title = std::string(100000, 't');
                     std::int32_t nextId = 10, nextValueId = -1;
                     s.goalClassTyped(4);
                     goalValues(s, g, nextId, nextValueId, true);
                     return s.end().b;
                   }},
        RejectCase{"NullRunOutsideArray",
                   [] {
                     Stream s;
                     // A run of nulls stands where the goals member needs one value. Even a run of
                     // one is refused, while a plain null record is accepted there.
                     s.header().library().levelGoalTyped(1, 1, 0, 0).u8(13).u8(1).end();
                     return s.b;
                   }},
        RejectCase{"DeepNesting",
                   [] {
                     Stream s;
                     s.header().library();
                     // The only member of each record is the next record, 5000 levels deep. A
                     // reader that recursed once per level without a limit could run out of stack.
                     for (int i = 0; i < 5000; ++i) s.u8(3).i32(i + 10).str("N").i32(1).str("x").i32(2);
                     return s.b;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressStreamDamage, EveryTruncationPointIsRejected) {
  const Bytes full = valid();
  // Goes from no bytes at all to everything but the last one, so even a stream lacking only its
  // end record counts as incomplete.
  for (std::size_t n = 0; n < full.size(); ++n) {
    Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(readLevelGoal(prefix)) << "prefix of " << n << " bytes";
  }
}

TEST(ProgressStreamDamage, RandomByteFlipsNeverCrash) {
  const Bytes full = valid();
  // The seed is fixed and the C++ standard defines this generator's output, so a failing round
  // comes up again in the next run.
  std::mt19937 rng(20261222);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes b = full;
    const int flips = 1 + static_cast<int>(rng() % 3);
    // Flips one random bit. Two flips can hit the same bit and cancel out, so a round may also
    // test the undamaged stream.
    for (int i = 0; i < flips; ++i) b[rng() % b.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    std::string error;
    auto back = readLevelGoal(b, &error);
    // Refusal is a valid outcome for any round. Only accepted streams have more to prove, since a
    // flip inside a text or a number can leave a well-formed level.
    if (!back) continue;
    ++accepted;
    // Whatever is accepted must be a level the writer can reproduce exactly.
    auto again = readLevelGoal(writeLevelGoal(*back));
    ASSERT_TRUE(again);
    expectSameLevel(*back, *again);
  }
  // The count is for information. No number of accepted streams is required, as it depends on
  // which bits the rounds happen to hit.
  SUCCEED() << accepted << " damaged streams still decoded";
}

}  // namespace
