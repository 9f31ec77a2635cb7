/*
 * Passes each button's scene name to the scene's SceneLoader, or logs a warning and stays put when
 * none is set.
 */
#include "game/frontend/scene_loaders.h"

#include "game/run/stored_keys.h"
#include "platform/core/display.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/services/platform_services.h"

namespace game {

void SceneLoaderUser::load(const char* scene) {
  if (SceneLoader* loader = objSceneLoader.get())
    loader->LoadScene(scene);
  else
    engine::log::warning(gameObject().name() + ": no scene loader for " + scene);
}

// A scene name the build lacks is refused inside the routine, before the cover shuts.
void SceneLoaderUser::loadWithAnimation(const char* scene) {
  if (SceneLoader* loader = objSceneLoader.get())
    loader->startRoutine(loader->LoadSceneWithAnimation(scene));
  else
    engine::log::warning(gameObject().name() + ": no scene loader for " + scene);
}

void SetPolicyAgreed::AgreePolicy() {
  if (auto* prefs = world().services().prefs) prefs->setInt(keys::PrivacyPolicy.name, 1);
  // Collection is requested after the agreement is set, and the switch below goes ahead even
  // without a store or platform services.
  if (auto* services = world().services().platform) services->startAnalyticsDataCollection();
  loadWithAnimation("MainGameScene");
}

void LinkOpener::OpenURL(const std::string& link) {
  if (auto* display = world().services().display) display->openURL(link);
}

}  // namespace game
