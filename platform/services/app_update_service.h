#pragma once
// The app store's in-app update query on the desktop, shaped like the phone SDK: a manager asks
// for the app-update info, which answers after a moment with a success flag and the update's
// availability. There is no store here to ask: the availability is whatever the configuration
// (a command-line option, or a test) says.
#include <memory>

#include "platform/core/world.h"
#include "platform/services/pending_operations.h"

namespace engine {

/// The store's values: unknown 0, not available 1, available 2, a developer-triggered update
/// in progress 3.
enum class UpdateAvailability { Unknown = 0, UpdateNotAvailable = 1, UpdateAvailable = 2, DeveloperTriggeredUpdateInProgress = 3 };

struct AppUpdateInfoRequest : AsyncOperation {
  bool isSuccessful = false;
  UpdateAvailability availability = UpdateAvailability::Unknown;
};

class AppUpdateService {
 public:
  struct Config {
    float requestSeconds = 0.5f;  // unscaled seconds from a request to its answer
    bool failRequest = false;     // requests end unsuccessful
    UpdateAvailability availability = UpdateAvailability::UpdateNotAvailable;
  };
  Config config;

  std::shared_ptr<AppUpdateInfoRequest> getAppUpdateInfo();
  /// One frame of unscaled time; every answer comes from here.
  void advance(float unscaledSeconds) { pending_.advance(unscaledSeconds); }

 private:
  PendingOperations pending_;
};

/// A handle on the update service.
class AppUpdateManager {
 public:
  explicit AppUpdateManager(AppUpdateService* service) : service_(service) {}
  /// Without a service the request ends unsuccessful at once.
  std::shared_ptr<AppUpdateInfoRequest> GetAppUpdateInfo();

 private:
  AppUpdateService* service_;
};

}  // namespace engine
