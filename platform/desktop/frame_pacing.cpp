/*
 * Plain arithmetic that turns requested rates, scales and core counts into bounded values, plus
 * one step that puts the thread count into the environment.
 */
#include "platform/desktop/frame_pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine {

int pacedFrameRate(int requested, int refreshRate) {
  int rate = requested > 0 ? requested : refreshRate > 0 ? refreshRate : kDefaultFrameRate;
  return std::clamp(rate, kMinFrameRate, kMaxFrameRate);
}

double nextFrameDeadline(double lastDeadline, double now, double period) {
  double next = lastDeadline + period;
  // With period 16 and last deadline 100, now = 120 keeps 116, while now = 140 returns 140,
  // because 116 lies before 124.
  if (!std::isfinite(next) || next < now - period) return now;
  return std::min(next, now + period);
}

float worldResolutionScale(float requested) {
  if (!std::isfinite(requested) || requested <= 0.f) return 1.f;
  return std::clamp(requested, kMinResolutionScale, 1.f);
}

unsigned softwareRasteriserThreads(const char* asked, unsigned cores) {
  // An unknown core count arrives as 0, so it changes nothing either.
  if (asked || cores <= kSoftwareRasteriserThreads) return 0;
  return kSoftwareRasteriserThreads;
}

void limitSoftwareRasteriserThreads() {
  if (unsigned threads = softwareRasteriserThreads(std::getenv("LP_NUM_THREADS"), std::thread::hardware_concurrency()))
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

}  // namespace engine
