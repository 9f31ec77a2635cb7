/*
 * Passes a touched diamond's coin value and attachment id to AddDiamond.
 */
#include "game/world/diamond.h"

#include "game/world/coin_manager.h"

namespace game {

void Diamond::report(CoinManager& manager) { manager.AddDiamond(coinToGive, isAttachedSomething); }

}  // namespace game
