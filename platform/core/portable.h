#pragma once
// The few standard names the browser build's C++ library (emscripten's libc++ 13) lacks, in one
// place. Each is the standard one wherever the library has it, so the desktop build is unchanged.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

#if __has_include(<memory_resource>)
#include <map>
#include <memory_resource>
#include <vector>
#else
#include <experimental/map>
#include <experimental/memory_resource>
#include <experimental/vector>
#include <memory>
#endif

namespace portable {

#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif

namespace pmr {
#if __has_include(<memory_resource>)
using std::pmr::memory_resource;
using std::pmr::new_delete_resource;
template <typename T>
using vector = std::pmr::vector<T>;
template <typename K, typename V>
using map = std::pmr::map<K, V>;
#else
using std::experimental::pmr::memory_resource;
using std::experimental::pmr::new_delete_resource;
template <typename T>
using vector = std::experimental::pmr::vector<T>;
template <typename K, typename V>
using map = std::experimental::pmr::map<K, V>;

#endif
}  // namespace pmr

namespace detail {

/// Hands out a buffer front to back, then blocks from upstream; frees all at once when it goes.
class MonotonicArena : public pmr::memory_resource {
 public:
  MonotonicArena(void* buffer, std::size_t size, pmr::memory_resource* upstream)
      : next_(buffer), left_(size), upstream_(upstream) {}
  MonotonicArena(const MonotonicArena&) = delete;
  MonotonicArena& operator=(const MonotonicArena&) = delete;
  ~MonotonicArena() override {
    while (blocks_) {
      Block* b = blocks_;
      blocks_ = b->previous;
      upstream_->deallocate(b, b->size, alignof(std::max_align_t));
    }
  }

 private:
  struct Block {
    Block* previous;
    std::size_t size;
  };

  void* do_allocate(std::size_t bytes, std::size_t align) override {
    if (void* p = std::align(align, bytes, next_, left_)) {
      next_ = static_cast<char*>(p) + bytes;
      left_ -= bytes;
      return p;
    }
    const std::size_t size = sizeof(Block) + bytes + align + std::max<std::size_t>(grow_, bytes);
    grow_ *= 2;
    auto* b = static_cast<Block*>(upstream_->allocate(size, alignof(std::max_align_t)));
    *b = Block{blocks_, size};
    blocks_ = b;
    next_ = b + 1;
    left_ = size - sizeof(Block);
    return do_allocate(bytes, align);
  }
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const pmr::memory_resource& other) const noexcept override { return this == &other; }

  void* next_;
  std::size_t left_;
  pmr::memory_resource* upstream_;
  Block* blocks_ = nullptr;
  std::size_t grow_ = 4096;
};
}  // namespace detail

namespace pmr {
#if __has_include(<memory_resource>)
using std::pmr::monotonic_buffer_resource;
#else
using monotonic_buffer_resource = detail::MonotonicArena;
#endif
}  // namespace pmr

/// std::bit_cast, by memcpy.
template <typename To, typename From>
To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> && std::is_trivially_copyable_v<To>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

namespace detail {

/// The standard's from_chars for a float or double over the C library's strtod, which reads
/// '.' in the C locale, the only one the browser's C library has. What strtod takes beyond the
/// standard's grammar (leading space, '+', hex) is refused before it sees it.
template <typename F>
std::from_chars_result fromCharsByStrtod(const char* first, const char* last, F& value) {
  if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
    return {first, std::errc::invalid_argument};
  const char* digits = first + (*first == '-');
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) last = digits + 1;
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  F f;
  if constexpr (std::is_same_v<F, float>)
    f = std::strtof(text.c_str(), &end);
  else
    f = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = f;
  return {stop, std::errc()};
}

/// The standard's shortest to_chars for a float, by printf: the fewest digits that read back.
inline std::to_chars_result toCharsByPrintf(char* first, char* last, float value) {
  char text[32];
  int n = 0;
  for (int digits = 1; digits <= 9; ++digits) {
    n = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::isnan(value) || std::strtof(text, nullptr) == value) break;
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(n));
  return {first + n, std::errc()};
}

}  // namespace detail

// Floating-point from_chars and to_chars came to libc++ after version 13.
#if defined(__GLIBCXX__) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 200000)
using std::from_chars;
#else
template <typename F>
std::from_chars_result from_chars(const char* first, const char* last, F& value) {
  return detail::fromCharsByStrtod(first, last, value);
}
#endif
#if defined(__GLIBCXX__) || (defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000)
using std::to_chars;
#else
inline std::to_chars_result to_chars(char* first, char* last, float value) {
  return detail::toCharsByPrintf(first, last, value);
}
#endif

}  // namespace portable
