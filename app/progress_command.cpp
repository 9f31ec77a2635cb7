/*
 * Turns a progress file into one line of JSON and back. Showing decodes the file's bytes into a
 * LevelGoal and prints that; writing parses the text, pulls the members out of the parsed objects,
 * encodes the result and decodes that encoding once more before the target is replaced. The
 * reading side shares a single error string: the first failure fills it, later reads then do
 * nothing, and the caller looks at it at the end. Printing and reading each spell out the member
 * names and the null bits, so a change to one has to be made in the other as well.
 */
#include "app/progress_command.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>

#include "app/json.h"
#include "game/missions/progress_stream.h"
#include "platform/core/portable.h"
#include "platform/files/files.h"

namespace app {

namespace {

using json::Value;

constexpr const char* kUsage =
    "usage: aerostat progress show FILE\n"
    "       aerostat progress write JSON|- FILE\n";

// ----------------------------------------------------------------------------------------
// LevelGoal to JSON

void appendInt(std::string& out, std::int32_t v) { out += std::to_string(v); }

// JSON has no literal for NaN or the infinities, so these go out as quoted strings, the same three
// that Fields::single accepts.
void appendFloat(std::string& out, float f) {
  if (std::isnan(f)) {
    out += "\"NaN\"";
  } else if (std::isinf(f)) {
    out += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  } else {
    char buf[32];
    // The result's error code is not looked at: the shortest decimal of a float, such as
    // -1.1754944e-38, is far below 32 characters.
    auto r = portable::to_chars(buf, buf + sizeof buf, f);
    out.append(buf, r.ptr);
  }
}

// Appends JSON to one string. The only state besides the text is whether the next key is the first
// in its object, which is enough for nesting without a stack.
class Printer {
 public:
  std::string out;

  // Puts the comma before a member rather than after it, so no trailing comma has to be removed.
  // After open('{'), writing lvl 2 and rewardCoins 50 gives {"lvl":2,"rewardCoins":50.
  Printer& key(const char* name) {
    out += first_ ? "" : ",";
    first_ = false;
    json::appendString(out, name);
    out += ':';
    return *this;
  }
  void open(char c) {
    out += c;
    first_ = true;
  }
  void close(char c) {
    out += c;
    // What was just closed is itself a value in the surrounding object, so a key that follows
    // there needs a comma.
    first_ = false;
  }
  void integer(const char* name, std::int32_t v) {
    key(name);
    appendInt(out, v);
  }
  void boolean(const char* name, bool b) {
    key(name);
    out += b ? "true" : "false";
  }
  void single(const char* name, float f) {
    key(name);
    appendFloat(out, f);
  }
  // A null string prints as a bare null and an empty one as "", so the difference survives a round
  // trip. The goal's null bit takes part in that choice, not the text alone.
  void string(const char* name, const Goal& g, std::uint8_t nullBit, const std::string& s) {
    key(name);
    if (stringIsNull(g, nullBit, s))
      out += "null";
    else
      json::appendString(out, s);
  }

 private:
  bool first_ = true;
};

// ----------------------------------------------------------------------------------------
// JSON to LevelGoal

// Reads the members of one JSON object, each at most once, and then checks none was left.
class Fields {
 public:
  // Keeps references to the object and the error string, so both must outlive this reader. The
  // flags in used_ run parallel to the object's members.
  Fields(const Value& object, std::string path, std::string& error)
      : o_(object), path_(std::move(path)), error_(error), used_(object.members.size(), false) {}

  // `isNull`, when given, also takes a JSON null (and is set for it; the result is null then).
  const Value* take(const char* name, Value::Kind kind, bool* isNull = nullptr) {
    // After a failure nothing more is read, which lets callers list their reads without checking
    // each one.
    if (!error_.empty()) return nullptr;
    for (std::size_t i = 0; i < o_.members.size(); ++i) {
      if (o_.members[i].first != name) continue;
      // Only the first member of that name is marked. Should the object hold the name twice, the
      // second stays unmarked and finish() rejects it.
      used_[i] = true;
      const Value& v = o_.members[i].second;
      if (isNull) *isNull = v.kind == Value::Kind::Null;
      // A permitted null returns nullptr without an error, so the caller tells it from a failure
      // by the flag.
      if (isNull && *isNull) return nullptr;
      if (v.kind != kind)
        return fail(name, std::string("expected ") + json::kindName(kind) + ", got " + json::kindName(v.kind));
      return &v;
    }
    return fail(name, "missing");
  }

