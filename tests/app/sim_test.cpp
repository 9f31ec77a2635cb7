/*
 * Checks the flight simulator behind the sim command, from its parts up to the built program. The
 * first tests fly short real runs and compare them between worker counts and threads. The summary,
 * option and chart tests then use hand-made input whose results can be worked out on paper. The
 * SimCommand tests start the program in a shell and look at its exit status, its table and the
 * files it writes.
 */
#include "app/sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/autopilot.h"
#include "app/json.h"
#include "app/options.h"
#include "app/svg_chart.h"
#include "game/missions/current_goal_handler.h"
#include "platform/core/log.h"
#include "platform/runtime/runtime.h"
#include "tests/support/process.h"

namespace {

using app::sim::Config;
using app::sim::RunResult;

// Only the run and worker counts vary, so two configs with equal runs must give equal results. The
// seed 11 is repeated in the test that recomputes each run's seed with runSeed, and the two must
// agree.
Config shortRuns(int runs, int jobs) {
  Config c;
  c.runs = runs;
  c.seed = 11;
  c.jobs = jobs;
  c.maxSeconds = 25;
  c.upgrades = {7, 7, 7, 7, 1};  // every power-up placed, so their counts are compared too
  return c;
}

TEST(Sim, TheSameSeedGivesTheSameRunsWithOneWorkerOrMany) {
  engine::log::setQuiet(true);
  const std::vector<RunResult> one = app::sim::flyRuns(shortRuns(6, 1));
  const std::vector<RunResult> many = app::sim::flyRuns(shortRuns(6, 4));
  ASSERT_EQ(one.size(), 6u);
  // Results are compared by index, so they must come back in run order and not in the order in
  // which workers finish.
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_TRUE(one[i].booted);
    EXPECT_EQ(one[i], many[i]) << "run " << i << ": " << one[i].metres << " m against " << many[i].metres << " m";
    EXPECT_EQ(one[i].seed, app::sim::runSeed(11, static_cast<int>(i)));
  }
  int powerUps = 0, distinct = 0;
  for (const RunResult& r : one) {
    for (int n : r.powerUps) powerUps += n;
    // Adds 1 for each run whose distance differs from that of run 0; if all runs shared one seed
    // the sum would stay 0.
    distinct += r.metres != one[0].metres;
  }
  EXPECT_GT(powerUps, 0) << "upgraded power-ups are placed and taken";
  EXPECT_GT(distinct, 0) << "each run has a seed of its own";
}

// The mission tracker and the audio manager keep a static instance that guards against a
// second copy; shared between threads, a world on a worker would destroy its own tracker as
// the duplicate of another thread's.
TEST(Sim, AWorldOnAnotherThreadKeepsItsOwnTracker) {
  engine::log::setQuiet(true);
  // Must stay alive while the second world boots, since the test is about two trackers existing at
  // once.
  engine::Runtime here(nullptr, nullptr, 1);
  ASSERT_TRUE(app::bootToGameScene(here));
  // Written by the other thread and read here without a lock, which is sound because join() comes
  // before the reads.
  bool booted = false, ownTracker = false;
  std::thread([&] {
    engine::Runtime there(nullptr, nullptr, 2);
    booted = app::bootToGameScene(there);
    auto* tracker = there.world().findObjectOfType<game::CurrentGoalHandler>();
    ownTracker = tracker && tracker == game::CurrentGoalHandler::Instance.get();
  }).join();
  EXPECT_TRUE(booted);
  EXPECT_TRUE(ownTracker);
  // By now the other world has been created and destroyed on its thread, and neither may have
  // changed what Instance refers to on this one.
  EXPECT_EQ(here.world().findObjectOfType<game::CurrentGoalHandler>(), game::CurrentGoalHandler::Instance.get());
}

// Makes a result without flying. Entry i of each list covers the metres from 100 * i to 100 * (i +
// 1).
RunResult run(int metres, std::vector<int> obstacles = {}, std::vector<int> coins = {}) {
  RunResult r;
  r.metres = metres;
  r.obstaclesPer100m = std::move(obstacles);
  r.coinsPer100m = std::move(coins);
  return r;
}

