#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform and components in the
// order they were added. The world owns every object; everything else holds a Ref.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace engine {

class GameObject;

/// Position, rotation (degrees, counter-clockwise) and scale relative to the parent.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec2 localPosition;
  float localRotation = 0.f;
  Vec2 localScale{1.f, 1.f};
  /// Drawing depth hint; larger is further back. Not part of the hierarchy maths.
  float z = 0.f;

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  std::size_t childCount() const { return children_.size(); }

  /// Reparents; with worldPositionStays the object keeps where it is in the world.
  void setParent(GameObject* parent, bool worldPositionStays = true);

  Vec2 position() const;
  void setPosition(Vec2 world);
  float rotation() const;
  void setRotation(float worldDegrees);
  Vec2 lossyScale() const;
  Vec2 right() const { return rotateDegrees({1.f, 0.f}, rotation()); }
  Vec2 up() const { return rotateDegrees({0.f, 1.f}, rotation()); }
  void translate(Vec2 worldDelta) { setPosition(position() + worldDelta); }

  Vec2 transformPoint(Vec2 local) const;
  Vec2 inverseTransformPoint(Vec2 world) const;

 private:
  friend class GameObject;
  friend class World;
  GameObject& owner_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
};

class GameObject : public Trackable {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return world_; }
  Transform transform{*this};

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  /// Adds a component; outside a build scope its awake and onEnable run before this returns.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component), typeid(T));
    return ref;
  }

  /// The first component of exactly or derived from T, in the order they were added.
  template <class T>
  T* getComponent() const {
    for (const auto& slot : components_)
      if (auto* c = dynamic_cast<T*>(slot.component.get()); c && !c->destroying_) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& slot : components_)
      if (auto* c = dynamic_cast<T*>(slot.component.get()); c && !c->destroying_) out.push_back(c);
    return out;
  }
  /// Searches this object and then its descendants, depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (auto* c = getComponent<T>()) return c;
    for (GameObject* child : transform.children())
      if (auto* c = child->getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->transform.parent())
      if (auto* c = o->getComponent<T>()) return c;
    return nullptr;
  }

  std::size_t componentCount() const { return components_.size(); }
  Component& componentAt(std::size_t i) const { return *components_[i].component; }

  bool isDestroyed() const { return destroyed_; }
  /// Creation order within the world.
  std::uint64_t serial() const { return serial_; }
  bool survivesLoads() const { return survivesLoads_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  struct Slot {
    std::unique_ptr<Component> component;
    std::type_index type;
  };

  void attach(std::unique_ptr<Component> component, std::type_index type);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the world once the object is placed
  bool destroyed_ = false;          // destroy requested or done
  bool survivesLoads_ = false;
  std::vector<Slot> components_;
  int worldIndex_ = -1;
  std::uint64_t serial_ = 0;
};

}  // namespace engine
