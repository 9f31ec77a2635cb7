/*
 * Runs the mission reminder as a chain of routines: awake hides the background and starts a wait,
 * the wait calls ShowActiveMissions, and that starts the routine which shows the lines one after
 * another and then deactivates the object. The routines hold Refs instead of plain pointers and
 * resolve them again after each wait, because the component or its widgets may be gone by then.
 */
#include "game/missions/show_mission_delayed.h"

#include <string>

#include "game/missions/current_goal_handler.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace game {

namespace {

engine::Routine afterFirstDelay(engine::Ref<ShowMissionDelayed> self) {
  co_await engine::seconds(ShowMissionDelayed::kFirstDelay);
  if (ShowMissionDelayed* s = self.get()) s->ShowActiveMissions();
}

/// Shows `text` for its time, then clears it and waits the gap.
engine::Routine showLine(engine::Ref<engine::Label> label, engine::Ref<engine::Image> background, std::string text) {
  if (engine::Image* bg = background.get()) bg->setEnabled(true);
  if (engine::Label* l = label.get()) l->text = std::move(text);
  co_await engine::seconds(ShowMissionDelayed::kShowSeconds);
  if (engine::Label* l = label.get()) l->text.clear();
  if (engine::Image* bg = background.get()) bg->setEnabled(false);
  co_await engine::seconds(ShowMissionDelayed::kGapSeconds);
}

engine::Routine remind(engine::World& world, engine::Ref<ShowMissionDelayed> self) {
  ShowMissionDelayed* s = self.get();
  if (!s) co_return;
  s->obj = world.findObjectOfType<CurrentGoalHandler>();
  CurrentGoalHandler* tracker = s->obj.get();
  // A tracker without a current entry gets the "coming soon" line; with no tracker at all nothing
  // is shown and the object is switched off at once.
  if (tracker && !tracker->currentEntry()) {
    co_await showLine(s->missionText, s->bgImage, ShowMissionDelayed::kNoMissionsText);
  } else if (tracker) {
    // The index counts goals, not lines shown, so an achieved goal uses up its slot: with the
    // first of three achieved, two lines show, taking 2 x 2.2 s.
    for (std::size_t i = 0; i < ShowMissionDelayed::kGoalsShown; ++i) {
      // Looked up afresh each time: the level's goals may have been replaced meanwhile.
      tracker = self.get() ? self->obj.get() : nullptr;
      // A dead component gives a null tracker, hence a null entry and a break, so the uses of
      // `self` further down are reached only while it lives.
      const LevelGoal* entry = tracker ? tracker->currentEntry() : nullptr;
      if (!entry || i >= entry->goals.size()) break;
      const Goal& g = entry->goals[i];
      if (g.isAchieved) continue;
      co_await showLine(self->missionText, self->bgImage, g.title + g.getProgressPercent());
    }
  }
  if (ShowMissionDelayed* done = self.get()) done->gameObject().setActive(false);
}

}  // namespace

void ShowMissionDelayed::awake() {
  obj = world().findObjectOfType<CurrentGoalHandler>();
  if (engine::Image* bg = bgImage.get()) bg->setEnabled(false);
  startRoutine(afterFirstDelay(this));
}

void ShowMissionDelayed::ShowActiveMissions() {
  // An object switched off during the first delay starts no reminder.
  if (gameObject().activeInHierarchy()) startRoutine(remind(world(), this));
}

}  // namespace game