TEST(Sim, SummaryPercentilesSharesAndBusyness) {
  std::vector<RunResult> runs;
  for (int m : {100, 200, 300, 400, 500, 600, 700, 800, 900, 1600}) runs.push_back(run(m));
  app::sim::Summary s = app::sim::summarise(runs);
  // With ten runs in order, these are the 1st, 3rd, 5th, 8th and 9th: the rank is rounded up, so
  // 25% of 10 is 2.5 and picks the third, 300. No values are averaged.
  EXPECT_EQ(s.percentiles, (std::array<int, 5>{100, 300, 500, 800, 900}));
  // The limit itself counts: 500, 600, 700, 800, 900 and 1600 are six of ten runs. Only the 1600
  // run gets past 1500.
  EXPECT_DOUBLE_EQ(s.share500, 0.6);
  EXPECT_DOUBLE_EQ(s.share1500, 0.1);
  EXPECT_EQ(s.deaths[4], 10) << "no obstacle recorded: cut short";

  // A run that died inside a bucket met only part of it: it is left out of that bucket's mean.
  s = app::sim::summarise({run(250, {4, 6, 1}, {10, 20, 2}), run(120, {2, 9}, {30, 1})});
  // The 250 m run completed two buckets and the 120 m run one. Bucket 0 is (4 + 2) / 2 = 3, bucket
  // 1 is 6 from the longer run alone, and bucket 2 is dropped because no run completed it.
  ASSERT_EQ(s.obstaclesPer100m.size(), 2u);
  EXPECT_DOUBLE_EQ(s.obstaclesPer100m[0], 3.0);
  EXPECT_DOUBLE_EQ(s.obstaclesPer100m[1], 6.0);
  EXPECT_DOUBLE_EQ(s.coinsPer100m[0], 20.0);
  EXPECT_DOUBLE_EQ(s.coinsPer100m[1], 20.0);

  // A run that began later (a start-at run) flew none of the buckets before its start.
  RunResult late = run(950, {0, 0, 0, 0, 0, 0, 0, 0, 3});
  late.startMetres = 800;
  s = app::sim::summarise({late});
  ASSERT_EQ(s.obstaclesPer100m.size(), 9u);
  // NaN marks a bucket that no run flew, which a zero would confuse with a stretch free of
  // obstacles. Bucket 8, from 800 to 900 m, is the only one this run flew in full.
  EXPECT_TRUE(std::isnan(s.obstaclesPer100m[0]));
  EXPECT_DOUBLE_EQ(s.obstaclesPer100m[8], 3.0);

  s = app::sim::summarise({});
  EXPECT_EQ(s.runs, 0);
}

TEST(Sim, OptionsAreCheckedBeforeAnythingRuns) {
  const Config c = app::sim::parseSimOptions(
      {"--runs", "40", "--seed", "9", "--pilot", "casual", "--level", "3", "--upgrades", "magnet=2,barrier=1",
       "--start-at", "800", "--jobs", "3", "--out", "charts"});
  EXPECT_EQ(c.runs, 40);
  EXPECT_EQ(c.seed, 9u);
  EXPECT_EQ(c.pilot.name, "casual");
  EXPECT_EQ(c.level, 3);
  // The list runs in a fixed order with magnet first and barrier last; names that aren't given
  // stay at 0.
  EXPECT_EQ(c.upgrades, (app::sim::Upgrades{2, 0, 0, 0, 1}));
  EXPECT_DOUBLE_EQ(c.startAt, 800);
  EXPECT_EQ(c.jobs, 3);
  // A bare number sets every upgrade and is cut to what each allows, whereas a named barrier=2 is
  // refused below.
  EXPECT_EQ(app::sim::parseSimOptions({"--upgrades", "5"}).upgrades, (app::sim::Upgrades{5, 5, 5, 5, 1}))
      << "the barrier has a single level";

  const char* bad[][2] = {
      {"--runs", "0"},          {"--runs", "ten"},       {"--pilot", "reckless"},     {"--upgrades", "magnet=8"},
      {"--upgrades", "barrier=2"}, {"--upgrades", "wings=1"}, {"--upgrades", "magnet=1,"}, {"--jobs", "0"},
      {"--start-at", "-5"},     {"--level", "0"},        {"--bogus", "1"},
  };
  for (const auto& [option, value] : bad)
    EXPECT_THROW(app::sim::parseSimOptions({option, value}), app::UsageError) << option << " " << value;
  EXPECT_THROW(app::sim::parseSimOptions({"--runs"}), app::UsageError);
}

