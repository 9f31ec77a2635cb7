#include "content/art/cover_art.h"
#include "content/screens/screens.h"
#include "content/ui/ui_kit.h"
#include "game/frontend/scene_loader.h"
#include "platform/core/animator.h"

namespace content {

using engine::GameObject;

namespace {

// The cover closes well inside the loader's 0.5 s wait: no frame is drawn while the next
// scene builds, so what shows then is the closed cover.
constexpr float kCloseSeconds = 0.42f;
constexpr float kRevealSeconds = 0.55f;
constexpr float kBalloonRise = 320.f;

GameObject& buildCover(engine::World& w) {
  GameObject& root = ui::canvas(w, "SceneCover", 1000);
  w.dontDestroyOnLoad(root);
  GameObject& cover = ui::group(w, root, "Cover");
  engine::UIRect& rect = ui::rectOf(cover);

  GameObject& sky = ui::image(w, cover, "Sky", "gen:cover_sky");
  ui::rectOf(sky).stretchToScreen();
  auto* skyImage = sky.getComponent<engine::Image>();
  for (bool right : {false, true}) {
    GameObject& edge = ui::image(w, cover, right ? "RightEdge" : "LeftEdge", right ? "gen:cover_edge_r" : "gen:cover_edge_l");
    edge.getComponent<engine::Image>()->raycastTarget = false;
    engine::UIRect& r = ui::rectOf(edge);
    r.anchorMin = {right ? 1.f : 0.f, 0.f};
    r.anchorMax = {right ? 1.f : 0.f, 1.f};
    r.pivot = {right ? 0.f : 1.f, 0.5f};
    r.sizeDelta = {kCoverEdgeWidth, 0.f};
    r.anchoredPosition = {right ? -kCoverEdgeOverlap : kCoverEdgeOverlap, 0.f};
  }
  GameObject& balloon = ui::image(w, cover, "Balloon", "gen:balloon_0");
  balloon.getComponent<engine::Image>()->preserveAspect = true;
  balloon.getComponent<engine::Image>()->raycastTarget = false;
  engine::UIRect& balloonRect = ui::rectOf(balloon).place({0.5f, 0.5f}, {}, {300.f, 420.f});

  // Once a switch has begun, nothing of the scene it leaves takes a press or the back key,
  // not only what the sweeping sky already covers.
  GameObject& shield = ui::image(w, root, "SwitchShield", "", engine::Color::rgb(0, 0, 0, 0));
  ui::rectOf(shield).stretch();
  shield.addComponent<engine::BackAction>();
  shield.setActive(false);

  auto& animator = root.addComponent<engine::Animator>();
  engine::Ref<GameObject> coverRef(&cover), shieldRef(&shield);
  engine::Ref<engine::UIRect> rectRef(&rect), balloonRef(&balloonRect);
  engine::Ref<engine::Image> skyRef(skyImage);
  // Closing: the sky sweeps in from the right behind its cloud front and takes the touches,
  // so nothing under it is pressed while the scene goes.
  animator.addClip("Close", kCloseSeconds, engine::Ease::InOutSine, [=](float t) {
    if (GameObject* c = coverRef.get()) c->setActive(true);
    if (GameObject* sh = shieldRef.get()) sh->setActive(true);
    if (engine::Image* s = skyRef.get()) s->raycastTarget = true;
    if (engine::UIRect* r = rectRef.get()) {
      r->anchorMin = {1.f - t, 0.f};
      r->anchorMax = {2.f - t, 1.f};
      r->anchoredPosition = {kCoverEdgeWidth * (1.f - t), 0.f};
    }
    if (engine::UIRect* b = balloonRef.get()) b->anchoredPosition = {0.f, 80.f * (1.f - t)};
  });
  // Revealing: it carries on out to the left while the balloon lifts away; the new scene
  // takes touches from the first frame.
  animator.addClip("Reveal", kRevealSeconds, engine::Ease::InOutSine, [=](float t) {
    if (engine::Image* s = skyRef.get()) s->raycastTarget = false;
    if (GameObject* sh = shieldRef.get()) sh->setActive(false);
    if (engine::UIRect* r = rectRef.get()) {
      r->anchorMin = {-t, 0.f};
      r->anchorMax = {1.f - t, 1.f};
      r->anchoredPosition = {-kCoverEdgeWidth * t, 0.f};
    }
    if (engine::UIRect* b = balloonRef.get()) b->anchoredPosition = {0.f, -kBalloonRise * t};
    if (GameObject* c = coverRef.get(); c && t >= 1.f) c->setActive(false);
  });
  animator.addTrigger("Start", "Close");
  animator.addTrigger("End", "Reveal");
  cover.setActive(false);
  return root;
}

}  // namespace

game::SceneLoader& addSceneLoader(engine::World& w) {
  GameObject* root = w.find("SceneCover");
  if (!root) root = &buildCover(w);
  auto* cover = root->getComponent<engine::Animator>();
  auto& loader = w.createObject("SceneLoader").addComponent<game::SceneLoader>();
  loader.transition = cover;
  // Arriving behind the closed cover of the scene before: open it on this one.
  if (cover && cover->currentClip() == "Close") loader.revealWhenDrawn();
  return loader;
}

}  // namespace content
