/*
 * Turns a LevelGoal into a .NET binary-formatter record stream and back. Writing is done by
 * LevelWriter, which numbers the objects as it goes and sends repeated strings and class
 * descriptions as references. Reading takes two steps: StreamParser checks the record structure
 * and fills flat pools indexed by id, then GraphReader walks from the root and checks names, types
 * and ranges against the member tables. The pools view the input bytes, so the input, the arena
 * and the parser must outlive the GraphReader. A failure travels up as false with its first
 * message kept, and readLevelGoal turns it into an empty optional.
 */
#include "game/missions/progress_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <map>
#include <memory_resource>
#include <new>
#include <utility>

namespace {

// The type byte in front of each record. isObjectRecord tests these by range, 1 to 7 and 15 to 17,
// so the values are part of the logic as well as of the stream.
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

// How a member or element is stored. Only kBtPrimitive values stand bare in the stream; every
// other kind is followed by a record of its own, as typedValue and recordValue expect.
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

// The code that fixes how many bytes a bare value takes. There is no entry for 4, and
// primitiveType refuses it.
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

// The ids this writer gives to the root and the library. The reader does not rely on them: it
// takes the root id from the header and library ids from their records.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
// Bounds the recursion of objectRecord, and so the call stack. A top-level record has depth 0 and
// each nested one adds 1, so depth 33 is refused.
constexpr int kMaxDepth = 32;
constexpr int kMaxRank = 32;

// Class and member names as they appear in the stream; they mirror the fields of goal.h.
constexpr const char* kLevelGoalClass = "LevelGoal";
constexpr const char* kGoalClass = "Goal";
constexpr const char* kGoalArrayClass = "Goal[]";
constexpr const char* kEnumValueMember = "value__";

// The four enumeration kinds must stay together and in this order: GraphReader finds their slot in
// enumClass_ by the distance from TimeFrame, which makes ObjectType slot 3.
enum class Field { Int32, Bool, Single, String, TimeFrame, Type, PowerUp, ObjectType, Goals };

struct MemberDef {
  const char* name;
  Field field;
};

// The order here is relied on elsewhere: LevelWriter::write sends types and values by hand in this
// order, and GraphReader::levelGoal takes the array from place 3.
constexpr MemberDef kLevelGoalMembers[] = {
    {"lvl", Field::Int32},
    {"rewardCoins", Field::Int32},
    {"rewardType", Field::Int32},
    {"goals", Field::Goals},
};

// Names and types are written straight from this table, but the values in LevelWriter::goal and
// the places 0 to 19 in GraphReader::goal are spelled out by hand. A change of order or length has
// to be made in all three.
constexpr MemberDef kGoalMembers[] = {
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

// The name uses the runtime's notation for a nested type, Outer+Inner. maxValue is the highest
// number the reader accepts, so a new enumerator in goal.h needs it raised too, or a file holding
// that value is refused.
struct EnumDef {
  const char* className;
  std::int32_t maxValue;
};

// The default answers for ObjectType, but also for a field that is no enumeration. Callers
// therefore either test isEnum first or pass one of the four kinds.
EnumDef enumDef(Field f) {
  switch (f) {
    case Field::TimeFrame: return {"Goal+TimeFrame", 3};
    case Field::Type: return {"Goal+Type", 15};
    case Field::PowerUp: return {"Goal+PowerUp", 4};
    default: return {"Goal+ObjectType", 3};
  }
}

bool isEnum(Field f) {
  return f == Field::TimeFrame || f == Field::Type || f == Field::PowerUp || f == Field::ObjectType;
}

// ---------------------------------------------------------------------------------------
// Writer

class Writer {
 public:
  std::vector<std::uint8_t> out;

  void u8(std::uint8_t v) { out.push_back(v); }
  // Least significant byte first, whatever the machine's own order: 1 goes out as 01 00 00 00. The
  // shift works on the unsigned copy, so -1 becomes four FF bytes.
  void i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  // The byte length comes first, seven bits per byte with the lowest bits leading, and a set high
  // bit says that another byte follows. 300 is written as AC 02. The loop runs at least once, so
  // an empty text still writes its single 0 byte.
  void str(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      out.push_back(n ? static_cast<std::uint8_t>(b | 0x80) : b);
    } while (n);
    out.insert(out.end(), s.begin(), s.end());
  }
  // Name, then library id: the detail that memberType reads back for a kBtClass member or element.
  void classTypeInfo(std::string_view name) {
    str(name);
    i32(kLibraryId);
  }
};

// Good for one level only: write moves the buffer out, while the id counters and the maps of what
// was already described keep their state. writeLevelGoal makes a new one for each call.
class LevelWriter {
 public:
  std::vector<std::uint8_t> write(const LevelGoal& level) {
    // The header holds the root id, a header id and the version 1.0. StreamParser::parse refuses
    // any other version.
    w_.u8(kHeader);
    w_.i32(kRootId);
    w_.i32(-1);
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
    // The kinds of all four members come first, then the details in the same order: an Int32 code
    // for each of the three numbers, and class name with library for the array.
    for (int i = 0; i < 3; ++i) w_.u8(kBtPrimitive);
    w_.u8(kBtClass);
    for (int i = 0; i < 3; ++i) w_.u8(kPInt32);
    w_.classTypeInfo(kGoalArrayClass);
    // This is the library of the LevelGoal class itself; the one sent by classTypeInfo just before
    // belongs to the type of the goals member.
    w_.i32(kLibraryId);
    w_.i32(level.lvl);
    w_.i32(level.rewardCoins);
    w_.i32(level.rewardType);

    // The null takes the place of the goals member's value, and since there is no array and no
    // goal to describe, the stream ends here.
    if (goalsAreNull(level)) {
      w_.u8(kObjectNull);
      w_.u8(kMessageEnd);
      return std::move(w_.out);
    }
    // The root only refers to the array, which follows as a record of its own. Forward references
    // work because the reader resolves ids after the whole stream has been read.
    const std::int32_t arrayId = nextId_++;
    w_.u8(kMemberReference);
    w_.i32(arrayId);

    // Null elements take no id; the others are numbered in array order.
    std::vector<std::int32_t> ids(level.goals.size(), 0);
    // All goal ids must be fixed before the array goes out, because it lists them ahead of the
    // goals themselves. With goals A, null, B the array is 3 and the ids are 4, 0, 5; the strings
    // then start at 6.
    for (std::size_t i = 0; i < level.goals.size(); ++i)
      if (!goalIsNull(level.goals[i])) ids[i] = nextId_++;
    w_.u8(kBinaryArray);
    w_.i32(arrayId);
    w_.u8(0);  // single-dimensional
    w_.i32(1);
    w_.i32(static_cast<std::int32_t>(level.goals.size()));
    w_.u8(kBtClass);
    w_.classTypeInfo(kGoalClass);
    // Neighbouring nulls are folded into one record: ids 4, 0, 0, 5 become a reference, a run of
    // two nulls and a reference. The 0 that leads to the run also makes it at least 1 long, as
    // nulls requires.
    for (std::size_t i = 0; i < ids.size();) {
      if (ids[i] != 0) {
        w_.u8(kMemberReference);
        w_.i32(ids[i++]);
        continue;
      }
      std::size_t run = 0;
      while (i < ids.size() && ids[i] == 0) ++run, ++i;
      nulls(run);
    }

    // The first goal that is not null carries the class description. Later goals name its id
    // instead of repeating twenty member names and types.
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
      // As in the root record, one pass sends the kinds and a second the details. A string has no
      // detail, which is why its case in the second pass is empty.
      for (const auto& m : kGoalMembers) {
        switch (m.field) {
          case Field::String: w_.u8(kBtString); break;
          case Field::Int32:
          case Field::Bool:
          case Field::Single: w_.u8(kBtPrimitive); break;
          default: w_.u8(kBtClass); break;
        }
      }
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
      // First the object's own id, then the id of the object that brought the class description.
      // Its values follow directly, without names or types.
      w_.u8(kClassWithId);
      w_.i32(id);
      w_.i32(firstId);
    }
    // The stream pairs values with names by position alone, so these lines must follow the order
    // of kGoalMembers exactly.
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
    // The bits are sent unchanged, so a negative zero or a NaN comes back exactly as it was.
    w_.i32(std::bit_cast<std::int32_t>(g.bufferfloat1));
    w_.i32(std::bit_cast<std::int32_t>(g.bufferfloat2));
    string(g, 4, g.bufferstring1);
    string(g, 8, g.bufferstring2);
    boolean(g.bufferbool1);
    boolean(g.bufferbool2);
  }

