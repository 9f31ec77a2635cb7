/*
 * Formats a Summary and its runs as a text table, as JSON and as four SVG charts, and draws the
 * progress bar. summaryTable and summaryJson only build strings; writeText puts text on disk and
 * reports failure by throwing, and writeCharts sends each rendered chart through it. The distance,
 * survival and coin charts are binned here from the single runs, while the fourth plots the
 * per-100 m lists already in the Summary. ProgressBar stands apart and remembers the last width it
 * drew, to keep redraws few.
 */
#include "app/sim_report.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "app/json.h"
#include "app/options.h"
#include "app/svg_chart.h"
#include "platform/core/log.h"

namespace app::sim {

namespace {

// snprintf cuts longer text at the buffer's end. The decimal sign follows the C locale, and the
// JSON built from this needs it to be a dot.
std::string fixed(double v, int digits = 2) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

// JSON has no NaN or infinity, so such values become null: 1.5 and NaN give [1.500,null].
std::string list(const std::vector<double>& v) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + (std::isfinite(v[i]) ? fixed(v[i], 3) : "null");
  return s + "]";
}

// Sharing N makes the compiler refuse names and values of different lengths. Unlike list, this
// writes no null, so the values must be finite.
template <class T, std::size_t N>
std::string named(const std::array<T, N>& values, const std::array<const char*, N>& names) {
  std::string s = "{";
  for (std::size_t i = 0; i < N; ++i) {
    if (i) s += ",";
    json::appendString(s, names[i]);
    s += ":" + fixed(static_cast<double>(values[i]), 3);
  }
  return s + "}";
}

// The left edges of n bins: upTo(3, 100) gives 0, 100, 200.
std::vector<double> upTo(std::size_t n, double step) {
  std::vector<double> x;
  for (std::size_t i = 0; i < n; ++i) x.push_back(static_cast<double>(i) * step);
  return x;
}

}  // namespace

std::string summaryTable(const Config& config, const Summary& s) {
  std::string t;
  // Values start at column 28, the same width as the throughput and chart lines that runSimCommand
  // prints. A key of 28 characters or more still gets one space.
  auto row = [&](const std::string& k, const std::string& v) {
    t += k;
    t.append(k.size() < 28 ? 28 - k.size() : 1, ' ');
    t += v + "\n";
  };
  std::string up;
  for (std::size_t i = 0; i < config.upgrades.size(); ++i) up += std::string(i ? " " : "") + kPowerUpNames[i] + "=" + std::to_string(config.upgrades[i]);
  row("runs", std::to_string(s.runs) + " (seed " + std::to_string(config.seed) + ", pilot " + config.pilot.name +
                  ", level " + std::to_string(config.level) + ")");
  row("upgrades", up);
  if (config.startAt > 0) row("start at", fixed(config.startAt, 0) + " m");
  row("distance p10/25/50/75/90", std::to_string(s.percentiles[0]) + " / " + std::to_string(s.percentiles[1]) + " / " +
                                      std::to_string(s.percentiles[2]) + " / " + std::to_string(s.percentiles[3]) + " / " +
                                      std::to_string(s.percentiles[4]) + " m");
  // The shares are fractions, so 0.125 prints as 12.5 %. The JSON keeps the fraction.
  row("past 500 m", fixed(100 * s.share500, 1) + " %");
  row("past 1,500 m", fixed(100 * s.share1500, 1) + " %");
  row("game seconds per run", fixed(s.secondsPerRun, 1));
  row("coins per run", fixed(s.coinsPerRun));
  row("AI coins per run", fixed(s.aiCoinsPerRun));
  row("goals achieved per run", fixed(s.goalsPerRun, 3));
  std::string deaths;
  for (std::size_t i = 0; i < kObstacleNames.size(); ++i) deaths += std::string(kObstacleNames[i]) + " " + std::to_string(s.deaths[i]) + "  ";
  // Slots 0 to 3 of `deaths` follow the obstacle names; slot 4 holds the runs cut short.
  row("deaths by", deaths + "cut short " + std::to_string(s.deaths[4]));
  std::string taken;
  for (std::size_t i = 0; i < kPowerUpNames.size(); ++i) taken += std::string(kPowerUpNames[i]) + " " + fixed(s.powerUpsPerRun[i]) + "  ";
  row("power-ups per run", taken);
  return t;
}

