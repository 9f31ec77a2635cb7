#include "content/art/balloon_art.h"
#include "content/scenes/scenes.h"
#include "content/ui/ui_kit.h"
#include "game/audio_settings/cs_audio_manager.h"
#include "game/run/game_state_manager.h"
#include "game/run/pause_menu.h"
#include "game/run/process_state.h"
#include "platform/render/render_components.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace {

// Sorting layers of the world, back to front.
enum Layer { Sky = -100, FarBackdrop = -50, NearBackdrop = -40, Actors = 0 };

GameObject& sprite(engine::World& w, GameObject* parent, const std::string& name, const std::string& art, Vec2 pos,
                   Vec2 size, int layer, int order = 0) {
  GameObject& o = w.createObject(name, parent);
  o.transform.localPosition = pos;
  auto& r = o.addComponent<engine::SpriteRenderer>();
  r.sprite = art;
  r.size = size;
  r.sortingLayer = layer;
  r.sortingOrder = order;
  return o;
}

void buildSky(engine::World& w, GameObject& camera) {
  GameObject& sky = w.createObject("Sky", &camera);
  auto& mesh = sky.addComponent<engine::MeshRenderer>();
  const Color top = Color::rgb(64, 132, 214), bottom = Color::rgb(190, 226, 250);
  // Wide enough for any phone aspect; the camera carries it.
  mesh.vertices = {{{-20.f, 6.f}, top}, {{20.f, 6.f}, top}, {{20.f, -6.f}, bottom}, {{-20.f, -6.f}, bottom}};
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.sortingLayer = Sky;

  sprite(w, &camera, "Sun", "world/sun.svg", {6.2f, 3.1f}, {1.8f, 1.8f}, Sky, 1);
  sprite(w, nullptr, "Cloud A", "world/cloud_1.svg", {-6.5f, 3.0f}, {3.2f, 1.6f}, FarBackdrop, 1);
  sprite(w, nullptr, "Cloud B", "world/cloud_2.svg", {1.5f, 3.6f}, {2.6f, 1.3f}, FarBackdrop, 1);
  sprite(w, nullptr, "Cloud C", "world/cloud_3.svg", {7.5f, 1.6f}, {2.2f, 1.1f}, FarBackdrop, 2);
  for (int i = -1; i <= 1; ++i) {
    sprite(w, nullptr, "Hills Far", "world/hills_far.svg", {static_cast<float>(i) * 16.f, -3.6f}, {16.f, 4.f}, FarBackdrop);
    sprite(w, nullptr, "Hills Near", "world/hills_near.svg", {static_cast<float>(i) * 16.f, -4.3f}, {16.f, 4.f}, NearBackdrop);
  }
}

GameObject& buildBalloon(engine::World& w) {
  GameObject& player = w.createObject("Player");
  player.setTag("Player");
  player.setLayer(game::kPlayerLayer);
  player.transform.localPosition = {-3.5f, 0.2f};
  const float height = 2.0f;
  const float width = height * kBalloonViewWidth / kBalloonViewHeight;
  sprite(w, &player, "Envelope", balloonSprite(0), {}, {width, height}, Actors, 10);
  // The flame's base sits on the burner's mouth.
  const float flameH = 0.5f, flameW = flameH * kFlameViewWidth / kFlameViewHeight;
  Vec2 burner{(kBurnerPoint.x / kBalloonViewWidth - 0.5f) * width, (0.5f - kBurnerPoint.y / kBalloonViewHeight) * height};
  Vec2 flameCentre = burner + Vec2{0.f, (kFlameBase.y / kFlameViewHeight - 0.5f) * flameH};
  GameObject& flame = sprite(w, &player, "BurnerFlame", "gen:flame", flameCentre, {flameW, flameH}, Actors, 11);
  flame.getComponent<engine::SpriteRenderer>()->additive = true;
  auto& light = flame.addComponent<engine::Light2D>();
  light.color = Color::rgb(255, 170, 80);
  light.intensity = 0.45f;
  light.radius = 0.9f;
  return player;
}

}  // namespace