  void boolean(bool b) { w_.u8(b ? 1 : 0); }

  // Picks the shortest form for a run of at least 1: one byte for a single null, two bytes up to
  // 255 and five bytes from 256 on.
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

  // An enumeration value is an object with one Int32 member, written in place. These objects count
  // down from -1 and so leave the numbering of goals and strings alone. The first goal uses -1 to
  // -4 and describes the four classes; the second goal's time frame is -5 and refers back to -1.
  void enumValue(Field f, std::int32_t value) {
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
    if (stringIsNull(g, nullBit, s)) {
      w_.u8(kObjectNull);
      return;
    }
    // nextId_ is only offered here and is used up further down when the text is new. An empty text
    // that is not null takes this path as well, so the file keeps it apart from a null.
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

// ---------------------------------------------------------------------------------------
// Reader: first the stream into a table of objects by id, then that table into a LevelGoal.
// The table lives in one arena and views the input, so reading a small file touches the
// heap only for the LevelGoal it returns. Every value, member and object the table holds
// was paid for by bytes of the input, and a record's values are kept only once read, so
// memory stays within a small multiple of the input's size whatever the records declare.

// Small blocks from the arena, large ones from upstream and given back when a pool outgrows
// them: an arena alone would keep every block a growing pool ever left behind.
class SmallFromArena : public std::pmr::memory_resource {
 public:
  SmallFromArena(std::pmr::memory_resource* arena, std::pmr::memory_resource* upstream)
      : arena_(arena), upstream_(upstream) {}

 private:
  // Allocation and release must apply the same limit to the same size, so that a block goes back
  // to where it came from. Containers pass the size they asked for to both calls.
  static constexpr std::size_t kLarge = 4096;
  void* do_allocate(std::size_t bytes, std::size_t align) override {
    return (bytes < kLarge ? arena_ : upstream_)->allocate(bytes, align);
  }
  // A small block is not given back here; its memory is released when the arena itself is
  // destroyed.
  void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
    if (bytes >= kLarge) upstream_->deallocate(p, bytes, align);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::pmr::memory_resource* arena_;
  std::pmr::memory_resource* upstream_;
};

// primitive counts for kBtPrimitive and kBtPrimitiveArray, className for the two class kinds and
// library for kBtClass. The default kind stands for a record of any sort, which knownMemberTypes
// uses for enumerations and the goals array.
struct MemberType {
  std::uint8_t binaryType = kBtObject;
  std::uint8_t primitive = 0;
  std::int32_t library = 0;
  std::string_view className;
};

struct Member {
  std::string_view name;
  MemberType type;  // typed classes only
};

struct ClassInfo {
  std::string_view name;
  bool system = false;
  bool typed = false;      // member types came with the record
  bool valuesKnown = false;  // every member's type is known, from the record or the game's classes
  std::int32_t library = 0;
  std::size_t firstMember = 0;  // into the parser's member pool
  std::size_t memberCount = 0;
};

// Trivial, so that pools of them grow by zeroing; all zeros is a null.
struct Value {
  // A Ref keeps the bare id because its target may come later in the stream, while an Object was
  // read in place and already has its index. Null must stay the first value, since zero-filled
  // entries have to read as nulls.
  enum class Kind : std::uint8_t { Null, Primitive, Ref, Object } kind;
  std::uint8_t primitive;
  std::int32_t ref;
  std::uint64_t raw;  // a primitive's bits, or an Object's index
};

struct Object {
  enum class Kind : std::uint8_t { Class, String, Array } kind = Kind::Class;
  // True for one dimension that starts at 0, the only array shape GraphReader::goals accepts.
  bool zeroBasedVector = false;  // arrays only
  std::int32_t id = 0;
  std::size_t classIndex = 0;
  std::size_t firstValue = 0;  // into the parser's value pool
  std::size_t valueCount = 0;
  std::string_view text;
  MemberType element;  // arrays only
};

// Ids to indices. Writers hand ids out densely, up from 1 and down from -1: those index flat
// tables no longer than the stream; any other id goes to a map, so no id costs much memory.
class IdIndex {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  IdIndex(std::size_t limit, std::pmr::memory_resource* mr)
      : limit_(limit), up_(std::min<std::size_t>(limit, 64), mr), down_(std::min<std::size_t>(limit, 16), mr), far_(mr) {}

  // False when `id` is already there.
  bool insert(std::int32_t id, std::size_t index) {
    const std::int64_t k = key(id);
    // In a stream of 200 bytes, id 150 goes to a flat table and id 5000 to the map. A single huge
    // id therefore costs one map node instead of a table of that length.
    if (k >= static_cast<std::int64_t>(limit_)) return far_.emplace(id, index).second;
    auto& table = id < 0 ? down_ : up_;
    const auto slot = static_cast<std::size_t>(k);
    // The table at least doubles, so steadily rising ids do not resize it each time, and it stops
    // at limit_. From 64 entries, slot 64 leads to 144. The slot is below limit_ here, so it fits
    // after the cap too.
    if (slot >= table.size()) table.resize(std::min(limit_, std::max(slot + 1, 2 * table.size() + 16)));
    if (table[slot] != 0) return false;
    table[slot] = static_cast<std::uint32_t>(index + 1);
    return true;
  }

  std::size_t find(std::int32_t id) const {
    const std::int64_t k = key(id);
    if (k >= static_cast<std::int64_t>(limit_)) {
      auto it = far_.find(id);
      return it == far_.end() ? npos : it->second;
    }
    const auto& table = id < 0 ? down_ : up_;
    const auto slot = static_cast<std::size_t>(k);
    return slot < table.size() && table[slot] != 0 ? table[slot] - std::size_t{1} : npos;
  }

 private:
  // Maps -1 to 0 and -2 to 1, so negative ids fill their own table from the start. Widening to 64
  // bits comes before the negation because the lowest Int32 has no positive counterpart in 32
  // bits.
  static std::int64_t key(std::int32_t id) { return id < 0 ? -static_cast<std::int64_t>(id) - 1 : id; }

  std::size_t limit_;
  std::pmr::vector<std::uint32_t> up_;  // index + 1, 0 for none
  std::pmr::vector<std::uint32_t> down_;
  std::pmr::map<std::int32_t, std::size_t> far_;
};

// Reads the stream once from front to back. Nesting is plain recursion: objectRecord reads its
// values through classValues or elements, these call recordValue, and that calls objectRecord
// again for a record in place. The accessors return references into pools that grow during parse,
// so use them only after it has succeeded.
class StreamParser {
 public:
  StreamParser(std::span<const std::uint8_t> in, std::pmr::memory_resource* mr)
      : in_(in),
        budget_(in.size()),
        classes_(mr),
        members_(mr),
        libraryNames_(mr),
        objects_(mr),
        values_(mr),
        pending_(mr),
        classById_(idLimit(in.size()), mr),
        libraries_(idLimit(in.size()), mr),
        objectById_(idLimit(in.size()), mr) {
    // Enough for a level of a few goals; bigger streams grow the pools.
    classes_.reserve(8);
    members_.reserve(32);
    objects_.reserve(32);
    values_.reserve(std::min<std::size_t>(in.size(), 128));
    pending_.reserve(std::min<std::size_t>(in.size(), 64));
  }

  bool parse() {
    std::uint8_t t = 0;
    if (!u8(t) || t != kHeader) return fail("missing stream header");
    std::int32_t headerId = 0, major = 0, minor = 0;
    if (!i32(rootId_) || !i32(headerId) || !i32(major) || !i32(minor)) return false;
    if (major != 1 || minor != 0) return fail("unsupported stream version");
    for (;;) {
      if (!u8(t)) return false;
      if (t == kMessageEnd) break;
      if (t == kLibrary) {
        if (!library()) return false;
        continue;
      }
      if (!isObjectRecord(t)) return fail("unexpected record at top level");
      // The index is not needed here: other records and the root lookup reach a top-level object
      // through its id.
      std::size_t index = 0;
      if (!objectRecord(t, 0, index)) return false;
    }
    // The end record must be the last byte of the input, so a stream with anything after it is
    // refused as a whole.
    if (pos_ != in_.size()) return fail("bytes after the end record");
    return true;
  }

  const char* error() const { return error_; }
  std::int32_t rootId() const { return rootId_; }
  const Object& object(std::size_t index) const { return objects_[index]; }
  const ClassInfo& classInfo(std::size_t index) const { return classes_[index]; }
  const Member& member(const ClassInfo& c, std::size_t i) const { return members_[c.firstMember + i]; }
  const Value& value(const Object& o, std::size_t i) const { return values_[o.firstValue + i]; }
  const Object* find(std::int32_t id) const {
    const std::size_t i = objectById_.find(id);
    return i == IdIndex::npos ? nullptr : &objects_[i];
  }
  const std::string_view* libraryName(std::int32_t id) const {
    const std::size_t i = libraries_.find(id);
    return i == IdIndex::npos ? nullptr : &libraryNames_[i];
  }

 private:
  // A table gets at most one slot per input byte. That is ample for ids counted up from 1, as each
  // id takes four bytes to state.
  static std::size_t idLimit(std::size_t inputSize) {
    return std::min<std::size_t>(inputSize, std::numeric_limits<std::uint32_t>::max() - 1);
  }

  // References, nulls and typed primitives are left out: they stand for a value inside another
  // record and cannot appear at top level.
  static bool isObjectRecord(std::uint8_t t) {
    return (t >= kClassWithId && t <= kBinaryArray) ||
           (t >= kArraySinglePrimitive && t <= kArraySingleString);
  }

  // Keeps the first message, so the innermost cause survives while the callers return false one
  // after another. Returning false lets a check fail in a single statement.
  bool fail(const char* what) {
    if (!error_) error_ = what;
    return false;
  }

  std::size_t remaining() const { return in_.size() - pos_; }

  bool u8(std::uint8_t& v) {
    if (remaining() < 1) return fail("truncated stream");
    v = in_[pos_++];
    return true;
  }
  // Reads little-endian bytes into the low end of v without extending the sign: an Int16 of -1
  // gives FFFF. A length of 0 is valid and gives 0, which primitiveValue uses for a one-byte
  // character.
  bool u64(std::uint64_t& v, int bytes) {
    if (remaining() < static_cast<std::size_t>(bytes)) return fail("truncated stream");
    const std::uint8_t* p = in_.data() + pos_;
    switch (bytes) {
      case 4: v = le32(p); break;
      case 8: v = le32(p) | std::uint64_t{le32(p + 4)} << 32; break;
      default:
        v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    }
    pos_ += static_cast<std::size_t>(bytes);
    return true;
  }
  static std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
  }
  bool i32(std::int32_t& v) {
    if (remaining() < 4) return fail("truncated stream");
    v = static_cast<std::int32_t>(le32(in_.data() + pos_));
    pos_ += 4;
    return true;
  }
  // A count that must fit in what is left: every counted item takes at least a byte.
  bool count(std::int32_t& n) {
    if (!i32(n)) return false;
    if (n < 0) return fail("negative count");
    if (static_cast<std::size_t>(n) > remaining()) return fail("count larger than the stream");
    return true;
  }
  bool str(std::string_view& s) {
    std::uint32_t len = 0;
    if (remaining() > 0 && in_[pos_] < 0x80) {  // the usual one-byte length
      len = in_[pos_++];
    } else {
      for (int i = 0;; ++i) {
        std::uint8_t b = 0;
        if (!u8(b)) return false;
        // Four bytes have given 28 bits, so the fifth may add only 3 for a length of at most 31
        // bits. The mask also covers the continuation bit, which ends the loop after five bytes.
        if (i == 4 && (b & 0xF8)) return fail("bad string length");
        len |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
      }
    }
    if (len > remaining()) return fail("string longer than the stream");
    // A view into the input and not a copy, so it is valid only as long as the caller's bytes are.
    s = std::string_view(reinterpret_cast<const char*>(in_.data() + pos_), len);
    pos_ += len;
    return true;
  }

  // Charges one value to a budget that starts at the input's size. Checking each array's length is
  // not enough on its own, because several arrays could each claim the rest of the stream with
  // short null runs. With 1000 bytes, all records together get at most 1000 values.
  bool spend() {
    if (budget_ == 0) return fail("too many values for the stream size");
    --budget_;
    return true;
  }

  bool library() {
    std::int32_t id = 0;
    std::string_view name;
    if (!i32(id) || !str(name)) return false;
    // The index is the place the name takes in the next statement, so the insertion and the push
    // have to stay together.
    if (!libraries_.insert(id, libraryNames_.size())) return fail("duplicate library id");
    libraryNames_.push_back(name);
    return true;
  }

  bool primitiveType(std::uint8_t& p) {
    if (!u8(p)) return false;
    // Null and String have no place as a typed value; anything else outside 1..16 is unknown.
    if (p < kPBoolean || p > kPUInt64 || p == 4) return fail("bad primitive type");
    return true;
  }

  // Leaves the value's bits in raw; GraphReader turns them into a number, a flag or a float.
  // Characters and decimals are only stepped over, since no member in the game's tables has such a
  // type.
  bool primitiveValue(std::uint8_t p, std::uint64_t& raw) {
    switch (p) {
      case kPBoolean: {
        if (!u64(raw, 1)) return false;
        if (raw > 1) return fail("bad boolean");
        return true;
      }
      case kPByte:
      case kPSByte: return u64(raw, 1);
      case kPInt16:
      case kPUInt16: return u64(raw, 2);
      case kPInt32:
      case kPUInt32:
      case kPSingle: return u64(raw, 4);
      case kPDouble:
      case kPInt64:
      case kPUInt64:
      case kPTimeSpan:
      case kPDateTime: return u64(raw, 8);
      case kPChar: {
        std::uint8_t lead = 0;
        if (!u8(lead)) return false;
        // The first byte tells how many more belong to the character: 41 stands alone and E2 is
        // followed by two. A byte from 80 to BF can only continue a character, so it is refused as
        // a first one.
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0) return fail("bad char");
        return u64(raw, extra);
      }
      case kPDecimal: {
        std::string_view ignored;
        return str(ignored);
      }
      default: return fail("bad primitive type");
    }
  }