std::string summaryJson(const Config& config, const Summary& s, const std::vector<RunResult>& runs) {
  std::string j = "{\"runs\":" + std::to_string(s.runs) + ",\"seed\":" + std::to_string(config.seed) + ",\"pilot\":";
  // appendString supplies the quotes, so none are added around the name here.
  json::appendString(j, config.pilot.name);
  j += ",\"level\":" + std::to_string(config.level) + ",\"startAt\":" + fixed(config.startAt, 1);
  std::array<double, 5> up{};
  for (std::size_t i = 0; i < up.size(); ++i) up[i] = config.upgrades[i];
  // named writes three decimals for whole numbers too, so level 3 appears as 3.000; the death
  // counts below do the same.
  j += ",\"upgrades\":" + named(up, kPowerUpNames);
  j += ",\"distance\":{\"p10\":" + std::to_string(s.percentiles[0]) + ",\"p25\":" + std::to_string(s.percentiles[1]) +
       ",\"p50\":" + std::to_string(s.percentiles[2]) + ",\"p75\":" + std::to_string(s.percentiles[3]) +
       ",\"p90\":" + std::to_string(s.percentiles[4]) + "}";
  j += ",\"share500m\":" + fixed(s.share500, 4) + ",\"share1500m\":" + fixed(s.share1500, 4);
  j += ",\"secondsPerRun\":" + fixed(s.secondsPerRun, 3) + ",\"coinsPerRun\":" + fixed(s.coinsPerRun, 3) +
       ",\"aiCoinsPerRun\":" + fixed(s.aiCoinsPerRun, 3) + ",\"goalsPerRun\":" + fixed(s.goalsPerRun, 4);
  std::array<double, 5> deaths{};
  for (std::size_t i = 0; i < 4; ++i) deaths[i] = s.deaths[i];
  deaths[4] = s.deaths[4];
  // The fifth name pairs with slot 4, so this order must stay in step with `deaths`.
  const std::array<const char*, 5> deathNames{kObstacleNames[0], kObstacleNames[1], kObstacleNames[2], kObstacleNames[3], "cutShort"};
  j += ",\"deaths\":" + named(deaths, deathNames);
  j += ",\"powerUpsPerRun\":" + named(s.powerUpsPerRun, kPowerUpNames);
  j += ",\"obstaclesPer100m\":" + list(s.obstaclesPer100m) + ",\"coinsPer100m\":" + list(s.coinsPer100m);
  j += ",\"perRun\":[";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RunResult& r = runs[i];
    j += std::string(i ? "," : "") + "{\"seed\":" + std::to_string(r.seed) + ",\"metres\":" + std::to_string(r.metres) +
         ",\"coins\":" + std::to_string(r.coins) + ",\"aiCoins\":" + std::to_string(r.aiCoins) +
         ",\"seconds\":" + fixed(r.seconds, 2) + ",\"killedBy\":";
    // A value outside 0 to 3 names no obstacle and is written as null, which also keeps the index
    // within the names.
    if (r.killedBy >= 0 && r.killedBy < 4) json::appendString(j, kObstacleNames[static_cast<std::size_t>(r.killedBy)]);
    else j += "null";
    j += ",\"goals\":" + std::to_string(r.goalsAchieved) + "}";
  }
  return j + "]}\n";
}

