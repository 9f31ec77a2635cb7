/*
 * Asks the store for an available update and opens the popup if there is one. The start flags on
 * "GamehomeHandler" decide whether to ask; without them no check is made.
 */
#include "game/services/update_handler.h"

#include "game/run/game_start_handler.h"
#include "platform/core/world.h"

namespace game {

void csUpdateHandler::start() {
  engine::GameObject* holder = world().find("GamehomeHandler");
  GameStartHandler* flags = holder ? holder->getComponent<GameStartHandler>() : nullptr;
  if (!flags || !flags->getcheckForUpdate()) return;
  // Lowered before the answer arrives, so a scene reload during the wait does not ask again.
  flags->setcheckForUpdate(false);
  // The game's own choice of caller: the first home screen of a launch asks, once.
  appUpdateManager = std::make_unique<engine::AppUpdateManager>(world().services().updates);
  startRoutine(CheckForUpdate());
}

engine::Routine csUpdateHandler::CheckForUpdate() {
  // The manager exists only once start() has passed its checks.
  if (!appUpdateManager) co_return;
  std::shared_ptr<engine::AppUpdateInfoRequest> info = appUpdateManager->GetAppUpdateInfo();
  co_await engine::until(info);
  // A failed check stays silent, just like no update.
  if (info->isSuccessful && info->availability == engine::UpdateAvailability::UpdateAvailable)
    if (engine::GameObject* popup = gameUpdatePopup.get()) popup->setActive(true);
}

}  // namespace game
