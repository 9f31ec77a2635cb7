#pragma once
// The power-up pickups, what the balloon wears while one runs, and the HUD's countdown bars.
#include <vector>

#include "platform/core/template.h"

namespace content {

/// One floating pickup per power-up kind, indexed by kind: 0 magnet, 1 shield, 2 slow-down,
/// 3 coin doubler, 4 barrier.
std::vector<engine::Template> powerUpTemplates();

/// Fills the balloon's three power-up children (left as they are, switched off): the magnet's
/// reach, the shield bubble and the barrier ring.
void dressPowerUpFields(engine::World& world, engine::GameObject& coinMagnet, engine::GameObject& shield,
                        engine::GameObject& barrier);

/// The magnet's reach, in world units from the balloon's centre.
inline constexpr float kMagnetReach = 3.f;

/// A group under `hudParent` holding the bars "MagnetBar", "ShieldBar" and "DoubleCoinBar",
/// each hidden, each with its slider handler on it.
engine::GameObject& makePowerUpBars(engine::World& world, engine::GameObject& hudParent);

}  // namespace content