  // Reads the detail that follows a kind byte. Strings, objects and their arrays have none, so for
  // them nothing is consumed.
  bool memberType(std::uint8_t bt, MemberType& m) {
    m.binaryType = bt;
    switch (bt) {
      case kBtPrimitive:
      case kBtPrimitiveArray: return primitiveType(m.primitive);
      case kBtString:
      case kBtObject:
      case kBtObjectArray:
      case kBtStringArray: return true;
      case kBtSystemClass: return str(m.className);
      case kBtClass: return str(m.className) && i32(m.library);
      default: return fail("bad member type");
    }
  }

  // Called once an object's values are complete, so nested objects are registered before the one
  // that holds them and get lower indices. Id 0 is refused, as is an id used twice.
  bool registerObject(const Object& o, std::size_t& index) {
    if (o.id == 0) return fail("object id 0");
    index = objects_.size();
    if (!objectById_.insert(o.id, index)) return fail("duplicate object id");
    objects_.push_back(o);
    return true;
  }

  // One member or element value that is a record of its own. `nullRun` receives the count of
  // a null run, which only arrays allow.
  bool recordValue(int depth, Value& v, std::uint32_t* nullRun) {
    // Loops because a library record may stand in front of the value; it is stored and the next
    // byte is tried.
    for (;;) {
      std::uint8_t t = 0;
      if (!u8(t)) return false;
      switch (t) {
        case kLibrary:
          if (!library()) return false;
          continue;
        case kObjectNull: v.kind = Value::Kind::Null; return true;
        case kNullMultiple256:
        case kNullMultiple: {
          if (!nullRun) return fail("null run outside an array");
          std::int32_t n = 0;
          if (t == kNullMultiple256) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            n = b;
          } else if (!i32(n)) {
            return false;
          }
          // A run of 0 must not pass: elements reads a zero run as one ordinary value.
          if (n < 1) return fail("empty null run");
          v.kind = Value::Kind::Null;
          *nullRun = static_cast<std::uint32_t>(n);
          return true;
        }
        case kMemberReference:
          v.kind = Value::Kind::Ref;
          return i32(v.ref);
        case kMemberPrimitiveTyped:
          v.kind = Value::Kind::Primitive;
          return primitiveType(v.primitive) && primitiveValue(v.primitive, v.raw);
        default: {
          if (!isObjectRecord(t)) return fail("unexpected record in a value");
          v.kind = Value::Kind::Object;
          std::size_t index = 0;
          if (!objectRecord(t, depth + 1, index)) return false;
          // The nested object has just been registered, so its index is final and needs no lookup
          // by id later.
          v.raw = index;
          return true;
        }
      }
    }
  }

  // Only a primitive is read by its declared type. For the others the record decides what the
  // value is, and it is not compared with the declaration here; GraphReader checks the kind when
  // it uses the value.
  bool typedValue(const MemberType& type, int depth, Value& v) {
    if (type.binaryType == kBtPrimitive) {
      v.kind = Value::Kind::Primitive;
      v.primitive = type.primitive;
      return primitiveValue(type.primitive, v.raw);
    }
    return recordValue(depth, v, nullptr);
  }

  bool classInfo(ClassInfo& c, std::int32_t& id) {
    std::int32_t n = 0;
    if (!i32(id) || !str(c.name) || !count(n)) return false;
    c.firstMember = members_.size();
    c.memberCount = static_cast<std::size_t>(n);
    // count has already limited the number to the bytes left, so the pool cannot grow past the
    // input's size in one step.
    members_.resize(members_.size() + c.memberCount);
    for (std::size_t i = 0; i < c.memberCount; ++i)
      if (!str(members_[c.firstMember + i].name)) return false;
    return true;
  }

  bool memberTypes(ClassInfo& c) {
    c.typed = c.valuesKnown = true;
    if (c.memberCount > remaining()) return fail("truncated member types");
    // A raw pointer is enough because neither loop adds to members_. Two loops are needed because
    // the stream lists all the kinds before the first detail.
    Member* m = members_.data() + c.firstMember;
    for (std::size_t i = 0; i < c.memberCount; ++i)
      if (!u8(m[i].type.binaryType)) return false;
    for (std::size_t i = 0; i < c.memberCount; ++i)
      if (!memberType(m[i].type.binaryType, m[i].type)) return false;
    return true;
  }

  bool classValues(std::size_t classIndex, int depth, Object& o) {
    // A copy: nested records may grow classes_ and members_ while this one reads.
    const ClassInfo c = classes_[classIndex];
    if (!c.valuesKnown) return fail("class without member types that the game does not know");
    const std::size_t start = pending_.size();
    for (std::size_t i = 0; i < c.memberCount; ++i) {
      if (!spend()) return false;
      Value v{};
      // The type is copied for the same reason: a nested class record may grow members_ and leave
      // a reference into it dangling.
      if (!typedValue(MemberType(members_[c.firstMember + i].type), depth, v)) return false;
      pending_.push_back(v);
    }
    commit(start, o);
    return true;
  }

  // A class record without member types leaves them to the reader's knowledge of the class,
  // as the runtime's own reader takes them from the class definition: primitives follow
  // untyped, everything else as records.
  bool knownMemberTypes(ClassInfo& c) {
    auto assign = [&](std::span<const MemberDef> defs) {
      for (std::size_t i = 0; i < c.memberCount; ++i) {
        Member& m = members_[c.firstMember + i];
        auto def = std::find_if(defs.begin(), defs.end(), [&](const MemberDef& d) { return m.name == d.name; });
        // Only names the game does not have are refused here. Names left out or given twice come
        // to light later, in GraphReader::classObject.
        if (def == defs.end()) return fail("unexpected member name");
        // Back to the default kind, a record of any sort, which is what enumerations and the goals
        // array keep.
        m.type = MemberType{};
        switch (def->field) {
          case Field::Int32: m.type = {kBtPrimitive, kPInt32, 0, {}}; break;
          case Field::Bool: m.type = {kBtPrimitive, kPBoolean, 0, {}}; break;
          case Field::Single: m.type = {kBtPrimitive, kPSingle, 0, {}}; break;
          case Field::String: m.type.binaryType = kBtString; break;
          default: break;  // enumerations and the array: a record of their own
        }
      }
      c.valuesKnown = true;
      return true;
    };
    static constexpr MemberDef kEnumMembers[] = {{kEnumValueMember, Field::Int32}};
    if (c.name == kLevelGoalClass) return assign(kLevelGoalMembers);
    if (c.name == kGoalClass) return assign(kGoalMembers);
    for (Field f : {Field::TimeFrame, Field::Type, Field::PowerUp, Field::ObjectType})
      if (c.name == enumDef(f).className) return assign(kEnumMembers);
    // A class the game does not know is not refused here: valuesKnown stays false, and classValues
    // then reports it, since its values cannot be read without their types.
    return true;
  }

  // Reads records until they account for the whole length. For length 5, a reference, a run of
  // three nulls and a reference take left from 5 to 4, 1 and 0, and cost 5 units of the budget in
  // total.
  bool elements(std::int32_t length, const MemberType& element, int depth, Object& o) {
    const std::size_t start = pending_.size();
    std::int64_t left = length;
    while (left > 0) {
      if (!spend()) return false;
      Value v{};
      // Primitive elements follow each other without type bytes, so neither a reference nor a null
      // run can occur among them.
      if (element.binaryType == kBtPrimitive) {
        if (!typedValue(element, depth, v)) return false;
        pending_.push_back(v);
        --left;
        continue;
      }
      std::uint32_t run = 0;
      if (!recordValue(depth, v, &run)) return false;
      if (run == 0) {
        pending_.push_back(v);
        --left;
        continue;
      }
      if (run > left) return fail("null run past the array's end");
      // Each null past the first costs a value of the budget, as a listed one would.
      if (run - 1 > budget_) {
        budget_ = 0;
        return fail("too many values for the stream size");
      }
      budget_ -= run - 1;
      // The new entries are zero-filled, and a Value of all zeros is a null.
      pending_.resize(pending_.size() + run);
      left -= run;
    }
    commit(start, o);
    return true;
  }

  // Keeps the values of one object side by side, as firstValue plus an index requires. If the
  // second of three members is a nested object with two values, that object commits first and
  // takes places 0 and 1; the outer one then takes 2 to 4.
  void commit(std::size_t start, Object& o) {
    o.firstValue = values_.size();
    o.valueCount = pending_.size() - start;
    values_.insert(values_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(start), pending_.end());
    pending_.resize(start);
  }

  // Reads the rest of a record whose type byte is already consumed. index is set only when the
  // object gets registered, so it means nothing after a failure.
  bool objectRecord(std::uint8_t t, int depth, std::size_t& index) {
    if (depth > kMaxDepth) return fail("records nested too deeply");
    Object o;
    switch (t) {
      case kClassWithId: {
        std::int32_t metadataId = 0;
        if (!i32(o.id) || !i32(metadataId)) return false;
        // The metadata id is the id of the object that first described the class. Unlike an object
        // reference it has to point backwards, because the values cannot be read without the
        // description.
        const std::size_t c = classById_.find(metadataId);
        if (c == IdIndex::npos) return fail("class record refers to unknown metadata");
        o.classIndex = c;
        if (!classValues(o.classIndex, depth, o)) return false;
        break;
      }
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: {
        ClassInfo c;
        if (!classInfo(c, o.id)) return false;
        c.system = t == kSystemClassWithMembers || t == kSystemClassWithMembersAndTypes;
        const bool typed = t == kSystemClassWithMembersAndTypes || t == kClassWithMembersAndTypes;
        if (typed ? !memberTypes(c) : !knownMemberTypes(c)) return false;
        // System classes belong to the runtime and carry no library id, so reading one would
        // swallow the first four bytes of the values.
        if (!c.system && !i32(c.library)) return false;
        o.classIndex = classes_.size();
        classes_.push_back(c);
        // The class is entered before its values are read, so an object nested in them can already
        // refer to this description.
        if (!classById_.insert(o.id, o.classIndex)) return fail("duplicate class id");
        if (!classValues(o.classIndex, depth, o)) return false;
        break;
      }
      case kObjectString:
        o.kind = Object::Kind::String;
        if (!i32(o.id) || !str(o.text)) return false;
        break;
      case kBinaryArray: {
        o.kind = Object::Kind::Array;
        std::uint8_t arrayType = 0, elementKind = 0;
        std::int32_t rank = 0;
        if (!i32(o.id) || !u8(arrayType) || !i32(rank)) return false;
        // Types 0 to 2 have no lower bounds; 3 to 5 are the same shapes with one bound per
        // dimension, read further down.
        if (arrayType > 5) return fail("bad array type");
        if (rank < 1 || rank > kMaxRank) return fail("bad array rank");
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
          std::int32_t len = 0;
          if (!count(len)) return false;
          total *= len;
          // Tested after every dimension, so the product cannot run away over many of them: 1000
          // by 1000 in a stream of 5000 bytes is refused at the second. No memory is set aside for
          // the declared length.
          if (total > static_cast<std::int64_t>(remaining())) return fail("array larger than the stream");
        }
        bool zeroBased = true;
        if (arrayType >= 3) {
          for (std::int32_t i = 0; i < rank; ++i) {
            std::int32_t lower = 0;
            if (!i32(lower)) return false;
            zeroBased = zeroBased && lower == 0;
          }
        }
        o.zeroBasedVector = rank == 1 && zeroBased && (arrayType == 0 || arrayType == 3);
        if (!u8(elementKind) || !memberType(elementKind, o.element)) return false;
        if (!elements(static_cast<std::int32_t>(total), o.element, depth, o)) return false;
        break;
      }
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString: {
        o.kind = Object::Kind::Array;
        o.zeroBasedVector = true;
        std::int32_t length = 0;
        if (!i32(o.id) || !count(length)) return false;
        if (t == kArraySinglePrimitive) {
          // These short array records state no element kind, so it is filled in from the record
          // type to let elements treat all arrays alike.
          o.element.binaryType = kBtPrimitive;
          if (!primitiveType(o.element.primitive)) return false;
        } else {
          o.element.binaryType = t == kArraySingleObject ? kBtObject : kBtString;
        }
        if (!elements(length, o.element, depth, o)) return false;
        break;
      }
      default: return fail("unknown record type");
    }
    return registerObject(o, index);
  }

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  // How many more values the stream may hold; spend and the null runs in elements draw on it.
  std::size_t budget_;
  const char* error_ = nullptr;
  std::int32_t rootId_ = 0;
  std::pmr::vector<ClassInfo> classes_;
  std::pmr::vector<Member> members_;
  std::pmr::vector<std::string_view> libraryNames_;
  std::pmr::vector<Object> objects_;
  std::pmr::vector<Value> values_;
  // Values of the records being read, nested ones on top; each record moves its own to
  // values_ once complete, so nothing is set aside before its bytes have been read.
  std::pmr::vector<Value> pending_;
  IdIndex classById_;
  IdIndex libraries_;
  IdIndex objectById_;
};

