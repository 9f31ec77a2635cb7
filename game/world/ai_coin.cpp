/*
 * Passes a touched AI coin's value and attachment id to AddAICoin.
 */
#include "game/world/ai_coin.h"

#include "game/world/coin_manager.h"

namespace game {

void AICoin::report(CoinManager& manager) { manager.AddAICoin(coinToGive, isAttachedSomething); }

}  // namespace game
