#include <array>
#include <string>

#include "content/screens/screens.h"
#include "content/screens/screen_bodies.h"
#include "content/ui/ui_kit.h"
#include "game/powerups/cs_purchase_manager.h"
#include "game/powerups/upgrade_panels.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Ref;

namespace {

/// The widgets one panel drives; the builder fills them and binds them to the panel.
struct PanelParts {
  engine::Slider* bar = nullptr;
  engine::Label* price = nullptr;
  // The caption on the buy button, not the card's heading.
  engine::Label* title = nullptr;
  engine::Button* button = nullptr;
  // Parent of both the coin picture and the amount, so hiding this one object hides the two
  // together.
  GameObject* priceRow = nullptr;
  engine::Label* now = nullptr;
  engine::Label* next = nullptr;
};

// `y` is the distance of the label's centre below the parent's top edge. The box is 1.5 times the
// font size high, so size 36 gets 54.
engine::Label& inkLabel(engine::World& w, GameObject& parent, const std::string& name, const std::string& text,
                        float size, float y, float width) {
  auto& l = ui::label(w, parent, name, text, size, ui::palette::ink);
  l.shadow = false;
  ui::rectOf(l.gameObject()).place({0.5f, 0.f}, {0.f, y}, {width, size * 1.5f});
  return l;
}

/// A bar of `levels` segments that shows a level and cannot be dragged.
engine::Slider& levelBar(engine::World& w, GameObject& parent, int levels) {
  GameObject& track = ui::image(w, parent, "LevelBar", "ui/slider_track.svg");
  track.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(track).place({0.5f, 0.f}, {0.f, 250.f}, {232.f, 34.f});
  auto& bar = track.addComponent<engine::Slider>();
  bar.interactable = false;
  bar.disabledTint = Color::white();  // a display, not a greyed-out control
  bar.wholeNumbers = true;
  bar.maxValue = static_cast<float>(levels);
  GameObject& fill = ui::image(w, track, "Fill", "", ui::palette::gold);
  // Squarer than the track's ends: one level of seven is a block, not a dot.
  fill.getComponent<engine::Image>()->cornerRadius = 8.f;
  fill.getComponent<engine::Image>()->raycastTarget = false;
  bar.fillRect = &ui::rectOf(fill);
  // The steps between levels, so the bar reads as a count.
  for (int i = 1; i < levels; ++i) {
    GameObject& tick = ui::image(w, track, "Step " + std::to_string(i), "", Color::rgb(255, 250, 240, 200));
    tick.getComponent<engine::Image>()->raycastTarget = false;
    const float x = static_cast<float>(i) / static_cast<float>(levels);
    ui::rectOf(tick).place({x, 0.5f}, {}, {4.f, 34.f});
  }
  return bar;
}

PanelParts panelCard(engine::World& w, GameObject& row, int index, const std::string& name, const std::string& caption,
                     const std::string& icon, int levels) {
  GameObject& card = ui::image(w, row, name, "", Color::rgb(233, 214, 179));
  card.getComponent<engine::Image>()->cornerRadius = 28.f;
  card.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(card).place({(static_cast<float>(index) + 0.5f) / 5.f, 0.5f}, {}, {284.f, 640.f});

  PanelParts p;
  inkLabel(w, card, "Name", caption, 36.f, 48.f, 276.f);
  ui::rectOf(ui::picture(w, card, "Picture", icon)).place({0.5f, 0.f}, {0.f, 150.f}, {130.f, 130.f});
  p.bar = &levelBar(w, card, levels);
  p.now = &inkLabel(w, card, "EffectNow", "", 34.f, 315.f, 270.f);
  p.now->bold = false;
  p.next = &inkLabel(w, card, "EffectNext", "", 34.f, 362.f, 270.f);
  p.next->bold = false;

  // The price with its coin, hidden once nothing is left to buy.
  GameObject& price = ui::group(w, card, "Price");
  ui::rectOf(price).place({0.5f, 0.f}, {0.f, 445.f}, {250.f, 64.f});
  ui::rectOf(ui::picture(w, price, "Coin", "ui/coin.svg")).place({0.f, 0.5f}, {32.f, 0.f}, {56.f, 56.f});
  auto& amount = ui::label(w, price, "Amount", "", 46.f, ui::palette::ink);
  amount.shadow = false;
  amount.horizontal = engine::Label::Align::Start;
  ui::rectOf(amount.gameObject()).place({0.f, 0.5f}, {160.f, 0.f}, {180.f, 64.f});
  p.priceRow = &price;
  p.price = &amount;

  p.button = &ui::button(w, card, name + "Button", "BUY", "ui/button_green.svg", nullptr);
  ui::rectOf(p.button->gameObject()).place({0.5f, 1.f}, {0.f, -80.f}, {250.f, 110.f});
  p.title = p.button->gameObject().transform.child(0)->getComponent<engine::Label>();
  p.title->fontSize = 34.f;  // BUY, UPGRADE, MAX and LEVEL 10 alike
  return p;
}

// A template because the panel types are reached only by member name: a Panel must have the fields
// set here and a MakePurchase method. The table field is named differently in each type, so the
// panel is returned for the caller to set it.
template <class Panel>
Panel& bindPanel(GameObject& root, const PanelParts& p, game::csPurchaseManager& purchases, const char* prefix,
                 const char* suffix) {
  auto& panel = root.addComponent<Panel>();
  panel.objcsPurchaseManager = &purchases;
  panel.lvlSlider = p.bar;
  panel.txtUpgradeCost = p.price;
  panel.buttonTitle = p.title;
  panel.purchaseButton = p.button;
  panel.coinValueobj = p.priceRow;
  panel.txtEffectNow = p.now;
  panel.txtEffectNext = p.next;
  panel.effectPrefix = prefix;
  panel.effectSuffix = suffix;
  // The click holds a Ref instead of the bare pointer, so a click that comes after the panel is
  // gone does nothing.
  Ref<Panel> ref(&panel);
  p.button->addListener([ref] {
    if (Panel* x = ref.get()) x->MakePurchase();
  });
  return panel;
}

/// The scene's own upgrade tables when it has them (the game scene: the balloon and the
/// spawner read those, so a level bought on the home screen flies in the next run), else
/// the screen's own.
template <class Stats>
Stats& tableOf(engine::World& w, GameObject& own) {
  // Each table type is looked up by itself, so a scene that has only some of them gets just the
  // others added to `own`.
  if (Stats* s = w.findObjectOfType<Stats>()) return *s;
  return own.addComponent<Stats>();
}

}  // namespace

