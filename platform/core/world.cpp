/*
 * Owns the object tree and drives it frame by frame: starts, fixed steps, updates, routines,
 * tweens, rendering, then destruction and scene changes. refreshHierarchy and refreshComponent
 * pick the awake, enable and disable hooks and keep the live list and the name, tag and type
 * indexes in step with activity; the indexes hold active objects, so finds skip inactive ones.
 * Hooks may call back into the World, so passes over components and routines stop at a size taken
 * beforehand, live slots are nulled instead of erased, and destroy and loadScene queue their work
 * for the end of the frame.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/log.h"

namespace engine {

namespace {

// Index buckets stay sorted by creation, so a find answers with the oldest match every time
// (the balloon before the vehicle tagged like it, the surviving manager before a newcomer).
template <class T>
bool older(const T* a, const T* b) {
  return a->serial() < b->serial();
}

template <class T>
void sortedInsert(std::vector<T*>& v, T* item) {
  // Serials are unique, so the lower bound is the item itself if it is present, and a second
  // insert changes nothing.
  auto it = std::lower_bound(v.begin(), v.end(), item, older<T>);
  if (it != v.end() && *it == item) return;
  v.insert(it, item);
}

template <class T>
void sortedRemove(std::vector<T*>& v, const T* item) {
  auto it = std::lower_bound(v.begin(), v.end(), item, older<T>);
  if (it != v.end() && *it == item) v.erase(it);
}

}  // namespace

World::World(Services services, std::uint64_t seed) : services_(services), random_(seed) {}

World::~World() { clear(); }

void World::setTimeScale(float scale) { time_.timeScale = std::max(0.f, scale); }

// --- objects

GameObject& World::createObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& object = *owned;
  object.serial_ = nextSerial_++;
  object.worldIndex_ = static_cast<int>(objects_.size());
  objects_.push_back(std::move(owned));
  if (parent) {
    object.transform.parent_ = parent;
    parent->transform.children_.push_back(&object);
  }
  // Needs the parent link already set: under an inactive parent the object stays inactive and out
  // of the indexes.
  refreshHierarchy(object);
  return object;
}

// Queues the object for processDestroys and runs no hooks itself. The queue holds weak references,
// so a target that goes earlier leaves an empty request.
void World::destroy(GameObject* object, float delay) {
  if (!object || object->destroyed_) return;
  pendingDestroys_.push_back({Ref<GameObject>(object), {}, static_cast<float>(clock_) + std::max(0.f, delay)});
}

void World::destroy(Component* component) {
  if (!component || component->destroying_) return;
  pendingDestroys_.push_back({{}, Ref<Component>(component), static_cast<float>(clock_)});
}

// switchScene tests survivesLoads_ on roots alone, so the flag on a child would have no effect.
void World::dontDestroyOnLoad(GameObject& object) {
  if (object.transform.parent()) {
    log::warning("only a top-level object can survive scene loads: " + object.name());
    return;
  }
  object.survivesLoads_ = true;
}

World::BuildScope::BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
  // Scopes nest; the hooks wait for the outermost one to close.
  if (--world_.buildDepth_ == 0) world_.finishBuildScope();
}

void World::finishBuildScope() {
  // Hooks of the components a builder made run in the order the components were added.
  while (!deferred_.empty()) {
    // Swapped out first, so a hook that opens a build scope of its own fills a fresh list. The
    // flags of the whole batch are cleared before the first hook, because refreshComponent ignores
    // deferred components and an early hook may switch a later one.
    std::vector<Ref<Component>> batch;
    batch.swap(deferred_);
    for (auto& ref : batch)
      if (Component* c = ref.get()) c->deferred_ = false;
    for (auto& ref : batch)
      if (Component* c = ref.get()) refreshComponent(*c);
  }
}

void World::attachComponent(GameObject& object, Component& component) {
  component.serial_ = nextSerial_++;
  if (object.activeInHierarchy_) indexComponent(component, true);
  if (buildDepth_ > 0) {
    component.deferred_ = true;
    deferred_.emplace_back(&component);
    return;
  }
  refreshComponent(component);
}

// --- activation

void World::refreshHierarchy(GameObject& object) {
  if (object.worldIndex_ < 0 || object.destroyed_) return;
  const GameObject* parent = object.transform.parent_;
  bool active = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
  if (active != object.activeInHierarchy_) {
    object.activeInHierarchy_ = active;
    indexObject(object, active);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
      Component& c = *object.components_[i].component;
      indexComponent(c, active);
      // Routines stop ahead of onDisable, and switching the object on again does not bring them
      // back.
      if (!active) stopRoutinesOf(c);
      refreshComponent(c);
      if (object.activeInHierarchy_ != active) return;  // a hook switched it back; that call did the rest
    }
  }
  // Children follow (a copy: hooks may reparent).
  std::vector<GameObject*> children = object.transform.children_;
  for (GameObject* child : children)
    if (child->transform.parent_ == &object) refreshHierarchy(*child);
}

// Brings a component's hooks in line with its state; when they already agree, the call does
// nothing. awake runs once, the first time the object is found active, even if the component is
// disabled. A component being destroyed can still get onDisable but no awake or onEnable.
void World::refreshComponent(Component& c) {
  if (c.deferred_ || !c.owner_) return;
  GameObject& o = *c.owner_;
  if (c.destroying_) {
    if (c.live_) {
      setLive(c, false);
      c.onDisable();
    }
    return;
  }
  if (o.activeInHierarchy_ && !c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // Worked out after awake(), which may itself have disabled the component or its object.
  bool want = c.awoken_ && c.enabled_ && o.activeInHierarchy_ && !c.destroying_;
  if (want && !c.live_) {
    // live_ changes before the hook runs, so a nested call from the hook sees the new state and
    // does not fire it twice.
    setLive(c, true);
    c.onEnable();
  } else if (!want && c.live_) {
    setLive(c, false);
    c.onDisable();
  }
}

void World::setLive(Component& c, bool live) {
  c.live_ = live;
  if (live) {
    c.liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(&c);
    // startIndex_ serves as a queued mark: -1 is out of the queue, 0 is in it. A component
    // switched off and on before its start is thus queued once.
    if (!c.started_ && c.startIndex_ < 0) {
      c.startIndex_ = 0;
      pendingStart_.push_back(&c);
    }
  } else if (c.liveIndex_ >= 0) {
    // Nulled, not erased, because runLive may be walking the list; compact() closes the gap at the
    // end of the frame.
    live_[static_cast<std::size_t>(c.liveIndex_)] = nullptr;
    c.liveIndex_ = -1;
    liveDirty_ = true;
  }
}

// --- indexes

void World::indexObject(GameObject& object, bool add) {
  if (add) {
    sortedInsert(byName_[object.name_], &object);
    sortedInsert(byTag_[object.tag_], &object);
  } else {
    if (auto it = byName_.find(object.name_); it != byName_.end()) sortedRemove(it->second, &object);
    if (auto it = byTag_.find(object.tag_); it != byTag_.end()) sortedRemove(it->second, &object);
  }
}

void World::indexComponent(Component& component, bool add) {
  GameObject& o = *component.owner_;
  // The type key is stored in the owner's slot, so a component must still be in components_ when
  // it is unindexed.
  for (const auto& slot : o.components_) {
    if (slot.component.get() != &component) continue;
    auto& bucket = byType_[slot.type];
    if (add) {
      sortedInsert(bucket, &component);
    } else {
      sortedRemove(bucket, &component);
    }
    return;
  }
}

// The object already carries its new name and tag, so the old keys come as arguments. An inactive
// object is in no bucket and is indexed under its current names once it turns active.
void World::renameIndexed(GameObject& object, std::string_view oldName, std::string_view oldTag) {
  if (!object.activeInHierarchy_ || object.worldIndex_ < 0) return;
  if (auto it = byName_.find(oldName); it != byName_.end()) sortedRemove(it->second, &object);
  if (auto it = byTag_.find(oldTag); it != byTag_.end()) sortedRemove(it->second, &object);
  sortedInsert(byName_[object.name_], &object);
  sortedInsert(byTag_[object.tag_], &object);
}

GameObject* World::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() || it->second.empty() ? nullptr : it->second.front();
}

GameObject* World::findWithTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  return it == byTag_.end() || it->second.empty() ? nullptr : it->second.front();
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  return it == byTag_.end() ? std::vector<GameObject*>{} : it->second;
}

std::size_t World::countWithTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  return it == byTag_.end() ? 0 : it->second.size();
}

std::vector<GameObject*> World::allObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::rootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->transform.parent_) out.push_back(o.get());
  return out;
}

// --- scenes

void World::registerScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void World::loadScene(std::string_view name) {
  pendingScene_ = std::string(name);
  pendingOperation_.reset();
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  // Nothing loads in the background: frame() builds the scene in one go once allowSceneActivation
  // is true, and completes the operation then.
  op->progress = 0.9f;
  pendingScene_ = std::string(name);
  pendingOperation_ = op;
  return op;
}

void World::loadSceneNow(std::string_view name) { switchScene(std::string(name)); }

void World::switchScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    log::error("no scene named " + name);
    return;
  }
  for (GameObject* root : rootObjects())
    if (!root->survivesLoads_) destroyNow(*root);
  // Drops requests whose target went with the old scene; those for surviving objects stay.
  std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.object && !p.component; });
  activeScene_ = name;
  ++sceneLoads_;
  // Holds the hooks back until the builder has returned, so they see the complete scene.
  BuildScope scope(*this);
  it->second(*this);
}

// --- the frame

void World::setPhysics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }

void World::frame(float realSeconds) {
  // A stall of 2 s counts as 1/3 s; at time scale 0.5 the game clock then moves by 1/6 s.
  float unscaled = std::clamp(realSeconds, 0.f, Time::maximumDeltaTime);
  float scaled = unscaled * time_.timeScale;
  clock_ += scaled;
  time_.time = static_cast<float>(clock_);
  time_.unscaledDeltaTime = unscaled;
  time_.unscaledTime += unscaled;
  time_.deltaTime = scaled;
  ++time_.frameCount;

  if (onInputPhase) onInputPhase(*this);

  flushStarts();
  runLive(&Component::earlyUpdate);
  // Catches up in steps of 0.02 s and carries the rest over: a clock at 0.05 runs two steps and
  // leaves 0.01 for later frames. The 1e-7 keeps rounding from delaying a step that is due. At
  // time scale 0 the clock stands still and no step runs.
  while (fixedClock_ + Time::fixedDeltaTime <= clock_ + 1e-7) {
    fixedClock_ += Time::fixedDeltaTime;
    time_.fixedTime = static_cast<float>(fixedClock_);
    time_.inFixedStep = true;
    time_.deltaTime = Time::fixedDeltaTime;
    runLive(&Component::fixedUpdate);
    if (physics_) {
      physics_->step(*this, Time::fixedDeltaTime);
      physics_->deliverContacts(*this);
    }
    time_.inFixedStep = false;
    ++time_.fixedStepCount;
  }
  time_.deltaTime = scaled;

  // A second flush, so components enabled during the fixed steps start before this frame's update.
  flushStarts();
  runLive(&Component::update);
  resumeRoutines();
  tweens_.advance(scaled);
  runLive(&Component::lateUpdate);
  if (onRenderPhase) onRenderPhase(*this);
  processDestroys();
  if (!pendingScene_.empty() && (!pendingOperation_ || pendingOperation_->allowSceneActivation)) {
    std::string name = std::move(pendingScene_);
    // Emptied ahead of the switch, so a load requested by the builder or a hook stays queued for a
    // later frame.
    pendingScene_.clear();
    auto op = std::move(pendingOperation_);
    switchScene(name);
    if (op) {
      op->progress = 1.f;
      op->isDone = true;
    }
  }
  compact();
}

void World::flushStarts() {
  // Components made live by a start run wait for the next flush, as do those not live now.
  // Worked in place, so the ones that wait cost no allocation frame after frame.
  const std::size_t n = pendingStart_.size();
  // kept does not pass i, so entries can be written back into the array being read. With A and C
  // live, B not, and D added by A's start, the list A B C ends as B D.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_) continue;
    if (c->live_) {
      pendingStart_[i] = nullptr;
      c->started_ = true;
      c->startIndex_ = -1;
      c->start();  // may add to pendingStart_, past n
    } else {
      pendingStart_[kept++] = c;
    }
  }
  // Entries added during the starts move down behind the ones kept.
  std::size_t total = pendingStart_.size();
  for (std::size_t i = n; i < total; ++i) pendingStart_[kept++] = pendingStart_[i];
  pendingStart_.resize(kept);
}

void World::runLive(void (Component::*hook)()) {
  // Components that become live during the pass lie past n and wait for the next pass; those
  // switched off leave a null slot.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c && c->started_) (c->*hook)();
  }
}

void World::compact() {
  if (!liveDirty_) return;
  std::erase(live_, nullptr);
  for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = static_cast<int>(i);
  liveDirty_ = false;
}

// --- routines

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  if (!owner.owner_ || !owner.owner_->activeInHierarchy_ || owner.destroying_) {
    log::warning("a timed routine cannot start on an inactive object: " + (owner.owner_ ? owner.owner_->name() : std::string("?")));
    h.destroy();
    return {};
  }
  auto state = std::make_shared<RoutineState>();
  state->handle = h;
  state->owner = &owner;
  state->ownerRef = &owner;
  state->id = nextRoutineId_++;
  h.promise().world = this;
  h.promise().owner = &owner;
  routines_.push_back(state);
  RoutineHandle handle(state);

  state->running = true;
  h.resume();
  state->running = false;
  // Makes resumeRoutines skip the routine if it comes by later in this frame, so nextFrame()
  // really waits for the next one.
  h.promise().suspendedAtFrame = time_.frameCount;
  if (h.done() || state->finished) {
    h.destroy();
    state->handle = {};
    state->finished = true;
  }
  return handle;
}

void World::stopRoutine(const RoutineHandle& handle) {
  auto s = handle.state().lock();
  if (!s || s->finished) return;
  s->finished = true;
  // A routine that stops itself is still executing in its coroutine frame, so it is just marked
  // here, and startRoutine or resumeRoutines frees it once control returns.
  if (!s->running && s->handle) {
    s->handle.destroy();
    s->handle = {};
  }
}

void World::stopRoutinesOf(const Component& owner) {
  for (auto& s : routines_)
    if (s->owner == &owner && !s->finished) stopRoutine(RoutineHandle(s));
}

std::size_t World::routineCount() const {
  return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}

void World::resumeRoutines() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A copy, because a resumed routine may start others and make routines_ reallocate.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->finished || !s->handle) continue;
    if (!s->ownerRef) {
      stopRoutine(RoutineHandle(s));
      continue;
    }
    auto& p = s->handle.promise();
    if (p.suspendedAtFrame == time_.frameCount) continue;
    bool ready = false;
    // Seconds waits follow the scaled clock and stand still at time scale 0, while next-frame
    // waits go on.
    switch (p.wait) {
      case Routine::Wait::None:
      case Routine::Wait::NextFrame: ready = true; break;
      case Routine::Wait::Seconds: ready = clock_ >= p.deadline; break;
      case Routine::Wait::Until: ready = !p.condition || p.condition(); break;
    }
    if (!ready || s->finished) continue;
    p.wait = Routine::Wait::None;
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->handle.done() || s->finished) {
      s->handle.destroy();
      s->handle = {};
      s->finished = true;
    } else {
      s->handle.promise().suspendedAtFrame = time_.frameCount;
    }
  }
  std::erase_if(routines_, [](const auto& s) { return s->finished; });
}

// --- destruction

void World::processDestroys() {
  if (pendingDestroys_.empty()) return;
  // Taken out of the queue before hooks run, so destroy requests made by those hooks wait for a
  // later frame.
  std::vector<PendingDestroy> due;
  for (auto it = pendingDestroys_.begin(); it != pendingDestroys_.end();) {
    if (it->at <= static_cast<float>(clock_) + 1e-6f) {
      due.push_back(std::move(*it));
      it = pendingDestroys_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : due) {
    if (Component* c = d.component.get()) destroyComponentNow(*c);
    if (GameObject* o = d.object.get()) destroyNow(*o);
  }
}

// The component stays indexed and in its slot through onDisable and onDestroy; its memory goes
// with the slot at the end. One that was not awoken gets no onDestroy.
void World::destroyComponentNow(Component& c) {
  if (c.destroying_) return;
  GameObject& o = *c.owner_;
  c.destroying_ = true;
  stopRoutinesOf(c);
  refreshComponent(c);
  if (c.awoken_) c.onDestroy();
  if (o.activeInHierarchy_) indexComponent(c, false);
  // Checks the whole list: flushStarts may have copied the entry forward while closing gaps,
  // leaving the component in it twice.
  for (auto& p : pendingStart_)
    if (p == &c) p = nullptr;
  for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
    if (it->component.get() == &c) {
      o.components_.erase(it);
      break;
    }
}

// Works in passes so that hooks meet a subtree still in memory: objects are marked, then unindexed
// and disabled, then onDestroy runs, and memory is freed last. The onDisable calls made here thus
// come before the first onDestroy.
void World::destroyNow(GameObject& root) {
  if (root.destroyed_) return;
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    o->destroyed_ = true;
    subtree.push_back(o);
    // Pushed in reverse, so the stack yields children in order: a root with A and B, where A holds
    // C, gives root, A, C, B.
    for (auto it = o->transform.children_.rbegin(); it != o->transform.children_.rend(); ++it) stack.push_back(*it);
  }
  for (GameObject* o : subtree) {
    if (o->activeInHierarchy_) {
      indexObject(*o, false);
      for (auto& slot : o->components_) indexComponent(*slot.component, false);
    }
    for (auto& slot : o->components_) {
      Component& c = *slot.component;
      c.destroying_ = true;
      stopRoutinesOf(c);
      if (c.live_) {
        setLive(c, false);
        c.onDisable();
      }
    }
  }
  for (GameObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (o->components_[i].component->awoken_) o->components_[i].component->onDestroy();
  for (GameObject* o : subtree) {
    for (auto& slot : o->components_)
      for (auto& p : pendingStart_)
        if (p == slot.component.get()) p = nullptr;
    for (auto& ref : deferred_)
      for (auto& slot : o->components_)
        if (ref.get() == slot.component.get()) ref.reset();
  }
  if (GameObject* parent = root.transform.parent_) std::erase(parent->transform.children_, &root);
  // Children go first so no parent pointer dangles while the subtree is freed.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    o->activeInHierarchy_ = false;
    auto idx = static_cast<std::size_t>(o->worldIndex_);
    std::unique_ptr<GameObject> doomed = std::move(objects_[idx]);
    // Fills the hole with the last object instead of shifting: freeing slot 1 of 5 moves the
    // object from slot 4 to 1 and updates its index. objects_ therefore does not keep creation
    // order.
    if (idx + 1 != objects_.size()) {
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->worldIndex_ = static_cast<int>(idx);
    }
    objects_.pop_back();
    doomed->worldIndex_ = -1;
    doomed->components_.clear();
  }
}

// Objects go first, while the routine, live and start lists still exist for their teardown. The
// loop after that frees coroutines which no component's teardown has stopped.
void World::clear() {
  clearing_ = true;
  for (GameObject* root : rootObjects()) destroyNow(*root);
  pendingDestroys_.clear();
  for (auto& s : routines_)
    if (s->handle) {
      s->handle.destroy();
      s->handle = {};
      s->finished = true;
    }
  routines_.clear();
  tweens_.clear();
  live_.clear();
  pendingStart_.clear();
  clearing_ = false;
}

}  // namespace engine
