#pragma once
// The world: owns every scene object, runs the frame in its fixed order, finds objects
// through indexes, switches scenes and keeps the objects that survive loads.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/collision_matrix.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/core/tween.h"

namespace engine {

/// A scene switch requested by loadSceneAsync: progress reaches 0.9 at once (building a scene
/// is the activation itself) and the switch happens at the end of the first frame it is allowed.
struct AsyncOperation {
  float progress = 0.f;
  bool isDone = false;
  bool allowSceneActivation = true;
};

/// Stepping the physics and handing out its contacts; the world calls it once per fixed step.
class PhysicsSystem {
 public:
  virtual ~PhysicsSystem() = default;
  virtual void step(World& world, float dt) = 0;
  virtual void deliverContacts(World& world) = 0;
};

using SceneBuilder = std::function<void(World&)>;

class World {
 public:
  explicit World(Services services = {}, std::uint64_t seed = 0x5eed);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- services and clocks
  Services& services() { return services_; }
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  float timeScale() const { return time_.timeScale; }
  Random& random() { return random_; }
  Tweens& tweens() { return tweens_; }
  CollisionMatrix& collisionMatrix() { return collisions_; }

  // --- objects
  /// A new active object at the top level (or under `parent`).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// Removes the object and its children at the end of the frame once `delay` scaled seconds passed.
  void destroy(GameObject* object, float delay = 0.f);
  void destroy(Component* component);
  /// Marks a top-level object to move aside and stay when a scene loads.
  void dontDestroyOnLoad(GameObject& object);

  /// Runs `build` with the hooks of every component it adds held back until it returns, so
  /// awake sees the fields the builder set (as a scene load or a template clone does).
  template <class F>
  decltype(auto) build(F&& builder) {
    BuildScope scope(*this);
    return builder();
  }
  class BuildScope {
   public:
    explicit BuildScope(World& w);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };

  // --- finds: active objects only, backed by indexes
  /// With several matches, the one created first answers.
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  std::size_t countWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType() const {
    auto it = byType_.find(typeid(T));
    if (it == byType_.end()) return nullptr;
    return it->second.empty() ? nullptr : static_cast<T*>(it->second.front());
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    auto it = byType_.find(typeid(T));
    if (it != byType_.end())
      for (Component* c : it->second) out.push_back(static_cast<T*>(c));
    return out;
  }
  /// The same without a copy, as a range of T*; valid until the next activation change.
  template <class T>
  struct TypeView {
    const std::vector<Component*>* items;
    struct iterator {
      std::vector<Component*>::const_iterator it;
      T* operator*() const { return static_cast<T*>(*it); }
      iterator& operator++() { ++it; return *this; }
      bool operator!=(const iterator& o) const { return it != o.it; }
    };
    iterator begin() const { return {items ? items->begin() : empty().begin()}; }
    iterator end() const { return {items ? items->end() : empty().end()}; }
    static const std::vector<Component*>& empty() { static const std::vector<Component*> e; return e; }
  };
  template <class T>
  TypeView<T> findObjectsOfTypeView() const {
    auto it = byType_.find(typeid(T));
    return {it == byType_.end() ? nullptr : &it->second};
  }
  /// Every object, active or not.
  std::vector<GameObject*> allObjects() const;
  std::size_t objectCount() const { return objects_.size(); }
  /// Grows with every object or component made, so a caller can tell a frame made none.
  std::uint64_t creations() const { return nextSerial_; }
  std::vector<GameObject*> rootObjects() const;

  // --- scenes
  void registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const;
  /// Switches at the end of this frame.
  void loadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
  void reloadActiveScene() { loadScene(activeScene_); }
  /// Switches now (drivers and tests use this to open the first scene).
  void loadSceneNow(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  int sceneLoadCount() const { return sceneLoads_; }
  /// The game clock in double precision (routine deadlines compare against it).
  double clock() const { return clock_; }

  // --- the frame
  /// One frame of `realSeconds` (the driver's measured or fixed frame time).
  void frame(float realSeconds);
  /// Called at the start of each frame, after the driver has gathered input (the UI uses it).
  std::function<void(World&)> onInputPhase;
  /// Called after lateUpdate (the renderer).
  std::function<void(World&)> onRenderPhase;
  void setPhysics(std::unique_ptr<PhysicsSystem> physics);
  PhysicsSystem* physics() const { return physics_.get(); }

  // --- routines (components start them through startRoutine)
  RoutineHandle startRoutine(Component& owner, Routine routine);
  void stopRoutine(const RoutineHandle& handle);
  void stopRoutinesOf(const Component& owner);
  std::size_t routineCount() const;

  /// Ends everything: every object is destroyed with its hooks.
  void clear();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend struct Routine::ChildAwaiter;

  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    float at;
  };

  void place(GameObject& object);
  void attachComponent(GameObject& object, Component& component);
  void refreshHierarchy(GameObject& object);
  void refreshComponent(Component& component);
  void setLive(Component& component, bool live);
  void indexObject(GameObject& object, bool add);
  void indexComponent(Component& component, bool add);
  void renameIndexed(GameObject& object, std::string_view oldName, std::string_view oldTag);
  void flushStarts();
  void runLive(void (Component::*hook)());
  void resumeRoutines();
  void processDestroys();
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& component);
  void switchScene(const std::string& name);
  void compact();
  void finishBuildScope();

  Services services_;
  Time time_;
  double clock_ = 0.0;
  double fixedClock_ = 0.0;
  Random random_;
  Tweens tweens_;
  CollisionMatrix collisions_;
  std::unique_ptr<PhysicsSystem> physics_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> live_;
  std::vector<Component*> pendingStart_;
  bool liveDirty_ = false;
  std::vector<PendingDestroy> pendingDestroys_;

  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using NameIndex = std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>>;
  NameIndex byName_;
  NameIndex byTag_;
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;

  int buildDepth_ = 0;
  std::vector<Ref<Component>> deferred_;

  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::uint64_t nextRoutineId_ = 1;

  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::shared_ptr<AsyncOperation> pendingOperation_;
  int sceneLoads_ = 0;
  std::uint64_t nextSerial_ = 1;
  bool clearing_ = false;
};

struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  Ref<Component> ownerRef;
  std::uint64_t id = 0;
  bool running = false;
  bool finished = false;
};

}  // namespace engine
