#pragma once
// The store's update check and the popup for an available update. The check runs once per
// launch: the first time the handler starts while the start flags still ask for it.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/services/app_update_service.h"

namespace engine {
class GameObject;
}

namespace game {

class csUpdateHandler : public engine::Component {
 public:
  std::unique_ptr<engine::AppUpdateManager> appUpdateManager;
  engine::Ref<engine::GameObject> gameUpdatePopup;

  void start() override;
  /// Asks the store and shows the popup for an available update.
  engine::Routine CheckForUpdate();
};

}  // namespace game
