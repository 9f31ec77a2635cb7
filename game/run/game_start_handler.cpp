#include "game/run/game_start_handler.h"

#include "game/run/stored_keys.h"
#include "platform/core/display.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/services/platform_services.h"

namespace game {

void GameStartHandler::start() {
  world().dontDestroyOnLoad(gameObject());
  if (auto* services = world().services().platform) {
    services->initializeAsync();
    // Nothing is collected before the player has agreed to the privacy policy; agreeing
    // starts it then.
    if (auto* prefs = world().services().prefs; prefs && prefs->getInt(keys::PrivacyPolicy.name, 0) != 0)
      services->startAnalyticsDataCollection();
  }
  if (auto* display = world().services().display) display->neverSleep = true;
}

}  // namespace game
