/*
 * Reads byte strings one UTF-8 sequence at a time, to escape them, shorten them or look at single
 * characters. utf8SequenceAt is the shared step: printable and clipUtf8 advance by its result and
 * take a single byte when it returns 0, so both loops end on malformed input too. codePointAt
 * relies on that length and does not check the continuation bytes again. No state is kept between
 * calls.
 */
#include "platform/core/text.h"

#include <cstdio>

namespace engine {

// Needs i < s.size(), as the first byte is read before any bounds check.
std::size_t utf8SequenceAt(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) return 1;
  std::size_t n;
  // Narrowed for four lead bytes: after 0xe0 or 0xf0 a low second byte would be overlong, after
  // 0xed a high one a surrogate, after 0xf4 a high one beyond U+10FFFF.
  unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
  if (b >= 0xc2 && b <= 0xdf) n = 2;
  else if (b == 0xe0) n = 3, lo = 0xa0;
  else if (b == 0xed) n = 3, hi = 0x9f;  // no surrogates
  else if (b >= 0xe1 && b <= 0xef) n = 3;
  else if (b == 0xf0) n = 4, lo = 0x90;
  else if (b == 0xf4) n = 4, hi = 0x8f;
  else if (b >= 0xf1 && b <= 0xf3) n = 4;
  else return 0;
  // Must come before the reads below: "\xe2\x82" at 0 wants 3 bytes, has 2 and gives 0.
  if (i + n > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
  return n;
}

char32_t codePointAt(std::string_view s, std::size_t i, std::size_t n) {
  static constexpr unsigned char kLeadMask[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
  if (n < 1 || n > 4 || i + n > s.size()) return 0;
  // The mask strips the length bits, then each further byte adds six. For e2 82 ac: 0x2, then
  // 0x82, then 0x20ac.
  char32_t c = static_cast<unsigned char>(s[i]) & kLeadMask[n];
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  return c;
}

bool isFormatCharacter(char32_t c) {
  // Unicode 15's category Cf, as ranges.
  static constexpr char32_t kRanges[][2] = {
      {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},
      {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x180e, 0x180e},   {0x200b, 0x200f},   {0x202a, 0x202e},
      {0x2060, 0x2064},   {0x2066, 0x206f},   {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd},
      {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
      {0xe0020, 0xe007f},
  };
  for (const auto& r : kRanges)
    if (c >= r[0] && c <= r[1]) return true;
  return false;
}

namespace {

void appendHex(std::string& out, const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  out += text;
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = utf8SequenceAt(text, i);
    if (n == 0) {
      appendHex(out, "\\x%02x", b);
      ++i;
      continue;
    }
    // In two-byte C1 controls the second byte equals the code point: c2 85 is U+0085.
    if (n == 2 && b == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      appendHex(out, "\\u%04x", static_cast<unsigned char>(text[i + 1]));  // C1: U+0080..U+009F
    } else if (n > 1) {
      out.append(text, i, n);
    } else if (b == '\\') {
      // Doubled so that a backslash followed by n in the text differs from an escaped newline.
      out += "\\\\";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b < 0x20 || b == 0x7f) {
      appendHex(out, "\\x%02x", b);
    } else {
      out += static_cast<char>(b);
    }
    i += n;
  }
  return out;
}

std::string clipUtf8(std::string_view text, std::size_t maxChars) {
  if (maxChars == 0) return {};
  // Where each of the first maxChars characters ends; the cut goes before the last one.
  std::size_t i = 0, chars = 0, beforeLast = 0;
  while (i < text.size() && chars < maxChars) {
    beforeLast = i;
    const std::size_t n = utf8SequenceAt(text, i);
    i += n == 0 ? 1 : n;
    ++chars;
  }
  // Text of exactly maxChars characters ends here uncut. "abcd" with 3 stops at i = 3 with
  // beforeLast = 2 and becomes "ab…"; with 1 only the ellipsis is left.
  if (i >= text.size()) return std::string(text);
  std::string out(text.substr(0, beforeLast));
  out += "\u2026";
  return out;
}

}  // namespace engine
