/*
 * Builds the widgets of the missions screen and hands their addresses to a GoalDisplay on the same
 * root object. Layout is settled here, while the goal texts and the reward amount start empty, so
 * what they show has to come through the pointers stored in the display.
 */
#include <string>

#include "content/screens/screen_bodies.h"
#include "content/ui/ui_kit.h"
#include "game/missions/goal_display.h"

namespace content {

using engine::GameObject;

namespace {

constexpr int kGoalLines = 3;
constexpr float kRowWidth = 1400.f;

}  // namespace

void buildMissionsBody(engine::World& w, GameObject& body) {
  GameObject& root = ui::group(w, body, "MissionsBody");
  auto& display = root.addComponent<game::GoalDisplay>();
  display.coinImg = "ui/coin.svg";
  display.shardImg = "ui/shard.svg";
  display.aiCoinImg = "ui/ai_coin.svg";

  auto& header = ui::label(w, root, "LevelHeader", game::GoalDisplay::levelHeader(1), 64.f, ui::palette::amber);
  header.shadow = false;
  ui::rectOf(header.gameObject()).place({0.5f, 0.f}, {0.f, 50.f}, {kRowWidth, 90.f});
  display.levelTexts = &header;

  // Each pass adds one row and one entry to goalTexts, so entry i is the text of row i, counted
  // from the top. The offsets run 170, 280 and 390; with rows 96 high, the step of 110 leaves a
  // gap of 14.
  for (int i = 0; i < kGoalLines; ++i) {
    GameObject& row = ui::image(w, root, "Goal " + std::to_string(i), "ui/run_end/stat_row.svg");
    row.getComponent<engine::Image>()->raycastTarget = false;
    ui::rectOf(row).place({0.5f, 0.f}, {0.f, 170.f + 110.f * static_cast<float>(i)}, {kRowWidth, 96.f});
    auto& text = ui::label(w, row, "Text", "", 44.f, ui::palette::ink);
    text.shadow = false;
    text.bold = false;
    text.horizontal = engine::Label::Align::Start;
    ui::rectOf(text.gameObject()).stretch(8.f).anchoredPosition = {20.f, 0.f};
    display.goalTexts.emplace_back(&text);
  }

  // The level's reward: a caption, the currency's picture and the amount.
  GameObject& reward = ui::group(w, root, "Reward");
  ui::rectOf(reward).place({0.5f, 1.f}, {0.f, -70.f}, {700.f, 110.f});
  auto& caption = ui::label(w, reward, "Caption", "Reward", 56.f, ui::palette::ink);
  caption.shadow = false;
  caption.horizontal = engine::Label::Align::End;
  ui::rectOf(caption.gameObject()).place({0.f, 0.5f}, {160.f, 0.f}, {320.f, 100.f});
  // The picture starts as the coin. The display keeps this image next to the three picture paths
  // set above, so the currency can change without rebuilding the row.
  GameObject& icon = ui::image(w, reward, "CurrencyImage", display.coinImg);
  icon.getComponent<engine::Image>()->preserveAspect = true;
  icon.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(icon).place({0.f, 0.5f}, {400.f, 0.f}, {96.f, 96.f});
  auto& amount = ui::label(w, reward, "CurrencyText", "", 64.f, ui::palette::amber);
  amount.shadow = false;
  amount.horizontal = engine::Label::Align::Start;
  ui::rectOf(amount.gameObject()).place({0.f, 0.5f}, {620.f, 0.f}, {320.f, 100.f});
  display.currencyImage = icon.getComponent<engine::Image>();
  display.currencyText = &amount;
}

}  // namespace content