// Follows one fixed path through the parsed table: root, goals array, goals, then their strings
// and enumerations. It does not chase references further, so a cycle in the stream cannot trap it,
// and objects off this path are ignored.
class GraphReader {
 public:
  GraphReader(const StreamParser& p, std::size_t inputSize) : p_(p), textBudget_(16 * inputSize + 65536) {}

  bool levelGoal(LevelGoal& out) {
    const Object* root = p_.find(p_.rootId());
    if (!root) return fail("no root object");
    // Filled by place in the member table, not by order in the stream: v[0] is lvl even when the
    // file lists it last.
    std::array<const Value*, std::size(kLevelGoalMembers)> v{};
    if (!classObject(*root, kLevelGoalClass, kLevelGoalMembers, levelGoalClass_, v)) return false;
    if (!int32(*v[0], out.lvl) || !int32(*v[1], out.rewardCoins) || !int32(*v[2], out.rewardType))
      return false;
    return goals(*v[3], out);
  }

  const char* error() const { return error_; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // A class that passed its checks once, and where each of its members goes.
  template <std::size_t N>
  struct CheckedClass {
    std::size_t classIndex = kNone;
    // slot[i] is the table place of the stream's i-th member. If a file puts goals first and lvl
    // second, it begins with 3, 0.
    std::array<std::uint8_t, N> slot{};
  };

  bool fail(const char* what) {
    if (!error_) error_ = what;
    return false;
  }

  // Remembers the id that passed last, so the full name is compared once and not for every class
  // and type. The name must equal the identity that LevelWriter writes.
  bool ourLibrary(std::int32_t id) {
    if (ourLibraryChecked_ && id == ourLibraryId_) return true;
    const std::string_view* name = p_.libraryName(id);
    if (!name) return fail("class of an unknown library");
    if (*name != kProgressLibraryIdentity) return fail("class of another library");
    ourLibraryChecked_ = true;
    ourLibraryId_ = id;
    return true;
  }

  bool ourClass(const ClassInfo& c, std::string_view name) {
    if (c.system) return fail("system class where a game class belongs");
    if (c.name != name) return fail("unexpected class name");
    return ourLibrary(c.library);
  }

  // Accepts looser declarations than the writer makes: a string, an enumeration or the array may
  // be declared as plain object, and an enumeration as a bare Int32. The value itself is checked
  // again when it is read.
  bool typeFits(const MemberType& t, Field f) {
    switch (t.binaryType) {
      case kBtPrimitive:
        switch (f) {
          case Field::Int32: return t.primitive == kPInt32;
          case Field::Bool: return t.primitive == kPBoolean;
          case Field::Single: return t.primitive == kPSingle;
          default: return isEnum(f) && t.primitive == kPInt32;
        }
      case kBtString: return f == Field::String;
      case kBtObject: return f == Field::String || f == Field::Goals || isEnum(f);
      case kBtClass:
        if (f == Field::Goals) return t.className == kGoalArrayClass && ourLibrary(t.library);
        return isEnum(f) && t.className == enumDef(f).className && ourLibrary(t.library);
      default: return false;
    }
  }

  // Matches members by name, so any member order the standard permits is fine. Every goal
  // shares its class: the checks run once per class, not once per object.
  template <std::size_t N>
  bool classObject(const Object& o, std::string_view name, const MemberDef (&expected)[N],
                   CheckedClass<N>& checked, std::array<const Value*, N>& values) {
    if (o.kind != Object::Kind::Class) return fail("object of the wrong kind");
    if (checked.classIndex != o.classIndex) {
      const ClassInfo& c = p_.classInfo(o.classIndex);
      if (!ourClass(c, name)) return false;
      // The exact count, together with the refusal of repeated names, proves that every expected
      // member is there. Without it some pointers in values could stay null.
      if (c.memberCount != N) return fail("unexpected member count");
      std::array<bool, N> seen{};
      for (std::size_t i = 0; i < N; ++i) {
        const Member& m = p_.member(c, i);
        // Writers list the members in declared order: try that place before searching.
        std::size_t k = i;
        if (m.name != expected[k].name) {
          k = 0;
          while (k < N && m.name != expected[k].name) ++k;
        }
        if (k == N || seen[k]) return fail("unexpected member name");
        if (c.typed && !typeFits(m.type, expected[k].field)) return fail("unexpected member type");
        seen[k] = true;
        checked.slot[i] = static_cast<std::uint8_t>(k);
      }
      checked.classIndex = o.classIndex;
    }
    // Every object of this class has exactly N values, as classValues read one per member. The
    // pointers stay valid because the pools no longer grow after parsing.
    for (std::size_t i = 0; i < N; ++i) values[checked.slot[i]] = &p_.value(o, i);
    return true;
  }

  // Treats a value in place and a reference alike. A null counts as the wrong kind, so callers
  // that allow nulls have to test for them first.
  const Object* target(const Value& v) {
    if (v.kind == Value::Kind::Object) return &p_.object(static_cast<std::size_t>(v.raw));
    if (v.kind == Value::Kind::Ref) {
      const Object* o = p_.find(v.ref);
      if (!o) fail("dangling reference");
      return o;
    }
    fail("value of the wrong kind");
    return nullptr;
  }

  bool int32(const Value& v, std::int32_t& out) {
    if (v.kind != Value::Kind::Primitive || v.primitive != kPInt32) return fail("expected an Int32");
    // Only the low 32 bits are set, so FFFFFFFF comes back as -1.
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.raw));
    return true;
  }

  bool boolean(const Value& v, bool& out) {
    if (v.kind != Value::Kind::Primitive || v.primitive != kPBoolean) return fail("expected a Boolean");
    out = v.raw != 0;
    return true;
  }

  bool single(const Value& v, float& out) {
    if (v.kind != Value::Kind::Primitive || v.primitive != kPSingle) return fail("expected a Single");
    out = std::bit_cast<float>(static_cast<std::uint32_t>(v.raw));
    return true;
  }

  bool string(const Value& v, std::string& out, Goal& g, std::uint8_t nullBit) {
    // The text becomes empty and the bit records that the file said null; stringIsNull uses it to
    // write a null again.
    if (v.kind == Value::Kind::Null) {
      out.clear();
      g.nullStrings |= nullBit;
      return true;
    }
    const Object* o = target(v);
    if (!o) return false;
    if (o->kind != Object::Kind::String) return fail("expected a string");
    // Shared strings are copied per use; cap the total so references cannot multiply memory.
    if (o->text.size() > textBudget_) return fail("too much shared text");
    textBudget_ -= o->text.size();
    out.assign(o->text);
    return true;
  }

  template <typename E>
  bool enumeration(const Value& v, Field f, E& out) {
    // Takes both forms a file may use: a bare Int32, or an object whose only member holds the
    // number. A null is neither and fails in target.
    const EnumDef def = enumDef(f);
    std::int32_t n = 0;
    if (v.kind == Value::Kind::Primitive) {
      if (!int32(v, n)) return false;
    } else {
      const Object* o = target(v);
      if (!o) return false;
      if (o->kind != Object::Kind::Class) return fail("expected an enumeration value");
      // One entry per enumeration kind, holding the class that passed last, so a level with many
      // goals checks each class description only once.
      std::size_t& checked = enumClass_[static_cast<std::size_t>(f) - static_cast<std::size_t>(Field::TimeFrame)];
      if (checked != o->classIndex) {
        const ClassInfo& c = p_.classInfo(o->classIndex);
        if (!ourClass(c, def.className)) return false;
        if (c.memberCount != 1 || p_.member(c, 0).name != kEnumValueMember)
          return fail("unexpected enumeration member");
        const MemberType& t = p_.member(c, 0).type;
        if (c.typed && (t.binaryType != kBtPrimitive || t.primitive != kPInt32))
          return fail("unexpected enumeration member type");
        checked = o->classIndex;
      }
      // Place 0 exists because the class was found to have exactly one member, either just now or
      // when it was remembered.
      if (!int32(p_.value(*o, 0), n)) return false;
    }
    // Without this test the cast could produce a value that has no enumerator in goal.h.
    if (n < 0 || n > def.maxValue) return fail("enumeration value out of range");
    out = static_cast<E>(n);
    return true;
  }

  bool goals(const Value& v, LevelGoal& level) {
    std::vector<Goal>& out = level.goals;
    out.clear();
    if (v.kind == Value::Kind::Null) {
      level.goalsNull = true;
      return true;
    }
    const Object* a = target(v);
    if (!a) return false;
    if (a->kind != Object::Kind::Array || !a->zeroBasedVector) return fail("goals is not a vector");
    if (a->element.binaryType != kBtClass || a->element.className != kGoalClass ||
        !ourLibrary(a->element.library))
      return fail("goals array of the wrong element type");
    // Tested before the resize, because a Goal takes far more memory than the null that may stand
    // for it in the stream.
    if (a->valueCount > kMaxLevelGoals) return fail("too many goals");
    out.resize(a->valueCount);
    for (std::size_t i = 0; i < a->valueCount; ++i) {
      const Value& e = p_.value(*a, i);
      if (e.kind == Value::Kind::Null) {  // a null goal reads as a fresh one
        // The other fields already hold their defaults from the resize, which is what goalIsNull
        // looks for when the level is written again.
        out[i].isNull = true;
        continue;
      }
      const Object* g = target(e);
      if (!g || !goal(*g, out[i])) return false;
    }
    return true;
  }

  // The places in v follow kGoalMembers, and the string bits 1, 2, 4 and 8 must match those in
  // LevelWriter::goal. The chain stops at the first member that fails.
  bool goal(const Object& o, Goal& g) {
    std::array<const Value*, std::size(kGoalMembers)> v{};
    if (!classObject(o, kGoalClass, kGoalMembers, goalClass_, v)) return false;
    return boolean(*v[0], g.isActive) && boolean(*v[1], g.isAchieved) &&
           enumeration(*v[2], Field::TimeFrame, g.timeFrame) &&
           enumeration(*v[3], Field::Type, g.type) &&
           enumeration(*v[4], Field::PowerUp, g.powerup) &&
           enumeration(*v[5], Field::ObjectType, g.destroyObject) &&
           int32(*v[6], g.purchaseIndex) && int32(*v[7], g.targetValue) &&
           int32(*v[8], g.progressValue) && int32(*v[9], g.currentRunProgress) &&
           string(*v[10], g.title, g, 1) && string(*v[11], g.description, g, 2) &&
           int32(*v[12], g.bufferint1) && int32(*v[13], g.bufferint2) &&
           single(*v[14], g.bufferfloat1) && single(*v[15], g.bufferfloat2) &&
           string(*v[16], g.bufferstring1, g, 4) && string(*v[17], g.bufferstring2, g, 8) &&
           boolean(*v[18], g.bufferbool1) && boolean(*v[19], g.bufferbool2);
  }

  const StreamParser& p_;
  // Bytes of text that may still be copied out, from 16 times the input plus 65536. For a stream
  // of 2000 bytes that is 97536, so a shared title of 1000 bytes can be used 97 times and fails at
  // the 98th.
  std::size_t textBudget_;
  const char* error_ = nullptr;
  bool ourLibraryChecked_ = false;
  std::int32_t ourLibraryId_ = 0;
  CheckedClass<std::size(kLevelGoalMembers)> levelGoalClass_;
  CheckedClass<std::size(kGoalMembers)> goalClass_;
  std::array<std::size_t, 4> enumClass_{kNone, kNone, kNone, kNone};
};

}  // namespace

