#include "content/ui/home_screen.h"

#include <string>

#include "content/art/captain_art.h"
#include "content/screens/screen_bodies.h"
#include "content/screens/screens.h"
#include "content/ui/service_popups.h"
#include "content/ui/show_along.h"
#include "content/ui/ui_kit.h"
#include "game/economy/cs_load_coins.h"
#include "game/frontend/exit_popup.h"
#include "game/frontend/home_screen_transitions.h"
#include "game/frontend/scene_loader.h"
#include "game/frontend/scene_loaders.h"
#include "game/frontend/text_animation.h"
#include "game/missions/cs_load_level.h"
#include "game/missions/save_load_progress.h"
#include "game/run/game_state_manager.h"
#include "game/run/stored_keys.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using Transitions = game::csHomeScreenTransitions;

// The label is rewritten on each update, so changing device mid-menu changes the prompt without an
// event. With no input service the text it was built with stays.
void ControlsHint::update() {
  engine::Label* l = hint.get();
  const engine::Input* input = world().services().input;
  if (l && input) l->text = engine::controlsHint(input->lastDevice());
}

// shownFor_ doubles as the state: negative means not decided yet, 0 up to kSeconds means the
// notice is on screen, and kSeconds or more means finished. Nothing happens while the store can
// save, so a failure that begins later still gets its notice.
void SaveProblemNotice::update() {
  const engine::PrefStore* prefs = world().services().prefs;
  if (!prefs || prefs->canSave()) return;
  // Sits ahead of the timing code because the exit note has to change even when an earlier scene
  // already gave the notice. The comparison avoids setting the same text again on each frame.
  if (engine::Label* note = exitNote.get(); note && note->text != kExitNote) note->text = kExitNote;
  engine::GameObject* shown = notice.get();
  if (shownFor_ < 0.f) {
    // Set to finished before the marker lookup, so the early return leaves this component done and
    // the world is not searched again on later frames.
    shownFor_ = kSeconds;  // an earlier scene told the player already: nothing to show
    if (world().find(kToldMarker)) return;
    // The marker's existence is the whole message: the object survives scene loads, so the next
    // home screen finds it by name and stays quiet.
    world().dontDestroyOnLoad(world().createObject(kToldMarker));
    shownFor_ = 0.f;
    if (shown) shown->setActive(true);
  }
  if (shownFor_ >= kSeconds) return;
  // Unscaled time keeps the eight seconds real even if the game's time scale is slowed or stopped.
  shownFor_ += world().time().unscaledDeltaTime;
  if (shownFor_ >= kSeconds && shown) shown->setActive(false);
}

void ProgressResetNotice::update() {
  engine::GameObject* shown = notice.get();
  if (shownFor_ < 0.f) {
    const game::SaveLoadProgress* saver = world().findObjectOfType<game::SaveLoadProgress>();
    shownFor_ = saver && saver->setAsideDamagedFile() ? 0.f : kSeconds;
    if (shownFor_ == 0.f && shown) shown->setActive(true);
  }
  if (shownFor_ >= kSeconds) return;
  shownFor_ += world().time().unscaledDeltaTime;
  if (shownFor_ >= kSeconds && shown) shown->setActive(false);
}

void TutorialOffer::start() {
  // Only an answer here writes the flag, so it is read once, not every frame of the menu.
  const engine::PrefStore* prefs = world().services().prefs;
  // With no store the offer counts as answered, as there would be nowhere to remember the reply.
  answered_ = !prefs || game::keys::read(*prefs, game::keys::TutorialOffered) != 0;
}

// Decides once what becomes of the card, then settled_ turns this into an early return. Until both
// Refs resolve it retries on the next update. While the state stays Home the card is kept active
// and the question remains open.
void TutorialOffer::update() {
  if (settled_) return;
  const game::GameStateManager* s = state.get();
  engine::GameObject* card = offer.get();
  if (!s || !card) return;
  if (answered_) {
    // The flag is already stored in this case, so the card is hidden without going through
    // answer() and writing it again.
    settled_ = true;
    card->setActive(false);
  } else if (s->CurrentState == game::ProcessState::Home) {
    card->setActive(true);
  } else {
    answer();  // a run started past the offer: that is an answer too
  }
}

