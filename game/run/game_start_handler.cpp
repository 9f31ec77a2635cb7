/*
 * Keeps its object alive across scene loads, starts the platform services and analytics, and keeps
 * the display awake; an absent service is skipped.
 */
#include "game/run/game_start_handler.h"

#include "platform/core/display.h"
#include "platform/core/world.h"
#include "platform/services/platform_services.h"

namespace game {

void GameStartHandler::start() {
  world().dontDestroyOnLoad(gameObject());
  if (auto* services = world().services().platform) {
    services->initializeAsync();
    services->startAnalyticsDataCollection();
  }
  if (auto* display = world().services().display) display->neverSleep = true;
}

}  // namespace game
