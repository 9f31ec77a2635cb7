/*
 * Builds the cards shown when a run ends and wires them to GameOver, which owns the flow between
 * them. buildRunEndScreens creates four full-screen roots under one canvas, hides them and stores
 * them in GameOver's references; GameOver later activates a root, and the buttons call back into
 * it to move on. What depends on the finished run is filled in by small components when their
 * screen is enabled, so building needs no run data. A clear press shield is created last, over the
 * screens, and is raised whenever one of them opens.
 */
#include "content/ui/run_end_screens.h"

#include <cmath>
#include <string>

#include "content/ui/fit_number.h"
#include "content/ui/ui_kit.h"
#include "game/ads/rewarded_ad_buttons.h"
#include "game/missions/current_goal_handler.h"
#include "game/run/game_over.h"
#include "game/run/score_manager.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace {

// Both the slider's range and the divisor of the colour blend. The "Seconds" label starts with its
// own literal "7", so changing this value means changing that text too.
constexpr float kReviveSeconds = 7.f;
const Color kTimerFull = Color::rgb(92, 214, 120);
const Color kTimerLow = Color::rgb(240, 84, 84);
// Deep red on the card's cream: well past the contrast small bold text needs.
const Color kRecordRed = Color::rgb(178, 34, 44);
// The 140 between the two heights is what closes the gap. The bottom buttons hang from the card's
// lower edge: at 910 their tops are at 720, 75 below the DOUBLE COINS button's end at 645; at 770
// they are at 580, 75 below the TOTAL row's end at 505.
constexpr float kGameOverHeight = 910.f, kGameOverShortHeight = 770.f;

// Everything a run-end screen shares: a dimmed backdrop that takes the touches, and a card.
GameObject& screen(engine::World& w, GameObject& canvas, const std::string& name, Color dim = ui::palette::dim) {
  GameObject& root = ui::image(w, canvas, name, "", dim);
  ui::rectOf(root).stretchToScreen();
  return root;
}

// `centreY` counts downwards from the middle of the screen, as the y offsets here do, so the 40
// the callers pass lowers the card a little.
GameObject& card(engine::World& w, GameObject& parent, Vec2 size, float centreY = 0.f) {
  GameObject& c = ui::image(w, parent, "Card", "ui/panel.svg");
  ui::rectOf(c).place({0.5f, 0.5f}, {0.f, centreY}, size);
  return c;
}

engine::Label& inkLabel(engine::World& w, GameObject& parent, const std::string& name, const std::string& text,
                        float size) {
  auto& l = ui::label(w, parent, name, text, size, ui::palette::ink);
  l.shadow = false;
  return l;
}

GameObject& icon(engine::World& w, GameObject& parent, const std::string& name, const std::string& sprite, Vec2 anchor,
                 Vec2 position, float size) {
  // Icons sit on buttons and rows, so they must not be raycast targets: a press on the picture has
  // to reach the button beneath it. The aspect is kept because the box is square whatever the
  // sprite's shape.
  GameObject& o = ui::image(w, parent, name, sprite);
  auto* img = o.getComponent<engine::Image>();
  img->preserveAspect = true;
  img->raycastTarget = false;
  ui::rectOf(o).place(anchor, position, {size, size});
  return o;
}

/// An ad button: the pill, a small video badge at its left, the caption beside it.
engine::Button& adButton(engine::World& w, GameObject& parent, const std::string& name, const std::string& caption,
                         const std::string& sprite, Vec2 size, float fontSize) {
  // No click handler is given here; the callers attach a rewarded-ad component and hand it this
  // button through `_showAdButton`. The caption is looked up as child 0, which relies on
  // ui::button creating it first, before the badge is added as a further child.
  auto& b = ui::button(w, parent, name, caption, sprite, nullptr);
  ui::rectOf(b.gameObject()).sizeDelta = size;
  GameObject& captionObject = *b.gameObject().transform.child(0);
  captionObject.getComponent<engine::Label>()->fontSize = fontSize;
  ui::rectOf(captionObject).anchoredPosition = {50.f, -6.f};
  icon(w, b.gameObject(), "AdBadge", "ui/run_end/ad_badge.svg", {0.f, 0.5f}, {80.f, -4.f}, 84.f);
  return b;
}

