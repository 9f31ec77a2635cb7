/*
 * Maps each Screen value to its names, its body and the button that opens its scene, and registers
 * a scene for each entry of kScreens. A body is built by the same code whether it sits in a card
 * inside another scene or in the screen's own scene: buildScreenScene makes the canvas and loader,
 * screenCard adds the frame, and buildScreenBody picks the content. The loader is passed down by
 * pointer and may be null in the card and body.
 */
#include "content/screens/screens.h"

#include <string>

#include "content/scenes/scenes.h"
#include "content/screens/screen_bodies.h"
#include "content/ui/ui_kit.h"
#include "game/frontend/scene_loaders.h"
#include "platform/render/render_components.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Ref;

namespace {

struct ScreenNames {
  const char* scene;
  const char* title;
  const char* button;
};

// In the order of the enumeration.
constexpr ScreenNames kNames[] = {
    {"Missions", "Missions", "MissionsSceneButton"}, {"Message", "Messages", "MessageSceneButton"},
    {"Settings", "Settings", "SettingsSceneButton"}, {"Shop", "Shop", "ShopSceneButton"},
    {"PowerUps", "Power-ups", "PowerUpsSceneButton"}, {"Vehicles", "Vehicles", "VehiclesSceneButton"},
};

// The enumeration's value is the index, with no range check. Settings is the third row, so its
// value has to be 2; a screen inserted in one place must go in the same place in the other.
const ScreenNames& namesOf(Screen screen) { return kNames[static_cast<int>(screen)]; }

}  // namespace

const char* sceneName(Screen screen) { return namesOf(screen).scene; }
const char* screenTitle(Screen screen) { return namesOf(screen).title; }
const char* sceneButtonName(Screen screen) { return namesOf(screen).button; }

// The button to the screen's own page appears when openOwnScene is set and there is a loader to
// run it; with a null loader the flag has no effect.
void buildScreenBody(engine::World& w, GameObject& body, Screen screen, game::SceneLoader* loader, bool openOwnScene) {
  switch (screen) {
    case Screen::Settings: buildSettingsBody(w, body, loader); break;
    case Screen::Message: buildMessageBody(w, body); break;
    case Screen::Missions: buildMissionsBody(w, body); break;
    case Screen::Shop: buildShopBody(w, body); break;
    case Screen::PowerUps: buildPowerUpsBody(w, body); break;
    case Screen::Vehicles: buildVehiclesBody(w, body); break;
  }
  if (loader && openOwnScene) {
    auto& open = screenSceneButton(w, body, screen, *loader);
    ui::rectOf(open.gameObject()).place({1.f, 0.f}, {-170.f, -80.f}, {340.f, 96.f});
    auto* caption = open.gameObject().transform.child(0)->getComponent<engine::Label>();
    caption->text = "OPEN PAGE";
    caption->fontSize = 38.f;
  }
}

GameObject& screenCard(engine::World& w, GameObject& parent, Screen screen, game::SceneLoader* loader,
                       bool openOwnScene) {
  GameObject& card = ui::image(w, parent, "Card", "ui/panel.svg");
  ui::rectOf(card).place({0.5f, 0.5f}, {0.f, 50.f}, {1640.f, 900.f});
  ui::banner(w, card, screenTitle(screen));

  GameObject& body = ui::group(w, card, "Body");
  engine::UIRect& bodyRect = ui::rectOf(body);
  bodyRect.anchoredPosition = {0.f, 60.f};
  // On a body stretched over the 1640 by 900 card, these negative sizes leave 1520 by 640 for the
  // content.
  bodyRect.sizeDelta = {-120.f, -260.f};
  buildScreenBody(w, body, screen, loader, openOwnScene);
  return card;
}

namespace {

// The button is made without a handler; bindLoader then adds the Loader component and the click
// that calls `method` on it.
template <class Loader>
engine::Button& loaderButton(engine::World& w, GameObject& parent, Screen screen, game::SceneLoader& loader,
                             void (Loader::*method)()) {
  auto& b = ui::button(w, parent, sceneButtonName(screen), screenTitle(screen), "ui/button_orange.svg", nullptr);
  bindLoader(b, loader, method);
  return b;
}

}  // namespace

engine::Button& screenSceneButton(engine::World& w, GameObject& parent, Screen screen, game::SceneLoader& loader) {
  switch (screen) {
    case Screen::Missions: return loaderButton(w, parent, screen, loader, &game::MissionSceneLoader::LoadMissionsScene);
    case Screen::Message: return loaderButton(w, parent, screen, loader, &game::MessageSceneLoader::LoadMessageScene);
    case Screen::Settings: return loaderButton(w, parent, screen, loader, &game::SettingSceneLoader::LoadSettigScene);
    case Screen::Shop: return loaderButton(w, parent, screen, loader, &game::ShopSceneLoader::LoadShopScene);
    case Screen::PowerUps: return loaderButton(w, parent, screen, loader, &game::PowerUpSceneLoader::LoadPowerUpsScene);
    case Screen::Vehicles: break;
  }
  // Vehicles breaks out of the switch to land here. With no default case, a new Screen value
  // lacking its own case would also open the vehicles.
  return loaderButton(w, parent, screen, loader, &game::VehiclesSceneLoader::LoadVehiclesScene);
}

GameObject& menuSceneCanvas(engine::World& w) {
  makeAudioManager(w);  // removes itself when the surviving manager is already there
  GameObject& cam = w.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>().backgroundColor = Color::rgb(46, 76, 154);
  GameObject& canvas = ui::canvas(w, "Canvas");
  ui::rectOf(ui::image(w, canvas, "Backdrop", "gen:cover_sky")).stretchToScreen();
  return canvas;
}

void buildScreenScene(engine::World& w, Screen screen) {
  GameObject& canvas = menuSceneCanvas(w);
  // The loader comes before the card and the home button because both are bound to it.
  game::SceneLoader& loader = addSceneLoader(w);
  screenCard(w, canvas, screen, &loader);

  auto& home = ui::iconButton(w, canvas, "HomeButton", "ui/icon_home.svg", nullptr);
  ui::rectOf(home.gameObject()).place({0.f, 0.f}, {110.f, 110.f}, {140.f, 140.f});
  bindLoader(home, loader, &game::HomeSceneLoader::LoadHomeScene);
  backPresses(home);
}

void registerScreenScenes(engine::World& w) {
  // `s` is captured by value: the builder is kept for later, when the loop variable is gone.
  for (Screen s : kScreens) w.registerScene(sceneName(s), [s](engine::World& world) { buildScreenScene(world, s); });
  w.registerScene("PrivacyPolicy", buildPrivacyPolicyScene);
}

}  // namespace content
