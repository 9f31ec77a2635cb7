/*
 * Builds the vehicles screen's body: two balance pills above a scrolling grid with one card for
 * each entry of vehiclePrices(). An entry's index is the vehicle's id, and it also picks the
 * balloon's look, its name and the card's cell. The wallet and the purchase manager sit on
 * "VehiclesBody" and are shared by the cards, so they are created first. A press goes from a
 * card's button to that card's own handler, which carries the id, cost, currency and reward flag.
 */
#include <string>

#include "content/art/balloon_art.h"
#include "content/scenes/scenes.h"
#include "content/screens/screen_bodies.h"
#include "content/templates/vehicle_prices.h"
#include "content/ui/fit_number.h"
#include "content/ui/ui_kit.h"
#include "game/economy/cs_vehicle_purchase_manager.h"
#include "game/powerups/cs_purchase_manager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Label;
using engine::Ref;
using engine::Vec2;

namespace {

constexpr int kColumns = 4;
constexpr Vec2 kCardSize{365.f, 330.f};
constexpr float kGap = 20.f;

// Currency 1 means AI coins and any other value falls back to coins. vehicleCard tests the same 1
// for the button's colour, so a new currency has to be added in both places.
const char* currencyIcon(std::int32_t currency) { return currency == 1 ? "ui/ai_coin.svg" : "ui/coin.svg"; }

/// A dark number beside a currency picture, laid out in `row`.
Label& amountWithIcon(engine::World& w, GameObject& row, const char* icon, float iconSize, float fontSize) {
  GameObject& glyph = ui::image(w, row, "Icon", icon);
  glyph.getComponent<engine::Image>()->preserveAspect = true;
  glyph.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(glyph).place({0.f, 0.5f}, {iconSize / 2.f, 0.f}, {iconSize, iconSize});
  Label& amount = ui::label(w, row, "Amount", "", fontSize, ui::palette::ink);
  amount.shadow = false;
  amount.horizontal = Label::Align::Start;
  engine::UIRect& r = ui::rectOf(amount.gameObject());
  // The size is relative to the row: with a 42 icon the label is 50 narrower than the row and sits
  // 29 to the right, which keeps the digits clear of the picture.
  r.anchoredPosition = {iconSize / 2.f + 8.f, -2.f};
  r.sizeDelta = {-iconSize - 8.f, 0.f};
  return amount;
}

/// The balance pill at the top of the screen.
Label& balance(engine::World& w, GameObject& parent, const char* name, const char* icon, float x) {
  GameObject& pill = ui::image(w, parent, name, "ui/button.svg");
  pill.getComponent<engine::Image>()->raycastTarget = false;
  // Up in the card's margin, wide enough for the ten digits a balance can reach.
  ui::rectOf(pill).place({x, 0.f}, {0.f, -6.f}, {380.f, 80.f});
  GameObject& inside = ui::group(w, pill, "Inside");
  // Leaves 340 by 66 of the 380 by 80 pill, so the 58 icon fits in height and the digits get 340 -
  // 58 - 8 = 274 of the width.
  ui::rectOf(inside).sizeDelta = {-40.f, -14.f};
  return fitNumber(amountWithIcon(w, inside, icon, 58.f, 44.f));
}

// `id` has to be a valid index into balloonStyles(), which is read without a range check: a new
// price entry needs a balloon style as well.
void vehicleCard(engine::World& w, GameObject& grid, int id, const VehiclePrice& price,
                 game::csVehiclePurchaseManager& manager, game::csPurchaseManager& wallet) {
  const std::string n = std::to_string(id);
  GameObject& card = ui::image(w, grid, "VehicleCard_" + n, "", Color::rgb(255, 255, 255, 150));
  auto& cardImage = *card.getComponent<engine::Image>();
  cardImage.cornerRadius = 30.f;
  cardImage.raycastTarget = false;  // a press between the controls drags the list
  engine::UIRect& rect = ui::rectOf(card);
  rect.anchorMin = rect.anchorMax = rect.pivot = {0.f, 0.f};
  // With anchor and pivot both in the top left corner, this is the card's corner inside the grid.
  // Id 6 lands in column 2, row 1: x = 2 * 385 = 770, y = 1 * 350 = 350.
  rect.anchoredPosition = {static_cast<float>(id % kColumns) * (kCardSize.x + kGap), static_cast<float>(id / kColumns) * (kCardSize.y + kGap)};
  rect.sizeDelta = kCardSize;

  // The vehicle's own balloon, drawn small.
  GameObject& look = ui::image(w, card, "Look", balloonSprite(id));
  look.getComponent<engine::Image>()->preserveAspect = true;
  look.getComponent<engine::Image>()->raycastTarget = false;
  // The width follows from the height of 150 and the balloon view's proportions, so the box has
  // the picture's own shape.
  ui::rectOf(look).place({0.5f, 0.f}, {0.f, 88.f}, {150.f * kBalloonViewWidth / kBalloonViewHeight, 150.f});

  Label& name = ui::label(w, card, "Name", balloonStyles()[static_cast<std::size_t>(id)].name, 30.f, ui::palette::ink);
  name.shadow = false;
  ui::rectOf(name.gameObject()).place({0.5f, 0.f}, {0.f, 184.f}, {kCardSize.x - 16.f, 36.f});

  // The price with its currency, or for the review's vehicle how it is won.
  GameObject& priceRow = ui::group(w, card, "Price");
  ui::rectOf(priceRow).place({0.5f, 0.f}, {0.f, 226.f}, {price.rewarded ? 260.f : 170.f, 46.f});
  // Stays null for a rewarded vehicle, which shows words instead of an amount, and reaches the
  // handler as a null requiredCoinText.
  Label* priceText = nullptr;
  if (price.rewarded) {
    Label& how = ui::label(w, priceRow, "HowToGet", "Rate the game", 30.f, Color::rgb(200, 60, 90));
    how.shadow = false;
  } else {
    priceText = &amountWithIcon(w, priceRow, currencyIcon(price.currency), 42.f, 36.f);
  }

  // The click action is added at the end, once the handler it calls exists and is filled in.
  auto& button = ui::button(w, card, "VehicleButton_" + n, price.rewarded ? "GIFT" : "BUY",
                            price.currency == 1 ? "ui/button_orange.svg" : "ui/button_green.svg", nullptr);
  ui::rectOf(button.gameObject()).place({0.5f, 1.f}, {0.f, -46.f}, {300.f, 76.f});
  Label& caption = *button.gameObject().transform.child(0)->getComponent<Label>();
  caption.fontSize = 36.f;  // BUY, EQUIP and EQUIPPED alike, the longest with room to spare
  if (price.rewarded) button.interactable = false;  // until the review unlocks it

  auto& handler = card.addComponent<game::csVehiclePurchaseHandler>();
  handler.objcsVehiclePurchaseManager = &manager;
  handler.objcsPurchaseManager = &wallet;
  // The whole row rather than the number, so it also covers the "Rate the game" text of a rewarded
  // vehicle.
  handler.coinValueobj = &priceRow;
  handler.purchaseButton = &button;
  handler.buttonTitle = &caption;
  handler.requiredCoinText = priceText;
  handler.vehicleID = id;
  handler.purchaseCost = price.cost;
  handler.purchaseCurrency = price.currency;
  handler.isRewarded = price.rewarded;
  // The listener keeps a Ref and checks it, so a press after the handler is gone does nothing.
  Ref<game::csVehiclePurchaseHandler> ref(&handler);
  button.addListener([ref] {
    if (auto* h = ref.get()) h->HandleButtonClick();
  });
}

}  // namespace

