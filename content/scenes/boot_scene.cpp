#include "content/scenes/scenes.h"
#include "content/ui/ui_kit.h"
#include "content/screens/screens.h"
#include "game/audio_settings/display_settings.h"
#include "game/run/game_start_handler.h"
#include "platform/render/render_components.h"

namespace content {

// Loaded once per launch: the objects that must live from start to exit are made here.
void buildBootScene(engine::World& world) {
  using engine::Color;
  makeAudioManager(world);
  world.createObject("GamehomeHandler").addComponent<game::GameStartHandler>();

  engine::GameObject& cam = world.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.addComponent<engine::Camera>().backgroundColor = Color::rgb(24, 38, 84);

  engine::GameObject& canvas = ui::canvas(world, "Canvas");
  engine::GameObject& banner = ui::image(world, canvas, "Title", "ui/title_banner.svg");
  ui::rectOf(banner).place({0.5f, 0.45f}, {}, {1100.f, 300.f});
  ui::rectOf(ui::label(world, banner, "Text", "AEROSTAT", 120.f, Color::white()).gameObject()).anchoredPosition = {0.f, -18.f};
  auto& hint = ui::label(world, canvas, "Loading", "Warming up the burner…", 44.f, Color::rgb(220, 230, 255));
  ui::rectOf(hint.gameObject()).place({0.5f, 0.75f}, {}, {1000.f, 80.f});

  auto& boot = world.createObject("Boot").addComponent<game::Bootup>();
  boot.objSceneLoader = &addSceneLoader(world);
  // A short splash: with the cover's half second, the home screen is up 1.5 s after launch.
  boot.delay = kBootSplashSeconds;
}

}  // namespace content
