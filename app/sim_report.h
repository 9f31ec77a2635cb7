#pragma once
// What the simulator writes: the summary table, its JSON and the charts.
#include <filesystem>
#include <string>
#include <vector>

#include "app/sim.h"

namespace app::sim {

/// distance.svg, survival.svg, coins.svg and busy.svg (obstacles and coins met per 100 m).
/// Returns the files written; throws std::runtime_error when one cannot be written.
std::vector<std::filesystem::path> writeCharts(const std::filesystem::path& folder, const Summary& s,
                                               const std::vector<RunResult>& runs);

/// Writes `text` to `file`, creating its folder; throws std::runtime_error on failure.
void writeText(const std::filesystem::path& file, const std::string& text);

/// A progress bar on standard error, drawn only when it is a terminal.
class ProgressBar {
 public:
  ProgressBar(std::string what, int total);
  void show(int done);
  ~ProgressBar();

 private:
  std::string what_;
  int total_;
  bool terminal_;
  int shown_ = -1;
};

}  // namespace app::sim
