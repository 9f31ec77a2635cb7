/*
 * Builds the shop's body: three balance tiles along the top and two exchange offers along the
 * bottom, tied together by one StoreManager on "ShopBody". The tile helpers draw their pieces and
 * hand back just the label or button the manager works with. A press runs from an offer's button
 * through a Ref to the manager's purchase handler. Each shard price is one constant, used for both
 * the tile's text and the handler's argument, so the price shown is the price passed.
 */
#include <string>

#include "content/screens/screen_bodies.h"
#include "content/ui/fit_number.h"
#include "content/ui/ui_kit.h"
#include "game/economy/store_manager.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Ref;

namespace {

/// What each exchange button pays; the buttons are enabled from 10 and 80 shards.
constexpr std::int32_t kLowShardPrice = 10;
constexpr std::int32_t kHighShardPrice = 80;

// Placed with no offset from `anchor`; both callers then set anchoredPosition to bring the tile
// inside the edge it hangs on. The background takes no raycasts, so it never competes with a
// button for a press.
GameObject& tile(engine::World& w, GameObject& parent, const std::string& name, engine::Vec2 anchor,
                 engine::Vec2 size) {
  GameObject& t = ui::image(w, parent, name, "", Color::rgb(233, 214, 179));
  t.getComponent<engine::Image>()->cornerRadius = 28.f;
  t.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(t).place(anchor, {}, size);
  return t;
}

GameObject& icon(engine::World& w, GameObject& parent, const std::string& sprite, engine::Vec2 anchor,
                 engine::Vec2 position, float size) {
  GameObject& o = ui::picture(w, parent, "Icon", sprite);
  ui::rectOf(o).place(anchor, position, {size, size});
  return o;
}

engine::Label& inkText(engine::World& w, GameObject& parent, const std::string& name, const std::string& text,
                       float size, engine::Label::Align align) {
  auto& l = ui::label(w, parent, name, text, size, ui::palette::ink);
  l.shadow = false;
  l.horizontal = align;
  return l;
}

/// One balance: the currency's picture, its amount and its name.
engine::Label& balanceTile(engine::World& w, GameObject& parent, const std::string& name, const std::string& sprite,
                           const std::string& caption, float x) {
  GameObject& t = tile(w, parent, name, {x, 0.f}, {440.f, 170.f});
  // Half the height plus a margin of 10: 170 / 2 + 10 = 95. y grows downward here, so a positive
  // offset moves in from the top edge.
  ui::rectOf(t).anchoredPosition = {0.f, 95.f};
  icon(w, t, sprite, {0.f, 0.5f}, {90.f, 0.f}, 110.f);
  auto& amount = inkText(w, t, "Amount", "0", 72.f, engine::Label::Align::Start);
  ui::rectOf(amount.gameObject()).place({0.f, 0.f}, {300.f, 70.f}, {260.f, 100.f});
  fitNumber(amount);
  auto& label = inkText(w, t, "Caption", caption, 34.f, engine::Label::Align::Start);
  label.bold = false;
  ui::rectOf(label.gameObject()).place({0.f, 0.f}, {300.f, 130.f}, {260.f, 50.f});
  return amount;
}

/// One exchange: so many shards for so many AI coins, and the button that pays.
engine::Button& offerTile(engine::World& w, GameObject& parent, const std::string& name, std::int32_t shards,
                          std::int32_t aiCoins, float x) {
  GameObject& t = tile(w, parent, name, {x, 1.f}, {640.f, 350.f});
  // The same margin at the bottom edge: 350 / 2 + 10 = 185, negative to go up.
  ui::rectOf(t).anchoredPosition = {0.f, -185.f};
  auto& heading = inkText(w, t, "Title", std::to_string(aiCoins) + " AI coins", 52.f, engine::Label::Align::Center);
  ui::rectOf(heading.gameObject()).place({0.5f, 0.f}, {0.f, 50.f}, {600.f, 70.f});

  // Centres from the left of the 560 wide row: shard 50, its number 180, arrow 280, coin 380, its
  // number 500. The last number is 120 wide and ends exactly at the row's edge, so a longer amount
  // needs a wider row.
  GameObject& deal = ui::group(w, t, "Deal");
  ui::rectOf(deal).place({0.5f, 0.f}, {0.f, 145.f}, {560.f, 100.f});
  icon(w, deal, "ui/shard.svg", {0.f, 0.5f}, {50.f, 0.f}, 84.f);
  ui::rectOf(inkText(w, deal, "Shards", std::to_string(shards), 56.f, engine::Label::Align::Start).gameObject())
      .place({0.f, 0.5f}, {180.f, 0.f}, {120.f, 90.f});
  ui::rectOf(inkText(w, deal, "Arrow", "\u2192", 64.f, engine::Label::Align::Center).gameObject())
      .place({0.5f, 0.5f}, {0.f, 0.f}, {80.f, 90.f});
  icon(w, deal, "ui/ai_coin.svg", {0.5f, 0.5f}, {100.f, 0.f}, 84.f);
  ui::rectOf(inkText(w, deal, "AICoins", std::to_string(aiCoins), 56.f, engine::Label::Align::Start).gameObject())
      .place({0.5f, 0.5f}, {220.f, 0.f}, {120.f, 90.f});

  // Made without a click action, since each offer calls a different handler; the caller adds the
  // listener.
  auto& button = ui::button(w, t, name + "Button", "EXCHANGE", "ui/button_green.svg", nullptr);
  ui::rectOf(button.gameObject()).place({0.5f, 1.f}, {0.f, -70.f}, {380.f, 110.f});
  // Counts on ui::button making the caption its first child.
  button.gameObject().transform.child(0)->getComponent<engine::Label>()->fontSize = 46.f;
  return button;
}

}  // namespace

void buildShopBody(engine::World& w, GameObject& body) {
  GameObject& root = ui::group(w, body, "ShopBody");
  auto& store = root.addComponent<game::StoreManager>();
  // The anchors 1/6, 1/2 and 5/6 are the middles of three equal columns.
  store.txtTotalCoins = &balanceTile(w, root, "Coins", "ui/coin.svg", "Coins", 1.f / 6.f);
  store.txtTotalShards = &balanceTile(w, root, "Shards", "ui/shard.svg", "Shards", 0.5f);
  store.txtTotalAICoins = &balanceTile(w, root, "AICoins", "ui/ai_coin.svg", "AI coins", 5.f / 6.f);

  Ref<game::StoreManager> ref(&store);
  // The 10 only words the tile. The handler receives just the shard price, so the coins paid out
  // depend on which handler is called; change the text and the handler together, here and for the
  // 100 below.
  auto& low = offerTile(w, root, "LowAIToken", kLowShardPrice, 10, 0.27f);
  low.addListener([ref] {
    if (auto* s = ref.get()) s->handleAITokenPurchase_10(kLowShardPrice);
  });
  auto& high = offerTile(w, root, "HighAIToken", kHighShardPrice, 100, 0.73f);
  high.addListener([ref] {
    if (auto* s = ref.get()) s->handleAITokenPurchase_100(kHighShardPrice);
  });
  store.lowAIToken = &low;
  store.highAIToken = &high;
}

}  // namespace content
