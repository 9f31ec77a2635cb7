#pragma once
// A balance or count shown in full, up to the ten digits of the largest stored value, in
// whatever room its label has: the font shrinks to fit rather than the number being cut.
#include "platform/core/component.h"
#include "platform/ui/ui.h"

namespace content {

class FitNumber : public engine::Component {
 public:
  /// A digit's advance in the game's one font (DejaVu Sans: 0.696 em bold, 0.636 em
  /// regular), with room for the hinting and rounding of a small phone-sized font.
  static constexpr float kBoldDigitEm = 0.78f;
  static constexpr float kRegularDigitEm = 0.72f;

  void awake() override;
  void lateUpdate() override;

 private:
  float fullSize_ = 0.f;  // the size the label was built with; never grown past
};

/// Adds FitNumber to the label's object; returns the label.
engine::Label& fitNumber(engine::Label& label);

}  // namespace content
