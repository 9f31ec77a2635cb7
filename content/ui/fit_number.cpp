/*
 * Resizes a label's font on each late update so its text fits the width of its rectangle, never
 * above the size read at awake.
 */
#include "content/ui/fit_number.h"

#include <algorithm>

#include "platform/core/display.h"
#include "platform/core/world.h"

namespace content {

void FitNumber::awake() {
  // With no label here the size stays 0, and lateUpdate then does nothing.
  if (const auto* l = gameObject().getComponent<engine::Label>()) fullSize_ = l->fontSize;
}

void FitNumber::lateUpdate() {
  auto* l = gameObject().getComponent<engine::Label>();
  const auto* rect = gameObject().getComponent<engine::UIRect>();
  const engine::Display* display = world().services().display;
  if (!l || !rect || !display || l->text.empty() || fullSize_ <= 0.f) return;
  const float width = rect->canvasRect(static_cast<float>(display->width), static_cast<float>(display->height)).w;
  const float em = l->bold ? kBoldDigitEm : kRegularDigitEm;
  // Ten bold characters in a width of 312 give 312 / (0.78 * 10) = 40; three give about 133, which
  // a full size of 46 caps.
  const float fits = width / (em * static_cast<float>(l->text.size()));
  l->fontSize = std::clamp(fits, 1.f, fullSize_);
}

engine::Label& fitNumber(engine::Label& label) {
  label.gameObject().addComponent<FitNumber>();
  return label;
}

}  // namespace content
