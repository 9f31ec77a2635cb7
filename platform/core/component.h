#pragma once
// The base of every behaviour: the engine calls these hooks at fixed points of the frame.
#include <cstdint>
#include <string>

#include "platform/core/ref.h"

namespace engine {

class GameObject;
class World;
class Collider2D;
class Routine;
class RoutineHandle;
struct Time;

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  World& world() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  /// Disabling a component runs onDisable on it alone; its object stays as it is.
  void setEnabled(bool enabled);
  /// Enabled, awake and on an object active in the hierarchy: it receives the frame hooks.
  bool isLive() const { return live_; }
  /// Creation order within the world.
  std::uint64_t serial() const { return serial_; }

  /// Starts a timed routine owned by this component; it runs at once up to its first wait,
  /// and ends when this component's object is deactivated or destroyed.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle& handle);
  void stopAllRoutines();

  // Hooks, in the order the engine calls them on a new component.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  /// Each frame after its input is read and before its physics steps: what the frame's
  /// touches decide then acts in the same frame's steps.
  virtual void earlyUpdate() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(Collider2D& other) { (void)other; }
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool destroying_ = false;
  bool deferred_ = false;  // made inside a build scope: hooks wait until the scope ends
  int liveIndex_ = -1;
  int startIndex_ = -1;
  std::uint64_t serial_ = 0;
};

}  // namespace engine
