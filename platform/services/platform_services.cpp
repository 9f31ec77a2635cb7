/*
 * Flips two independent one-way flags, each logging its message on the first call only, so
 * repeated calls change and log nothing.
 */
#include "platform/services/platform_services.h"

#include "platform/core/log.h"

namespace engine {

void PlatformServices::initializeAsync() {
  if (initialized_) return;
  initialized_ = true;
  log::info("platform services initialised");
}

void PlatformServices::startAnalyticsDataCollection() {
  if (analyticsCollecting_) return;
  analyticsCollecting_ = true;
  log::info("analytics: data collection started (kept on this machine)");
}

}  // namespace engine
