#pragma once
// Keeps other objects shown exactly while its own object is (a blurred backdrop and the
// camera that feeds it).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace content {

class ShowAlong : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> objects;
  void onEnable() override { show(true); }
  void onDisable() override { show(false); }

 private:
  void show(bool on) {
    for (auto& o : objects)
      if (engine::GameObject* g = o.get()) g->setActive(on);
  }
};

}  // namespace content