// Reached from either button or from update() when a run starts. Setting settled_ here stops the
// next update() from switching the card back on while the state is still Home. A second call does
// no harm: it stores the same 1 and hides a hidden card.
void TutorialOffer::answer() {
  settled_ = true;
  if (engine::PrefStore* prefs = world().services().prefs) prefs->setInt(game::keys::TutorialOffered.name, 1);
  if (engine::GameObject* card = offer.get()) card->setActive(false);
}

namespace {

constexpr float kMenuButtonCaption = 40.f;

/// Each panel with the menu button that opens it (left or right column of the menu).
struct PanelEntry {
  // The panel's object name; panel() also puts "Close" in front of it to name the home button, as
  // in "CloseShopPanel".
  const char* panel;
  Screen screen;
  const char* button;
  const char* caption;
  int side;
  // Measured from the top corner of the entry's column, so right-hand entries need a negative x.
  // Rows are 120 apart and buttons 104 high, which leaves a gap of 16.
  Vec2 position;
  // Member pointers let one row serve both loops in buildHomeScreen(): the button calls open, the
  // panel's home button calls close, and the built panel is stored in field.
  void (Transitions::*open)();
  void (Transitions::*close)();
  Ref<GameObject> Transitions::*field;
};

// A new panel needs a row here and the matching two methods and Ref in the transitions class. In
// the right column y = 720 is already used by the VEHICLES button, which is built separately.
constexpr PanelEntry kPanels[] = {
    {"MissionsPanel", Screen::Missions, "MissionsButton", "MISSIONS", 0, {220.f, 480.f}, &Transitions::EnableMissionssPanel,
     &Transitions::DisableMissionsPanel, &Transitions::missionsPanel},
    {"MessagePanel", Screen::Message, "MessagesButton", "MESSAGES", 0, {220.f, 600.f}, &Transitions::EnableMessagePanel,
     &Transitions::DisableMessagePanel, &Transitions::messagePanel},
    {"SettingsPanel", Screen::Settings, "SettingsButton", "SETTINGS", 0, {220.f, 720.f}, &Transitions::EnableSettingsPanel,
     &Transitions::DisableSettingsPanel, &Transitions::settingsPanel},
    {"ShopPanel", Screen::Shop, "ShopButton", "SHOP", 1, {-220.f, 480.f}, &Transitions::EnableShopPanel,
     &Transitions::DisableShopPanel, &Transitions::shopPanel},
    {"PowerUpPanel", Screen::PowerUps, "PowerUpsButton", "POWER-UPS", 1, {-220.f, 600.f}, &Transitions::EnablePowerUpPanel,
     &Transitions::DisablePowerUpPanel, &Transitions::powerupPanel},
};

/// A balance pill: the currency's icon and its stored balance, read each time the menu shows.
void balance(engine::World& w, GameObject& parent, const std::string& name, const std::string& icon, int coinID,
             float y) {
  engine::Label& amount = ui::balancePill(w, parent, name, icon);
  GameObject& pill = *amount.gameObject().transform.parent();
  // Wide enough for the ten digits a balance can reach; the right edge stays where it was.
  ui::rectOf(pill).place({1.f, 0.f}, {-250.f, y}, {400.f, 84.f});
  auto& loader = pill.addComponent<game::csLoadCoins>();
  loader.coinID = coinID;
  loader.txtTotalCoins = &amount;
}

engine::Button& menuButton(engine::World& w, GameObject& parent, const std::string& name, const std::string& caption,
                           Vec2 anchor, Vec2 position, std::function<void()> onClick) {
  auto& b = ui::button(w, parent, name, caption, "ui/button_orange.svg", std::move(onClick));
  ui::rectOf(b.gameObject()).place(anchor, position, {340.f, 104.f});
  // Relies on the caption being the button's first child and carrying a Label. The result is not
  // checked for null, so a change to the button's child order would break this line.
  b.gameObject().transform.child(0)->getComponent<engine::Label>()->fontSize = kMenuButtonCaption;
  return b;
}

/// A closed panel: off to the right and inactive, the screen's card with a home button that
/// closes it.
GameObject& panel(engine::World& w, GameObject& parent, const std::string& name, Screen screen,
                  game::SceneLoader* loader, std::function<void()> onClose) {
  GameObject& root = ui::group(w, parent, name);
  // Starts where a closed panel rests, so the first opening slides in from the same place as later
  // ones.
  ui::rectOf(root).anchoredPosition = Transitions::kClosedPosition;
  // The panel's card also has the way to the screen's own scene.
  GameObject& card = screenCard(w, root, screen, loader, true);
  auto& close = ui::iconButton(w, card, "Close" + name, "ui/icon_home.svg", std::move(onClose));
  ui::rectOf(close.gameObject()).place({0.f, 0.f}, {30.f, 30.f}, {140.f, 140.f});
  root.setActive(false);
  return root;
}

/// The offer of the guided first flight, in the free space between the title and PLAY. Only its
/// two buttons take touches, and they sit right of the middle, so a tap on the play field
/// still fires the burner.
GameObject& tutorialOffer(engine::World& w, GameObject& parent, TutorialOffer& offer, game::SceneLoader* loader) {
  GameObject& card = ui::image(w, parent, "TutorialOffer", "ui/panel.svg");
  card.getComponent<engine::Image>()->raycastTarget = false;
  // Right of the balloon's column, so the balloon stays in sight behind the menu.
  ui::rectOf(card).place({0.5f, 0.f}, {60.f, 540.f}, {960.f, 300.f});
  GameObject& captain = ui::image(w, card, "Captain", kCaptainSprite);
  captain.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(captain).place({0.f, 1.f}, {125.f, -140.f}, {kCaptainArtWidth * 0.7f, kCaptainArtHeight * 0.7f});
  auto& title = ui::label(w, card, "Title", "New to ballooning?", 40.f, ui::palette::ink);
  title.shadow = false;
  ui::rectOf(title.gameObject()).place({0.f, 0.f}, {425.f, 100.f}, {460.f, 64.f});
  auto& text = ui::label(w, card, "Text", "Captain Wren shows you\nhow to fly in a minute.", 34.f, ui::palette::ink);
  text.shadow = false;
  text.bold = false;
  ui::rectOf(text.gameObject()).place({0.f, 0.f}, {425.f, 190.f}, {460.f, 100.f});
  engine::Ref<TutorialOffer> offerRef(&offer);
  auto answered = [offerRef] {
    if (auto* o = offerRef.get()) o->answer();
  };
  auto& take = ui::button(w, card, "TutorialOfferButton", "SHOW ME", "ui/button_green.svg", nullptr);
  ui::rectOf(take.gameObject()).place({1.f, 0.f}, {-165.f, 95.f}, {290.f, 100.f});
  take.gameObject().transform.child(0)->getComponent<engine::Label>()->fontSize = 34.f;
  if (loader) bindLoader(take, *loader, &game::TutorialSceneLoader::LoadTutorialScene);
  take.addListener(answered);
  auto& decline = ui::plainButton(w, card, "TutorialOfferDecline", "NO THANKS", answered);
  ui::rectOf(decline.gameObject()).place({1.f, 0.f}, {-165.f, 210.f}, {290.f, 100.f});
  decline.gameObject().transform.child(0)->getComponent<engine::Label>()->fontSize = 34.f;
  offer.offer = &card;
  card.setActive(false);  // until the offer knows the player has not answered it yet
  return card;
}

/// A notice pill, hidden until what it tells is so.
GameObject& noticePill(engine::World& w, GameObject& parent, const char* name, const char* message, float width) {
  GameObject& pill = ui::image(w, parent, name, "", ui::palette::dim);
  pill.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(pill).place({0.5f, 0.f}, {0.f, 400.f}, {width, 80.f});
  auto& text = ui::label(w, pill, "Text", message, 38.f, ui::palette::gold);
  ui::rectOf(text.gameObject()).stretch();
  pill.setActive(false);
  return pill;
}

GameObject& exitPopup(engine::World& w, GameObject& parent, game::PopupTween& tween, game::QuitManager& quit,
                      SaveProblemNotice& saveNotice) {
  GameObject& back = ui::image(w, parent, "ExitBackPanel", "", ui::palette::dim);
  ui::rectOf(back).stretchToScreen();
  GameObject& popup = ui::image(w, back, "ExitPopup", "ui/panel.svg");
  ui::rectOf(popup).place({0.5f, 0.5f}, {}, {1000.f, 560.f});
  popup.transform.localScale = {0.f, 0.f};
  auto& title = ui::label(w, popup, "Title", "Leave the game?", 80.f, ui::palette::ink);
  title.shadow = false;
  ui::rectOf(title.gameObject()).place({0.5f, 0.f}, {0.f, 120.f}, {900.f, 110.f});
  auto& note = ui::label(w, popup, "Note", "Your coins and progress are already saved.", 36.f, ui::palette::ink);
  note.shadow = false;
  note.bold = false;
  ui::rectOf(note.gameObject()).place({0.5f, 0.f}, {0.f, 230.f}, {900.f, 70.f});
  saveNotice.exitNote = &note;
  Ref<game::PopupTween> tweenRef(&tween);
  Ref<game::QuitManager> quitRef(&quit);
  auto& stay = ui::button(w, popup, "ExitCancelButton", "STAY", "ui/button_green.svg", [tweenRef] {
    if (auto* t = tweenRef.get()) t->DisableExitPopup();
  });
  ui::rectOf(stay.gameObject()).place({0.5f, 1.f}, {-220.f, -110.f}, {380.f, 130.f});
  auto& leave = ui::button(w, popup, "ExitConfirmButton", "QUIT", "ui/button_orange.svg", [quitRef] {
    if (auto* q = quitRef.get()) q->QuitGame();
  });
  ui::rectOf(leave.gameObject()).place({0.5f, 1.f}, {220.f, -110.f}, {380.f, 130.f});
  // Over whatever else the home screen shows; while it shrinks away, back brings it back.
  back.addComponent<engine::BackAction>().onBack = [tweenRef] {
    if (auto* t = tweenRef.get()) t->EnableExitPopup();
  };
  tween.exitPopup = &popup;
  tween.exitBackPanel = &back;
  back.setActive(false);
  return back;
}

}  // namespace

