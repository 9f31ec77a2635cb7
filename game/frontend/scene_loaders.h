#pragma once
// The one-method components that buttons bind to: one per scene they lead to, the policy
// agreement, and links opened outside the game.
#include <string>

#include "game/frontend/scene_loader.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace game {

/// What every loader holds: the scene's own SceneLoader.
class SceneLoaderUser : public engine::Component {
 public:
  engine::Ref<SceneLoader> objSceneLoader;

 protected:
  /// Through LoadScene (the routine runs on the scene's loader).
  void load(const char* scene);
  /// Starting the routine on the scene's loader directly; the same switch.
  void loadWithAnimation(const char* scene);
};

class HomeSceneLoader : public SceneLoaderUser {
 public:
  void LoadHomeScene() { load("MainGameScene"); }
};

class MessageSceneLoader : public SceneLoaderUser {
 public:
  void LoadMessageScene() { load("Message"); }
};

class MissionSceneLoader : public SceneLoaderUser {
 public:
  void LoadMissionsScene() { load("Missions"); }
};

class PowerUpSceneLoader : public SceneLoaderUser {
 public:
  void LoadPowerUpsScene() { loadWithAnimation("PowerUps"); }
};

class SettingSceneLoader : public SceneLoaderUser {
 public:
  void LoadSettigScene() { loadWithAnimation("Settings"); }
};

class ShopSceneLoader : public SceneLoaderUser {
 public:
  void LoadShopScene() { loadWithAnimation("Shop"); }
};

class VehiclesSceneLoader : public SceneLoaderUser {
 public:
  void LoadVehiclesScene() { loadWithAnimation("Vehicles"); }
};

class TutorialSceneLoader : public SceneLoaderUser {
 public:
  void LoadTutorialScene() { load("Tutorial"); }
};

/// The policy scene's agree button: the agreement is stored before the switch starts, so
/// the next launch skips the policy even if this one ends mid-switch.
class SetPolicyAgreed : public SceneLoaderUser {
 public:
  void AgreePolicy();
};

/// Opens a link outside the game (browser or mail client); the platform decides what it opens.
class LinkOpener : public engine::Component {
 public:
  void OpenURL(const std::string& link);
};

}  // namespace game
