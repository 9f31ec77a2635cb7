/*
 * Checks the frame-time histogram, the JSON report built on it and the figures read from the
 * running process. Durations go in as seconds, while the report gives frame times in milliseconds.
 */
#include "platform/desktop/frame_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/json.h"

using engine::DurationHistogram;

TEST(DurationHistogram, PercentilesOfKnownSpreads) {
  struct Case {
    const char* name;
    std::vector<double> ms;
    double p50, p99, max;  // milliseconds
  } cases[] = {
      {"empty", {}, 0, 0, 0},
      {"one frame", {7.0}, 7.0, 7.0, 7.0},
      {"steady with one hitch", {5, 5, 5, 5, 5, 5, 5, 5, 5, 300}, 5.0, 300.0, 300.0},
      {"a hundred rising", {}, 50.0, 99.0, 100.0},
      {"beyond the last bucket keeps its length", {1, 1, 1, 1000, 1200}, 1.0, 1200.0, 1200.0},
      {"a step back counts as nothing", {-3, 0, 0}, 0.0, 0.0, 0.0},
  };
  // Fills the "a hundred rising" case by its index, so reordering the table would fill another
  // one.
  for (int i = 1; i <= 100; ++i) cases[3].ms.push_back(i);
  for (const Case& c : cases) {
    DurationHistogram h;
    for (double ms : c.ms) h.add(ms * 1e-3);
    EXPECT_EQ(h.count(), c.ms.size()) << c.name;
    // Percentiles may be off by about 0.05 ms, but the maximum below must be exact.
    EXPECT_NEAR(h.percentile(0.5) * 1e3, c.p50, 0.051) << c.name;
    EXPECT_NEAR(h.percentile(0.99) * 1e3, c.p99, 0.051) << c.name;
    EXPECT_NEAR(h.max() * 1e3, c.max, 1e-9) << c.name;
  }
}

TEST(DurationHistogram, NotANumberIsCountedAsNothing) {
  DurationHistogram h;
  h.add(std::numeric_limits<double>::quiet_NaN());
  h.add(0.004);
  EXPECT_EQ(h.count(), 2u);
  EXPECT_NEAR(h.max(), 0.004, 1e-12);
  // One NaN added to a running sum would spoil the mean for good.
  EXPECT_FALSE(std::isnan(h.mean()));
}

TEST(FrameStats, ReportIsJsonWithTheFiguresInMilliseconds) {
  engine::FrameStats s;
  s.firstFrameSeconds = 0.25;
  for (int i = 0; i < 10; ++i) s.work.add(0.006);
  s.wallSeconds = 2.0;
  s.cpuSeconds = 1.0;
  s.peakRssMegabytes = 99.5;
  std::string error;
  auto v = app::json::parse(s.json(), &error);
  ASSERT_TRUE(v) << error << ": " << s.json();
  EXPECT_EQ(v->member("firstFrameSeconds")->text, "0.250");
  EXPECT_EQ(v->member("frames")->text, "10");
  // 1 s of processor time over 2 s of wall time gives 50.0.
  EXPECT_EQ(v->member("cpuPercent")->text, "50.0");
  EXPECT_EQ(v->member("peakRssMB")->text, "99.5");
  ASSERT_NE(v->member("frameWorkMs"), nullptr);
  EXPECT_EQ(v->member("frameWorkMs")->member("p99")->text, "6.00");
  // Present although no interval was added.
  ASSERT_NE(v->member("frameIntervalMs"), nullptr);
}

// Real values vary by machine, so only wide bounds are checked.
TEST(FrameStats, ProcessFiguresAreThoseOfARunningProcess) {
  const double since = engine::secondsSinceProcessStart();
  EXPECT_GT(since, 0.0);
  EXPECT_LT(since, 24 * 3600.0);
  EXPECT_GT(engine::peakRssMegabytes(), 1.0);
  EXPECT_GT(engine::processCpuSeconds(), 0.0);
}