/// Label "CAPTION" on the left of a tinted row, its value on the right.
engine::Label& statRow(engine::World& w, GameObject& parent, const std::string& rowName, const std::string& caption,
                       const std::string& valueName, float y, float width) {
  // Returns the value label, not the row; a caller that wants to decorate the row reaches it as
  // the label's parent. The offsets are written as margin plus half the width: 40 + 200 puts the
  // left edge of a 400 wide caption 40 in from the row's edge, and the value mirrors that on the
  // right.
  GameObject& row = ui::image(w, parent, rowName, "ui/run_end/stat_row.svg");
  row.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(row).place({0.5f, 0.f}, {0.f, y}, {width, 100.f});
  auto& c = inkLabel(w, row, "Caption", caption, 48.f);
  c.horizontal = engine::Label::Align::Start;
  ui::rectOf(c.gameObject()).place({0.f, 0.5f}, {40.f + 200.f, 0.f}, {400.f, 90.f});
  auto& v = inkLabel(w, row, valueName, "0", 72.f);
  v.horizontal = engine::Label::Align::End;
  ui::rectOf(v.gameObject()).place({1.f, 0.5f}, {-40.f - 200.f, 0.f}, {400.f, 100.f});
  return fitNumber(v);
}

/// The record line under a card's ribbon, shown only when the run set one.
void highscoreTag(engine::World& w, GameObject& card) {
  // The text starts empty and is decided by HighscoreTag when the card is enabled, since whether
  // the run set a record isn't known while building.
  auto& tag = ui::label(w, card, "NewHighscore", "", 46.f, kRecordRed);
  tag.shadow = false;
  ui::rectOf(tag.gameObject()).place({0.5f, 0.f}, {0.f, 140.f}, {900.f, 60.f});
  tag.gameObject().addComponent<HighscoreTag>().label = &tag;
}

// --- the revive offer

void buildRevivePrompt(engine::World& w, GameObject& canvas, game::GameOver& over, const Ref<game::GameOver>& overRef) {
  GameObject& root = screen(w, canvas, "ReviveSlider");
  GameObject& c = card(w, root, {1040.f, 780.f}, 40.f);
  ui::banner(w, c, "Revive?");
  highscoreTag(w, c);
  auto& hint = inkLabel(w, c, "Hint", "Keep flying from where you crashed", 44.f);
  hint.bold = false;
  ui::rectOf(hint.gameObject()).place({0.5f, 0.f}, {0.f, 215.f}, {900.f, 70.f});
  over.reviveMessage = &hint;

  // The countdown: a bar that empties from the right, greener while there is time.
  GameObject& track = ui::image(w, c, "Countdown", "ui/run_end/timer_track.svg");
  ui::rectOf(track).place({0.5f, 0.f}, {-60.f, 320.f}, {700.f, 64.f});
  auto& bar = track.addComponent<engine::Slider>();
  bar.minValue = 0.f;
  bar.maxValue = kReviveSeconds;
  bar.interactable = false;  // a clock, not a control
  // Both tints are white because the bar is not interactable: with only the normal one set, the
  // disabled tint could discolour the fill, whose colour is meant to tell the time left.
  bar.normalTint = bar.disabledTint = Color::white();
  GameObject& fill = ui::image(w, track, "Fill", "", kTimerFull);
  fill.getComponent<engine::Image>()->cornerRadius = 24.f;
  fill.getComponent<engine::Image>()->raycastTarget = false;
  bar.fillRect = &ui::rectOf(fill);
  auto& seconds = inkLabel(w, c, "Seconds", "7", 96.f);
  ui::rectOf(seconds.gameObject()).place({0.5f, 0.f}, {380.f, 320.f}, {140.f, 120.f});
  Ref<engine::Label> secondsRef(&seconds);
  Ref<engine::Image> fillImage(fill.getComponent<engine::Image>());
  // Rounds up, so 0 appears only when the time is really over: at 3.5 seconds the label reads 4
  // and the fill is halfway between the two timer colours; at 0.2 it still reads 1. The widgets
  // are held as Refs and checked, so a call after they are gone does nothing.
  bar.addListener([secondsRef, fillImage](float v) {
    if (auto* l = secondsRef.get()) l->text = std::to_string(static_cast<int>(std::ceil(v)));
    if (auto* img = fillImage.get()) img->color = engine::lerp(kTimerLow, kTimerFull, v / kReviveSeconds);
  });
  // Sets the full bar without running the listener; the label's "7" and the fill's starting colour
  // already match this value.
  bar.setValueWithoutNotify(kReviveSeconds);

  auto& revive = adButton(w, c, "ReviveAdButton", "WATCH AD TO REVIVE", "ui/button_green.svg", {880.f, 150.f}, 50.f);
  ui::rectOf(revive.gameObject()).place({0.5f, 1.f}, {0.f, -250.f}, {880.f, 150.f});
  revive.gameObject().addComponent<game::csRewardedAdRevivePlayer>()._showAdButton = &revive;

  // The way out before the countdown ends. GameOver ignores a second check.
  auto& noThanks = ui::plainButton(w, c, "NoThanks", "NO THANKS", [overRef] {
    // The order matters: the countdown is stopped before moving on, so it can't run out behind the
    // next screen, and the offer is hidden before LoadLevelUpScreen takes over.
    game::GameOver* g = overRef.get();
    if (!g) return;
    g->StopReviveCountdown();
    if (g->reviveSlider) g->reviveSlider->setActive(false);
    g->LoadLevelUpScreen();
  });
  ui::rectOf(noThanks.gameObject()).place({0.5f, 1.f}, {0.f, -100.f}, {420.f, 110.f});
  noThanks.gameObject().transform.child(0)->getComponent<engine::Label>()->fontSize = 46.f;

  // Hidden once its content is complete. GameOver gets both the root, to show and hide the offer,
  // and the bar, to drive the countdown.
  root.setActive(false);
  over.reviveSlider = &root;
  over.slider = &bar;
}

