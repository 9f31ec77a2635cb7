/*
 * Checks two helpers that prepare strings for display: one escapes control characters and
 * malformed bytes, the other shortens text to a number of characters. The first runs as a
 * parameterised suite over a table, the second loops over a local one.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PrintableCase {
  const char* name;
  std::string text;
  std::string shown;
};

// The NUL row passes a length of 4, because a std::string built from the bare literal would end at
// the NUL. The C1 row splits its literal, or the hex escape would swallow the 3 and 1 after it.
const PrintableCase kPrintable[] = {
    {"PlainAndUnicodeKept", "Zo\u00eb \u6c17\u7403 \U0001F388 ~", "Zo\u00eb \u6c17\u7403 \U0001F388 ~"},
    {"TerminalEscape", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
    {"LineBreaksAndTabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
    {"BackslashIsDoubled", "C:\\x1b", "C:\\\\x1b"},
    {"NulAndDelete", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
    {"C1ControlAsUtf8", "\xc2\x9b" "31m", "\\u009b31m"},
    {"NoBreakSpaceIsNotC1", "\xc2\xa0", "\xc2\xa0"},
    {"StrayBytes", "\x9b\xff\xc3", "\\x9b\\xff\\xc3"},
    {"OverlongSlash", "\xc0\xaf", "\\xc0\\xaf"},
    {"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
};

void PrintTo(const PrintableCase& c, std::ostream* os) { *os << c.name; }

class PrintableTest : public testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, EscapesWhatATerminalWouldActOn) {
  EXPECT_EQ(engine::printable(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintableTest, testing::ValuesIn(kPrintable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipUtf8Test, CutsWholeCharactersWithAnEllipsis) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string clipped;
  };
  // The limit counts characters, not bytes, and the ellipsis is one of them: "toolong" cut to 5
  // keeps four letters.
  const Case cases[] = {
      {"short", 10, "short"},
      {"exact", 5, "exact"},
      {"toolong", 5, "tool\u2026"},
      {"\u00e9\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u2026"},
      {"\U0001F388\U0001F388", 1, "\u2026"},
      {"abc", 0, ""},
      {"\xff\xfe\xfd", 2, "\xff\u2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::clipUtf8(c.text, c.max), c.clipped) << c.text << " / " << c.max;
  // 99 one-byte letters stay, and the ellipsis takes three bytes in UTF-8.
  EXPECT_EQ(engine::clipUtf8(std::string(200000, 'x'), 100).size(), 99u + 3u);
}

}  // namespace
