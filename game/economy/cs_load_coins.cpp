#include "game/economy/cs_load_coins.h"

#include <string>

#include "game/run/stored_keys.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

void csLoadCoins::onEnable() {
  const keys::IntKey* key = coinID == 0   ? &keys::TotalCoin
                            : coinID == 1 ? &keys::TotalAICoin
                            : coinID == 2 ? &keys::TotalShards
                                          : nullptr;
  engine::PrefStore* store = world().services().prefs;
  if (!key || !store) return;
  totCoins = keys::read(*store, *key);
  if (engine::Label* l = txtTotalCoins.get()) l->text = std::to_string(totCoins);
  // Written back so every later reader sees this balance, whatever default it passes.
  store->setInt(key->name, totCoins);
}

}  // namespace game