void buildPowerUpsBody(engine::World& w, GameObject& body) {
  GameObject& root = ui::group(w, body, "PowerUpsBody");
  GameObject& tables = w.createObject("UpgradeTables", &root);
  auto& magnet = tableOf<game::csCoinMagnetStats>(w, tables);
  auto& shield = tableOf<game::csPlayerShieldStats>(w, tables);
  auto& slowDown = tableOf<game::csSlowDownSpeedStats>(w, tables);
  auto& doubler = tableOf<game::csCoinDoublerStats>(w, tables);
  auto& barrier = tableOf<game::csPlayerBarrierStats>(w, tables);

  // The coin balance, above the panels on the left, clear of a panel's close button and the banner.
  engine::Label& coins = ui::balancePill(w, root, "CoinBalance", "ui/coin.svg");
  // Wide enough for the ten digits a balance can reach at a readable size.
  ui::rectOf(*coins.gameObject().transform.parent()).place({0.f, 0.f}, {245.f, -95.f}, {380.f, 84.f});
  auto& purchases = root.addComponent<game::csPurchaseManager>();
  purchases.txtTotalCoins = &coins;

  GameObject& row = ui::group(w, root, "Panels");
  bindPanel<game::csHandleCoinMagnetUpdate>(
      root, panelCard(w, row, 0, "CoinMagnet", "Magnet", "world/powerups/icon_magnet.svg", 7), purchases, "", " s")
      .objcsCoinMagnetStats = &magnet;
  bindPanel<game::csHandlePlayerShieldUpdate>(
      root, panelCard(w, row, 1, "Shield", "Shield", "world/powerups/icon_shield.svg", 7), purchases, "", " s")
      .objcsPlayerShieldStats = &shield;
  bindPanel<game::csHandleSlowDownUpdate>(
      root, panelCard(w, row, 2, "SlowDown", "Slow-down", "world/powerups/icon_slowdown.svg", 7), purchases, "\u2212",
      " speed")
      .objcsSlowDownSpeedStats = &slowDown;
  auto& doublerPanel = bindPanel<game::csHandleCoinDoublerUpdate>(
      root, panelCard(w, row, 3, "CoinDoubler", "Coin doubler", "world/powerups/icon_coin_double.svg", 7), purchases,
      "", " s");
  doublerPanel.objcsCoinDoublerStats = &doubler;
  doublerPanel.unlockLevel = kDoublerUnlockLevel;
  bindPanel<game::csHandlePlayerBarrierUpdate>(
      root, panelCard(w, row, 4, "Barrier", "Barrier", "world/powerups/icon_barrier.svg", 1), purchases, "", " hit")
      .objcsPlayerBarrierStats = &barrier;
}

}  // namespace content
