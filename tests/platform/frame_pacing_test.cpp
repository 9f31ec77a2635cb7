// The window's pacing decisions: which rate a stored value gives, when the next frame starts,
// and the world's resolution factor.
#include "platform/desktop/frame_pacing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(FramePacing, StoredRatesAreHeldToWhatTheLoopCanKeep) {
  struct Case {
    int requested, refresh, paced;
  } cases[] = {
      {30, 60, 30},   {60, 144, 60},  {240, 60, 240},     // asked-for rates are kept
      {0, 0, 60},     {-1, 0, 60},    {INT_MIN, 0, 60},   // unset: the default, or...
      {-1, 144, 144}, {0, 75, 75},    {-1, 1000, 240},    // ... the display's refresh
      {1, 60, 15},    {14, 60, 15},   {INT_MAX, 60, 240},  // silly ones neither stall nor spin
  };
  for (const Case& c : cases)
    EXPECT_EQ(pacedFrameRate(c.requested, c.refresh), c.paced) << c.requested << " at " << c.refresh << " Hz";
}

TEST(FramePacing, DeadlinesKeepTheRateWithoutRacingOrStalling) {
  const double p = 1.0 / 60.0;
  struct Case {
    const char* what;
    double last, now, period, next;
  } cases[] = {
      {"on time: one period after the last deadline", 1.0, 1.005, p, 1.0 + p},
      {"overslept a little: made up by starting at once", 1.0, 1.0 + 1.5 * p, p, 1.0 + p},
      {"far behind (a stall, a debugger): a fresh schedule from now", 1.0, 3.0, p, 3.0},
      {"a slow rate's deadline when a fast one comes: at most a period ahead", 2.0, 1.95, 1.0 / 240, 1.95 + 1.0 / 240},
      {"a clock gone wrong starts afresh", std::numeric_limits<double>::quiet_NaN(), 5.0, p, 5.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(nextFrameDeadline(c.last, c.now, c.period), c.next, 1e-9) << c.what;
}

TEST(FramePacing, ResolutionFactorsOutsideTheRangeAreHeldToIt) {
  struct Case {
    float requested, used;
  } cases[] = {
      {1.f, 1.f},    {0.75f, 0.75f}, {0.5f, 0.5f},   {0.25f, 0.25f}, {0.1f, 0.25f},
      {2.f, 1.f},    {0.f, 1.f},     {-0.5f, 1.f},   {std::nanf(""), 1.f},
      {std::numeric_limits<float>::infinity(), 1.f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(worldResolutionScale(c.requested), c.used) << c.requested;
}

TEST(FramePacing, TheSoftwareRasteriserGetsAFewThreadsUnlessThePlayerChose) {
  struct Case {
    const char* asked;
    unsigned cores, threads;
  };
  const Case cases[] = {
      {nullptr, 15, kSoftwareRasteriserThreads},  // a thread a core would cost more than it gives
      {nullptr, 64, kSoftwareRasteriserThreads},
      {nullptr, kSoftwareRasteriserThreads, 0},  // Mesa's own default is no more than that
      {nullptr, 2, 0},
      {nullptr, 0, 0},  // cores unknown
      {"12", 15, 0},    // the player's setting stands
      {"", 15, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(softwareRasteriserThreads(c.asked, c.cores), c.threads) << (c.asked ? c.asked : "unset") << ", " << c.cores << " cores";
}

}  // namespace
}  // namespace engine
