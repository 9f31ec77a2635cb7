#pragma once
// A vehicle's colour set for the background clouds while it is flown.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

class csBGInfo : public engine::Component {
 public:
  // Their alpha is ignored: every getter makes it 1 (and stores that).
  engine::Color baseCloudMainColour = engine::Color::white();
  engine::Color baseCloudSecondColour = engine::Color::white();
  engine::Color randomCloudColour = engine::Color::white();

  engine::Color getBaseCloudMainColour() { return opaque(baseCloudMainColour); }
  engine::Color getBaseCloudSecondColour() { return opaque(baseCloudSecondColour); }
  engine::Color getRandomCloudColour() { return opaque(randomCloudColour); }

 private:
  static engine::Color opaque(engine::Color& c) {
    c.a = 1.f;
    return c;
  }
};

}  // namespace game
