/*
 * Builds the tutorial scene and runs its lesson as a chain of steps, each opened by a message from
 * the captain. While his panel is open the lesson waits; closing it through the button starts the
 * flying part. Climbing and sinking are judged from the balloon's height in update(), while coins
 * and the mountain are judged by triggers on a course placed ahead of the camera. The triggers
 * report to the guide, whose tell() changes the step and opens the panel again. A mountain hit
 * repeats its step, and the last message leads home.
 */
#include "content/scenes/tutorial_scene.h"

#include <string>

#include "content/art/captain_art.h"
#include "content/scenes/balloon_rig.h"
#include "content/scenes/scenes.h"
#include "content/scenes/sky_layer.h"
#include "content/screens/screen_bodies.h"
#include "content/screens/screens.h"
#include "content/templates/collectibles.h"
#include "content/templates/obstacles.h"
#include "content/templates/vehicles.h"
#include "content/ui/ui_kit.h"
#include "game/audio_settings/cs_audio_manager.h"
#include "game/economy/cs_spawn_player_template.h"
#include "game/frontend/scene_loaders.h"
#include "game/frontend/tutorial.h"
#include "game/run/process_state.h"
#include "game/sky/lighting_system.h"
#include "platform/core/world.h"
#include "platform/physics/collider2d.h"

