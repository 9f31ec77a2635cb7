/*
 * Lets timed routines wait and cleans up after them. An awaiter resumes nothing itself: it writes
 * the kind of wait, with a deadline or a condition, into the promise, and World::resumeRoutines
 * reads that to decide when to go on. Routine destroys its coroutine unless release() has handed
 * it over.
 */
#include "platform/core/routine.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

// After the log the coroutine reaches its final suspension, so the World finds it done and frees
// it.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::error(std::string("timed routine failed: ") + e.what());
  } catch (...) {
    log::error("timed routine failed");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::NextFrame; }

void SecondsAwaiter::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = Routine::Wait::Seconds;
  p.deadline = p.world->clock() + static_cast<double>(seconds);
}

void Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  // Runs the child at once up to its first wait; even if it has already ended, the parent waits
  // for the next frame.
  RoutineHandle handle = p.world->startRoutine(*p.owner, Routine(child));
  child = {};
  p.wait = Wait::Until;
  p.condition = [handle] { return !handle.running(); };
}

bool RoutineHandle::running() const {
  auto s = state_.lock();
  return s && !s->finished;
}

UntilAwaiter until(std::shared_ptr<AsyncOperation> operation) {
  return {[op = std::move(operation)] { return !op || op->isDone; }};
}

}  // namespace engine