void buildMainGameScene(engine::World& w) {
  makeAudioManager(w);  // removes itself when the surviving manager is already there

  GameObject& camera = w.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>().orthographicSize = 5.f;
  buildSky(w, camera);
  buildBalloon(w);

  GameObject& manager = w.createObject("GameManager");
  manager.setTag("GameManager");
  auto& state = manager.addComponent<game::GameStateManager>();
  auto& pause = manager.addComponent<game::PauseMenu>();
  Ref<game::GameStateManager> stateRef(&state);
  Ref<game::PauseMenu> pauseRef(&pause);

  GameObject& canvas = ui::canvas(w, "Canvas");

  // Home screen.
  GameObject& home = ui::group(w, canvas, "HomeUI");
  GameObject& banner = ui::image(w, home, "TitleBanner", "ui/title_banner.svg");
  ui::rectOf(banner).place({0.5f, 0.f}, {0.f, 210.f}, {1000.f, 270.f});
  ui::rectOf(ui::label(w, banner, "Title", "AEROSTAT", 110.f).gameObject()).anchoredPosition = {0.f, -16.f};
  auto& play = ui::button(w, home, "StartButton", "PLAY", "ui/button_green.svg", [stateRef] {
    if (auto* s = stateRef.get()) s->StartGame();
  });
  ui::rectOf(play.gameObject()).place({0.5f, 1.f}, {0.f, -250.f}, {520.f, 170.f});
  auto& hint = ui::label(w, home, "Hint", "Tap and hold to fire the burner", 44.f, ui::palette::cream);
  ui::rectOf(hint.gameObject()).place({0.5f, 1.f}, {0.f, -110.f}, {1200.f, 70.f});

  // In-run HUD.
  GameObject& hud = ui::group(w, canvas, "HUD");
  auto& pauseButton = ui::iconButton(w, hud, "PauseButton", "ui/icon_pause.svg", [pauseRef] {
    if (auto* p = pauseRef.get()) p->Pause();
  });
  ui::rectOf(pauseButton.gameObject()).place({1.f, 0.f}, {-110.f, 110.f}, {130.f, 130.f});
  hud.setActive(false);

  // Pause menu over a dimmed run.
  GameObject& menu = ui::image(w, canvas, "PauseMenu", "", ui::palette::dim);
  ui::rectOf(menu).stretch();
  GameObject& card = ui::image(w, menu, "Card", "ui/panel.svg");
  ui::rectOf(card).place({0.5f, 0.5f}, {}, {1100.f, 760.f});
  auto& title = ui::label(w, card, "Title", "Paused", 90.f, ui::palette::ink);
  title.shadow = false;
  ui::rectOf(title.gameObject()).place({0.5f, 0.f}, {0.f, 110.f}, {900.f, 120.f});
  auto& sound = ui::slider(w, card, "SoundSlider", "Sound", "ui/icon_sound.svg");
  ui::rectOf(*sound.gameObject().transform.parent()).place({0.5f, 0.f}, {0.f, 290.f}, {900.f, 110.f});
  auto& music = ui::slider(w, card, "MusicSlider", "Music", "ui/icon_music.svg");
  ui::rectOf(*music.gameObject().transform.parent()).place({0.5f, 0.f}, {0.f, 420.f}, {900.f, 110.f});
  card.addComponent<game::csSoundSliderHandler>()._slider = &sound;
  card.addComponent<game::csMusicSliderHandler>()._slider = &music;
  auto& resume = ui::button(w, card, "ResumeButton", "RESUME", "ui/button_green.svg", [pauseRef] {
    if (auto* p = pauseRef.get()) p->Resume();
  });
  ui::rectOf(resume.gameObject()).place({0.5f, 1.f}, {0.f, -130.f}, {480.f, 150.f});
  menu.setActive(false);

  state.RunningToEnable = {&hud};
  state.RunningToDisable = {&home};
  pause.objStateManager = &state;
  pause.pauseMenuUI = &menu;
  pause.PauseButton = &pauseButton.gameObject();
}

}  // namespace content
