// A fresh player's campaign from the simulator (`aerostat sim campaign`, app/campaign.*),
// flown by the steady pilot for three seeds. Besides the campaign's table it prints coins per
// run by level range, the runs to the first upgrade, to a full magnet and to the first coin
// vehicle, and the run at which each goal that needs a purchase was met.
// CAMPAIGN_PURCHASES=1 lists every purchase.
// BM_CampaignSpread plays each pilot on the ten seeds the balance notes report (1001-1010, never
// tuned on) and prints each level's median and worst runs, runs per purchase and hours of play;
// CAMPAIGN_JOBS=N limits its workers (default: every core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "app/campaign.h"
#include "platform/core/log.h"

namespace {

int median(std::vector<int> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_Campaign(benchmark::State& state) {
  engine::log::setQuiet(true);
  app::sim::Config config;
  config.seed = static_cast<std::uint64_t>(state.range(0));
  config.pilot = *app::sim::findPilot("steady");
  app::sim::CampaignResult c;
  for (auto _ : state) c = app::sim::playCampaign(config);
  std::fputs(app::sim::campaignTable(c).c_str(), stdout);

  std::map<int, std::vector<int>> coinsByRange;  // first level of a range of five -> run coins
  for (const app::sim::CampaignRun& r : c.runs) coinsByRange[(r.level - 1) / 5 * 5 + 1].push_back(r.coins);
  std::printf("levels  runs  coins per run: median  mean\n");
  for (const auto& [first, coins] : coinsByRange) {
    double sum = 0;
    for (int x : coins) sum += x;
    std::printf("%2d-%-2d  %5zu  %20d  %5.0f\n", first, first + 4, coins.size(), median(coins), sum / static_cast<double>(coins.size()));
  }
  int firstUpgrade = 0, fullMagnet = 0, firstCoinVehicle = 0;
  for (const app::sim::Purchase& p : c.purchases) {
    if (!p.vehicle && !firstUpgrade) firstUpgrade = p.run;
    if (!p.vehicle && p.what == 0 && p.level == 7) fullMagnet = p.run;
    if (p.vehicle && !p.aiCoins && !firstCoinVehicle) firstCoinVehicle = p.run;
  }
  std::printf("runs to the first upgrade %d, to a full magnet %d, to the first coin vehicle %d\n", firstUpgrade,
              fullMagnet, firstCoinVehicle);
  std::printf("goals that need a purchase:\n");
  for (const app::sim::PurchaseGoal& g : c.purchaseGoals)
    std::printf("  level %d: %s: run %d\n", g.level, g.title.c_str(), g.run);
  if (std::getenv("CAMPAIGN_PURCHASES"))
    for (const app::sim::Purchase& p : c.purchases) std::printf("  run %d: %s\n", p.run, p.describe().c_str());
  std::printf("level reached %d after %zu runs; %d coins and %d AI coins unspent\n", c.reachedLevel, c.runs.size(),
              c.coinsLeft, c.aiCoinsLeft);
  int stalls = 0;
  for (const app::sim::LevelResult& l : c.levels) stalls += l.stalled;
  state.counters["runs"] = static_cast<double>(c.runs.size());
  state.counters["level"] = c.reachedLevel;
  state.counters["stalls"] = stalls;
  state.counters["first_upgrade_run"] = firstUpgrade;
  state.counters["full_magnet_run"] = fullMagnet;
  state.counters["first_coin_vehicle_run"] = firstCoinVehicle;
  state.counters["purchases"] = static_cast<double>(c.purchases.size());
}
BENCHMARK(BM_Campaign)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

constexpr const char* kSpreadPilots[] = {"careful", "steady", "casual"};

void BM_CampaignSpread(benchmark::State& state) {
  engine::log::setQuiet(true);
  app::sim::Config config;
  config.seed = 1001;
  config.pilot = *app::sim::findPilot(kSpreadPilots[state.range(0)]);
  if (const char* jobs = std::getenv("CAMPAIGN_JOBS")) config.jobs = std::max(0, std::atoi(jobs));
  std::vector<app::sim::CampaignResult> campaigns;
  for (auto _ : state) campaigns = app::sim::playCampaigns(config, 10);
  const app::sim::CampaignSpread s = app::sim::spreadOf(config, campaigns);
  std::fputs(app::sim::spreadTable(s).c_str(), stdout);
  double worstMedian = 0;
  int worst = 0;
  for (std::size_t i = 0; i < s.medianRuns.size(); ++i) {
    worstMedian = std::max(worstMedian, s.medianRuns[i]);
    worst = std::max(worst, s.worstRuns[i]);
  }
  state.counters["total_runs_median"] = s.totalMedian;
  state.counters["level_median_max"] = worstMedian;
  state.counters["level_worst_max"] = worst;
  state.counters["stalls"] = s.stalls;
  state.counters["runs_per_purchase_early"] = s.runsPerPurchaseEarly;
  state.counters["runs_per_purchase_late"] = s.runsPerPurchaseLate;
  state.counters["hours_median"] = s.hoursMedian;
  state.counters["left_for_sale"] = s.forSaleMedian;
}
BENCHMARK(BM_CampaignSpread)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
