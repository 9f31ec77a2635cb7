#pragma once
// Lives on "GamehomeHandler" from launch to exit and carries the start-of-app flags across
// reloads of the game scene.
#include "platform/core/component.h"

namespace game {

class GameStartHandler : public engine::Component {
 public:
  /// True: the next load of the game scene opens on the home screen; false: it starts a run.
  bool pauseOnHome = true;
  /// True until the update check first starts in this launch.
  bool checkForUpdate = true;

  void start() override;

  bool getPauseOnHome() const { return pauseOnHome; }
  void setPauseOnHome(bool value) { pauseOnHome = value; }
  bool getcheckForUpdate() const { return checkForUpdate; }
  void setcheckForUpdate(bool value) { checkForUpdate = value; }
};

}  // namespace game
