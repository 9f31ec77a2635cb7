/*
 * Reads strict JSON into a tree of values and writes strings back out with JSON escaping. Reading
 * is recursive descent with a single position that moves forward through the text: the first byte
 * of a value picks the method, and arrays and objects call back into the value step for their
 * contents. The first failure stores its reason and comes back as false through all the callers,
 * leaving the position where it happened for the error message. Writing is separate and shares the
 * UTF-8 check alone.
 */
#include "app/json.h"

#include <cstdint>
#include <unordered_set>

#include "platform/core/text.h"

namespace app::json {

namespace {

// Bounds the recursion, so deeply nested input ends in an error and not in an exhausted stack. The
// outermost array or object is level 1; the 65th level is refused.
constexpr int kMaxDepth = 64;

// Encodes one code point in one to four bytes. U+20AC takes the three-byte branch: E2, 82, AC.
// Surrogates and values above U+10FFFF must not get here; string() rules both out.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Holds a view of the text, not a copy, so the text must outlive the parser. Methods that return
// bool leave p_ just past what they read when they succeed.
class Parser {
 public:
  explicit Parser(std::string_view t) : t_(t) {}

  std::optional<Value> document(std::string* error) {
    Value v;
    bool ok = value(v, 0);
    if (ok) {
      space();
      // Whatever follows the value, apart from white space, is an error. For "1 2" the value ends
      // at byte 1, the space is skipped, and the message names byte 2.
      if (p_ != t_.size()) ok = fail("text after the JSON value");
    }
    if (!ok) {
      if (error) *error = why_ + " at byte " + std::to_string(p_);
      return std::nullopt;
    }
    return v;
  }

 private:
  // Returns false so that a caller can record the reason and leave in one statement.
  bool fail(const char* what) {
    why_ = what;
    return false;
  }

  void space() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r')) ++p_;
  }

  bool literal(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tru" simply compares unequal. Letters
    // after a full match, as in "trueish", are left for the caller, which finds no separator or
    // end there.
    if (t_.substr(p_, word.size()) != word) return fail("unknown literal");
    p_ += word.size();
    return true;
  }

  // Skips leading white space itself. depth is the level of the enclosing container, so scalars
  // pass it by and a new container is one deeper.
  bool value(Value& v, int depth) {
    space();
    if (p_ >= t_.size()) return fail("unexpected end of text");
    switch (t_[p_]) {
      case '{': return object(v, depth + 1);
      case '[': return array(v, depth + 1);
      case '"':
        v.kind = Value::Kind::String;
        return string(v.text);
      case 't':
        v.kind = Value::Kind::Bool;
        v.boolean = true;
        return literal("true");
      case 'f':
        v.kind = Value::Kind::Bool;
        return literal("false");
      case 'n':
        v.kind = Value::Kind::Null;
        return literal("null");
      default:
        // Any byte that starts no other kind lands here, and number() rejects it as an unexpected
        // character.
        v.kind = Value::Kind::Number;
        return number(v.text);
    }
  }

  bool object(Value& v, int depth) {
    if (depth > kMaxDepth) return fail("nested too deeply");
    v.kind = Value::Kind::Object;
    ++p_;
    std::unordered_set<std::string> keys;  // a member list's scan per key was quadratic
    space();
    // The empty object is settled before the loop. Inside it a name must come first, so the comma
    // in {"a":1,} leads to an error and not to a quiet end.
    if (p_ < t_.size() && t_[p_] == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      space();
      if (p_ >= t_.size() || t_[p_] != '"') return fail("expected a member name");
      std::string key;
      if (!string(key)) return false;
      if (!keys.insert(key).second) return fail("duplicate member name");
      space();
      if (p_ >= t_.size() || t_[p_] != ':') return fail("expected ':'");
      ++p_;
      Value item;
      if (!value(item, depth)) return false;
      v.members.emplace_back(std::move(key), std::move(item));
      space();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < t_.size() && t_[p_] == '}') {
        ++p_;
        return true;
      }
      return fail("expected ',' or '}'");
    }
  }

