/*
 * Creates one object that carries the service components, then two cards under the home screen,
 * and hands each card's layer to the handler it belongs to. Both cards come from the same helper,
 * which leaves them inactive; closing one is a setActive(false) on its layer, from a button or the
 * back action. The components must exist before the popups are built, because the popups take them
 * by reference and write into them. The button and review callbacks run after building is over, so
 * they hold Refs and check each one before use.
 */
#include "content/ui/service_popups.h"

#include "content/art/balloon_art.h"
#include "content/scenes/scenes.h"
#include "content/screens/links.h"
#include "content/ui/ui_kit.h"
#include "game/frontend/scene_loaders.h"
#include "game/services/review_handler.h"
#include "game/services/send_notification.h"
#include "game/services/update_handler.h"
#include "platform/core/world.h"

namespace content {

using engine::GameObject;
using engine::Ref;

namespace {

// Raw pointers, meant for use while the popup is being built; whatever runs later turns them into
// Refs first.
struct Popup {
  GameObject* layer;
  GameObject* card;
  engine::Label* title;
  engine::Label* note;
};

/// A closed popup: the dimmed layer that takes every touch, the card, its title and note.
Popup popupCard(engine::World& w, GameObject& parent, const std::string& name, const std::string& title,
                const std::string& note) {
  // The layer is the card's parent, so switching it on or off takes the dimming, the card and its
  // contents together.
  GameObject* layer = &ui::image(w, parent, name, "", ui::palette::dim);
  ui::rectOf(*layer).stretchToScreen();
  GameObject& card = ui::image(w, *layer, name + "Card", "ui/panel.svg");
  // The contents are laid out in this 1100 by 700 space with y growing downwards: an anchor y of 0
  // is the top edge and 1 the bottom, so offsets are positive from the top and negative from the
  // bottom.
  ui::rectOf(card).place({0.5f, 0.5f}, {}, {1100.f, 700.f});
  auto& heading = ui::label(w, card, "Title", title, 76.f, ui::palette::ink);
  heading.shadow = false;
  ui::rectOf(heading.gameObject()).place({0.5f, 0.f}, {0.f, 110.f}, {1000.f, 100.f});
  auto& line = ui::label(w, card, "Note", note, 38.f, ui::palette::ink);
  line.shadow = false;
  line.bold = false;
  ui::rectOf(line.gameObject()).place({0.5f, 0.f}, {0.f, 200.f}, {980.f, 110.f});
  // Closed before the caller adds pictures and buttons, so those go under a layer that is already
  // inactive.
  layer->setActive(false);
  return {layer, &card, &heading, &line};
}

// Two buttons 400 wide, centred 230 either side of the middle, leave a gap of 60 and end 430 out,
// within the card's half width of 550. Their parent must be the card or a group stretched over it,
// or the offsets measure from the wrong edges.
void placePair(engine::Button& left, engine::Button& right) {
  ui::rectOf(left.gameObject()).place({0.5f, 1.f}, {-230.f, -110.f}, {400.f, 130.f});
  ui::rectOf(right.gameObject()).place({0.5f, 1.f}, {230.f, -110.f}, {400.f, 130.f});
}

void rateUsPopup(engine::World& w, GameObject& home, game::CSReviewHandler& review, game::ReviewReward& reward) {
  // The same constant picks the name here and the sprite below, so the text and the picture show
  // the same vehicle.
  const auto& style = balloonStyles()[static_cast<std::size_t>(game::ReviewReward::kRewardVehicle)];
  Popup popup = popupCard(w, home, "RateUsPopup", "Enjoying Aerostat?",
                          "Rate the game and fly the " + style.name + " balloon.");
  GameObject& card = *popup.card;
  GameObject& picture = ui::image(w, card, "RewardVehicle", balloonSprite(game::ReviewReward::kRewardVehicle));
  picture.getComponent<engine::Image>()->preserveAspect = true;
  picture.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(picture).place({0.5f, 0.f}, {0.f, 390.f}, {150.f, 210.f});

  // The ask, and the thanks that replaces it once the review flow is over.
  GameObject& ask = ui::group(w, card, "RateUsAsk");
  // Both groups are stretched over the card, so their buttons can be placed from the card's own
  // edges.
  ui::rectOf(ask).stretch();
  GameObject& thanks = ui::group(w, card, "RateUsThanks");
  ui::rectOf(thanks).stretch();
  Ref<GameObject> layerRef(popup.layer), askRef(&ask), thanksRef(&thanks);
  Ref<engine::Label> titleRef(popup.title), noteRef(popup.note);
  Ref<game::CSReviewHandler> reviewRef(&review);
  Ref<game::ReviewReward> rewardRef(&reward);
  const std::string thanksNote = "The " + style.name + " balloon is yours: equip it on the vehicles screen.";

  // Captures by value, since it outlives this function's locals. Each Ref is checked on its own,
  // so one missing object does not stop the remaining steps.
  review.onReviewEnded = [=] {
    if (auto* r = rewardRef.get()) r->UnlockReviewReward();
    if (auto* t = titleRef.get()) t->text = "Thank you!";
    if (auto* n = noteRef.get()) n->text = thanksNote;
    if (auto* a = askRef.get()) a->setActive(false);
    if (auto* t = thanksRef.get()) t->setActive(true);
  };
  auto close = [layerRef] {
    if (auto* l = layerRef.get()) l->setActive(false);
  };
  auto& later = ui::plainButton(w, ask, "RateUsNotNowButton", "NOT NOW", close);
  auto& rate = ui::button(w, ask, "RateUsRateButton", "RATE", "ui/button_green.svg", [reviewRef, askRef, rewardRef] {
    auto* r = reviewRef.get();
    if (!r) return;
    // oweReward runs before enterReview, so it has already been called should onReviewEnded fire
    // inside that call. A review already under way does not call it again.
    if (!r->reviewRunning())
      if (auto* reward = rewardRef.get()) reward->oweReward();
    if (auto* a = askRef.get()) a->setActive(false);  // one review per press; the sheet comes next
    r->enterReview();
  });
  placePair(later, rate);
  auto& ok = ui::button(w, thanks, "RateUsOkButton", "GREAT", "ui/button_green.svg", close);
  ui::rectOf(ok.gameObject()).place({0.5f, 1.f}, {0.f, -110.f}, {400.f, 130.f});
  thanks.setActive(false);
  // Back does what NOT NOW does, and still closes the popup while the ask is hidden and the thanks
  // has not appeared yet.
  popup.layer->addComponent<engine::BackAction>().onBack = close;
  review.rateUsPopup = popup.layer;
}

void updatePopup(engine::World& w, GameObject& home, game::csUpdateHandler& update, game::LinkOpener& opener) {
  Popup popup = popupCard(w, home, "GameUpdatePopup", "An update is out",
                          "A new version of Aerostat is ready, with more to fly through.");
  GameObject& card = *popup.card;
  auto& glyph = ui::image(w, card, "Balloon", balloonSprite(0));
  glyph.getComponent<engine::Image>()->preserveAspect = true;
  glyph.getComponent<engine::Image>()->raycastTarget = false;
  ui::rectOf(glyph).place({0.5f, 0.f}, {0.f, 390.f}, {150.f, 210.f});
  Ref<GameObject> layerRef(popup.layer);
  Ref<game::LinkOpener> openerRef(&opener);
  auto close = [layerRef] {
    if (auto* l = layerRef.get()) l->setActive(false);
  };
  auto& later = ui::plainButton(w, card, "UpdateLaterButton", "LATER", close);
  // The popup closes even when the opener no longer exists.
  auto& get = ui::button(w, card, "UpdateGetButton", "GET IT", "ui/button_green.svg", [openerRef, close] {
    if (auto* o = openerRef.get()) o->OpenURL(links::kProjectPage);
    close();
  });
  placePair(later, get);
  popup.layer->addComponent<engine::BackAction>().onBack = close;
  update.gameUpdatePopup = popup.layer;
}

}  // namespace

void buildServicePopups(engine::World& w, GameObject& home) {
  GameObject& manager = w.createObject("ServicesManager");
  // The opener comes first because the review handler and the update popup both need it.
  auto& opener = manager.addComponent<game::LinkOpener>();
  auto& review = manager.addComponent<game::CSReviewHandler>();
  review.supportAddress = links::kSupportAddress;
  review.objLinkOpener = &opener;
  auto& reward = manager.addComponent<game::ReviewReward>();
  auto& update = manager.addComponent<game::csUpdateHandler>();
  manager.addComponent<game::csSendNotification>();
  updatePopup(w, home, update, opener);
  rateUsPopup(w, home, review, reward);
}

}  // namespace content
