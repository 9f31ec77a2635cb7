/*
 * Carries out `prefs list`, `get` and `set` on a store the caller has already opened, writing
 * results to `out` and complaints to `err`. Both lookups go through the store's full listing,
 * because the entry there carries its own type. `set` turns its text into a typed entry, writes it
 * with the matching setter, then reads it back and compares before reporting success. The return
 * value is the exit status: 0 for success, 1 for an absent key or a value that was not stored, 2
 * for bad arguments.
 */
#include "platform/prefs/prefs_command.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include "platform/core/text.h"
#include "platform/core/portable.h"

namespace engine {
namespace {

constexpr const char* kUsage =
    "usage: aerostat prefs list\n"
    "       aerostat prefs get KEY\n"
    "       aerostat prefs set KEY int|float|string VALUE\n";

const char* kindName(PrefStore::Kind kind) {
  switch (kind) {
    case PrefStore::Kind::Int: return "int";
    case PrefStore::Kind::Float: return "float";
    case PrefStore::Kind::String: return "string";
  }
  // Reached only if `kind` holds a value outside the enumerators.
  return "";
}

// Shortest text that reads back as the same float.
std::string formatFloat(float value) {
  char text[32];
  // The characters end at `end`, with no terminating zero to rely on, so the string is built from
  // the two pointers.
  auto [end, ec] = portable::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

std::string formatValue(const PrefStore::Entry& e) {
  switch (e.kind) {
    case PrefStore::Kind::Int: return std::to_string(e.intValue);
    case PrefStore::Kind::Float: return formatFloat(e.floatValue);
    case PrefStore::Kind::String: return printable(e.stringValue);
  }
  return {};
}

// Scans the list instead of calling a typed getter: a getter answers with its fallback both for an
// absent key and for another type, which would hide the difference. The entry is returned as a
// copy, since the list dies with the loop.
std::optional<PrefStore::Entry> findEntry(const PrefStore& store, std::string_view key) {
  for (auto& e : store.list())
    if (e.key == key) return e;
  return std::nullopt;
}

bool sameValue(const PrefStore::Entry& a, const PrefStore::Entry& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case PrefStore::Kind::Int: return a.intValue == b.intValue;
    // Compares bits, so 0.0 and -0.0 count as different although `==` calls them equal.
    case PrefStore::Kind::Float: return portable::bit_cast<std::uint32_t>(a.floatValue) == portable::bit_cast<std::uint32_t>(b.floatValue);
    case PrefStore::Kind::String: return a.stringValue == b.stringValue;
  }
  return false;
}

// Fills `entry` from the text; on failure returns what is wrong with it.
std::optional<std::string> parseValue(std::string_view type, std::string_view text, PrefStore::Entry& entry) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  std::string shown = "'";  // appended: GCC 12 warns falsely (-Wrestrict) on "'" + string
  shown += text;
  shown += '\'';
  if (type == "int") {
    entry.kind = PrefStore::Kind::Int;
    auto [end, ec] = std::from_chars(first, last, entry.intValue);
    if (ec == std::errc::result_out_of_range)
      return shown + " is out of the int range (-2147483648 to 2147483647)";
    // Parsing stops at the first character that doesn't fit: "12abc" yields 12 with `end` at the
    // 'a', so only the `end != last` test refuses it. Empty text fails through `ec`.
    if (ec != std::errc() || end != last) return shown + " is not an int";
    return std::nullopt;
  }
  if (type == "float") {
    entry.kind = PrefStore::Kind::Float;
    auto [end, ec] = portable::from_chars(first, last, entry.floatValue);
    if (ec == std::errc::result_out_of_range) return shown + " is out of the float range";
    if (ec != std::errc() || end != last) return shown + " is not a float";
    // Text such as "inf" or "nan" can parse without an error, so it is refused here.
    if (!std::isfinite(entry.floatValue)) return shown + " is not a finite float";
    return std::nullopt;
  }
  if (type == "string") {
    entry.kind = PrefStore::Kind::String;
    entry.stringValue = std::string(text);
    return std::nullopt;
  }
  return "unknown type '" + std::string(type) + "' (use int, float or string)";
}

int usage(std::ostream& err) {
  err << kUsage;
  return 2;
}

}  // namespace

int runPrefsCommand(PrefStore& store, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
  if (args.empty()) return usage(err);
  const std::string& command = args[0];

  if (command == "list" && args.size() == 1) {
    for (const auto& e : store.list()) out << printable(e.key) << '\t' << kindName(e.kind) << '\t' << formatValue(e) << '\n';
    return 0;
  }

  if (command == "get" && args.size() == 2) {
    auto entry = findEntry(store, args[1]);
    if (!entry) {
      err << "aerostat prefs: no key '" << args[1] << "'\n";
      return 1;
    }
    out << formatValue(*entry) << '\n';
    return 0;
  }

  if (command == "set" && args.size() == 4) {
    // The String kind is a placeholder; `parseValue` sets the real one whenever it succeeds.
    PrefStore::Entry wanted{args[1], PrefStore::Kind::String, 0, 0.f, {}};
    if (auto problem = parseValue(args[2], args[3], wanted)) {
      err << "aerostat prefs set: " << *problem << '\n';
      return 2;
    }
    switch (wanted.kind) {
      case PrefStore::Kind::Int: store.setInt(wanted.key, wanted.intValue); break;
      case PrefStore::Kind::Float: store.setFloat(wanted.key, wanted.floatValue); break;
      case PrefStore::Kind::String: store.setString(wanted.key, wanted.stringValue); break;
    }
    // The store logs and swallows write errors (and may hold the value in memory only); tell
    // the shell too.
    auto stored = findEntry(store, wanted.key);
    // `canSave()` is asked after the write, which may itself have turned it false. The comparison
    // alone would not do, as a value held only in memory reads back equal.
    if (!store.canSave() || !stored || !sameValue(*stored, wanted)) {
      err << "aerostat prefs set: could not store '" << wanted.key << "' (see the log)\n";
      return 1;
    }
    return 0;
  }

  // A known command gets here only with the wrong number of arguments, such as `get` without a
  // key.
  if (command != "list" && command != "get" && command != "set")
    err << "aerostat prefs: unknown command '" << command << "'\n";
  else
    err << "aerostat prefs " << command << ": wrong number of arguments\n";
  return usage(err);
}

}  // namespace engine
