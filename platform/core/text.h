#pragma once
// Text from disk or a player's data, made safe to show: on a terminal, in a log, on screen.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// The text with every byte a terminal could act on written as an escape: C0 controls and DEL
/// as \n, \t, \r or \xNN, a backslash as \\, C1 controls as \u0080..\u009f and bytes that are
/// not UTF-8 as \xNN. Everything else (printable UTF-8) is kept, so the result is one line
/// that reads back unambiguously.
std::string printable(std::string_view text);

/// Length of the well-formed UTF-8 sequence at byte `i` (1 to 4), or 0 for a stray, cut,
/// overlong or surrogate sequence.
std::size_t utf8SequenceAt(std::string_view s, std::size_t i);

/// The code point of the well-formed sequence of `n` bytes at `i` (n from utf8SequenceAt).
char32_t codePointAt(std::string_view s, std::size_t i, std::size_t n);

/// Unicode's format characters (category Cf): the bidirectional controls, zero-width
/// spaces and joiners, the byte-order mark, tags and the like, which change how text around
/// them is shown without being seen.
bool isFormatCharacter(char32_t c);

/// At most `maxChars` UTF-8 characters of the text, an ellipsis ("…") taking the last place
/// when it is cut. Never splits a character; stray bytes count as one character each.
std::string clipUtf8(std::string_view text, std::size_t maxChars);

}  // namespace engine
