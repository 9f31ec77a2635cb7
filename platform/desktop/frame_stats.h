#pragma once
// What a windowed run costs: the wait for its first frame, the spread of its frame times and
// the most memory it held. Fixed memory however long the run: times go into a histogram.
#include <array>
#include <cstdint>
#include <string>

namespace engine {

/// A histogram of durations in steps of 0.05 ms up to 200 ms (longer ones share the last
/// bucket; the longest is kept exactly). Percentiles answer the upper edge of their bucket.
class DurationHistogram {
 public:
  static constexpr double kStep = 0.05e-3;
  static constexpr int kBuckets = 4000;

  void add(double seconds);
  std::uint64_t count() const { return count_; }
  double max() const { return max_; }
  double mean() const { return count_ ? sum_ / static_cast<double>(count_) : 0.0; }
  /// The smallest duration at or above which lie no more than (1 - q) of the samples; 0 when empty.
  double percentile(double q) const;

 private:
  std::array<std::uint32_t, kBuckets + 1> buckets_{};
  std::uint64_t count_ = 0;
  double sum_ = 0.0;
  double max_ = 0.0;
};

struct FrameStats {
  double firstFrameSeconds = -1.0;  // from the process's start; negative: no frame shown
  DurationHistogram work;           // a frame's work: events, update, draw, present
  DurationHistogram interval;       // from one presented frame to the next
  double wallSeconds = 0.0;         // of the loop
  double cpuSeconds = 0.0;          // user and system time of the whole process
  double peakRssMegabytes = 0.0;
  // The renderer's caches at their fullest, and the SVG rasterisations the run made.
  double peakPictureMegabytes = 0.0;
  double peakTextMegabytes = 0.0;
  long rasterizations = 0;

  /// One line of JSON; times in milliseconds, the first frame in seconds.
  std::string json() const;
};

/// Seconds since the kernel started this process (exec, not main: the loader's time counts);
/// negative when the system cannot say.
double secondsSinceProcessStart();
/// The peak resident memory of this process so far, in megabytes (0 when unknown).
double peakRssMegabytes();
/// User plus system CPU time of this process so far, in seconds.
double processCpuSeconds();

}  // namespace engine