// --- level up

engine::ParticleSystem& confettiEmitter(engine::World& w, GameObject& parent, const std::string& name, Color color,
                                        Vec2 direction) {
  // A short burst rather than a stream: 240 a second for 0.35 seconds is about 84 pieces, just
  // under the limit of 90. Raising the rate or the duration needs a higher `maxParticles`, or the
  // burst is cut short. The end colour is the start colour at zero alpha, so pieces fade without
  // changing hue.
  GameObject& o = w.createObject(name, &parent);
  auto& p = o.addComponent<engine::ParticleSystem>();
  p.sprite = "ui/run_end/confetti.svg";
  p.maxParticles = 90;
  p.looping = false;
  p.duration = 0.35f;
  p.emissionRate = 240.f;
  p.lifetime = {2.2f, 3.2f};
  p.speed = {8.f, 12.5f};
  p.direction = direction;
  p.spreadDegrees = 65.f;
  p.sizeRange = {0.16f, 0.3f};
  p.spinRange = {-540.f, 540.f};
  p.gravity = {0.f, -7.f};
  p.shapeExtents = {0.3f, 0.1f};
  p.startColor = color;
  p.endColor = color.withAlpha(0.f);
  p.sway = 0.6f;
  p.localSpace = true;  // rides with the camera, which may still be gliding to a stop
  p.sortingLayer = 1000;
  return p;
}

