#pragma once
// A small strict JSON reader and the string escaping the command-line tools print with.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app::json {

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  /// A Number keeps its literal text, so callers convert it exactly to the type they need;
  /// a String holds the decoded UTF-8.
  std::string text;
  std::vector<Value> items;
  /// In document order; a key appears at most once.
  std::vector<std::pair<std::string, Value>> members;

  const Value* member(std::string_view key) const;
};

/// One JSON text as RFC 8259 defines it, and nothing else: no comments, trailing commas,
/// duplicate keys, invalid UTF-8 or unpaired surrogates, and at most 64 levels of nesting.
/// On failure returns nullopt and a one-line reason with the byte offset in `error`.
std::optional<Value> parse(std::string_view text, std::string* error = nullptr);

/// Appends `utf8` as a quoted JSON string. Non-ASCII text goes out as it is; bytes that are
/// not valid UTF-8 become U+FFFD, so the output is always valid JSON.
void appendString(std::string& out, std::string_view utf8);

const char* kindName(Value::Kind kind);

}  // namespace app::json
