#pragma once
// The one random source of the game: a seed makes every draw repeatable.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }
  void setSeed(std::uint64_t seed);

  /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  /// Uniform real with both ends included.
  float range(float minInclusive, float maxInclusive);
  /// Uniform real in [0, 1], both ends included.
  float value();

  std::uint32_t nextU32();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace engine