void buildLevelUp(engine::World& w, GameObject& canvas, game::GameOver& over, const Ref<game::GameOver>& overRef) {
  GameObject& root = screen(w, canvas, "LevelUpPanel", Color::rgb(10, 16, 40, 90));
  GameObject& c = card(w, root, {980.f, 700.f}, 40.f);
  ui::banner(w, c, "LEVEL UP!");
  highscoreTag(w, c);
  auto& sub = inkLabel(w, c, "Subtitle", "Every mission done. Your reward:", 46.f);
  sub.bold = false;
  ui::rectOf(sub.gameObject()).place({0.5f, 0.f}, {0.f, 235.f}, {900.f, 70.f});

  GameObject& reward = ui::image(w, c, "Reward", "ui/run_end/stat_row.svg");
  reward.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(reward).place({0.5f, 0.f}, {0.f, 370.f}, {600.f, 170.f});
  icon(w, reward, "CurrencyImage", "ui/coin.svg", {0.5f, 0.5f}, {-150.f, 0.f}, 130.f);
  auto& amount = inkLabel(w, reward, "CoinToGiveValue", "", 110.f);
  amount.horizontal = engine::Label::Align::Start;
  ui::rectOf(amount.gameObject()).place({0.5f, 0.5f}, {130.f, 0.f}, {360.f, 150.f});

  auto& next = ui::button(w, c, "ContinueButton", "CONTINUE", "ui/button_green.svg", [overRef] {
    if (auto* g = overRef.get()) g->LoadNewLevelScreen();
  });
  ui::rectOf(next.gameObject()).place({0.5f, 1.f}, {0.f, -110.f}, {520.f, 150.f});
  root.setActive(false);
  over.levelUpPanel = &root;

  // Confetti from both lower corners of the view, where the card leaves the screen open.
  GameObject* camera = w.findWithTag("MainCamera");
  const Color colours[] = {ui::palette::gold, Color::rgb(242, 90, 90), Color::rgb(111, 211, 255),
                           Color::rgb(120, 224, 150)};
  // The side's sign is flipped for the aim, so both bursts lean inwards: the left spot at x = -7
  // aims at (0.45, 1), the right one at x = 7 aims at (-0.45, 1).
  for (float side : {-1.f, 1.f}) {
    GameObject& spot = w.createObject(side < 0 ? "LevelUpConfettiLeft" : "LevelUpConfettiRight", camera);
    spot.transform.localPosition = {side * 7.f, -5.6f};
    Vec2 aim{-side * 0.45f, 1.f};
    // One emitter has one colour, so a corner needs four. The first is the lead and the other
    // three are its children; GameOver receives the lead alone, two entries in all, and reaches
    // the rest through it.
    auto& lead = confettiEmitter(w, spot, "Confetti", colours[0], aim);
    for (int i = 1; i < 4; ++i) confettiEmitter(w, lead.gameObject(), "Confetti", colours[i], aim);
    over.levelupParticles.push_back(&lead);
  }
}

// --- the new level's missions

constexpr int kMissionLines = 3;

void buildNewLevel(engine::World& w, GameObject& canvas, game::GameOver& over, const Ref<game::GameOver>& overRef) {
  GameObject& root = screen(w, canvas, "NewLevelPanel");
  // A tap anywhere moves on; the card lets it through to the backdrop.
  auto& tap = root.addComponent<engine::Button>();
  // The button covers the whole screen, so a different pressed tint would make the entire backdrop
  // flash on a tap.
  tap.pressedTint = tap.normalTint;
  tap.addListener([overRef] {
    if (auto* g = overRef.get()) g->LoadGameOverScreen();
  });
  GameObject& c = card(w, root, {1240.f, 760.f}, 40.f);
  c.getComponent<engine::Image>()->raycastTarget = false;
  // Sits on the root, not on a row, so its onEnable runs when the panel opens and can bring back
  // rows that an earlier opening hid.
  auto& view = root.addComponent<NewLevelPanelView>();
  view.levelTitle = &ui::banner(w, c, "LEVEL", 900.f);
  auto& sub = inkLabel(w, c, "Subtitle", "Your new missions", 48.f);
  ui::rectOf(sub.gameObject()).place({0.5f, 0.f}, {0.f, 250.f}, {1000.f, 70.f});
  // Rows are 110 high at a step of 125, with centres at 370, 495 and 620. The last ends at 675 of
  // the card's 760, so a fourth would need a taller card.
  for (int i = 0; i < kMissionLines; ++i) {
    GameObject& row = ui::image(w, c, "Mission" + std::to_string(i + 1), "ui/run_end/stat_row.svg");
    row.getComponent<engine::Image>()->raycastTarget = false;
    ui::rectOf(row).place({0.5f, 0.f}, {0.f, 370.f + 125.f * static_cast<float>(i)}, {1080.f, 110.f});
    icon(w, row, "Star", "ui/coin.svg", {0.f, 0.5f}, {60.f, 0.f}, 64.f);
    auto& line = inkLabel(w, row, "Text", "", 44.f);
    line.horizontal = engine::Label::Align::Start;
    ui::rectOf(line.gameObject()).place({0.f, 0.5f}, {115.f + 460.f, 0.f}, {920.f, 100.f});
    // The order counts: the view puts goal i of the level into line i.
    view.missionLines.push_back(&line);
  }
  root.setActive(false);
  over.newLevelPanel = &root;
}

