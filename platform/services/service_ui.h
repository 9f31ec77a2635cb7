#pragma once
// What the desktop's phone-service stand-ins share: the full-screen layer their own UI (the ad
// clip, the review sheet) is built on, and the countdown of requests answered after a moment.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace engine::service_ui {

inline GameObject& uiObject(World& w, const std::string& objectName, GameObject& parent) {
  GameObject& o = w.createObject(objectName, &parent);
  o.addComponent<UIRect>();
  return o;
}

inline Label& addLabel(World& w, GameObject& parent, const std::string& objectName, std::string text, float size, Color color) {
  GameObject& o = uiObject(w, objectName, parent);
  auto& l = o.addComponent<Label>();
  l.text = std::move(text);
  l.fontSize = size;
  l.color = color;
  l.shadow = false;
  return l;
}

/// The white card a service's sheet or notice sits on, centred over its shade.
inline GameObject& card(World& w, GameObject& parent, const std::string& objectName, Vec2 size) {
  GameObject& o = uiObject(w, objectName, parent);
  o.getComponent<UIRect>()->place({0.5f, 0.5f}, {}, size);
  auto& image = o.addComponent<Image>();
  image.color = Color::rgb(250, 250, 253);
  image.cornerRadius = 36.f;
  return o;
}

/// A canvas above the game's that survives scene loads, with a layer over the whole screen that
/// takes every touch and the back key, so nothing behind it is reached: the key runs `onBack`
/// (none: it does nothing). Call inside a build scope.
inline GameObject& overlay(World& w, const std::string& name, int sortingOrder, const std::string& shadeName, Color shade,
                           std::function<void()> onBack = {}) {
  GameObject& root = w.createObject(name);
  root.addComponent<Canvas>().sortingOrder = sortingOrder;
  w.dontDestroyOnLoad(root);
  GameObject& layer = uiObject(w, shadeName, root);
  layer.getComponent<UIRect>()->stretchToScreen();
  layer.addComponent<Image>().color = shade;
  layer.addComponent<BackAction>().onBack = std::move(onBack);
  return root;
}

/// Counts `dt` off every entry's `remaining` and takes out those that are due, in order.
template <typename T>
std::vector<T> takeDue(std::vector<T>& pending, float dt) {
  std::vector<T> due;
  for (auto it = pending.begin(); it != pending.end();) {
    it->remaining -= dt;
    if (it->remaining <= 1e-6f) {
      due.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  return due;
}

}  // namespace engine::service_ui