  // Leaves `out` untouched on failure. The bounds are 64-bit, so a value just outside int32 can
  // still be parsed and compared before it is narrowed.
  void integer(const char* name, std::int32_t& out, std::int64_t lo = std::numeric_limits<std::int32_t>::min(),
               std::int64_t hi = std::numeric_limits<std::int32_t>::max()) {
    const Value* v = take(name, Value::Kind::Number);
    if (!v) return;
    const std::string& t = v->text;
    // A fraction or exponent is refused even where the value is whole: 2.0 and 1e3 both fail.
    if (t.find_first_of(".eE") != std::string::npos) {
      fail(name, "expected an integer, got " + t);
      return;
    }
    std::int64_t n = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    // A number too long even for 64 bits sets r.ec and gets the same range message as one that
    // merely exceeds `hi`.
    if (r.ec != std::errc() || n < lo || n > hi) {
      fail(name, t + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
      return;
    }
    out = static_cast<std::int32_t>(n);
  }

  // The range check comes before the cast, so a number above `max` never becomes an enumerator. On
  // failure `out` becomes 0, and the recorded error keeps the goal from being returned.
  template <typename E>
  void enumeration(const char* name, E& out, std::int32_t max) {
    std::int32_t n = 0;
    integer(name, n, 0, max);
    out = static_cast<E>(n);
  }

  void boolean(const char* name, bool& out) {
    if (const Value* v = take(name, Value::Kind::Bool)) out = v->boolean;
  }

  void string(const char* name, std::string& out, Goal& g, std::uint8_t nullBit) {
    bool isNull = false;
    if (const Value* v = take(name, Value::Kind::String, &isNull)) out = v->text;
    // For null the text stays as it was and only the bit is set; a missing member or a wrong type
    // sets no bit.
    if (isNull) g.nullStrings |= nullBit;
  }

  void single(const char* name, float& out) {
    if (!error_.empty()) return;
    // Looks without marking the member, to choose between the string and number forms; the take()
    // that follows does the marking. An absent member falls through to the second take(), which
    // reports it as missing.
    const Value* v = o_.member(name);
    if (v && v->kind == Value::Kind::String) {
      take(name, Value::Kind::String);
      if (v->text == "NaN") out = std::numeric_limits<float>::quiet_NaN();
      else if (v->text == "Infinity") out = std::numeric_limits<float>::infinity();
      else if (v->text == "-Infinity") out = -std::numeric_limits<float>::infinity();
      else fail(name, "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
      return;
    }
    v = take(name, Value::Kind::Number);
    if (!v) return;
    const std::string& t = v->text;
    float f = 0;
    auto r = portable::from_chars(t.data(), t.data() + t.size(), f);
    // libstdc++ also reports a result that lands among the subnormals as out of range; only
    // what overflows or rounds to zero from a non-zero text is really outside a float.
    if (r.ec == std::errc::result_out_of_range) {
      const double d = std::strtod(t.c_str(), nullptr);
      f = static_cast<float>(d);
      // With 1e39 the float is infinite and with 1e-60 it is zero while the double is not, so both
      // are refused; 1e-40 stays non-zero as a subnormal and is kept.
      if (std::isinf(f) || (f == 0 && d != 0)) {
        fail(name, t + " is out of the float range");
        return;
      }
    } else if (r.ec != std::errc()) {
      fail(name, "bad number " + t);
      return;
    }
    out = f;
  }

  // Has to come after every take(), since a member not yet taken counts as unknown.
  void finish() {
    if (!error_.empty()) return;
    for (std::size_t i = 0; i < used_.size(); ++i)
      if (!used_[i]) {
        fail(o_.members[i].first.c_str(), "unknown member");
        return;
      }
  }

  const std::string& path() const { return path_; }

 private:
  // Keeps the first error only and returns nullptr so that take() can pass it straight on. The
  // path goes in front, as in "goals[2].title: missing"; at the top level it is empty and the text
  // is just "lvl: missing".
  const Value* fail(const char* name, const std::string& what) {
    if (error_.empty()) error_ = (path_.empty() ? "" : path_ + ".") + name + ": " + what;
    return nullptr;
  }

  const Value& o_;
  std::string path_;
  std::string& error_;
  std::vector<bool> used_;
};

void readGoal(const Value& v, const std::string& path, Goal& g, std::string& error) {
  if (v.kind == Value::Kind::Null) {
    // The other fields keep their defaults; a null goal has no members to read.
    g.isNull = true;
    return;
  }
  if (v.kind != Value::Kind::Object) {
    // Written directly because no Fields exists yet. The caller stops its loop at the first error,
    // so this cannot overwrite an earlier one.
    error = path + ": expected an object, got " + json::kindName(v.kind);
    return;
  }
  Fields f(v, path, error);
  f.boolean("isActive", g.isActive);
  f.boolean("isAchieved", g.isAchieved);
  f.enumeration("timeFrame", g.timeFrame, 3);
  f.enumeration("type", g.type, 15);
  f.enumeration("powerup", g.powerup, 4);
  f.enumeration("destroyObject", g.destroyObject, 3);
  f.integer("purchaseIndex", g.purchaseIndex);
  f.integer("targetValue", g.targetValue);
  f.integer("progressValue", g.progressValue);
  f.integer("currentRunProgress", g.currentRunProgress);
  // The bits 1, 2, 4 and 8 stand for the four strings and must match those in levelGoalToJson, or
  // a null would come back on another string.
  f.string("title", g.title, g, 1);
  f.string("description", g.description, g, 2);
  f.integer("bufferint1", g.bufferint1);
  f.integer("bufferint2", g.bufferint2);
  f.single("bufferfloat1", g.bufferfloat1);
  f.single("bufferfloat2", g.bufferfloat2);
  f.string("bufferstring1", g.bufferstring1, g, 4);
  f.string("bufferstring2", g.bufferstring2, g, 8);
  f.boolean("bufferbool1", g.bufferbool1);
  f.boolean("bufferbool2", g.bufferbool2);
  f.finish();
}

// ----------------------------------------------------------------------------------------
// Files

// Errors are one line whatever the file name or the JSON's member names hold.
std::string oneLine(std::string s) {
  // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there and
  // turn into question marks.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return s;
}

int show(const std::string& path, std::ostream& out, std::ostream& err) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  switch (engine::files::readRegularFile(path, kMaxProgressFileBytes, bytes, error)) {
    case engine::files::ReadResult::Read: break;
    case engine::files::ReadResult::Missing:
      err << "aerostat progress: " << oneLine("cannot read " + path + ": no such file") << "\n";
      return 1;
    case engine::files::ReadResult::Failed:
    case engine::files::ReadResult::Unreadable:
      err << "aerostat progress: " << oneLine("cannot read " + path + ": " + error) << "\n";
      return 1;
  }
  auto level = readLevelGoal(bytes, &error);
  if (!level) {
    err << "aerostat progress: " << oneLine(path + " is not a progress file: " + error) << "\n";
    return 1;
  }
  out << levelGoalToJson(*level) << "\n";
  return 0;
}

// The target is touched only after parsing, the size check and the trial decode have all passed,
// so bad input leaves it as it was.
int write(const std::string& jsonText, const std::string& path, std::ostream& err) {
  std::string error;
  auto level = levelGoalFromJson(jsonText, &error);
  if (!level) {
    err << "aerostat progress: bad JSON: " << oneLine(error) << "\n";
    return 1;
  }
  // What the game would refuse to load is not written: its reader's bounds hold here too.
  const std::vector<std::uint8_t> bytes = writeLevelGoal(*level);
  if (bytes.size() > kMaxProgressFileBytes) {
    err << "aerostat progress: the game would not load it: the stream takes " << bytes.size() << " bytes, more than "
        << kMaxProgressFileBytes << "\n";
    return 1;
  }
  if (!readLevelGoal(bytes, &error)) {
    err << "aerostat progress: the game would not load it: " << oneLine(error) << "\n";
    return 1;
  }
  const bool written = engine::files::replaceFile(path, bytes, error);
  // Runs whether or not the replacement succeeded, and before the failure is reported.
  engine::files::removeStaleTemporaries(path);
  if (!written) {
    err << "aerostat progress: " << oneLine(error) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

std::string levelGoalToJson(const LevelGoal& level) {
  Printer p;
  p.open('{');
  p.integer("lvl", level.lvl);
  p.integer("rewardCoins", level.rewardCoins);
  p.integer("rewardType", level.rewardType);
  p.key("goals");
  if (goalsAreNull(level)) {
    // The brace is written by hand because the object ends here, with no further key that would
    // need the printer's state.
    p.out += "null}";
    // `out` is a member of a local, not a local itself, so without the move it would be copied.
    return std::move(p.out);
  }
  p.open('[');
  for (std::size_t i = 0; i < level.goals.size(); ++i) {
    const Goal& g = level.goals[i];
    // Array elements have no key, so the printer adds no comma for them. The loop does it, for
    // null goals too: [null,{...}].
    if (i > 0) p.out += ',';
    if (goalIsNull(g)) {
      p.out += "null";
      continue;
    }
    p.open('{');
    p.boolean("isActive", g.isActive);
    p.boolean("isAchieved", g.isAchieved);
    p.integer("timeFrame", static_cast<std::int32_t>(g.timeFrame));
    p.integer("type", static_cast<std::int32_t>(g.type));
    p.integer("powerup", static_cast<std::int32_t>(g.powerup));
    p.integer("destroyObject", static_cast<std::int32_t>(g.destroyObject));
    p.integer("purchaseIndex", g.purchaseIndex);
    p.integer("targetValue", g.targetValue);
    p.integer("progressValue", g.progressValue);
    p.integer("currentRunProgress", g.currentRunProgress);
    p.string("title", g, 1, g.title);
    p.string("description", g, 2, g.description);
    p.integer("bufferint1", g.bufferint1);
    p.integer("bufferint2", g.bufferint2);
    p.single("bufferfloat1", g.bufferfloat1);
    p.single("bufferfloat2", g.bufferfloat2);
    p.string("bufferstring1", g, 4, g.bufferstring1);
    p.string("bufferstring2", g, 8, g.bufferstring2);
    p.boolean("bufferbool1", g.bufferbool1);
    p.boolean("bufferbool2", g.bufferbool2);
    p.close('}');
  }
  p.close(']');
  p.close('}');
  return std::move(p.out);
}

std::optional<LevelGoal> levelGoalFromJson(std::string_view text, std::string* errorOut) {
  std::string error;
  auto report = [&]() -> std::optional<LevelGoal> {
    if (errorOut) *errorOut = error;
    return std::nullopt;
  };
  // Must live until the end of the function: the Fields below and the `goals` pointer refer into
  // it.
  auto doc = json::parse(text, &error);
  if (!doc) return report();
  if (doc->kind != Value::Kind::Object) {
    error = std::string("expected an object, got ") + json::kindName(doc->kind);
    return report();
  }
  LevelGoal level;
  Fields f(*doc, "", error);
  f.integer("lvl", level.lvl);
  f.integer("rewardCoins", level.rewardCoins);
  f.integer("rewardType", level.rewardType);
  const Value* goals = f.take("goals", Value::Kind::Array, &level.goalsNull);
  // The count is checked before the resize, so an oversized array never allocates its goals.
  if (goals && goals->items.size() > kMaxLevelGoals) {
    error = "goals: more than " + std::to_string(kMaxLevelGoals) + " goals";
  } else if (goals) {
    level.goals.resize(goals->items.size());
    for (std::size_t i = 0; i < goals->items.size() && error.empty(); ++i)
      readGoal(goals->items[i], "goals[" + std::to_string(i) + "]", level.goals[i], error);
  }
  f.finish();
  if (!error.empty()) return report();
  if (errorOut) errorOut->clear();
  return level;
}

int runProgressCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                       std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  if (args.size() == 2 && args[0] == "show") return show(args[1], out, err);
  if (args.size() == 3 && args[0] == "write") {
    // A lone "-" is not valid JSON, so using it for standard input hides no document.
    if (args[1] != "-") return write(args[1], args[2], err);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return write(text, args[2], err);
  }
  err << kUsage;
  return 2;
}

int runProgressCommand(const std::vector<std::string>& args) {
  return runProgressCommand(args, std::cin, std::cout, std::cerr);
}

}  // namespace app
