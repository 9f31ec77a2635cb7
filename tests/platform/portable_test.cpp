// The browser build's stand-ins for what its C++ library lacks, checked here against the
// standard library they stand in for.
#include "platform/core/portable.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Parses the text both ways and compares in stages. The error codes must match; the end pointers
// are compared unless nothing was parsed, and the values only on success. A number out of range
// therefore still has to stop at the same character.
template <typename F>
void expectSameParse(const std::string& text) {
  F mine = F(-7), theirs = F(-7);
  const char* first = text.data();
  const char* last = first + text.size();
  auto a = portable::detail::fromCharsByStrtod(first, last, mine);
  auto b = std::from_chars(first, last, theirs);
  EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
  if (b.ec == std::errc::invalid_argument) return;
  EXPECT_EQ(a.ptr - first, b.ptr - first) << "'" << text << "'";
  // A NaN ends the check here, since its sign and payload bits may differ between two correct
  // parsers.
  if (b.ec != std::errc() || std::isnan(theirs)) return;
  // Widening a float to double loses nothing, so one 64-bit comparison serves both types.
  // Comparing bits also tells -0 from 0, which == would not.
  EXPECT_EQ(portable::bit_cast<std::uint64_t>(static_cast<double>(mine)),
            portable::bit_cast<std::uint64_t>(static_cast<double>(theirs)))
      << "'" << text << "'";
}

TEST(Portable, ParsingByStrtodFollowsFromChars) {
  // Many of these texts are ones where strtod alone would differ: it skips the space in " 1",
  // takes the plus of "+1" and reads "0x1p3" as 8, while from_chars refuses the first two and
  // reads just the "0" of the third. "1e39" overflows a float but fits a double.
  const char* cases[] = {"0", "-0", "1.5", "0.1", "3.4028235e38", "1e39", "-1e39", "1e-50", "12abc",
                         "1.2.3", " 1", "+1", "", "-", ".5", "5.", "0x1p3", "-0x10", "inf", "-nan",
                         "1e", "1e+", "2.5E-3", "123456789012345678901234567890", "abc"};
  for (const char* c : cases) {
    expectSameParse<float>(c);
    expectSameParse<double>(c);
  }
}

TEST(Portable, PrintedFloatsReadBackWithNoMoreDigitsThanToChars) {
  const float cases[] = {0.f, -0.f, 0.1f, 1.f / 3.f, 100.f, 1e20f, 1e-5f, 123456.78f, 16777216.f,
                         std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min(), -2.5f};
  // Counts the digits from the first nonzero one to the last, ignoring sign, point and exponent.
  // "0.0250" gives the digits 00250, then 25, so 2. "100" and "1e+02" both count 1, so the
  // notation chosen does not matter.
  auto significant = [](const std::string& s) {
    std::string m = s.substr(0, s.find_first_of("eE"));
    std::string d;
    for (char c : m)
      if (c >= '0' && c <= '9') d += c;
    // For zero no other digit is found, the position is npos, and the erase empties the string.
    d.erase(0, d.find_first_not_of('0'));
    while (!d.empty() && d.back() == '0') d.pop_back();
    return d.size();
  };
  for (float f : cases) {
    char mine[32], theirs[32];
    auto a = portable::detail::toCharsByPrintf(mine, mine + sizeof mine, f);
    auto b = std::to_chars(theirs, theirs + sizeof theirs, f);
    ASSERT_EQ(a.ec, std::errc());
    const std::string text(mine, a.ptr), standard(theirs, b.ptr);
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // Equal bits mean the printed text names this very float, the sign of -0 included.
    EXPECT_EQ(portable::bit_cast<std::uint32_t>(back), portable::bit_cast<std::uint32_t>(f)) << text;
    EXPECT_LE(significant(text), std::max<std::size_t>(significant(standard), 1)) << text << " vs " << standard;
  }
  char tiny[3];
  // The digits 125 and a point already need four characters, so three bytes cannot hold the
  // number.
  EXPECT_EQ(portable::detail::toCharsByPrintf(tiny, tiny + sizeof tiny, 0.125f).ec, std::errc::value_too_large);
}

// An upstream resource that passes requests on and keeps count: held is the bytes not yet
// returned, taken the number of requests, which never goes down.
class Counting : public portable::pmr::memory_resource {
 public:
  std::size_t held = 0, taken = 0;

 private:
  void* do_allocate(std::size_t bytes, std::size_t align) override {
    held += bytes;
    ++taken;
    return portable::pmr::new_delete_resource()->allocate(bytes, align);
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
    held -= bytes;
    portable::pmr::new_delete_resource()->deallocate(p, bytes, align);
  }
  // Each object has its own counts, so a block must go back to the one it came from.
  bool do_is_equal(const portable::pmr::memory_resource& o) const noexcept override { return this == &o; }
};

// Blocks of every size and alignment come from the buffer until it is full, never overlap, and
// all that was taken upstream goes back with the arena.
TEST(Portable, MonotonicArenaFillsItsBufferThenSpillsAndFreesAll) {
  // Declared outside the arena's scope, because the arena returns its blocks here when it is
  // destroyed.
  Counting upstream;
  alignas(std::max_align_t) std::byte buffer[256];
  struct Block {
    std::byte* p;
    std::size_t n;
  };
  std::vector<Block> blocks;
  {
    portable::detail::MonotonicArena arena(buffer, sizeof buffer, &upstream);
    const std::size_t aligns[] = {1, 2, 4, 8, 16};
    for (std::size_t i = 0; i < 200; ++i) {
      // Sizes run from 1 to 300, so some exceed the whole 256-byte buffer: i = 8 gives 1 + 296 =
      // 297.
      const std::size_t n = 1 + (i * 37) % 300, align = aligns[i % 5];
      auto* p = static_cast<std::byte*>(arena.allocate(n, align));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u);
      for (const Block& b : blocks) EXPECT_TRUE(p + n <= b.p || b.p + b.n <= p);
      blocks.push_back({p, n});
      // Earlier blocks stay in the overlap check after this call, so the arena must not hand their
      // memory out again.
      arena.deallocate(p, n, align);
    }
    EXPECT_TRUE(blocks[0].p >= buffer && blocks[0].p < buffer + sizeof buffer);
    EXPECT_GT(upstream.held, 0u);
    EXPECT_LT(upstream.taken, 20u);  // blocks grow, not one a request
  }
  EXPECT_EQ(upstream.held, 0u);
}

// The game's sources reach what the browser's C++ library lacks only through portable.h: a
// use of the standard name builds here and breaks the browser build.
TEST(Portable, TheGamesSourcesUseThePortableNames) {
  // A plain text search: one of these names in a comment or a string counts as a use too.
  const char* lacking[] = {"std::bit_cast", "std::jthread", "<coroutine>", "std::coroutine_handle",
                           "std::suspend_always", "<memory_resource>", "std::pmr::"};
  namespace fs = std::filesystem;
  const fs::path root = AEROSTAT_SOURCE_DIR;
  for (const char* folder : {"app", "content", "game", "platform"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      if (p.filename() == "portable.h") continue;
      std::ifstream in(p);
      std::stringstream text;
      text << in.rdbuf();
      for (const char* name : lacking)
        EXPECT_EQ(text.str().find(name), std::string::npos)
            << fs::relative(p, root).string() << " uses " << name << "; use the portable:: one";
    }
  }
}

}  // namespace
