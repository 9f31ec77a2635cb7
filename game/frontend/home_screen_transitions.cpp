/*
 * Slides panels between an on-screen and an off-screen position and swaps the menu and the blur
 * around them. Opening records the panel in lastOpened_, and closing by button or by back key goes
 * through closePanel, which clears that record.
 */
#include "game/frontend/home_screen_transitions.h"

#include "game/frontend/ui_tweens.h"
#include "platform/core/world.h"

namespace game {

namespace {

void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->setActive(on);
}

}  // namespace

void csHomeScreenTransitions::openPanel(const engine::Ref<engine::GameObject>& panel) {
  engine::GameObject* p = panel.get();
  if (!p) return;
  p->setActive(true);
  setActive(bgBlur, true);
  setActive(masterPanel, false);
  tweenAnchoredPosition(*p, kOpenPosition, kSlideTime).setDelay(kOpenDelay).setEase(engine::Ease::OutExpo);
  lastOpened_ = panel;
}

void csHomeScreenTransitions::closePanel(const engine::Ref<engine::GameObject>& panel) {
  engine::GameObject* p = panel.get();
  if (!p) return;
  engine::Ref<engine::GameObject> closing = panel;
  tweenAnchoredPosition(*p, kClosedPosition, kSlideTime).setEase(engine::Ease::OutExpo).onComplete([closing] {
    setActive(closing, false);
  });
  // The menu and the game view come back while the panel is still sliding away.
  engine::Ref<engine::GameObject> master = masterPanel, blur = bgBlur;
  world().tweens().delayedCall(&gameObject(), kMasterBackAfter, [master, blur] {
    setActive(master, true);
    setActive(blur, false);
  });
  // Cleared at once although the panel stays active for the 0.7 s slide, so a second back press
  // meanwhile finds nothing to close. Closing a different panel leaves the record alone.
  if (lastOpened_.get() == p) lastOpened_ = {};
}

bool csHomeScreenTransitions::closeOpenPanel() {
  engine::GameObject* p = lastOpened_.get();
  if (!p || !p->activeSelf()) return false;
  closePanel(lastOpened_);
  return true;
}

}  // namespace game