// The mark alone is not enough: once goals have been added to such a level, they are written as a
// normal array.
bool goalsAreNull(const LevelGoal& level) { return level.goalsNull && level.goals.empty(); }

// The mark counts only while every other field still equals a fresh goal; one changed field makes
// the writer send the whole goal. Floats are compared by their bits, so negative zero counts as a
// change. A field added to Goal has to be compared here too, or its value would be lost behind a
// null.
bool goalIsNull(const Goal& g) {
  static const Goal fresh;
  return g.isNull && g.nullStrings == 0 && g.isActive == fresh.isActive && g.isAchieved == fresh.isAchieved &&
         g.timeFrame == fresh.timeFrame && g.type == fresh.type && g.powerup == fresh.powerup &&
         g.destroyObject == fresh.destroyObject && g.purchaseIndex == fresh.purchaseIndex &&
         g.targetValue == fresh.targetValue && g.progressValue == fresh.progressValue &&
         g.currentRunProgress == fresh.currentRunProgress && g.title.empty() && g.description.empty() &&
         g.bufferint1 == fresh.bufferint1 && g.bufferint2 == fresh.bufferint2 &&
         std::bit_cast<std::uint32_t>(g.bufferfloat1) == std::bit_cast<std::uint32_t>(fresh.bufferfloat1) &&
         std::bit_cast<std::uint32_t>(g.bufferfloat2) == std::bit_cast<std::uint32_t>(fresh.bufferfloat2) &&
         g.bufferstring1.empty() && g.bufferstring2.empty() && g.bufferbool1 == fresh.bufferbool1 &&
         g.bufferbool2 == fresh.bufferbool2;
}

