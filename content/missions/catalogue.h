#pragma once
// The authored mission catalogue the game scene hands to the mission tracker.
#include "game/missions/goal.h"

namespace content {

/// Level i + 1 at index i, three goals each, every goal fresh (inactive, no progress).
Levels missionCatalogue();

}  // namespace content
