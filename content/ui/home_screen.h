#pragma once
// The home screen: the title, PLAY and the controls hint, shown until a run starts.
#include "platform/core/ref.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {
class GameStateManager;
}

namespace content {

/// Builds "HomeUI" under `canvas` and returns it; PLAY starts the run through `state`.
/// Call inside a World::build scope.
engine::GameObject& buildHomeScreen(engine::World& w, engine::GameObject& canvas,
                                    engine::Ref<game::GameStateManager> state);

}  // namespace content
