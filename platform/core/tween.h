#pragma once
// Value tweens with an ease, a delay and callbacks, and delayed calls, on scaled time.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace engine {

class GameObject;

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
  OutBounce, OutElastic,
};

/// Maps progress 0..1 to eased progress (back and elastic eases overshoot).
float applyEase(Ease ease, float t);

class Tween {
 public:
  Tween& setEase(Ease e) { ease_ = e; return *this; }
  Tween& setDelay(float seconds) { delay_ = seconds; return *this; }
  Tween& onUpdate(std::function<void(float)> f) { onUpdate_ = std::move(f); return *this; }
  Tween& onComplete(std::function<void()> f) { onComplete_ = std::move(f); return *this; }
  std::uint64_t id() const { return id_; }

 private:
  friend class Tweens;
  std::uint64_t id_ = 0;
  Ref<GameObject> owner_;
  bool hasOwner_ = false;
  float from_ = 0, to_ = 0, duration_ = 0, delay_ = 0, elapsed_ = 0;
  Ease ease_ = Ease::Linear;
  std::function<void(float)> onUpdate_;
  std::function<void()> onComplete_;
  bool cancelled_ = false;
};

class Tweens {
 public:
  /// Tweens a plain value; with an owner, the tween ends when the owner is destroyed.
  Tween& value(GameObject* owner, float from, float to, float duration);
  /// Calls `f` once `seconds` of scaled time have passed.
  Tween& delayedCall(GameObject* owner, float seconds, std::function<void()> f);

  void cancel(std::uint64_t id);
  void cancelAll(const GameObject* owner);
  bool isTweening(std::uint64_t id) const;
  std::size_t activeCount() const;

  /// Advances every tween; callbacks may start or cancel tweens.
  void advance(float scaledSeconds);
  void clear();

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