// A string read as null and filled in later is written as text, because the bit counts only while
// the value is empty.
bool stringIsNull(const Goal& g, std::uint8_t bit, const std::string& value) {
  return (g.nullStrings & bit) != 0 && value.empty();
}

std::vector<std::uint8_t> writeLevelGoal(const LevelGoal& level) { return LevelWriter().write(level); }

std::optional<LevelGoal> readLevelGoal(std::span<const std::uint8_t> bytes, std::string* error,
                                       std::pmr::memory_resource* upstream) {
  auto report = [&](const char* why) -> std::optional<LevelGoal> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Allocation failures and other exceptions raised while reading end in the same empty result as
  // a bad stream, so callers have one outcome to handle.
  try {
    // A level of a few goals fits in here; a bigger stream spills to the heap.
    alignas(std::max_align_t) std::byte arenaBytes[16 * 1024];
    std::pmr::monotonic_buffer_resource arena(arenaBytes, sizeof arenaBytes, upstream);
    // The order of these declarations matters: locals are destroyed in reverse, so the parser's
    // pools go before the resources that hold their memory.
    SmallFromArena memory(&arena, upstream);
    StreamParser parser(bytes, &memory);
    if (!parser.parse()) return report(parser.error());
    // Holds a reference to the parser and reads its pools, so it can be created only after parse
    // has succeeded.
    GraphReader graph(parser, bytes.size());
    std::optional<LevelGoal> level(std::in_place);
    if (!graph.levelGoal(*level)) return report(graph.error());
    // Clears a message left from an earlier call, so an empty text goes with success.
    if (error) error->clear();
    return level;
  } catch (const std::bad_alloc&) {
    return report("out of memory");
  } catch (...) {
    return report("unexpected failure");
  }
}
