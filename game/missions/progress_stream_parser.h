#pragma once
// The progress file's records read into a table of objects by id, each value as it stood in
// the stream; the reader makes a LevelGoal of the table. Shared by those two only.
//
// The table lives in one arena and views the input, so reading a small file touches the
// heap only for the LevelGoal it returns. Every value, member and object the table holds
// was paid for by bytes of the input, and a record's values are kept only once read, so
// memory stays within a small multiple of the input's size whatever the records declare.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "game/missions/progress_records.h"
#include "platform/core/portable.h"

namespace progress_records {

// Small blocks from the arena, large ones from upstream and given back when a pool outgrows
// them: an arena alone would keep every block a growing pool ever left behind.
class SmallFromArena : public portable::pmr::memory_resource {
 public:
  SmallFromArena(portable::pmr::memory_resource* arena, portable::pmr::memory_resource* upstream)
      : arena_(arena), upstream_(upstream) {}

 private:
  static constexpr std::size_t kLarge = 4096;
  void* do_allocate(std::size_t bytes, std::size_t align) override {
    return (bytes < kLarge ? arena_ : upstream_)->allocate(bytes, align);
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
    if (bytes >= kLarge) upstream_->deallocate(p, bytes, align);
  }
  bool do_is_equal(const portable::pmr::memory_resource& other) const noexcept override { return this == &other; }

  portable::pmr::memory_resource* arena_;
  portable::pmr::memory_resource* upstream_;
};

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
  enum class Kind : std::uint8_t { Null, Primitive, Ref, Object } kind;
  std::uint8_t primitive;
  std::int32_t ref;
  std::uint64_t raw;  // a primitive's bits, or an Object's index
};

struct Object {
  enum class Kind : std::uint8_t { Class, String, Array } kind = Kind::Class;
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

  IdIndex(std::size_t limit, portable::pmr::memory_resource* mr)
      : limit_(limit), up_(std::min<std::size_t>(limit, 64), mr), down_(std::min<std::size_t>(limit, 16), mr), far_(mr) {}

  // False when `id` is already there.
  bool insert(std::int32_t id, std::size_t index) {
    const std::int64_t k = key(id);
    if (k >= static_cast<std::int64_t>(limit_)) return far_.emplace(id, index).second;
    auto& table = id < 0 ? down_ : up_;
    const auto slot = static_cast<std::size_t>(k);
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
  static std::int64_t key(std::int32_t id) { return id < 0 ? -static_cast<std::int64_t>(id) - 1 : id; }

  std::size_t limit_;
  portable::pmr::vector<std::uint32_t> up_;  // index + 1, 0 for none
  portable::pmr::vector<std::uint32_t> down_;
  portable::pmr::map<std::int32_t, std::size_t> far_;
};

class StreamParser {
 public:
  StreamParser(std::span<const std::uint8_t> in, portable::pmr::memory_resource* mr)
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

  /// The whole stream into the table; false, with error(), at the first thing that is wrong.
  bool parse();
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
  static std::size_t idLimit(std::size_t inputSize);
  static bool isObjectRecord(std::uint8_t t);
  bool fail(const char* what);
  std::size_t remaining() const { return in_.size() - pos_; }
  bool u8(std::uint8_t& v);
  bool u64(std::uint64_t& v, int bytes);
  static std::uint32_t le32(const std::uint8_t* p);
  bool i32(std::int32_t& v);
  bool count(std::int32_t& n);
  bool str(std::string_view& s);
  bool spend();  // one value of the budget the stream's size allows
  bool library();
  bool primitiveType(std::uint8_t& p);
  bool primitiveValue(std::uint8_t p, std::uint64_t& raw);
  bool memberType(std::uint8_t bt, MemberType& m);
  bool registerObject(const Object& o, std::size_t& index);
  bool recordValue(int depth, Value& v, std::uint32_t* nullRun);
  bool typedValue(const MemberType& type, int depth, Value& v);
  bool classInfo(ClassInfo& c, std::int32_t& id);
  bool memberTypes(ClassInfo& c);
  bool classValues(std::size_t classIndex, int depth, Object& o);
  bool knownMemberTypes(ClassInfo& c);
  bool elements(std::int32_t length, const MemberType& element, int depth, Object& o);
  void commit(std::size_t start, Object& o);
  bool objectRecord(std::uint8_t t, int depth, std::size_t& index);

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  std::size_t budget_;
  const char* error_ = nullptr;
  std::int32_t rootId_ = 0;
  portable::pmr::vector<ClassInfo> classes_;
  portable::pmr::vector<Member> members_;
  portable::pmr::vector<std::string_view> libraryNames_;
  portable::pmr::vector<Object> objects_;
  portable::pmr::vector<Value> values_;
  // Values of the records being read, nested ones on top; each record moves its own to
  // values_ once complete, so nothing is set aside before its bytes have been read.
  portable::pmr::vector<Value> pending_;
  IdIndex classById_;
  IdIndex libraries_;
  IdIndex objectById_;
};

}  // namespace progress_records
