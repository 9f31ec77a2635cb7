#include "content/ui/home_screen.h"

#include "content/ui/ui_kit.h"
#include "game/run/game_state_manager.h"
#include "platform/ui/ui.h"

namespace content {

using engine::GameObject;
using engine::Ref;

GameObject& buildHomeScreen(engine::World& w, GameObject& canvas, Ref<game::GameStateManager> stateRef) {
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
  return home;
}

}  // namespace content
