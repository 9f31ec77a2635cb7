#pragma once
#include <vector>

#include "platform/core/template.h"

namespace content {

/// Every vehicle the balloon can wear, indexed by vehicle number: one per balloon style.
/// Each carries the burner flame with its light and the balloon's pickup collider.
const std::vector<engine::Template>& vehicleTemplates();

/// The balloon's drawn height in world units; its width follows the art's proportions.
inline constexpr float kBalloonHeight = 2.0f;

}  // namespace content
