// The progress file's reader: the object table made of a stream, checked against the game's
// classes and turned into a LevelGoal; anything that is not one is refused with a reason.
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "game/missions/progress_stream.h"
#include "game/missions/progress_stream_parser.h"
#include "platform/core/portable.h"

namespace {

using namespace progress_records;

class GraphReader {
 public:
  GraphReader(const StreamParser& p, std::size_t inputSize) : p_(p), textBudget_(16 * inputSize + 65536) {}

  bool levelGoal(LevelGoal& out) {
    const Object* root = p_.find(p_.rootId());
    if (!root) return fail("no root object");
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
    std::array<std::uint8_t, N> slot{};
  };

  bool fail(const char* what) {
    if (!error_) error_ = what;
    return false;
  }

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
    for (std::size_t i = 0; i < N; ++i) values[checked.slot[i]] = &p_.value(o, i);
    return true;
  }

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
    out = portable::bit_cast<float>(static_cast<std::uint32_t>(v.raw));
    return true;
  }

  bool string(const Value& v, std::string& out, Goal& g, std::uint8_t nullBit) {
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
    const EnumDef def = enumDef(f);
    std::int32_t n = 0;
    if (v.kind == Value::Kind::Primitive) {
      if (!int32(v, n)) return false;
    } else {
      const Object* o = target(v);
      if (!o) return false;
      if (o->kind != Object::Kind::Class) return fail("expected an enumeration value");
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
      if (!int32(p_.value(*o, 0), n)) return false;
    }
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
    if (a->valueCount > kMaxLevelGoals) return fail("too many goals");
    out.resize(a->valueCount);
    for (std::size_t i = 0; i < a->valueCount; ++i) {
      const Value& e = p_.value(*a, i);
      if (e.kind == Value::Kind::Null) {  // a null goal reads as a fresh one
        out[i].isNull = true;
        continue;
      }
      const Object* g = target(e);
      if (!g || !goal(*g, out[i])) return false;
    }
    return true;
  }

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
  std::size_t textBudget_;
  const char* error_ = nullptr;
  bool ourLibraryChecked_ = false;
  std::int32_t ourLibraryId_ = 0;
  CheckedClass<std::size(kLevelGoalMembers)> levelGoalClass_;
  CheckedClass<std::size(kGoalMembers)> goalClass_;
  std::array<std::size_t, 4> enumClass_{kNone, kNone, kNone, kNone};
};

}  // namespace

std::optional<LevelGoal> readLevelGoal(std::span<const std::uint8_t> bytes, std::string* error,
                                       portable::pmr::memory_resource* upstream) {
  auto report = [&](const char* why) -> std::optional<LevelGoal> {
    if (error) *error = why;
    return std::nullopt;
  };
  try {
    // A level of a few goals fits in here; a bigger stream spills to the heap.
    alignas(std::max_align_t) std::byte arenaBytes[16 * 1024];
    portable::pmr::monotonic_buffer_resource arena(arenaBytes, sizeof arenaBytes, upstream);
    SmallFromArena memory(&arena, upstream);
    StreamParser parser(bytes, &memory);
    if (!parser.parse()) return report(parser.error());
    GraphReader graph(parser, bytes.size());
    std::optional<LevelGoal> level(std::in_place);
    if (!graph.levelGoal(*level)) return report(graph.error());
    if (error) error->clear();
    return level;
  } catch (const std::bad_alloc&) {
    return report("out of memory");
  } catch (...) {
    return report("unexpected failure");
  }
}
