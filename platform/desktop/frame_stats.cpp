/*
 * Sorts durations into fixed buckets, reads percentiles back by walking their running count, and
 * formats a run's figures as one JSON object. Only add changes a histogram; percentile and json
 * just read it, so they work at any point in a run. The free functions ask the kernel about this
 * process and turn a failed query into -1 or 0.
 */
#include "platform/desktop/frame_stats.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {

void DurationHistogram::add(double seconds) {
  if (!(seconds >= 0.0)) seconds = 0.0;  // a clock that steps back or a NaN counts as nothing
  const double slot = std::ceil(seconds / kStep);
  // Rounding up files 0.12 ms (2.4 steps) in bucket 3, whose upper edge is 0.15 ms. The comparison
  // comes before the cast because a huge or infinite value does not fit an int.
  const int bucket = slot >= kBuckets ? kBuckets : static_cast<int>(slot);
  ++buckets_[static_cast<std::size_t>(bucket)];
  ++count_;
  sum_ += seconds;
  max_ = std::max(max_, seconds);
}

double DurationHistogram::percentile(double q) const {
  if (count_ == 0) return 0.0;
  const double wanted = std::clamp(q, 0.0, 1.0) * static_cast<double>(count_);
  std::uint64_t seen = 0;
  for (int b = 0; b <= kBuckets; ++b) {
    seen += buckets_[static_cast<std::size_t>(b)];
    // For 100 samples and q = 0.99 this stops where the running count reaches 99. The test on seen
    // keeps q = 0 from stopping at an empty bucket, and the cap at max_ keeps a bucket's edge from
    // exceeding the longest sample.
    if (static_cast<double>(seen) >= wanted && seen > 0) return b == kBuckets ? max_ : std::min(max_, b * kStep);
  }
  return max_;
}

std::string FrameStats::json() const {
  auto spread = [](const DurationHistogram& h) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"p50\":%.2f,\"p99\":%.2f,\"max\":%.2f,\"mean\":%.2f}", h.percentile(0.5) * 1e3,
                  h.percentile(0.99) * 1e3, h.max() * 1e3, h.mean() * 1e3);
    return std::string(buf);
  };
  char head[256];
  // CPU time adds up over threads, so cpuPercent can pass 100.
  std::snprintf(head, sizeof head, "{\"firstFrameSeconds\":%.3f,\"frames\":%llu,\"seconds\":%.2f,\"cpuPercent\":%.1f,",
                firstFrameSeconds, static_cast<unsigned long long>(work.count()), wallSeconds,
                wallSeconds > 0.0 ? 100.0 * cpuSeconds / wallSeconds : 0.0);
  char tail[160];
  std::snprintf(tail, sizeof tail, ",\"peakRssMB\":%.1f,\"pictureCacheMB\":%.1f,\"textCacheMB\":%.1f,\"rasterizations\":%ld}",
                peakRssMegabytes, peakPictureMegabytes, peakTextMegabytes, rasterizations);
  return std::string(head) + "\"frameWorkMs\":" + spread(work) + ",\"frameIntervalMs\":" + spread(interval) + tail;
}

double secondsSinceProcessStart() {
  // The 22nd field of /proc/self/stat is the start in clock ticks after boot; the command
  // name (field 2) may hold spaces and parentheses, so fields are counted after its last ')'.
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return -1.0;
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // The first field after the parenthesis is number 3, so 19 reads leave field 22 next.
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return -1.0;
  const long hz = sysconf(_SC_CLK_TCK);
  // The boot clock includes time spent suspended, as the start ticks do; a clock that stops in
  // sleep would give too short an age.
  timespec now{};
  if (hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1.0;
  const double since = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
                       static_cast<double>(ticks) / static_cast<double>(hz);
  return since >= 0.0 ? since : -1.0;
}

double peakRssMegabytes() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0.0;
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double processCpuSeconds() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0.0;
  auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

}  // namespace engine
