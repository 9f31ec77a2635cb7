#pragma once
// Field-by-field comparison of two LevelGoals for the progress file tests. Floats match by
// bits, except that any NaN matches any NaN: the JSON tools and the .NET runtime keep no
// payloads.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/progress_command.h"
#include "game/missions/goal.h"
#include "tests/support/level_equal.h"

namespace testing_support {

inline bool sameFloat(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline bool sameGoal(const Goal& a, const Goal& b) { return sameGoalFields(a, b, sameFloat); }

inline ::testing::AssertionResult sameLevel(const LevelGoal& expected, const LevelGoal& actual) {
  if (sameLevelFields(expected, actual, sameFloat)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\nexpected " << app::levelGoalToJson(expected) << "\n  actual "
                                       << app::levelGoalToJson(actual);
}

}  // namespace testing_support
