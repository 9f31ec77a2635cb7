#include "platform/core/random.h"

namespace engine {

// PCG32 (XSH RR): small, fast and the same on every platform, unlike std distributions.
void Random::setSeed(std::uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  nextU32();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  nextU32();
}

std::uint32_t Random::nextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
  std::uint32_t r;
  do {
    r = nextU32();
  } while (r < limit);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + r % span);
}

float Random::value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 lets 1.0 come up.
  return static_cast<float>(nextU32() >> 8) / 16777215.f;
}

float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
