/*
 * Turns the words after `aerostat sim` into a Config, flies the runs it asks for and reports them.
 * Parsing is strict: a word it does not know or a value out of range throws UsageError, so nothing
 * flies on a half-understood command line. A campaign branches off to its own command, while plain
 * runs go through flyRuns, summarise and the table, then the JSON and charts when a folder was
 * given. The exit status is 2 for a usage error, 1 for a failure while running and 0 otherwise.
 */
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "app/campaign.h"
#include "app/options.h"
#include "app/sim.h"
#include "app/sim_report.h"
#include "platform/core/log.h"
#include "platform/core/portable.h"

namespace app::sim {

namespace {

long long wholeNumber(const std::string& option, const std::string& text, long long lo, long long hi) {
  long long v = 0;
  // from_chars stops at the first character that doesn't fit, so the end pointer has to be checked
  // too: "12x" parses as 12 but is refused. Empty text and numbers too big for long long come back
  // as an error code.
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi)
    throw UsageError{"option " + option + " needs a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not '" + text + "'"};
  return v;
}

double metresValue(const std::string& option, const std::string& text) {
  double v = 0;
  auto [p, ec] = portable::from_chars(text.data(), text.data() + text.size(), v);
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  if (ec != std::errc() || p != text.data() + text.size() || !(v >= 0 && v <= 1e6))
    throw UsageError{"option " + option + " needs a number from 0 to 1000000, not '" + text + "'"};
  return v;
}

/// "N" for every upgrade at N (the barrier has one level), or "magnet=3,shield=2,...".
Upgrades parseUpgrades(const std::string& text) {
  auto top = [](std::size_t kind) { return kind == 4 ? 1 : 7; };
  Upgrades u{};
  if (!text.empty() && text.find('=') == std::string::npos) {
    const auto n = static_cast<int>(wholeNumber("--upgrades", text, 0, 7));
    // A bare number is clipped to each kind's top level, so "7" gives 7,7,7,7,1.
    for (std::size_t k = 0; k < u.size(); ++k) u[k] = std::min(n, top(k));
    return u;
  }
  std::size_t at = 0;
  // `<=` lets the loop see an empty last item, so empty text and a trailing comma, as in
  // "magnet=3,", are refused rather than ignored.
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    const std::size_t eq = item.find('=');
    // One past the last kind means no name matched; an item without '=' stays there too.
    std::size_t kind = kPowerUpNames.size();
    for (std::size_t k = 0; k < kPowerUpNames.size(); ++k)
      if (eq != std::string::npos && item.compare(0, eq, kPowerUpNames[k]) == 0 && eq == std::string_view(kPowerUpNames[k]).size()) kind = k;
    if (kind == kPowerUpNames.size())
      throw UsageError{"option --upgrades needs N or NAME=LEVEL,... with names magnet, shield, slowdown, doubler, barrier; not '" + item + "'"};
    // Unlike the bare number, a named level is not clipped: "barrier=2" is an error. A name given
    // twice keeps its last level, and kinds not named stay at 0.
    u[kind] = static_cast<int>(wholeNumber("--upgrades " + std::string(kPowerUpNames[kind]), item.substr(eq + 1), 0, top(kind)));
    at = comma + 1;
  }
  return u;
}

}  // namespace

Config parseSimOptions(const std::vector<std::string>& args) {
  Config c;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Taking a value also moves `i` past it, so the loop doesn't read it as an option. Call it
    // once per option.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{"option " + a + " needs a value"};
      return args[++i];
    };
    if (a == "campaign" && i == 0) c.campaign = true;
    else if (a == "--runs") c.runs = static_cast<int>(wholeNumber(a, value(), 1, 10'000'000));
    else if (a == "--seed") c.seed = static_cast<std::uint64_t>(wholeNumber(a, value(), 0, 1LL << 62));
    else if (a == "--pilot") {
      const std::string& name = value();
      const Pilot* p = findPilot(name);
      if (!p) throw UsageError{"option --pilot needs one of " + pilotNames() + ", not '" + name + "'"};
      c.pilot = *p;
    } else if (a == "--level") c.level = static_cast<int>(wholeNumber(a, value(), 1, 1000));
    else if (a == "--upgrades") c.upgrades = parseUpgrades(value());
    else if (a == "--start-at") c.startAt = metresValue(a, value());
    else if (a == "--jobs") c.jobs = static_cast<int>(wholeNumber(a, value(), 1, 1024));
    else if (a == "--max-seconds") c.maxSeconds = static_cast<double>(wholeNumber(a, value(), 1, 86400));
    else if (a == "--max-runs-per-level") c.maxRunsPerLevel = static_cast<int>(wholeNumber(a, value(), 1, 100000));
    else if (a == "--seeds") c.seeds = static_cast<int>(wholeNumber(a, value(), 1, 10000));
    else if (a == "--out") c.out = value();
    else throw UsageError{"unknown sim option '" + a + "'"};
  }
  return c;
}

int runSimCommand(const std::vector<std::string>& args) {
  Config config;
  try {
    config = parseSimOptions(args);
  } catch (const UsageError& e) {
    std::cerr << "aerostat sim: " << e.message << "\n(see aerostat --help)\n";
    return 2;
  }
  engine::log::setQuiet(true);  // a thousand runs' diagnostics would bury the table
  try {
    if (config.campaign) return runCampaignCommand(config);
    const auto started = std::chrono::steady_clock::now();
    ProgressBar bar("runs", config.runs);
    std::vector<RunResult> runs = flyRuns(config, [&](int done) { bar.show(done); });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // One run that never booted fails the whole command before any figures are printed, since it
    // has no flight to count.
    for (const RunResult& r : runs)
      if (!r.booted) {
        std::cerr << "aerostat sim: run " << r.seed << " never reached the game scene\n";
        return 1;
      }
    const Summary s = summarise(runs);
    std::cout << summaryTable(config, s);
    // hardware_concurrency may return 0 when the core count is unknown, hence the floor of 1.
    const unsigned workers = config.jobs > 0 ? static_cast<unsigned>(config.jobs) : std::max(1u, std::thread::hardware_concurrency());
    // Mean seconds times runs is the total game time: 240 runs of 50 s flown in 20 s of wall time
    // give 600.
    std::printf("%-28s%.0f game s per wall s (%.1f s, %u workers)\n", "throughput", s.secondsPerRun * s.runs / std::max(wall, 1e-9),
                wall, workers);
    // The table is already out by now, so a failed write costs only the files and turns the exit
    // status to 1.
    if (config.out) {
      writeText(*config.out / "sim.json", summaryJson(config, s, runs));
      for (const auto& f : writeCharts(*config.out, s, runs)) std::printf("%-28s%s\n", "chart", f.string().c_str());
    }
  } catch (const std::exception& e) {
    std::cerr << "aerostat sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace app::sim
