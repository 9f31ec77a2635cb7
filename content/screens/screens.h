#pragma once
// The six screens reached from the home screen. Each screen's content is one builder that
// both its own scene and its home panel call, so no screen exists twice.
#include <array>

namespace engine {
class World;
class GameObject;
class Button;
}  // namespace engine

namespace game {
class SceneLoader;
}

namespace content {

enum class Screen { Missions, Message, Settings, Shop, PowerUps, Vehicles };
/// The power-ups screen sells the doubler from this player level on: it waits for a few
/// levels of play; its first mission comes at level 13.
inline constexpr int kDoublerUnlockLevel = 10;

inline constexpr std::array<Screen, 6> kScreens{Screen::Missions, Screen::Message, Screen::Settings,
                                                Screen::Shop,     Screen::PowerUps, Screen::Vehicles};

/// The scene that shows the screen on its own ("Missions", "Message", ...).
const char* sceneName(Screen screen);
/// The title on the screen's banner ("Missions", "Messages", ...).
const char* screenTitle(Screen screen);

/// Fills `body` (a rectangle, e.g. a panel's inner area) with the screen's content. Call it
/// inside a World::build scope; it adds only children of `body`. `loader` is the scene's own
/// SceneLoader, for the body's buttons that switch scenes ("How to fly" in the settings). A
/// home panel also asks for `openOwnScene`: the body then holds the screenSceneButton that
/// opens the screen's own scene, above its top right corner.
void buildScreenBody(engine::World& w, engine::GameObject& body, Screen screen, game::SceneLoader* loader = nullptr,
                     bool openOwnScene = false);

/// The screen's card under `parent`: the title banner and the filled "Body". Its scene and
/// its home panel both show this (see buildScreenBody for `loader` and `openOwnScene`).
/// Returns the card.
engine::GameObject& screenCard(engine::World& w, engine::GameObject& parent, Screen screen,
                               game::SceneLoader* loader = nullptr, bool openOwnScene = false);

/// Builds the screen's own scene: backdrop, card with the title banner and "HomeButton",
/// the body, and the scene loader with its cover.
void buildScreenScene(engine::World& w, Screen screen);

/// A button named e.g. "VehiclesSceneButton" that opens the screen's scene through its
/// loader component and `loader`.
engine::Button& screenSceneButton(engine::World& w, engine::GameObject& parent, Screen screen,
                                  game::SceneLoader& loader);
/// The name screenSceneButton gives ("MissionsSceneButton", ...).
const char* sceneButtonName(Screen screen);

/// The scene's "SceneLoader" with the cover over everything ("SceneCover", which survives
/// loads: a scene that arrives behind a closed cover plays its reveal). One per scene.
game::SceneLoader& addSceneLoader(engine::World& w);

/// Registers the six screen scenes and "PrivacyPolicy".
void registerScreenScenes(engine::World& w);

}  // namespace content
