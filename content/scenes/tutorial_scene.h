#pragma once
// "Tutorial": the guided first flight. The guide walks through its steps (climb, sink, take
// the coins, keep clear of a mountain), each told by the captain and placed ahead of the
// balloon when the player is ready, then offers the way home.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

namespace game {
class TutorialSequenceManager;
class TutorialPlayerHandler;
class HomeSceneLoader;
}  // namespace game

namespace content {

inline constexpr const char* kTutorialScene = "Tutorial";

class TutorialGuide : public engine::Component {
 public:
  enum class Step { Climb, Sink, Coins, Mountain, Done };

  engine::Ref<game::TutorialSequenceManager> sequence;
  engine::Ref<game::TutorialPlayerHandler> balloon;
  /// The course is placed ahead of this (the camera).
  engine::Ref<engine::GameObject> view;
  engine::Ref<engine::GameObject> communicationPanel;
  engine::Ref<engine::Label> message;
  engine::Ref<engine::Label> stepText;
  engine::Ref<engine::Label> nextCaption;
  /// What the step asks, shown at the top while the player flies it.
  engine::Ref<engine::Label> goalText;
  engine::Ref<game::HomeSceneLoader> home;

  /// How far the balloon has to climb, then sink, from where it was let go.
  static constexpr float kClimb = 2.f;
  static constexpr float kSink = 2.f;
  static constexpr int kCoins = 8;

  void start() override;
  void update() override;

  /// The panel's button: fly the step just told, or go home once the flight is done.
  void Next();
  /// What the course reports.
  void gateReached();
  void coinTaken();
  void mountainHit();

  Step step() const { return step_; }
  int coinsTaken() const { return coins_; }

 private:
  void tell(Step step, const std::string& text);
  void placeCourse();
  bool flying() const;

  Step step_ = Step::Climb;
  bool measuring_ = false;  // the climb or sink is measured from the height it was let go at
  float from_ = 0.f;
  int coins_ = 0;
  bool hit_ = false;
  engine::Ref<engine::GameObject> course_;
};

/// A trigger of the tutorial's course, reporting the balloon's pickup collider to the guide.
class TutorialTrigger : public engine::Component {
 public:
  enum class Kind { Gate, Coin, Mountain };
  Kind kind = Kind::Gate;
  engine::Ref<TutorialGuide> guide;
  engine::Ref<game::TutorialPlayerHandler> balloon;
  void onTriggerEnter(engine::Collider2D& other) override;

 private:
  bool met_ = false;  // the balloon has two colliders: one report each
};

void buildTutorialScene(engine::World& world);

}  // namespace content
