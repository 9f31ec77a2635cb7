// The progress file's records into the object table: every count, length and id checked
// against the bytes there are before anything is set aside for it.
#include "game/missions/progress_stream_parser.h"

#include <algorithm>
#include <limits>

namespace progress_records {

// Reads the header, then top-level records until the end record. A reference is stored as a bare
// id and not looked up here, so an object may be referred to before its record has arrived. The
// root id is likewise only remembered, for rootId().
bool StreamParser::parse() {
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
    std::size_t index = 0;
    if (!objectRecord(t, 0, index)) return false;
  }
  // The end record must be the last byte; a valid stream with something appended is refused.
  if (pos_ != in_.size()) return fail("bytes after the end record");
  return true;
}

// Allows the flat id tables one slot per input byte at most. For 300 bytes, ids 299 and -300 still
// index a table, while 300 goes to the map. The upper cap is there because the tables hold 32-bit
// entries.
std::size_t StreamParser::idLimit(std::size_t inputSize) {
  return std::min<std::size_t>(inputSize, std::numeric_limits<std::uint32_t>::max() - 1);
}

bool StreamParser::isObjectRecord(std::uint8_t t) {
  return (t >= kClassWithId && t <= kBinaryArray) ||
         (t >= kArraySinglePrimitive && t <= kArraySingleString);
}

// Keeps the first reason only, so a caller further out that fails as well cannot hide where the
// trouble began. It returns false so that a check can report and leave in one statement.
bool StreamParser::fail(const char* what) {
  if (!error_) error_ = what;
  return false;
}

bool StreamParser::u8(std::uint8_t& v) {
  if (remaining() < 1) return fail("truncated stream");
  v = in_[pos_++];
  return true;
}

// Little-endian, without sign extension: bytes 34 12 give 0x1234, and a two-byte -1 gives 0xFFFF.
// Zero bytes is a valid request that yields 0; primitiveValue() makes it for a one-byte char.
bool StreamParser::u64(std::uint64_t& v, int bytes) {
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

// Each byte is widened to unsigned before the shift, because a plain uint8_t would become a signed
// int and a top byte of 0x80 or more would reach its sign bit. The caller has made sure that four
// bytes are left.
std::uint32_t StreamParser::le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

bool StreamParser::i32(std::int32_t& v) {
  if (remaining() < 4) return fail("truncated stream");
  v = static_cast<std::int32_t>(le32(in_.data() + pos_));
  pos_ += 4;
  return true;
}

// A count that must fit in what is left: every counted item takes at least a byte.
bool StreamParser::count(std::int32_t& n) {
  if (!i32(n)) return false;
  // Tested ahead of the cast below, which would turn -1 into a huge number and report the wrong
  // reason.
  if (n < 0) return fail("negative count");
  if (static_cast<std::size_t>(n) > remaining()) return fail("count larger than the stream");
  return true;
}

// A length in groups of seven bits, lowest first, then that many bytes. AC 02 is 0x2C + (2 << 7) =
// 300. The result is a view into the input, so the input must outlive everything that keeps it.
bool StreamParser::str(std::string_view& s) {
  std::uint32_t len = 0;
  if (remaining() > 0 && in_[pos_] < 0x80) {  // the usual one-byte length
    len = in_[pos_++];
  } else {
    for (int i = 0;; ++i) {
      std::uint8_t b = 0;
      if (!u8(b)) return false;
      // The fifth byte is shifted by 28, so only its low three bits may be set if the length is to
      // stay within 31 bits. The mask also covers the continuation bit, which ends the loop here
      // at the latest.
      if (i == 4 && (b & 0xF8)) return fail("bad string length");
      len |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
  }
  if (len > remaining()) return fail("string longer than the stream");
  s = std::string_view(reinterpret_cast<const char*>(in_.data() + pos_), len);
  pos_ += len;
  return true;
}

// The budget starts at the input's size and is shared by the whole stream: 1000 bytes may yield
// 1000 values in all. Null runs make this necessary, since a few bytes can stand for a great many
// values, and several arrays could each claim that much.
bool StreamParser::spend() {
  if (budget_ == 0) return fail("too many values for the stream size");
  --budget_;
  return true;
}

bool StreamParser::library() {
  std::int32_t id = 0;
  std::string_view name;
  if (!i32(id) || !str(name)) return false;
  // The index stored is the slot that the push_back below fills, so the insert has to come first.
  if (!libraries_.insert(id, libraryNames_.size())) return fail("duplicate library id");
  libraryNames_.push_back(name);
  return true;
}

bool StreamParser::primitiveType(std::uint8_t& p) {
  if (!u8(p)) return false;
  // Null and String have no place as a typed value; anything else outside 1..16 is unknown.
  if (p < kPBoolean || p > kPUInt64 || p == 4) return fail("bad primitive type");
  return true;
}

// Leaves the value's bits in `raw` as they stood, so whoever uses them must apply the type: a
// Single is its bit pattern, a signed number is not extended.
bool StreamParser::primitiveValue(std::uint8_t p, std::uint64_t& raw) {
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
      // The lead byte of a UTF-8 sequence tells how many bytes follow: 0xE2 means two more. 0x80
      // to 0xBF can only continue a sequence, so they are refused as a start. `raw` receives just
      // the bytes after the lead.
      int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
      if (extra < 0) return fail("bad char");
      return u64(raw, extra);
    }
    // A decimal is stored as length-prefixed text; it is stepped over to keep the position right,
    // and `raw` stays as it was.
    case kPDecimal: {
      std::string_view ignored;
      return str(ignored);
    }
    default: return fail("bad primitive type");
  }
}