// --- game over

void buildGameOverCard(engine::World& w, GameObject& canvas, game::GameOver& over, const Ref<game::GameOver>& overRef) {
  GameObject& root = screen(w, canvas, "GameOverPanel");
  GameObject& c = card(w, root, {1160.f, kGameOverHeight}, 40.f);
  ui::banner(w, c, "GAME OVER");
  highscoreTag(w, c);

  statRow(w, c, "ScoreRow", "SCORE", "ScoreValue", 225.f, 980.f);
  // The returned label is needed here just to find its row, which gets the coin icon; the total's
  // label is also handed to GameOver further down.
  auto& coins = statRow(w, c, "CoinRow", "COINS", "CoinCollectedValue", 340.f, 980.f);
  icon(w, *coins.gameObject().transform.parent(), "Icon", "ui/coin.svg", {0.f, 0.5f}, {300.f, 0.f}, 70.f);
  auto& total = statRow(w, c, "TotalRow", "TOTAL", "TotalCoinValue", 455.f, 980.f);
  icon(w, *total.gameObject().transform.parent(), "Icon", "ui/coin.svg", {0.f, 0.5f}, {300.f, 0.f}, 70.f);
  total.fontSize = 56.f;

  auto& twice = adButton(w, c, "DoubleCoinAdButton", "DOUBLE COINS", "ui/button_orange.svg", {620.f, 120.f}, 50.f);
  ui::rectOf(twice.gameObject()).place({0.5f, 0.f}, {0.f, 585.f}, {620.f, 120.f});
  // The same button object is shared three ways: the ad component works on it, GameOver holds it
  // as `doubleCoinButton`, and CardAroundOptional watches whether it is active to size the card.
  twice.gameObject().addComponent<game::csRewardedAdCoinDouble>()._showAdButton = &twice;
  over.doubleCoinButton = &twice.gameObject();
  // Nothing to double: the card closes up rather than keep an empty gap.
  auto& fit = c.addComponent<CardAroundOptional>();
  fit.optional = &twice.gameObject();
  fit.fullHeight = kGameOverHeight;
  fit.shortHeight = kGameOverShortHeight;

  auto& home = ui::plainButton(w, c, "HomeButton", "HOME", [overRef] {
    if (auto* g = overRef.get()) g->Home();
  });
  ui::rectOf(home.gameObject()).place({0.5f, 1.f}, {-270.f, -125.f}, {400.f, 130.f});
  icon(w, home.gameObject(), "Icon", "ui/icon_home.svg", {0.f, 0.5f}, {70.f, -4.f}, 96.f);
  // Child 0 is the caption, moved right to make room for the icon at the left end; the icon was
  // added after it and so doesn't change its index.
  ui::rectOf(*home.gameObject().transform.child(0)).anchoredPosition = {40.f, -6.f};
  auto& again = ui::button(w, c, "RestartButton", "PLAY AGAIN", "ui/button_green.svg", [overRef] {
    if (auto* g = overRef.get()) g->Restart();
  });
  ui::rectOf(again.gameObject()).place({0.5f, 1.f}, {230.f, -125.f}, {500.f, 130.f});
  again.gameObject().transform.child(0)->getComponent<engine::Label>()->fontSize = 50.f;
  icon(w, again.gameObject(), "Icon", "ui/icon_restart.svg", {0.f, 0.5f}, {70.f, -4.f}, 96.f);
  ui::rectOf(*again.gameObject().transform.child(0)).anchoredPosition = {45.f, -6.f};

  root.setActive(false);
  over.gameOverPanel = &root;
  over.totCoins = &total;
}

}  // namespace

