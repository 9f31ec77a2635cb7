#pragma once
// The mission reminder at the start of a run: a second after it first comes up, each
// unachieved goal of the first three shows for two seconds, then the reminder switches its
// own object off. It runs once per life of its component, so once per load of its scene.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui.h"

namespace game {

class CurrentGoalHandler;

class ShowMissionDelayed : public engine::Component {
 public:
  static constexpr float kFirstDelay = 1.f;
  static constexpr float kShowSeconds = 2.f;
  static constexpr float kGapSeconds = 0.2f;
  static constexpr int kGoalsShown = 3;
  static constexpr const char* kNoMissionsText = "New missions coming soon";

  engine::Ref<engine::Label> missionText;
  /// Enabled only while a line shows.
  engine::Ref<engine::Image> bgImage;
  engine::Ref<CurrentGoalHandler> obj;

  void awake() override;
  /// Starts the reminder routine.
  void ShowActiveMissions();

 private:
  void show(const std::string& text);
};

}  // namespace game
