#pragma once
#include <array>
#include <cstdint>

namespace engine {

/// Which of the 32 physics layers meet. Every pair collides until switched off.
class CollisionMatrix {
 public:
  CollisionMatrix() { bits_.fill(0xffffffffu); }
  void ignoreLayerCollision(int a, int b, bool ignore = true) {
    if (!valid(a) || !valid(b)) return;
    set(a, b, !ignore);
    set(b, a, !ignore);
  }
  bool collides(int a, int b) const { return valid(a) && valid(b) && (bits_[static_cast<std::size_t>(a)] >> b & 1u); }
  /// Bumped on every change so the physics can refilter contacts.
  int version() const { return version_; }

 private:
  static bool valid(int l) { return l >= 0 && l < 32; }
  void set(int a, int b, bool on) {
    auto& row = bits_[static_cast<std::size_t>(a)];
    std::uint32_t before = row;
    row = on ? row | (1u << b) : row & ~(1u << b);
    if (row != before) ++version_;
  }
  std::array<std::uint32_t, 32> bits_{};
  int version_ = 0;
};

}  // namespace engine
