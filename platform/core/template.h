#pragma once
// A template is a factory for a fresh object tree; cloning one calls it inside a build scope
// and places the new root.
#include <functional>
#include <string>

#include "platform/core/world.h"

namespace engine {

struct Template {
  std::string name;
  std::function<GameObject&(World&)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

/// Clones the template at a world position and rotation (degrees); its hooks run once the
/// whole tree is built and placed.
inline GameObject* instantiate(World& world, const Template& tpl, Vec2 position, float rotation = 0.f,
                               GameObject* parent = nullptr) {
  if (!tpl.build) return nullptr;
  return &world.build([&]() -> GameObject& {
    GameObject& root = tpl.build(world);
    if (parent) root.transform.setParent(parent, false);
    root.transform.setPosition(position);
    root.transform.setRotation(rotation);
    return root;
  });
}

}  // namespace engine
