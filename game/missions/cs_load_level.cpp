/*
 * Captions the stored player level, or the key's fallback when there is no preference store; later
 * level changes do not refresh the text.
 */
#include "game/missions/cs_load_level.h"

#include <string>

#include "game/run/stored_keys.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

void csLoadLevel::awake() {
  const engine::PrefStore* prefs = world().services().prefs;
  int level = prefs ? keys::readClamped(*prefs, keys::PlayerLevel) : keys::PlayerLevel.fallback;
  if (engine::Label* l = txtCurrentLevel.get()) l->text = "Level: " + std::to_string(level);
}

}  // namespace game
