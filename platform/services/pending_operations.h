#pragma once
// Requests that a phone service answers "after a moment": each finishes from the frame loop,
// never from inside the call that made it, so a routine awaiting it sees it done at the
// earliest on the next frame.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/world.h"

namespace engine {

class PendingOperations {
 public:
  /// `finish` fills in the operation's result; it runs once `seconds` of unscaled time have
  /// passed (at the earliest on the next advance), and then the operation reads done.
  void add(std::shared_ptr<AsyncOperation> operation, float seconds, std::function<void()> finish);
  void advance(float unscaledSeconds);
  bool empty() const { return pending_.empty(); }

 private:
  struct Pending {
    std::shared_ptr<AsyncOperation> operation;
    float remaining;
    std::function<void()> finish;
  };
  std::vector<Pending> pending_;
};

}  // namespace engine
