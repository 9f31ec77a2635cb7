#include "platform/services/pending_operations.h"

#include <algorithm>
#include <utility>

#include "platform/services/service_ui.h"

namespace engine {

void PendingOperations::add(std::shared_ptr<AsyncOperation> operation, float seconds, std::function<void()> finish) {
  pending_.push_back({std::move(operation), std::max(0.f, seconds), std::move(finish)});
}

void PendingOperations::advance(float dt) {
  dt = std::max(0.f, dt);
  // A finish may add requests: take the due ones out first.
  for (Pending& p : service_ui::takeDue(pending_, dt)) {
    if (p.finish) p.finish();
    p.operation->progress = 1.f;
    p.operation->isDone = true;
  }
}

}  // namespace engine
