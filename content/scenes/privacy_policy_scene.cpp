/*
 * Builds the scene that shows the short privacy text on a card with two buttons beneath it. The
 * agree button is bound to AgreePolicy together with the scene loader, while the other opens the
 * full policy through a link opener that sits on the card.
 */
#include "content/scenes/scenes.h"
#include "content/screens/links.h"
#include "content/screens/screen_bodies.h"
#include "content/screens/screens.h"
#include "content/ui/ui_kit.h"
#include "game/frontend/scene_loaders.h"

namespace content {

using engine::GameObject;
using engine::Ref;

namespace {

// The short version a new player reads before the first flight; docs/privacy.md is the full one.
constexpr const char* kPolicyText =
    "Aerostat keeps what it needs on this machine only:\n"
    "your balances, levels, upgrades, vehicles, settings\n"
    "and mission progress, and a log of what the game did.\n"
    "Nothing is sent anywhere: no accounts, no tracking.\n"
    "The ads are the game's own clips, played by the game itself.";

}  // namespace

void buildPrivacyPolicyScene(engine::World& w) {
  GameObject& canvas = menuSceneCanvas(w);
  GameObject& card = ui::image(w, canvas, "Card", "ui/panel.svg");
  ui::rectOf(card).place({0.5f, 0.5f}, {0.f, 40.f}, {1560.f, 860.f});
  ui::banner(w, card, "Your privacy");

  auto& text = ui::label(w, card, "PolicyText", kPolicyText, 46.f, ui::palette::ink);
  text.shadow = false;
  text.bold = false;
  ui::rectOf(text.gameObject()).place({0.5f, 0.f}, {0.f, 390.f}, {1440.f, 400.f});

  game::SceneLoader& loader = addSceneLoader(w);
  auto& agree = ui::button(w, card, "AgreeButton", "I AGREE", "ui/button_green.svg", nullptr);
  ui::rectOf(agree.gameObject()).place({0.5f, 1.f}, {300.f, -130.f}, {520.f, 160.f});
  // The button was made with a null handler; this call supplies its action, so without it a press
  // would not reach AgreePolicy.
  bindLoader(agree, loader, &game::SetPolicyAgreed::AgreePolicy);

  auto& opener = card.addComponent<game::LinkOpener>();
  Ref<game::LinkOpener> openerRef(&opener);
  auto& full = ui::plainButton(w, card, "PolicyLinkButton", "Full policy", [openerRef] {
    if (auto* o = openerRef.get()) o->OpenURL(links::kPrivacyPolicy);
  });
  // Level with the agree button and 600 units to its left; as both are 520 wide, a gap of 80 stays
  // between them.
  ui::rectOf(full.gameObject()).place({0.5f, 1.f}, {-300.f, -130.f}, {520.f, 160.f});
}

}  // namespace content
