/*
 * Checks a goal's progress text, its test for being achieved and the numbers behind its
 * enumerations. Two parameterised suites build a goal from a target, a banked amount and the
 * current run's amount, and both expect the two amounts to count as one sum. Their rows sit on the
 * edges: halves in rounding, targets of 0 and 1, totals past the target and sums near the 32-bit
 * limit.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/missions/goal.h"

namespace {

// Fields not named here keep the goal's defaults. The achievement rows below the target rely on
// isAchieved starting out false.
Goal withTotals(std::int32_t target, std::int32_t banked, std::int32_t run) {
  Goal g;
  g.targetValue = target;
  g.progressValue = banked;
  g.currentRunProgress = run;
  return g;
}

struct PercentCase {
  const char* name;
  std::int32_t target;
  std::int32_t banked;
  std::int32_t run;
  bool achieved;
  // The suffix as shown, with its leading space and brackets, or empty when there is nothing to
  // show.
  const char* expected;
};

}  // namespace

class ProgressPercent : public testing::TestWithParam<PercentCase> {};

TEST_P(ProgressPercent, Suffix) {
  const PercentCase& c = GetParam();
  Goal g = withTotals(c.target, c.banked, c.run);
  g.isAchieved = c.achieved;
  EXPECT_EQ(g.getProgressPercent(), c.expected);
}

// The percentage is the sum times 100 over the target, with halves going to the even number: 1 of
// 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. A result of 0 gives no text, as 1 of 200
// shows. In the last row 2147483647 × 100 / 1000 is 214748364.7, which rounds up to 214748365.
INSTANTIATE_TEST_SUITE_P(
    Goal, ProgressPercent,
    testing::Values(PercentCase{"NothingYet", 8, 0, 0, false, ""},
                    PercentCase{"HalfDownToEven", 8, 1, 0, false, " (12%)"},       // 12.5
                    PercentCase{"HalfUpToEven", 8, 0, 3, false, " (38%)"},         // 37.5
                    PercentCase{"HalfOfOneToZeroHidden", 200, 0, 1, false, ""},    // 0.5
                    PercentCase{"OneAndAHalfToTwo", 200, 1, 2, false, " (2%)"},     // 1.5
                    PercentCase{"BothFieldsCount", 8, 2, 1, false, " (38%)"},
                    PercentCase{"OneStepGoalNeverShows", 1, 0, 0, false, ""},
                    PercentCase{"OneStepGoalAboveTargetNeverShows", 1, 5, 0, false, ""},
                    PercentCase{"AchievedShowsNothing", 8, 3, 0, true, ""},
                    PercentCase{"AchievedAboveTargetShowsNothing", 10, 40, 0, true, ""},
                    PercentCase{"NoUpperClamp", 8, 20, 0, false, " (250%)"},
                    PercentCase{"PlainRounding", 3, 1, 0, false, " (33%)"},
                    PercentCase{"TargetBelowOneShowsNothing", 0, 3, 0, false, ""},
                    // 2^31-1 × 100 would wrap in 32 bits.
                    PercentCase{"LargeTotalsDoNotWrap", 1000, std::numeric_limits<std::int32_t>::max(), 0, false,
                                " (214748365%)"}),
    [](const testing::TestParamInfo<PercentCase>& info) { return std::string(info.param.name); });

struct AchieveCase {
  const char* name;
  std::int32_t target;
  std::int32_t banked;
  std::int32_t run;
  bool achieved;
};

class AchievementTest : public testing::TestWithParam<AchieveCase> {};

TEST_P(AchievementTest, MarksOnlyAtTarget) {
  const AchieveCase& c = GetParam();
  Goal g = withTotals(c.target, c.banked, c.run);
  // On a fresh goal the returned value and the flag must agree; a later test shows where they
  // part.
  EXPECT_EQ(g.UpdateTargetAchieved(), c.achieved);
  EXPECT_EQ(g.isAchieved, c.achieved);
  // The test never moves progress.
  EXPECT_EQ(g.progressValue, c.banked);
  EXPECT_EQ(g.currentRunProgress, c.run);
}

// Reaching the target is enough: 5 + 5 meets 10, 0 + 9 does not, and 3 + 30 still counts. In the
// last row a 32-bit sum would turn negative and fall below the target.
INSTANTIATE_TEST_SUITE_P(
    Goal, AchievementTest,
    testing::Values(AchieveCase{"EqualToTarget", 10, 0, 10, true}, AchieveCase{"OneBelow", 10, 0, 9, false},
                    AchieveCase{"TwoFieldsTogether", 10, 5, 5, true}, AchieveCase{"BankedAlone", 10, 10, 0, true},
                    AchieveCase{"Above", 10, 3, 30, true},
                    // Each field near the limit: their sum must not wrap negative.
                    AchieveCase{"HugeFieldsDoNotWrap", std::numeric_limits<std::int32_t>::max(),
                                std::numeric_limits<std::int32_t>::max(), 1, true}),
    [](const testing::TestParamInfo<AchieveCase>& info) { return std::string(info.param.name); });

TEST(Goal, AchievedStaysAchievedWhenTheTestFailsLater) {
  Goal g = withTotals(5, 5, 0);
  ASSERT_TRUE(g.UpdateTargetAchieved());
  g.progressValue = 0;  // a progress file could say so; the flag is never cleared
  // The returned value speaks of the totals as they are now, while the flag remembers the past.
  // Code that needs the lasting answer has to read isAchieved.
  EXPECT_FALSE(g.UpdateTargetAchieved());
  EXPECT_TRUE(g.isAchieved);
}

// Inserting or reordering enumerators ahead of these would shift their numbers, and stored values
// would then mean something else.
TEST(Goal, EnumerationsKeepTheirStoredNumbers) {
  EXPECT_EQ(static_cast<std::int32_t>(Goal::TimeFrame::StatProfile), 3);
  EXPECT_EQ(static_cast<std::int32_t>(Goal::Type::CoverXDistanceWithoutCoin), 11);
  EXPECT_EQ(static_cast<std::int32_t>(Goal::Type::DestroyWithBarrier), 15);
  EXPECT_EQ(static_cast<std::int32_t>(Goal::PowerUp::Barrier), 4);
  EXPECT_EQ(static_cast<std::int32_t>(Goal::ObjectType::Shuriken), 3);
  // A change of width stops the build here instead of failing at run time.
  static_assert(sizeof(Goal::Type) == 4 && sizeof(Goal::TimeFrame) == 4 && sizeof(Goal::PowerUp) == 4 &&
                sizeof(Goal::ObjectType) == 4);
}