// Reads what follows a type code: a primitive code, a class name, a class name with its library
// id, or nothing at all.
bool StreamParser::memberType(std::uint8_t bt, MemberType& m) {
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

// Called once a record is complete, so nested objects get lower indices than the one that holds
// them, and a repeated id is noticed only after the repeated record has been read.
bool StreamParser::registerObject(const Object& o, std::size_t& index) {
  if (o.id == 0) return fail("object id 0");
  index = objects_.size();
  if (!objectById_.insert(o.id, index)) return fail("duplicate object id");
  objects_.push_back(o);
  return true;
}

// One member or element value that is a record of its own. `nullRun` receives the count of
// a null run, which only arrays allow.
bool StreamParser::recordValue(int depth, Value& v, std::uint32_t* nullRun) {
  for (;;) {
    std::uint8_t t = 0;
    if (!u8(t)) return false;
    switch (t) {
      case kLibrary:
        if (!library()) return false;
        // A library record may stand in front of a value; it is taken in and the value itself is
        // read on the next turn.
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
        // elements() takes a run of 0 to mean that a single value came, so a stated run of 0 must
        // not get through.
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
        v.raw = index;
        return true;
      }
    }
  }
}

// A primitive of declared type follows as bare bytes with no record code; anything else brings a
// record. The kind of record is not compared with the declared type here.
bool StreamParser::typedValue(const MemberType& type, int depth, Value& v) {
  if (type.binaryType == kBtPrimitive) {
    v.kind = Value::Kind::Primitive;
    v.primitive = type.primitive;
    return primitiveValue(type.primitive, v.raw);
  }
  return recordValue(depth, v, nullptr);
}

bool StreamParser::classInfo(ClassInfo& c, std::int32_t& id) {
  std::int32_t n = 0;
  if (!i32(id) || !str(c.name) || !count(n)) return false;
  c.firstMember = members_.size();
  // count() has held the number to the bytes left, which bounds the resize below. The members of
  // one class lie side by side in the pool, so a start and a count describe them.
  c.memberCount = static_cast<std::size_t>(n);
  members_.resize(members_.size() + c.memberCount);
  for (std::size_t i = 0; i < c.memberCount; ++i)
    if (!str(members_[c.firstMember + i].name)) return false;
  return true;
}

// The stream lists the type codes of all members first and only then their extra information,
// hence two passes; reading both per member would lose the position.
bool StreamParser::memberTypes(ClassInfo& c) {
  c.typed = c.valuesKnown = true;
  if (c.memberCount > remaining()) return fail("truncated member types");
  // This pointer holds because nothing in the loops below adds to members_.
  Member* m = members_.data() + c.firstMember;
  for (std::size_t i = 0; i < c.memberCount; ++i)
    if (!u8(m[i].type.binaryType)) return false;
  for (std::size_t i = 0; i < c.memberCount; ++i)
    if (!memberType(m[i].type.binaryType, m[i].type)) return false;
  return true;
}

