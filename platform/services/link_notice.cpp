/*
 * Turns links that failed to open into one dialog built in the attached world. advance compares
 * the display's list of unopened links with the count in seen_ and hands the last entry to show,
 * which builds the dialog or, while its address label still lives, only swaps the text. The OK
 * button calls close, which drops both references so that the next failure builds afresh.
 */
#include "platform/services/link_notice.h"

#include "platform/core/display.h"
#include "platform/core/text.h"
#include "platform/services/service_ui.h"

namespace engine {

using service_ui::addLabel;
using service_ui::uiObject;

void LinkNotice::advance(Display& display) {
  // A list shorter than the count has been cut or emptied, so counting restarts: with seen_ at 3
  // and one link listed, that link still counts as new.
  if (display.unopenedLinks.size() < seen_) seen_ = 0;
  if (display.unopenedLinks.size() == seen_) return;
  // Several failures since the last call are marked as seen together and only the last is shown.
  // The count moves on even when show has no world to build in.
  seen_ = display.unopenedLinks.size();
  show(display.unopenedLinks.back());
}

void LinkNotice::close() {
  if (World* w = world_; w && notice_) w->destroy(notice_.get());
  notice_.reset();
  address_.reset();
}

void LinkNotice::show(const std::string& link) {
  if (!world_) return;
  // Links reach here only after the display's filter, but the label shows them as text all the same.
  const std::string address = clipUtf8(printable(link), 300);
  // Reusing the live label keeps a second failure from stacking another overlay on the first.
  if (Label* l = address_.get()) {
    l->text = address;
    return;
  }
  World& w = *world_;
  const Color ink = Color::rgb(34, 40, 62);
  w.build([&] {
    GameObject& root = service_ui::overlay(w, kNoticeName, kSortingOrder, "LinkNoticeShade", Color::rgb(6, 10, 24, 170));
    notice_ = &root;
    GameObject& card = service_ui::card(w, root, "LinkNoticeCard", {1180.f, 560.f});

    auto& title = addLabel(w, card, "LinkNoticeTitle", "The link could not be opened", 56.f, ink);
    title.bold = true;
    title.gameObject().getComponent<UIRect>()->place({0.5f, 0.f}, {0.f, 75.f}, {1060.f, 90.f});
    auto& hint = addLabel(w, card, "LinkNoticeHint", "No browser or mail program answered. The address is:", 36.f,
                          Color::rgb(80, 88, 112));
    hint.gameObject().getComponent<UIRect>()->place({0.5f, 0.f}, {0.f, 160.f}, {1060.f, 60.f});

    GameObject& box = uiObject(w, "LinkNoticeBox", card);
    box.getComponent<UIRect>()->place({0.5f, 0.f}, {0.f, 270.f}, {1060.f, 120.f});
    auto& boxImage = box.addComponent<Image>();
    boxImage.color = Color::rgb(232, 236, 245);
    boxImage.cornerRadius = 18.f;
    boxImage.raycastTarget = false;
    auto& text = addLabel(w, box, kAddressName, address, 38.f, ink);
    text.bold = true;
    text.gameObject().getComponent<UIRect>()->stretch(20.f);
    address_ = &text;

    GameObject& ok = uiObject(w, kCloseButtonName, card);
    ok.getComponent<UIRect>()->place({0.5f, 1.f}, {0.f, -80.f}, {320.f, 104.f});
    auto& okImage = ok.addComponent<Image>();
    okImage.color = Color::rgb(46, 125, 70);
    okImage.cornerRadius = 46.f;
    ok.addComponent<Button>().addListener([this] { close(); });
    auto& okLabel = addLabel(w, ok, "LinkNoticeOkLabel", "OK", 44.f, Color::white());
    okLabel.bold = true;
    okLabel.gameObject().getComponent<UIRect>()->stretch();
  });
}

}  // namespace engine
