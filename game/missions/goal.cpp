#include "game/missions/goal.h"

#include <cmath>

namespace {

// Sums in 64 bits: two progress fields near the int32 limit must not wrap into a "not yet".
std::int64_t total(const Goal& g) {
  return static_cast<std::int64_t>(g.progressValue) + static_cast<std::int64_t>(g.currentRunProgress);
}

// Halfway cases go to the even neighbour (12.5 -> 12, 37.5 -> 38), independent of the
// floating-point rounding mode.
std::int64_t roundHalfEven(double q) {
  double low = std::floor(q);
  double rest = q - low;
  auto n = static_cast<std::int64_t>(low);
  if (rest > 0.5) return n + 1;
  if (rest < 0.5) return n;
  return n % 2 == 0 ? n : n + 1;
}

}  // namespace

bool Goal::UpdateTargetAchieved() {
  if (total(*this) < targetValue) return false;
  isAchieved = true;
  return true;
}

std::string Goal::getProgressPercent() const {
  if (isAchieved) return {};
  if (targetValue == 1) return {};
  // A target below 1 breaks the catalogue's rules; showing nothing beats dividing by it.
  if (targetValue < 1) return {};
  double quotient = static_cast<double>(total(*this) * 100) / static_cast<double>(targetValue);
  std::int64_t percent = roundHalfEven(quotient);
  if (percent == 0) return {};
  return " (" + std::to_string(percent) + "%)";
}
