/*
 * Copies the state of the tracker and the preference store into the panel's labels and image. The
 * two sources are independent: with no tracker or no current entry the goal lines and the reward
 * keep what they last showed, while the header is still written. Each label and image is looked up
 * through its reference and skipped when that gives null.
 */
#include "game/missions/goal_display.h"

#include "game/missions/current_goal_handler.h"
#include "game/run/stored_keys.h"
#include "platform/core/text.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"

namespace game {

namespace {

constexpr std::string_view kStroke = "\u0336";
constexpr std::string_view kStar = "\u272A";
constexpr std::string_view kReplacement = "\uFFFD";

}  // namespace

std::string GoalDisplay::StrikeThrough(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (std::size_t i = 0; i < s.size();) {
    // The result is the byte length of the character at i, or 0 when no valid sequence starts
    // there. A bad byte is then stepped over alone, so "ab" gives a, stroke, b, stroke in 6 bytes.
    std::size_t n = engine::utf8SequenceAt(s, i);
    if (n == 0) {
      out += kReplacement;
      n = 1;
    } else {
      out.append(s, i, n);
    }
    out += kStroke;
    if (n == 4) out += kStroke;  // beyond the basic plane: two UTF-16 units
    i += n;
  }
  return out;
}

std::string GoalDisplay::levelHeader(int level) {
  std::string stars;
  for (int i = 0; i < 3; ++i) stars += kStar;
  return stars + " Level: " + std::to_string(level) + " " + stars;
}

void GoalDisplay::onEnable() {
  auto* tracker = world().findObjectOfType<CurrentGoalHandler>();
  if (const LevelGoal* entry = tracker ? tracker->currentEntry() : nullptr) {
    // A level read from the progress file may hold more goals than there are lines.
    for (std::size_t i = 0; i < entry->goals.size() && i < goalTexts.size(); ++i) {
      const Goal& g = entry->goals[i];
      if (engine::Label* line = goalTexts[i].get())
        line->text = (g.isAchieved ? StrikeThrough(g.title) : g.title) + g.getProgressPercent();
    }
    // Stays null for a reward type without a picture, which leaves both the amount and the image
    // untouched.
    const std::string* picture = nullptr;
    switch (tracker->getCurrentLevelRewardType()) {
      case 0: picture = &coinImg; break;
      case 1: picture = &shardImg; break;
      case 2: picture = &aiCoinImg; break;
      default: break;
    }
    if (picture) {
      if (engine::Label* amount = currencyText.get()) amount->text = std::to_string(tracker->getCurrentLevelReward());
      if (engine::Image* image = currencyImage.get()) image->sprite = *picture;
    }
  }
  const engine::PrefStore* prefs = world().services().prefs;
  int level = prefs ? keys::readClamped(*prefs, keys::PlayerLevel) : keys::PlayerLevel.fallback;
  if (engine::Label* header = levelTexts.get()) header->text = levelHeader(level);
}

}  // namespace game