// The first tick is at or below lo and the last at or above hi, with a round step between them.
// For -7..12 the step is 5, so the axis runs from -10 to 15.
TEST(SvgChart, TicksAreRoundAndCoverTheRange) {
  struct Case {
    double lo, hi;
    std::vector<double> want;
  } cases[] = {
      {0, 1068, {0, 200, 400, 600, 800, 1000, 1200}},
      {0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1.0}},
      {3, 3, {3, 3.2, 3.4, 3.6, 3.8, 4.0}},  // an empty range still gets an axis
      {-7, 12, {-10, -5, 0, 5, 10, 15}},
  };
  for (const Case& c : cases) {
    std::vector<double> got = app::svg::ticks(c.lo, c.hi);
    ASSERT_EQ(got.size(), c.want.size()) << c.lo << ".." << c.hi;
    // Steps such as 0.2 aren't exact in binary, so the ticks are compared with a tolerance.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-9) << c.lo << ".." << c.hi;
  }
  EXPECT_TRUE(app::svg::ticks(0, INFINITY).empty());
}

TEST(SvgChart, TextIsEscapedAndBadPointsLeftOut) {
  app::svg::Chart c{"coins <&> \"runs\"", "x", "y", {{"a", "#123456", {0, 1, 2}, {1, NAN, 3}, false}}};
  const std::string svg = app::svg::render(c);
  EXPECT_NE(svg.find("coins &lt;&amp;&gt; &quot;runs&quot;"), std::string::npos);
  // Searches the whole SVG text, so the title and labels above must not contain "nan" or "inf"
  // themselves.
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(SimCommand, WritesTheTableTheJsonAndTheCharts) {
  testing_support::TempDir d;
  auto r = testing_support::runShell(
      testing_support::aerostat() + " sim --runs 3 --jobs 2 --max-seconds 10 --out '" + (d / "out").string() + "'", d);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* row : {"distance p10/25/50/75/90", "past 500 m", "past 1,500 m", "coins per run", "AI coins per run",
                          "deaths by", "power-ups per run", "goals achieved per run", "throughput"})
    EXPECT_NE(r.out.find(row), std::string::npos) << row;
  std::ifstream in(d / "out" / "sim.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto doc = app::json::parse(text.str(), &error);
  ASSERT_TRUE(doc) << error;
  ASSERT_TRUE(doc->member("perRun"));
  EXPECT_EQ(doc->member("perRun")->items.size(), 3u);
  for (const char* chart : {"distance.svg", "survival.svg", "coins.svg", "busy.svg"})
    EXPECT_TRUE(std::filesystem::file_size(d / "out" / chart) > 200) << chart;

  auto bad = testing_support::runShell(testing_support::aerostat() + " sim --pilot reckless", d);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("reckless"), std::string::npos);
  EXPECT_TRUE(bad.out.empty());

  // A folder that cannot be made is said so, with status 1.
  auto unwritable = testing_support::runShell(
      testing_support::aerostat() + " sim --runs 1 --max-seconds 2 --out /proc/nowhere/charts", d);
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("/proc/nowhere/charts"), std::string::npos) << unwritable.err;
}

// Threads a process limit will not let it make: the runs are flown by the workers there are.
// Each thread's stack is the stack limit, so a small address space holds only a few (a
// process limit would not hold for root). The sanitizers reserve more address space than that.
TEST(SimCommand, FliesOnWithTheWorkersItCouldStart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#else
  testing_support::TempDir d;
  // ulimit counts in KiB here: stacks of about 1 GB in an address space of about 6 GB. Six stacks
  // would use all of it and leave nothing for the program, so fewer than six workers can start,
  // far from the 100 asked for. The && keeps the program from running if a limit can't be set.
  auto r = testing_support::runShell("ulimit -s 1000000 && ulimit -v 6000000 && " + testing_support::aerostat() +
                                         " sim --runs 6 --jobs 100 --max-seconds 2",
                                     d);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("workers could be started"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("throughput"), std::string::npos) << "the runs were flown";
#endif
}

}  // namespace