GameObject& buildHomeScreen(engine::World& w, const HomeScreenLinks& links) {
  // Over the game's canvas, so the blur covers the score board as well while a panel is open.
  GameObject& canvas = ui::canvas(w, "HomeCanvas", 1);
  GameObject& home = ui::group(w, canvas, "HomeUI");

  GameObject& manager = w.createObject("HomeScreenManager");
  auto& transitions = manager.addComponent<Transitions>();
  auto& popupTween = manager.addComponent<game::PopupTween>();
  auto& quit = manager.addComponent<game::QuitManager>();
  quit.objStateManager = links.state;
  quit.objPopupTween = &popupTween;
  quit.objHomeScreenTransitions = &transitions;
  Ref<Transitions> t(&transitions);

  // The main menu.
  GameObject& master = ui::group(w, home, "MasterPanel");
  GameObject& banner = ui::image(w, master, "TitleBanner", "ui/title_banner.svg");
  ui::rectOf(banner).place({0.5f, 0.f}, {0.f, 210.f}, {1000.f, 270.f});
  ui::rectOf(ui::label(w, banner, "Title", "AEROSTAT", 110.f).gameObject()).anchoredPosition = {0.f, -16.f};
  Ref<game::GameStateManager> stateRef = links.state;
  auto& play = ui::button(w, master, "StartButton", "PLAY", "ui/button_green.svg", [stateRef] {
    if (auto* s = stateRef.get()) s->StartGame();
  });
  ui::rectOf(play.gameObject()).place({0.5f, 1.f}, {0.f, -250.f}, {520.f, 170.f});
  // The touch prompt names the controls of the device in play.
  // On a plate of its own, so it reads over bright sky and green hills alike, and right of
  // the balloon's column so it never runs over the balloon.
  GameObject& hintPlate = ui::textPlate(w, master, "HintPlate", {0.5f, 1.f}, {160.f, -110.f}, {1000.f, 76.f});
  auto& hint = ui::label(w, hintPlate, "Hint", engine::controlsHint(engine::InputDevice::Touch), 40.f, ui::palette::cream);
  hint.shadow = false;
  hint.gameObject().addComponent<ControlsHint>().hint = &hint;
  auto& pulse = manager.addComponent<game::csTextAnimation>();
  pulse.touchTxt = &hint.gameObject();
  pulse.main = ui::palette::cream;
  pulse.secondary = ui::palette::gold;

  // Captions for the score board's two figures, which sit just right of them; the run's HUD
  // needs none, so they go with the menu.
  // Their plate stands beside the figures' one, as tall.
  GameObject& captionPlate = ui::textPlate(w, master, "ScoreCaptionPlate", {0.f, 0.f}, {120.f, 107.f}, {172.f, 170.f});
  auto& scoreCaption = ui::label(w, captionPlate, "ScoreCaption", "SCORE", 40.f, ui::palette::cream);
  scoreCaption.horizontal = engine::Label::Align::Start;
  ui::rectOf(scoreCaption.gameObject()).place({0.f, 0.f}, {106.f, 66.f}, {180.f, 60.f});
  auto& bestCaption = ui::label(w, captionPlate, "BestCaption", "BEST", 40.f, ui::palette::gold);
  bestCaption.horizontal = engine::Label::Align::Start;
  ui::rectOf(bestCaption.gameObject()).place({0.f, 0.f}, {106.f, 140.f}, {180.f, 60.f});

  balance(w, master, "CoinBalance", "ui/coin.svg", 0, 70.f);
  balance(w, master, "AICoinBalance", "ui/ai_coin.svg", 1, 170.f);
  balance(w, master, "ShardBalance", "ui/shard.svg", 2, 270.f);
  GameObject& levelPlate = ui::textPlate(w, master, "LevelPlate", {1.f, 0.f}, {-200.f, 370.f}, {280.f, 70.f});
  auto& level = ui::label(w, levelPlate, "LevelText", "Level: 1", 46.f, ui::palette::gold);
  level.shadow = false;
  master.addComponent<game::csLoadLevel>().txtCurrentLevel = &level;

  const Vec2 left{0.f, 0.f}, right{1.f, 0.f};
  if (game::SceneLoader* loader = links.sceneLoader.get()) {
    auto& vehicles = screenSceneButton(w, master, Screen::Vehicles, *loader);
    ui::rectOf(vehicles.gameObject()).place(right, {-220.f, 720.f}, {340.f, 104.f});
    auto* caption = vehicles.gameObject().transform.child(0)->getComponent<engine::Label>();
    caption->text = "VEHICLES";
    caption->fontSize = kMenuButtonCaption;
  }
  for (const PanelEntry& e : kPanels)
    menuButton(w, master, e.button, e.caption, e.side == 0 ? left : right, e.position, [t, open = e.open] {
      if (auto* x = t.get()) (x->*open)();
    });

  // The blurred live game view behind an open panel; its camera draws only while it shows.
  GameObject& blur = ui::image(w, home, "HomeBlur", "", Color::white());
  ui::rectOf(blur).stretchToScreen();
  blur.getComponent<engine::Image>()->material = links.blurMaterial;
  GameObject& shade = ui::image(w, blur, "Shade", "", ui::palette::dim);
  ui::rectOf(shade).stretchToScreen();
  shade.getComponent<engine::Image>()->raycastTarget = false;
  blur.addComponent<ShowAlong>().objects = {links.blurCamera};
  blur.setActive(false);

  transitions.masterPanel = &master;
  transitions.bgBlur = &blur;
  for (const PanelEntry& e : kPanels)
    transitions.*e.field = &panel(w, home, e.panel, e.screen, links.sceneLoader.get(), [t, close = e.close] {
      if (auto* x = t.get()) (x->*close)();
    });

  auto& offer = manager.addComponent<TutorialOffer>();
  offer.state = links.state;
  tutorialOffer(w, master, offer, links.sceneLoader.get());

  auto& saveNotice = master.addComponent<SaveProblemNotice>();
  saveNotice.notice = &noticePill(w, master, "SaveNotice", SaveProblemNotice::kText, 1500.f);
  // Clear of the balances and the level on a 16:9 screen.
  master.addComponent<ProgressResetNotice>().notice =
      &noticePill(w, master, "ProgressResetNotice", game::SaveLoadProgress::kDamagedMessage, 1100.f);
  exitPopup(w, home, popupTween, quit, saveNotice);
  buildServicePopups(w, home);
  return home;
}

}  // namespace content