bool StreamParser::classValues(std::size_t classIndex, int depth, Object& o) {
  // A copy: nested records may grow classes_ and members_ while this one reads.
  const ClassInfo c = classes_[classIndex];
  if (!c.valuesKnown) return fail("class without member types that the game does not know");
  // Marks where this record's values begin. Nested records push above the mark and cut back to
  // their own before returning, so from here up there are only values of this record.
  const std::size_t start = pending_.size();
  for (std::size_t i = 0; i < c.memberCount; ++i) {
    if (!spend()) return false;
    Value v{};
    // The type is copied for the length of the call, since a nested class record can grow members_
    // and move the entry being read.
    if (!typedValue(MemberType(members_[c.firstMember + i].type), depth, v)) return false;
    pending_.push_back(v);
  }
  commit(start, o);
  return true;
}

// A class record without member types leaves them to the reader's knowledge of the class,
// as the runtime's own reader takes them from the class definition: primitives follow
// untyped, everything else as records.
bool StreamParser::knownMemberTypes(ClassInfo& c) {
  auto assign = [&](std::span<const MemberDef> defs) {
    for (std::size_t i = 0; i < c.memberCount; ++i) {
      Member& m = members_[c.firstMember + i];
      // Looked up by name, so members may come in another order than in the table; a name the
      // table lacks ends the parse.
      auto def = std::find_if(defs.begin(), defs.end(), [&](const MemberDef& d) { return m.name == d.name; });
      if (def == defs.end()) return fail("unexpected member name");
      // The default type is an object, which sends enumerations and the goals array through
      // recordValue().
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
  // An unknown class is no error yet: valuesKnown stays false, and classValues() refuses it when
  // its values are due.
  return true;
}

// Reads until `length` elements are accounted for, counting a null run as many. With length 5, a
// reference, a run of 3 and a reference leave 4, then 1, then 0.
bool StreamParser::elements(std::int32_t length, const MemberType& element, int depth, Object& o) {
  const std::size_t start = pending_.size();
  std::int64_t left = length;
  while (left > 0) {
    if (!spend()) return false;
    Value v{};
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
    // The added values are zeroed, which makes them nulls.
    pending_.resize(pending_.size() + run);
    left -= run;
  }
  commit(start, o);
  return true;
}

// Moves a finished record's values to values_ in one block. firstValue is taken before the insert,
// and nested records have already placed theirs, so blocks never interleave.
void StreamParser::commit(std::size_t start, Object& o) {
  o.firstValue = values_.size();
  o.valueCount = pending_.size() - start;
  values_.insert(values_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(start), pending_.end());
  pending_.resize(start);
}

bool StreamParser::objectRecord(std::uint8_t t, int depth, std::size_t& index) {
  // Nested records recurse through here, so this limit is what bounds the stack a stream can use.
  if (depth > kMaxDepth) return fail("records nested too deeply");
  Object o;
  switch (t) {
    case kClassWithId: {
      std::int32_t metadataId = 0;
      if (!i32(o.id) || !i32(metadataId)) return false;
      // The metadata id is the object id of an earlier class record, whose member list and types
      // are used again for this object's values.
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
      // The library id stands after the member types, or directly after the names when there are
      // none, so it cannot be read any sooner.
      if (!c.system && !i32(c.library)) return false;
      o.classIndex = classes_.size();
      classes_.push_back(c);
      // Entered before the values are read, so that a nested record may already reuse this class.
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
      if (arrayType > 5) return fail("bad array type");
      if (rank < 1 || rank > kMaxRank) return fail("bad array rank");
      std::int64_t total = 1;
      for (std::int32_t i = 0; i < rank; ++i) {
        std::int32_t len = 0;
        if (!count(len)) return false;
        total *= len;
        // Checked after each dimension to keep the product small before the next multiplication:
        // 10 by 20 needs at least 200 bytes left.
        if (total > static_cast<std::int64_t>(remaining())) return fail("array larger than the stream");
      }
      bool zeroBased = true;
      // Array types 3 to 5 carry a lower bound for each dimension; 0 to 2 have none, and their
      // bounds count as zero.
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

}  // namespace progress_records