// Compared once per opening, not per frame, so a card that is already up keeps its line. The text
// is written in both cases, which clears a record line left from an earlier opening; without a
// score manager it stays blank.
void HighscoreTag::onEnable() {
  const auto* score = world().findObjectOfType<game::ScoreManager>();
  if (engine::Label* l = label.get()) l->text = score && score->beatsHighScore() ? kText : "";
}

// Runs late so that a button hidden during this frame's updates is already counted. A missing
// button is treated like a hidden one, and `activeSelf` asks about the button's own switch, not
// its parents'. The card is centred, so losing 140 of height draws each end in by 70.
void CardAroundOptional::lateUpdate() {
  auto* rect = gameObject().getComponent<engine::UIRect>();
  const GameObject* o = optional.get();
  if (rect) rect->sizeDelta.y = o && o->activeSelf() ? fullHeight : shortHeight;
}

// Raising it while it is already up starts the full time again, so two screens in quick succession
// are both covered.
void PressShield::raise() {
  left_ = kSeconds;
  gameObject().setActive(true);
}

// Unscaled time keeps the shield from staying up for good if the game's time scale is zero. Once
// it runs out the object switches itself off and presses reach the screens again.
void PressShield::update() {
  left_ -= time().unscaledDeltaTime;
  if (left_ <= 0.f) gameObject().setActive(false);
}

void RaisesPressShield::onEnable() {
  if (PressShield* s = shield.get()) s->raise();
}

// Without a tracker the panel keeps whatever it showed before. A null entry means there is no
// level left with missions: the first row then carries the closing message and the others are
// hidden.
void NewLevelPanelView::onEnable() {
  auto* tracker = world().findObjectOfType<game::CurrentGoalHandler>();
  if (!tracker) return;
  if (auto* t = levelTitle.get()) t->text = "LEVEL " + std::to_string(tracker->currentLevel);
  const LevelGoal* entry = tracker->currentEntry();
  for (std::size_t i = 0; i < missionLines.size(); ++i) {
    engine::Label* line = missionLines[i].get();
    if (!line) continue;
    std::string text;
    // The bounds check covers levels with fewer goals than rows: with two goals, rows 1 and 2 are
    // filled and row 3 gets an empty text, which hides it below. Goals beyond the number of rows
    // are not shown.
    if (entry && i < entry->goals.size()) text = entry->goals[i].title;
    else if (!entry && i == 0) text = "Every mission is done. Fly for the high score!";
    line->text = text;
    // A level with fewer missions leaves its spare rows out.
    if (GameObject* row = line->gameObject().transform.parent()) row->setActive(!text.empty());
  }
}

// The screens must be built before the shield, both because later children of the canvas lie over
// earlier ones and because the loop below reads the references the builders stored in `over`. The
// button handlers copy `overRef` and check it when pressed, rather than keeping the plain
// reference.
void buildRunEndScreens(engine::World& w, GameObject& canvas, game::GameOver& over) {
  Ref<game::GameOver> overRef(&over);
  buildRevivePrompt(w, canvas, over, overRef);
  buildLevelUp(w, canvas, over, overRef);
  buildNewLevel(w, canvas, over, overRef);
  buildGameOverCard(w, canvas, over, overRef);
  // Last, so it lies over every run-end screen.
  GameObject& shieldObject = ui::image(w, canvas, "RunEndPressShield", "", Color::rgb(0, 0, 0, 0));
  ui::rectOf(shieldObject).stretchToScreen();
  // The image is fully transparent but, unlike the icons and rows, is left as a raycast target:
  // that is what takes the presses while it is active.
  auto& shield = shieldObject.addComponent<PressShield>();
  shieldObject.setActive(false);
  // The raiser goes on the screen's root, so activating a panel raises the shield without GameOver
  // having to know about it. A new run-end screen has to be added to this list to be covered.
  for (GameObject* screen : {over.reviveSlider.get(), over.levelUpPanel.get(), over.newLevelPanel.get(), over.gameOverPanel.get()})
    if (screen) screen->addComponent<RaisesPressShield>().shield = &shield;
  over.coinImg = "ui/coin.svg";
  over.shardImg = "ui/shard.svg";
  over.aiCoinImg = "ui/ai_coin.svg";
}

}  // namespace content
