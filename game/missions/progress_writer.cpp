// The progress file's writer: a LevelGoal out as the stream the game has always written,
// its strings shared and its nulls kept as they were read.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/missions/progress_records.h"
#include "game/missions/progress_stream.h"
#include "platform/core/portable.h"

namespace {

using namespace progress_records;

class Writer {
 public:
  std::vector<std::uint8_t> out;

  void u8(std::uint8_t v) { out.push_back(v); }
  void i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  // The counterpart of the parser's str(): a length of 200 goes out as C8 01. The loop runs at
  // least once, so an empty string still gets its zero length byte.
  void str(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      out.push_back(n ? static_cast<std::uint8_t>(b | 0x80) : b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
  }
  void classTypeInfo(std::string_view name) {
    str(name);
    i32(kLibraryId);
  }
};

// Builds one stream per instance. The output, the id counters and the tables of text and
// enumerations already written all carry on from call to call, so a second level needs a new
// writer.
class LevelWriter {
 public:
  std::vector<std::uint8_t> write(const LevelGoal& level) {
    w_.u8(kHeader);
    w_.i32(kRootId);
    w_.i32(-1);
    // Version 1.0, the one version parse() accepts.
    w_.i32(1);
    w_.i32(0);

    w_.u8(kLibrary);
    w_.i32(kLibraryId);
    w_.str(kProgressLibraryIdentity);

    w_.u8(kClassWithMembersAndTypes);
    w_.i32(kRootId);
    w_.str(kLevelGoalClass);
    w_.i32(4);
    for (const auto& m : kLevelGoalMembers) w_.str(m.name);
    // Follows kLevelGoalMembers: three integers, then the goals array as a class. Type codes come
    // first for all four, then the extra information, then the values.
    for (int i = 0; i < 3; ++i) w_.u8(kBtPrimitive);
    w_.u8(kBtClass);
    for (int i = 0; i < 3; ++i) w_.u8(kPInt32);
    w_.classTypeInfo(kGoalArrayClass);
    w_.i32(kLibraryId);
    w_.i32(level.lvl);
    w_.i32(level.rewardCoins);
    w_.i32(level.rewardType);

    if (goalsAreNull(level)) {
      w_.u8(kObjectNull);
      w_.u8(kMessageEnd);
      return std::move(w_.out);
    }
    // The level only refers to the array, which follows as a record of its own. With three goals
    // the array is 3, the goals are 4, 5 and 6, and the first new string is 7.
    const std::int32_t arrayId = nextId_++;
    w_.u8(kMemberReference);
    w_.i32(arrayId);

    // Null elements take no id; the others are numbered in array order.
    std::vector<std::int32_t> ids(level.goals.size(), 0);
    // All goals are numbered before the first is written, because the array lists their ids ahead
    // of their records and strings draw on the same counter.
    for (std::size_t i = 0; i < level.goals.size(); ++i)
      if (!goalIsNull(level.goals[i])) ids[i] = nextId_++;
    w_.u8(kBinaryArray);
    w_.i32(arrayId);
    w_.u8(0);  // single-dimensional
    w_.i32(1);
    w_.i32(static_cast<std::int32_t>(level.goals.size()));
    w_.u8(kBtClass);
    w_.classTypeInfo(kGoalClass);
    for (std::size_t i = 0; i < ids.size();) {
      if (ids[i] != 0) {
        w_.u8(kMemberReference);
        w_.i32(ids[i++]);
        continue;
      }
      // Neighbouring nulls are gathered into one record; the inner loop moves `i`, which is why
      // the for statement has no step.
      std::size_t run = 0;
      while (i < ids.size() && ids[i] == 0) ++run, ++i;
      nulls(run);
    }

    // The first goal that is not null carries the class description, and later ones name its id.
    // It need not be element 0.
    std::int32_t firstGoalId = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == 0) continue;
      if (firstGoalId == 0) firstGoalId = ids[i];
      goal(level.goals[i], ids[i], firstGoalId);
    }

    w_.u8(kMessageEnd);
    return std::move(w_.out);
  }

 private:
  void goal(const Goal& g, std::int32_t id, std::int32_t firstId) {
    if (id == firstId) {
      w_.u8(kClassWithMembersAndTypes);
      w_.i32(id);
      w_.str(kGoalClass);
      w_.i32(static_cast<std::int32_t>(std::size(kGoalMembers)));
      for (const auto& m : kGoalMembers) w_.str(m.name);
      for (const auto& m : kGoalMembers) {
        switch (m.field) {
          case Field::String: w_.u8(kBtString); break;
          case Field::Int32:
          case Field::Bool:
          case Field::Single: w_.u8(kBtPrimitive); break;
          default: w_.u8(kBtClass); break;
        }
      }
      // Second pass, for the extra information. Strings have none, and the default covers the
      // enumerations, each with its class name and library.
      for (const auto& m : kGoalMembers) {
        switch (m.field) {
          case Field::String: break;
          case Field::Int32: w_.u8(kPInt32); break;
          case Field::Bool: w_.u8(kPBoolean); break;
          case Field::Single: w_.u8(kPSingle); break;
          default: w_.classTypeInfo(enumDef(m.field).className); break;
        }
      }
      w_.i32(kLibraryId);
    } else {
      w_.u8(kClassWithId);
      w_.i32(id);
      w_.i32(firstId);
    }
    // The values carry no names, so their order must match kGoalMembers exactly; a swap of two
    // integers would read back without an error.
    boolean(g.isActive);
    boolean(g.isAchieved);
    enumValue(Field::TimeFrame, static_cast<std::int32_t>(g.timeFrame));
    enumValue(Field::Type, static_cast<std::int32_t>(g.type));
    enumValue(Field::PowerUp, static_cast<std::int32_t>(g.powerup));
    enumValue(Field::ObjectType, static_cast<std::int32_t>(g.destroyObject));
    w_.i32(g.purchaseIndex);
    w_.i32(g.targetValue);
    w_.i32(g.progressValue);
    w_.i32(g.currentRunProgress);
    string(g, 1, g.title);
    string(g, 2, g.description);
    w_.i32(g.bufferint1);
    w_.i32(g.bufferint2);
    // Floats go out as their bits, so that -0.0 or a NaN comes back unchanged.
    w_.i32(portable::bit_cast<std::int32_t>(g.bufferfloat1));
    w_.i32(portable::bit_cast<std::int32_t>(g.bufferfloat2));
    string(g, 4, g.bufferstring1);
    string(g, 8, g.bufferstring2);
    boolean(g.bufferbool1);
    boolean(g.bufferbool2);
  }

