/*
 * Writes a text to a label and lets a routine count down the world's frame time before it empties
 * the label.
 */
#include "game/missions/mission_complete_text_flasher.h"

#include "platform/core/time.h"
#include "platform/core/world.h"

namespace game {

namespace {

constexpr float kShowSeconds = 2.f;

engine::Routine clearAfter(engine::World& world, engine::Ref<engine::Label> label) {
  float remaining = kShowSeconds;
  while (remaining > 0.f) {
    co_await engine::nextFrame();
    remaining -= world.time().deltaTime;
  }
  // Looked up again after the wait, because the label may be gone by then.
  if (engine::Label* l = label.get()) l->text.clear();
}

}  // namespace

void MissionCompleteTextFlasher::showText(const std::string& str) {
  engine::Label* label = missionText.get();
  if (!label) return;
  label->text = str;
  if (gameObject().activeInHierarchy()) startRoutine(clearAfter(world(), missionText));
}

}  // namespace game