  bool array(Value& v, int depth) {
    if (depth > kMaxDepth) return fail("nested too deeply");
    v.kind = Value::Kind::Array;
    ++p_;
    space();
    if (p_ < t_.size() && t_[p_] == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      Value item;
      // In [1,] this call meets the closing bracket where a value should be and fails, which is
      // how trailing commas are refused.
      if (!value(item, depth)) return false;
      v.items.push_back(std::move(item));
      space();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < t_.size() && t_[p_] == ']') {
        ++p_;
        return true;
      }
      return fail("expected ',' or ']'");
    }
  }

  bool digits() {
    const std::size_t start = p_;
    while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
    return p_ > start;
  }

  // Checks the grammar without converting, so 1e999 passes and its range is left to whoever
  // converts the text. A leading 0 ends the integer part: 012 yields "0", and the caller then
  // stumbles over the 12.
  bool number(std::string& out) {
    const std::size_t start = p_;
    if (p_ < t_.size() && t_[p_] == '-') ++p_;
    if (p_ < t_.size() && t_[p_] == '0') {
      ++p_;
    } else if (!digits()) {
      return fail("unexpected character");
    }
    if (p_ < t_.size() && t_[p_] == '.') {
      ++p_;
      if (!digits()) return fail("bad number");
    }
    if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
      ++p_;
      if (p_ < t_.size() && (t_[p_] == '+' || t_[p_] == '-')) ++p_;
      if (!digits()) return fail("bad number");
    }
    out.assign(t_.substr(start, p_ - start));
    return true;
  }

  bool hex4(std::uint32_t& u) {
    // p_ never exceeds the size, so the subtraction cannot wrap around.
    if (t_.size() - p_ < 4) return fail("bad \\u escape");
    u = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = t_[p_++];
      u <<= 4;
      if (c >= '0' && c <= '9') u |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') u |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') u |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return fail("bad \\u escape");
    }
    return true;
  }

  // Expects p_ on the opening quote and appends to out without clearing it, so callers pass an
  // empty string.
  bool string(std::string& out) {
    ++p_;  // the opening quote
    for (;;) {
      if (p_ >= t_.size()) return fail("unterminated string");
      const auto c = static_cast<unsigned char>(t_[p_]);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return fail("control character in a string");
      if (c != '\\') {
        // A length of 0 marks an invalid sequence. Valid ones are copied whole, so the scan does
        // not stop in the middle of a character.
        const std::size_t n = engine::utf8SequenceAt(t_, p_);
        if (n == 0) return fail("invalid UTF-8");
        out.append(t_.substr(p_, n));
        p_ += n;
        continue;
      }
      if (++p_ >= t_.size()) return fail("unterminated string");
      switch (t_[p_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t u = 0;
          if (!hex4(u)) return false;
          if (u >= 0xDC00 && u <= 0xDFFF) return fail("unpaired surrogate");
          if (u >= 0xD800 && u <= 0xDBFF) {
            std::uint32_t low = 0;
            if (t_.substr(p_, 2) != "\\u") return fail("unpaired surrogate");
            p_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("unpaired surrogate");
            // Joins the two halves of ten bits each. D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600; the largest pair gives 0x10FFFF.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, u);
          break;
        }
        default: return fail("bad escape");
      }
    }
  }

  std::string_view t_;
  std::size_t p_ = 0;
  std::string why_;
};

}  // namespace

// A linear search that returns null when the key is absent, and also for a value that is not an
// object, since its member list is empty. The pointer holds as long as that list is not changed.
const Value* Value::member(std::string_view key) const {
  for (const auto& [k, v] : members)
    if (k == key) return &v;
  return nullptr;
}

std::optional<Value> parse(std::string_view text, std::string* error) { return Parser(text).document(error); }

void appendString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  while (!s.empty()) {
    const auto c = static_cast<unsigned char>(s[0]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else if (c >= 0x80) {
      const std::size_t n = engine::utf8SequenceAt(s, 0);
      // Drops one byte per replacement and tries again at the next, so valid text right after a
      // bad byte is kept.
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        s.remove_prefix(1);
        continue;
      }
      out.append(s.substr(0, n));
      s.remove_prefix(n);
      continue;
    } else {
      out += static_cast<char>(c);
    }
    s.remove_prefix(1);
  }
  out += '"';
}

// The names carry their article so that they fit into a message such as "expected a string".
const char* kindName(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return "a boolean";
    case Value::Kind::Number: return "a number";
    case Value::Kind::String: return "a string";
    case Value::Kind::Array: return "an array";
    case Value::Kind::Object: return "an object";
  }
  return "?";
}

}  // namespace app::json