namespace content {

using engine::GameObject;
using engine::Vec2;
using Step = TutorialGuide::Step;

namespace {

constexpr int kSteps = 4;  // the steps the player flies; the last message only sends him home
// Where the course is placed, ahead of the view's centre: just out of sight on a wide phone.
constexpr float kCourseAhead = 12.f;
// Coins lie this far apart and each is 0.3 higher than the one before: the third (i = 2) sits at x
// 1.8, y 0.0 from the course root.
constexpr float kCourseCoinSpacing = 0.9f;
constexpr float kMountainTip = -0.6f;
constexpr engine::Color kNameRed = engine::Color::rgb(196, 52, 58);

constexpr const char* kClimbText =
    "Welcome aboard! I'm Captain Wren.\nHold anywhere on the screen to fire the burner\nand climb.";
constexpr const char* kSinkText = "Well done! Now let go: the balloon sinks.\nA short tap gives a little hop.";
constexpr const char* kCoinsText = "Coins ahead! Fly through them to take them.\nIn a run they buy upgrades and balloons.";
// On the way in from the coins step, gateReached() puts the coin count on a line above this, so
// the card must hold three lines.
constexpr const char* kMountainText = "Mountains end a run. Fly over this one\nand keep well clear of its peak.";
constexpr const char* kHitText = "Ouch! In a run that would be the end.\nLet's try that mountain again: stay high.";
constexpr const char* kDoneText =
    "Well flown! That's all there is to it.\nThe world gets faster the farther you fly.\nGood winds, captain!";

// The number shown is the enum's value plus one, so reordering Step changes what the player reads.
int stepNumber(Step s) { return static_cast<int>(s) + 1; }

const char* goalOf(Step s) {
  switch (s) {
    case Step::Climb: return "Hold to climb";
    case Step::Sink: return "Let go to sink";
    case Step::Coins: return "Take the coins";
    case Step::Mountain: return "Fly over the mountain";
    case Step::Done: break;
  }
  return "";
}

}  // namespace

void TutorialGuide::start() {
  // Whatever ended before, this flight starts with the mountains solid.
  world().collisionMatrix().ignoreLayerCollision(game::kPlayerLayer, game::kObstacleLayer, false);
  tell(Step::Climb, kClimbText);
}

// The panel's visibility is the only record of whether the lesson is waiting or under way. A
// missing panel counts as not flying, so no step can advance without one.
bool TutorialGuide::flying() const {
  const GameObject* panel = communicationPanel.get();
  return panel && !panel->activeSelf();
}

// The one place where the step changes. Clearing measuring_ makes update() take a new starting
// height once the panel closes, so height gained in an earlier step never counts towards this one.
// It may be called with the current step again, as a mountain hit does.
void TutorialGuide::tell(Step step, const std::string& text) {
  step_ = step;
  measuring_ = false;
  if (engine::Label* l = message.get()) l->text = text;
  if (engine::Label* l = stepText.get())
    l->text = step == Step::Done ? "" : std::to_string(stepNumber(step)) + " / " + std::to_string(kSteps);
  if (engine::Label* l = nextCaption.get()) l->text = step == Step::Done ? "HOME" : "GOT IT";
  if (game::TutorialSequenceManager* s = sequence.get()) s->ComunnicationPanelActive(true);
}

// Answers the captain's button. The course is placed before the panel closes, because the test for
// placing it relies on the panel still being open.
void TutorialGuide::Next() {
  if (step_ == Step::Done) {
    if (game::HomeSceneLoader* h = home.get()) h->LoadHomeScene();
    return;
  }
  // Without the flying() test, a second press after the panel has closed would replace a course
  // the player is already flying through.
  if (!flying() && (step_ == Step::Coins || step_ == Step::Mountain)) {
    world().collisionMatrix().ignoreLayerCollision(game::kPlayerLayer, game::kObstacleLayer, false);
    placeCourse();
  }
  if (game::TutorialSequenceManager* s = sequence.get()) s->ComunnicationPanelActive(false);
}

// Replaces the course with a new one for the current step: coins for Coins, otherwise the
// mountain. Its parts hang under one root fixed in the world, so destroying the root clears them
// all. With the camera at x 30, the root stands at x 42.
void TutorialGuide::placeCourse() {
  if (GameObject* old = course_.get()) world().destroy(old);
  GameObject* cam = view.get();
  if (!cam) return;
  // A new course is a new attempt, so its gate may count again after an earlier hit.
  hit_ = false;
  GameObject& root = world().createObject(step_ == Step::Coins ? "TutorialCoins" : "TutorialMountain");
  root.transform.setPosition({cam->transform.position().x + kCourseAhead, cam->transform.position().y});
  engine::Ref<TutorialGuide> self(this);
  engine::Ref<game::TutorialPlayerHandler> player = balloon;
  auto report = [&](GameObject& o, TutorialTrigger::Kind kind) {
    auto& t = o.addComponent<TutorialTrigger>();
    t.kind = kind;
    t.guide = self;
    t.balloon = player;
  };
  float end = 0.f;
  world().build([&] {
    if (step_ == Step::Coins) {
      // A gentle rise from the middle of the view: a hold, a release or two take them all.
      coins_ = 0;
      // When the loop ends, end holds the last coin's x, from which the gate is placed.
      for (int i = 0; i < kCoins; ++i) {
        const float x = static_cast<float>(i) * kCourseCoinSpacing;
        report(bareCoin(world(), &root, {x, -0.6f + 0.3f * static_cast<float>(i)}), TutorialTrigger::Kind::Coin);
        end = x;
      }
    } else {
      report(bareMountainPeak(world(), root, 0.f, kMountainTip, 3.4f), TutorialTrigger::Kind::Mountain);
      // Half of the 3.4 given to the peak, which puts the gate at 1.7 + 2.5 = 4.2 from the root.
      end = 1.7f;
    }
    // Past the course, a gate across the whole view tells the guide it is behind.
    GameObject& gate = world().createObject("TutorialGate", &root);
    gate.transform.localPosition = {end + 2.5f, 0.f};
    auto& box = gate.addComponent<engine::BoxCollider2D>();
    box.isTrigger = true;
    // Twice the height of the view, so a balloon on screen cannot slip over or under the gate.
    box.size = {0.4f, 4.f * kViewHalfHeight};
    report(gate, TutorialTrigger::Kind::Gate);
  });
  // Kept so that the next course or a mountain hit can remove this one; passing the gate leaves it
  // in place.
  course_ = &root;
}

void TutorialGuide::update() {
  // Runs before the early return below, so the goal line is also emptied while the captain is
  // talking.
  if (engine::Label* goal = goalText.get()) {
    const char* wanted = flying() ? goalOf(step_) : "";
    if (goal->text != wanted) goal->text = wanted;
  }
  if (!flying()) return;
  const auto* player = balloon.get();
  if (!player) return;
  const float y = player->gameObject().transform.position().y;
  // The first height seen after the panel closes is the baseline for both climbing and sinking. It
  // stays fixed for the step: dipping lower during the climb does not lower the height to reach.
  if (!measuring_) {
    measuring_ = true;
    from_ = y;
  }
  if (step_ == Step::Climb && y >= from_ + kClimb) tell(Step::Sink, kSinkText);
  else if (step_ == Step::Sink && y <= from_ - kSink) tell(Step::Coins, kCoinsText);
}

// Moves on from a course once it is behind the balloon. The coins step passes however few were
// taken, even none; the mountain step passes only if this attempt had no hit.
void TutorialGuide::gateReached() {
  if (!flying() || hit_) return;
  if (step_ == Step::Coins)
    tell(Step::Mountain, "You took " + std::to_string(coins_) + " of " + std::to_string(kCoins) + " coins!\n" +
                             kMountainText);
  else if (step_ == Step::Mountain)
    tell(Step::Done, kDoneText);
}

void TutorialGuide::coinTaken() {
  if (step_ == Step::Coins) ++coins_;
}

// Counts one hit per attempt. The step stays at Mountain, so the next press of the button places a
// fresh peak, and this repeats until the gate is reached without a hit.
void TutorialGuide::mountainHit() {
  if (step_ != Step::Mountain || hit_) return;
  hit_ = true;
  // The trigger that reported the hit belongs to this course; onTriggerEnter() does nothing more
  // with it after the report.
  if (GameObject* old = course_.get()) world().destroy(old);
  tell(Step::Mountain, kHitText);
}

void TutorialTrigger::onTriggerEnter(engine::Collider2D& other) {
  // Each trigger fires once, even if the player enters it again. The tag is tested before met_ is
  // set, so other objects passing through do not use it up.
  if (met_ || other.gameObject().tag() != "Player") return;
  met_ = true;
  TutorialGuide* g = guide.get();
  switch (kind) {
    case Kind::Gate:
      if (g) g->gateReached();
      break;
    case Kind::Coin:
      // The effect and sound play and the coin goes even when the guide is gone; only the count
      // needs it. Destroying the coin comes last, as the effect needs its position.
      engine::instantiate(world(), collectEffect(), gameObject().transform.position(), 0.f);
      if (auto* audio = world().findObjectOfType<game::csAudioManager>()) audio->PlaySound("coin_pick_1");
      if (g) g->coinTaken();
      world().destroy(&gameObject());
      break;
    case Kind::Mountain:
      if (game::TutorialPlayerHandler* p = balloon.get()) p->killPlayer();
      if (g) g->mountainHit();
      break;
  }
}

// Builds from the camera outwards: the sky, view edges and balloon all take it as an argument. The
// guide is wired last, once everything it refers to exists.
void buildTutorialScene(engine::World& w) {
  makeAudioManager(w);  // removes itself when the surviving manager is already there

  GameObject& camera = w.createObject("Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>().orthographicSize = kViewHalfHeight;
  buildSkyLayer(w, camera);
  // A still morning: the day does not move on during the lesson.
  if (GameObject* cycle = w.find("LightingSystem"))
    if (auto* lighting = cycle->getComponent<game::LightingSystem>()) lighting->timeSpeed = 0.f;
  buildViewEdges(w, camera);

  GameObject& balloon = balloonBody(w, camera);
  // The equipped balloon becomes the balloon's only child, the one the burner light is in.
  w.createObject("VehicleSpawner").addComponent<game::csSpawnPlayerTemplate>().vehicleTemplates = vehicleTemplates();
  auto& player = balloon.addComponent<game::TutorialPlayerHandler>();
  player.thrust = kBalloonThrust;
  player.vehicleChildIndex = 0;

  auto& cameraMove = camera.addComponent<game::TutorialCameraMovement>();
  cameraMove.playerPos = &balloon;

  GameObject& canvas = ui::canvas(w, "Canvas");
  game::SceneLoader& loader = addSceneLoader(w);
  auto& homeButton = ui::iconButton(w, canvas, "HomeButton", "ui/icon_home.svg", nullptr);
  ui::rectOf(homeButton.gameObject()).place({0.f, 0.f}, {110.f, 110.f}, {140.f, 140.f});
  // The guide is given this same loader below, so the home button and the captain's last message
  // leave by one path.
  auto& home = bindLoader(homeButton, loader, &game::HomeSceneLoader::LoadHomeScene);
  backPresses(homeButton);

  // Right of the balloon's column, so the balloon never flies behind it.
  auto& goal = ui::label(w, canvas, "GoalText", "", 56.f, ui::palette::cream);
  ui::rectOf(goal.gameObject()).place({0.5f, 0.f}, {160.f, 110.f}, {1000.f, 100.f});

  // The captain's panel: his message on a card, and the captain leaning in from the right edge.
  GameObject& panel = ui::group(w, canvas, "CommunicationPanel");
  ui::rectOf(panel).stretch();
  GameObject& card = ui::image(w, panel, "MessageCard", "ui/panel.svg");
  ui::rectOf(card).place({1.f, 1.f}, {-860.f, -200.f}, {1180.f, 360.f});
  auto& name = ui::label(w, card, "CaptainName", "Captain Wren", 40.f, kNameRed);
  name.shadow = false;
  name.horizontal = engine::Label::Align::Start;
  ui::rectOf(name.gameObject()).place({0.f, 0.f}, {290.f, 55.f}, {500.f, 56.f});
  auto& stepText = ui::label(w, card, "StepText", "", 36.f, ui::palette::ink);
  stepText.shadow = false;
  stepText.horizontal = engine::Label::Align::End;
  ui::rectOf(stepText.gameObject()).place({1.f, 0.f}, {-140.f, 55.f}, {200.f, 56.f});
  // Starts with the text that start() sets, so the card already reads correctly before the first
  // tell().
  auto& text = ui::label(w, card, "Message", kClimbText, 40.f, ui::palette::ink);
  text.shadow = false;
  text.bold = false;
  text.horizontal = engine::Label::Align::Start;
  text.vertical = engine::Label::Align::Start;
  ui::rectOf(text.gameObject()).place({0.f, 0.f}, {590.f, 170.f}, {1100.f, 160.f});
  auto& next = ui::button(w, card, "TutorialNextButton", "GOT IT", "ui/button_green.svg", nullptr);
  ui::rectOf(next.gameObject()).place({1.f, 1.f}, {-190.f, -80.f}, {300.f, 110.f});
  next.enterDefault = true;  // Enter answers the captain, not the way home

  GameObject& captain = ui::image(w, panel, "CaptainImage", kCaptainSprite);
  // The picture is added after the card and may lie over it, so it must not catch presses meant
  // for the button.
  captain.getComponent<engine::Image>()->raycastTarget = false;
  engine::UIRect& captainRect = ui::rectOf(captain);
  // He starts at the sequence manager's own out position, so the picture and the code that moves
  // him share one value.
  captainRect.place({1.f, 1.f}, {game::TutorialSequenceManager::kCaptainOutX, 0.f}, {kCaptainArtWidth, kCaptainArtHeight});
  // Pivot 200 px in from his left edge: at x 200 he is wholly past the right edge, at -50 wholly in.
  captainRect.pivot = {200.f / kCaptainArtWidth, 1.f};

  GameObject& director = w.createObject("TutorialSequence");
  auto& sequence = director.addComponent<game::TutorialSequenceManager>();
  sequence.playerObj = &player;
  sequence.movement = &cameraMove;
  sequence.communicationPanel = &panel;
  sequence.captainImage = &captain;

  auto& guide = director.addComponent<TutorialGuide>();
  guide.sequence = &sequence;
  guide.balloon = &player;
  guide.view = &camera;
  guide.communicationPanel = &panel;
  guide.message = &text;
  guide.stepText = &stepText;
  // The caption is taken from the button's first child, so ui::button must keep its label there.
  // tell() switches it between GOT IT and HOME.
  guide.nextCaption = next.gameObject().transform.child(0)->getComponent<engine::Label>();
  guide.home = &home;
  guide.goalText = &goal;
  // The listener holds a Ref and checks it on each press, so a press after the guide has gone does
  // nothing.
  engine::Ref<TutorialGuide> guideRef(&guide);
  next.addListener([guideRef] {
    if (TutorialGuide* g = guideRef.get()) g->Next();
  });
}

}  // namespace content