  void boolean(bool b) { w_.u8(b ? 1 : 0); }

  // Picks the shortest form: one byte for a single null, two for 2 to 255, five from 256 up. The
  // caller starts a run on a null element, so `run` is at least 1.
  void nulls(std::size_t run) {
    if (run == 1) {
      w_.u8(kObjectNull);
    } else if (run <= 255) {
      w_.u8(kNullMultiple256);
      w_.u8(static_cast<std::uint8_t>(run));
    } else {
      w_.u8(kNullMultiple);
      w_.i32(static_cast<std::int32_t>(run));
    }
  }

  void enumValue(Field f, std::int32_t value) {
    // Every enumeration value is an object with its own id, counted down from -1 and so clear of
    // the positive ids. The first goal uses -1 to -4; the second uses -5 to -8 and refers back to
    // -1 to -4 for the classes.
    const std::int32_t id = nextValueId_--;
    auto [it, first] = enumMetadata_.try_emplace(f, id);
    if (first) {
      w_.u8(kClassWithMembersAndTypes);
      w_.i32(id);
      w_.str(enumDef(f).className);
      w_.i32(1);
      w_.str(kEnumValueMember);
      w_.u8(kBtPrimitive);
      w_.u8(kPInt32);
      w_.i32(kLibraryId);
    } else {
      w_.u8(kClassWithId);
      w_.i32(id);
      w_.i32(it->second);
    }
    w_.i32(value);
  }

  // Identical text goes out once; later uses refer to it, as the original files did.
  void string(const Goal& g, std::uint8_t nullBit, const std::string& s) {
    // Tested before the shared texts, so a null never turns into a reference to an empty string
    // written earlier.
    if (stringIsNull(g, nullBit, s)) {
      w_.u8(kObjectNull);
      return;
    }
    // Offers the next id but uses it up only if the text is new, which keeps the ids free of gaps.
    auto [it, first] = strings_.try_emplace(s, nextId_);
    if (!first) {
      w_.u8(kMemberReference);
      w_.i32(it->second);
      return;
    }
    ++nextId_;
    w_.u8(kObjectString);
    w_.i32(it->second);
    w_.str(s);
  }

  Writer w_;
  std::int32_t nextId_ = kRootId + 2;  // 2 is the library
  std::int32_t nextValueId_ = -1;
  std::map<Field, std::int32_t> enumMetadata_;
  std::map<std::string, std::int32_t> strings_;
};

}  // namespace

bool goalsAreNull(const LevelGoal& level) { return level.goalsNull && level.goals.empty(); }

// Compares every field with a default Goal, since a null element keeps none of them. A field added
// to Goal needs a test here, or a change to it alone would be lost when the goal is written as
// null.
bool goalIsNull(const Goal& g) {
  static const Goal fresh;
  return g.isNull && g.nullStrings == 0 && g.isActive == fresh.isActive && g.isAchieved == fresh.isAchieved &&
         g.timeFrame == fresh.timeFrame && g.type == fresh.type && g.powerup == fresh.powerup &&
         g.destroyObject == fresh.destroyObject && g.purchaseIndex == fresh.purchaseIndex &&
         g.targetValue == fresh.targetValue && g.progressValue == fresh.progressValue &&
         g.currentRunProgress == fresh.currentRunProgress && g.title.empty() && g.description.empty() &&
         g.bufferint1 == fresh.bufferint1 && g.bufferint2 == fresh.bufferint2 &&
         portable::bit_cast<std::uint32_t>(g.bufferfloat1) == portable::bit_cast<std::uint32_t>(fresh.bufferfloat1) &&
         portable::bit_cast<std::uint32_t>(g.bufferfloat2) == portable::bit_cast<std::uint32_t>(fresh.bufferfloat2) &&
         g.bufferstring1.empty() && g.bufferstring2.empty() && g.bufferbool1 == fresh.bufferbool1 &&
         g.bufferbool2 == fresh.bufferbool2;
}

bool stringIsNull(const Goal& g, std::uint8_t bit, const std::string& value) {
  return (g.nullStrings & bit) != 0 && value.empty();
}

std::vector<std::uint8_t> writeLevelGoal(const LevelGoal& level) { return LevelWriter().write(level); }
