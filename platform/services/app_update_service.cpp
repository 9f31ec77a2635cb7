/*
 * Answers update queries from the configuration: a request is returned open and filled in by a
 * callback that advance later triggers.
 */
#include "platform/services/app_update_service.h"

namespace engine {

std::shared_ptr<AppUpdateInfoRequest> AppUpdateService::getAppUpdateInfo() {
  auto op = std::make_shared<AppUpdateInfoRequest>();
  const Config c = config;  // as asked, whatever changes before the answer
  // The callback shares ownership of the request, so the caller may drop it early.
  pending_.add(op, c.requestSeconds, [op, c] {
    op->isSuccessful = !c.failRequest;
    op->availability = c.failRequest ? UpdateAvailability::Unknown : c.availability;
  });
  return op;
}

std::shared_ptr<AppUpdateInfoRequest> AppUpdateManager::GetAppUpdateInfo() {
  if (service_) return service_->getAppUpdateInfo();
  auto op = std::make_shared<AppUpdateInfoRequest>();
  op->isDone = true;
  return op;
}

}  // namespace engine
