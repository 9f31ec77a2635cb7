#pragma once
// What the screens' files share: the bodies that have content, and binding a button to one
// of the one-method loader components the way an editor binds it.
#include "game/frontend/scene_loader.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace engine {
class World;
}

namespace content {

/// `loader` (the scene's own, may be null) opens the tutorial from "How to fly".
void buildSettingsBody(engine::World& w, engine::GameObject& body, game::SceneLoader* loader);
void buildMessageBody(engine::World& w, engine::GameObject& body);
void buildMissionsBody(engine::World& w, engine::GameObject& body);
void buildPowerUpsBody(engine::World& w, engine::GameObject& body);
void buildShopBody(engine::World& w, engine::GameObject& body);
/// The vehicle cards in a scrolling grid, with the coin and AI-coin balances above.
void buildVehiclesBody(engine::World& w, engine::GameObject& body);

/// What every menu scene starts with (the policy, the screen scenes): the audio manager, a
/// camera and the canvas over the cover's sky. Returns the canvas.
engine::GameObject& menuSceneCanvas(engine::World& w);

/// Adds a `Loader` pointed at `loader` to the button's object; a click calls `method` on it.
template <class Loader>
Loader& bindLoader(engine::Button& button, game::SceneLoader& loader, void (Loader::*method)()) {
  auto& l = button.gameObject().template addComponent<Loader>();
  l.objSceneLoader = &loader;
  engine::Ref<Loader> ref(&l);
  button.addListener([ref, method] {
    if (Loader* x = ref.get()) (x->*method)();
  });
  return l;
}

/// The back key presses `button` (a screen's way home) while nothing in front answers it.
inline void backPresses(engine::Button& button) {
  engine::Ref<engine::Button> ref(&button);
  button.gameObject().addComponent<engine::BackAction>().onBack = [ref] {
    if (engine::Button* b = ref.get()) b->click();
  };
}

}  // namespace content
