#pragma once
// Timed routines: C++20 coroutines owned by a component, resumed by the frame loop.
//   co_await nextFrame();  co_await seconds(2.f);  co_await until(op);  co_await otherRoutine();
#include <functional>
#include <memory>

#include "platform/core/portable.h"

namespace engine {

class World;
class Component;
struct AsyncOperation;

class Routine {
 public:
  enum class Wait { None, NextFrame, Seconds, Until };

  struct promise_type {
    World* world = nullptr;
    Component* owner = nullptr;
    Wait wait = Wait::None;
    double deadline = 0.0;
    long suspendedAtFrame = -1;
    std::function<bool()> condition;

    Routine get_return_object() { return Routine(portable::coroutine_handle<promise_type>::from_promise(*this)); }
    portable::suspend_always initial_suspend() noexcept { return {}; }
    portable::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = portable::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(handle_); }

  /// Awaiting a routine starts it under the same owner and waits until it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return {release()}; }

 private:
  Handle handle_;
};

struct RoutineState;

/// Refers to a started routine; reads as finished once it ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  const std::weak_ptr<RoutineState>& state() const { return state_; }

 private:
  std::weak_ptr<RoutineState> state_;
};

struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct SecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct UntilAwaiter {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = Routine::Wait::Until;
    h.promise().condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

/// Resumes on the next frame, whatever the time scale.
inline NextFrameAwaiter nextFrame() { return {}; }
/// Resumes once the game clock (scaled time) has advanced by this much.
inline SecondsAwaiter seconds(float s) { return {s}; }
/// Resumes on the first frame the condition holds.
inline UntilAwaiter until(std::function<bool()> condition) { return {std::move(condition)}; }
UntilAwaiter until(std::shared_ptr<AsyncOperation> operation);

}  // namespace engine
