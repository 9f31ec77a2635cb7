#pragma once
// The authored mission catalogue the game scene hands to the mission tracker.
#include "game/missions/goal.h"

namespace content {

/// Level i + 1 at index i, three goals each, every goal fresh (inactive, no progress).
Levels missionCatalogue();

/// The screen a goal waits on before a run can meet it, or null: power-ups are placed only
/// once bought ("upgrades", which also gates the shield's and barrier's smashes), and a vehicle
/// other than the first must be bought first ("vehicles").
const char* laterScreenFor(const Goal& goal);

}  // namespace content