void buildVehiclesBody(engine::World& w, GameObject& body) {
  GameObject& root = ui::group(w, body, "VehiclesBody");

  auto& wallet = root.addComponent<game::csPurchaseManager>();
  wallet.txtTotalCoins = &balance(w, root, "VehicleCoins", "ui/coin.svg", 0.35f);
  wallet.aiTotalCoins = &balance(w, root, "VehicleAICoins", "ui/ai_coin.svg", 0.65f);

  const auto& prices = vehiclePrices();
  auto& manager = root.addComponent<game::csVehiclePurchaseManager>();
  // One state per price, all 0 but the first, so vehicle 0 starts unlocked. Writing element 0
  // requires the price table to have at least one entry.
  manager.vehicleUnlockState.assign(prices.size(), 0);
  manager.vehicleUnlockState[0] = 1;

  GameObject& port = ui::group(w, root, "VehicleList");
  engine::UIRect& portRect = ui::rectOf(port);
  portRect.anchorMin = {0.f, 0.f};
  portRect.anchorMax = {1.f, 1.f};
  portRect.pivot = {0.5f, 1.f};
  portRect.anchoredPosition = {0.f, 0.f};
  // The pivot is on the bottom edge, so the 56 comes off the top and makes room for the pills.
  // Those are 80 tall around y = -6 and reach down to 34, which leaves 22 free above the list.
  portRect.sizeDelta = {0.f, -56.f};
  auto& view = port.addComponent<engine::ScrollView>();

  GameObject& grid = w.createObject("VehicleGrid", &port);
  auto& gridRect = grid.addComponent<engine::UIRect>();
  gridRect.anchorMin = gridRect.anchorMax = gridRect.pivot = {0.f, 0.f};
  // Rounds up so a part-filled row counts: 9 prices give (9 + 3) / 4 = 3 rows. The height below
  // then drops the gap after the last row: 3 * 350 - 20 = 1030.
  const int rows = (static_cast<int>(prices.size()) + kColumns - 1) / kColumns;
  gridRect.sizeDelta = {kColumns * kCardSize.x + (kColumns - 1) * kGap, static_cast<float>(rows) * (kCardSize.y + kGap) - kGap};
  view.content = &gridRect;

  for (std::size_t i = 0; i < prices.size(); ++i) vehicleCard(w, grid, static_cast<int>(i), prices[i], manager, wallet);
}

}  // namespace content