void writeText(const std::filesystem::path& file, const std::string& text) {
  // A failure to create the folder is not reported through `ec`; it shows up when the file cannot
  // be opened and the check at the end throws.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so the test after it also catches a write that fails only then,
  // such as on a full disk.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Paths come back in the order written. When one chart fails, the exception skips the rest, and
// files already written stay in the folder.
std::vector<std::filesystem::path> writeCharts(const std::filesystem::path& folder, const Summary& s,
                                               const std::vector<RunResult>& runs) {
  std::vector<std::filesystem::path> written;
  auto save = [&](const char* name, const svg::Chart& c) {
    written.push_back(folder / name);
    writeText(written.back(), svg::render(c));
  };
  int longest = 0, richest = 0;
  for (const RunResult& r : runs) longest = std::max(longest, r.metres), richest = std::max(richest, r.coins);
  // The extra bin holds the longest run: 1234 m needs 13 bins and falls in bin 12. With no runs
  // there is still one bin.
  const auto bins = static_cast<std::size_t>(longest / 100 + 1);
  // `survive` has one entry more because it holds bin edges. The last edge lies beyond the longest
  // run, so the curve ends at 0.
  std::vector<double> count(bins, 0.0), survive(bins + 1, 0.0);
  for (const RunResult& r : runs) {
    count[static_cast<std::size_t>(r.metres / 100)] += 1;
    // A run counts at every edge it reached: 250 m adds one at 0, 100 and 200.
    for (std::size_t b = 0; b <= bins; ++b) survive[b] += r.metres >= static_cast<int>(b * 100);
  }
  // At least 1, so that no runs gives a flat zero curve instead of a division by zero.
  const double n = std::max<double>(1, static_cast<double>(runs.size()));
  for (double& v : survive) v = 100 * v / n;
  save("distance.svg", {"Distance flown (" + std::to_string(runs.size()) + " runs)", "metres (100 m bins)", "runs",
                        {{"", "#3366cc", upTo(bins, 100), count, true}}});
  save("survival.svg", {"Survival by distance", "metres", "% of runs still flying", {{"", "#cc3333", upTo(bins + 1, 100), survive, false}}});
  const std::size_t coinBins = static_cast<std::size_t>(richest / 10 + 1);
  std::vector<double> coins(coinBins, 0.0);
  // A total below zero is counted in the first bin, since a negative index would fall outside the
  // vector.
  for (const RunResult& r : runs) coins[static_cast<std::size_t>(std::max(0, r.coins) / 10)] += 1;
  save("coins.svg", {"Coins per run", "coins banked (bins of 10)", "runs", {{"", "#d4a017", upTo(coinBins, 10), coins, true}}});
  // Both series share these positions, sized by the obstacle list; render stops at the shorter of
  // x and y if the coin list differs.
  std::vector<double> at = upTo(s.obstaclesPer100m.size(), 100);
  for (double& x : at) x += 50;  // each bucket's middle
  save("busy.svg", {"Met per 100 m, by distance (runs that flew the whole 100 m)", "metres", "per 100 m",
                    {{"obstacles", "#cc3333", at, s.obstaclesPer100m, false}, {"coins", "#d4a017", at, s.coinsPer100m, false}}});
  return written;
}

// Descriptor 2 is standard error. It is asked once, so redirected output gets no bar at all.
ProgressBar::ProgressBar(std::string what, int total) : what_(std::move(what)), total_(total), terminal_(isatty(2) == 1) {}

// `done` must lie between 0 and the total, or one of the two string lengths below goes negative.
// `shown_` has no lock, so calls must not overlap.
void ProgressBar::show(int done) {
  if (!terminal_ || total_ <= 0) return;
  // Multiplying before dividing keeps the fraction: 30 of 120 fills 10 of the 40 cells.
  const int width = 40, filled = static_cast<int>(static_cast<long>(width) * done / total_);
  // Redraws only when another cell fills, about every 25th run of 1000. The final call always
  // draws, so the count ends at the full total.
  if (filled == shown_ && done != total_) return;
  shown_ = filled;
  // The carriage return puts each drawing over the last one, on the same line.
  std::fprintf(stderr, "\r[%s%s] %d/%d %s", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, total_, what_.c_str());
  std::fflush(stderr);
}

ProgressBar::~ProgressBar() {
  // `shown_` is still -1 if nothing was drawn, and then no line needs ending.
  if (terminal_ && shown_ >= 0) std::fputs("\n", stderr);
}

}  // namespace app::sim
