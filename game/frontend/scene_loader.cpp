#include "game/frontend/scene_loader.h"

#include "platform/core/display.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace game {

namespace {

engine::Routine reveal(SceneLoader& loader) {
  const engine::Display* display = loader.world().services().display;
  const long drawnBefore = display ? display->framesDrawn : 0;
  // Opening on art still being made would show it appear piece by piece.
  auto unready = [&] {
    return display && display->framesDrawn > 0 && (display->framesDrawn == drawnBefore || display->picturesPending > 0);
  };
  for (float waited = 0.f; unready() && waited < loader.revealWaitLimit; waited += loader.time().unscaledDeltaTime)
    co_await engine::nextFrame();
  if (engine::Animator* cover = loader.transition.get()) cover->setTrigger("End");
}

}  // namespace

void SceneLoader::revealWhenDrawn() { startRoutine(reveal(*this)); }

void SceneLoader::LoadScene(std::string SceneName) { startRoutine(LoadSceneWithAnimation(std::move(SceneName))); }

engine::Routine SceneLoader::LoadSceneWithAnimation(std::string SceneName) {
  // A name the build lacks would leave the cover shut over a scene that never goes.
  if (!world().hasScene(SceneName)) {
    engine::log::error("SceneLoader: no scene named " + SceneName);
    co_return;
  }
  if (engine::Animator* cover = transition.get()) cover->setTrigger("Start");
  co_await engine::seconds(transitionTime);
  std::shared_ptr<engine::AsyncOperation> load = world().loadSceneAsync(SceneName);
  load->allowSceneActivation = false;
  // The engine reports 0.9 at once, so this does not yield; a loader that needed the frame
  // loop to progress would be polled once a frame here instead of stalling it.
  while (load->progress < 0.9f) co_await engine::nextFrame();
  load->allowSceneActivation = true;
}

}  // namespace game
