/*
 * Gives both directions of the format one vocabulary, so that a name or code written is one that
 * can be read back. The writer walks the two member tables to emit names and type codes, and the
 * parser looks names up in them when a class record comes without its member types. Field links
 * the two uses: it selects a primitive code, a string, or a class whose name comes from enumDef().
 */
#pragma once
// The records of the progress file that its reader and writer share: the record, type and
// primitive codes of the format, and the game's classes and members as they stand in a stream.
#include <cstdint>

namespace progress_records {

enum Record : std::uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kNullMultiple256 = 13,
  kNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

enum BinaryType : std::uint8_t {
  kBtPrimitive = 0,
  kBtString = 1,
  kBtObject = 2,
  kBtSystemClass = 3,
  kBtClass = 4,
  kBtObjectArray = 5,
  kBtStringArray = 6,
  kBtPrimitiveArray = 7,
};

enum Primitive : std::uint8_t {
  kPBoolean = 1,
  kPByte = 2,
  kPChar = 3,
  kPDecimal = 5,
  kPDouble = 6,
  kPInt16 = 7,
  kPInt32 = 8,
  kPInt64 = 9,
  kPSByte = 10,
  kPSingle = 11,
  kPTimeSpan = 12,
  kPDateTime = 13,
  kPUInt16 = 14,
  kPUInt32 = 15,
  kPUInt64 = 16,
};

inline constexpr std::int32_t kRootId = 1;
inline constexpr std::int32_t kLibraryId = 2;
// Top-level records are at depth 0, so a record at depth 32 is still read and one at 33 is
// refused.
inline constexpr int kMaxDepth = 32;
inline constexpr int kMaxRank = 32;

// Class and member names as they appear in the stream; they mirror the fields of goal.h.
inline constexpr const char* kLevelGoalClass = "LevelGoal";
inline constexpr const char* kGoalClass = "Goal";
inline constexpr const char* kGoalArrayClass = "Goal[]";
inline constexpr const char* kEnumValueMember = "value__";

enum class Field { Int32, Bool, Single, String, TimeFrame, Type, PowerUp, ObjectType, Goals };

struct MemberDef {
  const char* name;
  Field field;
};

inline constexpr MemberDef kLevelGoalMembers[] = {
    {"lvl", Field::Int32},
    {"rewardCoins", Field::Int32},
    {"rewardType", Field::Int32},
    {"goals", Field::Goals},
};

// The order is part of the format as written: goal() in the writer emits its values by hand in
// this sequence, so a member added or moved here must be added or moved there too.
inline constexpr MemberDef kGoalMembers[] = {
    {"isActive", Field::Bool},          {"isAchieved", Field::Bool},
    {"timeFrame", Field::TimeFrame},    {"type", Field::Type},
    {"powerup", Field::PowerUp},        {"destroyObject", Field::ObjectType},
    {"purchaseIndex", Field::Int32},    {"targetValue", Field::Int32},
    {"progressValue", Field::Int32},    {"currentRunProgress", Field::Int32},
    {"title", Field::String},           {"description", Field::String},
    {"bufferint1", Field::Int32},       {"bufferint2", Field::Int32},
    {"bufferfloat1", Field::Single},    {"bufferfloat2", Field::Single},
    {"bufferstring1", Field::String},   {"bufferstring2", Field::String},
    {"bufferbool1", Field::Bool},       {"bufferbool2", Field::Bool},
};

struct EnumDef {
  const char* className;
  std::int32_t maxValue;
};

// The default answers for whatever is not one of the first three, so pass only a field that
// isEnum() accepts.
inline EnumDef enumDef(Field f) {
  switch (f) {
    case Field::TimeFrame: return {"Goal+TimeFrame", 3};
    case Field::Type: return {"Goal+Type", 15};
    case Field::PowerUp: return {"Goal+PowerUp", 4};
    default: return {"Goal+ObjectType", 3};
  }
}

inline bool isEnum(Field f) {
  return f == Field::TimeFrame || f == Field::Type || f == Field::PowerUp || f == Field::ObjectType;
}

}  // namespace progress_records
