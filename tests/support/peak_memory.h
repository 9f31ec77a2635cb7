#pragma once
// A memory resource that passes every request on and remembers the most it ever held at
// once, to check that a reader's working memory follows its input's size. No test
// framework here, so the fuzz target can use it too.
#include <algorithm>
#include <cstddef>
#include <memory_resource>

namespace testing_support {

class PeakMemory : public std::pmr::memory_resource {
 public:
  std::size_t peak() const { return peak_; }

 private:
  void* do_allocate(std::size_t bytes, std::size_t align) override {
    void* p = std::pmr::new_delete_resource()->allocate(bytes, align);
    held_ += bytes;
    peak_ = std::max(peak_, held_);
    return p;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t align) override {
    held_ -= bytes;
    std::pmr::new_delete_resource()->deallocate(p, bytes, align);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::size_t held_ = 0;
  std::size_t peak_ = 0;
};

}  // namespace testing_support
