/*
 * Builds the messages screen: two tabs over two pages of fixed text, of which one shows at a time.
 * The builder makes every tab and page up front and collects them in parallel lists; pressing a
 * tab only switches which page is active and how the tabs are tinted.
 */
#include <array>
#include <string>

#include "content/screens/screen_bodies.h"
#include "content/ui/ui_kit.h"

namespace content {

using engine::GameObject;
using engine::Ref;

namespace {

// The tab string names the object, while the caption is what the player reads. All five lines must
// be given: one left out would be a null pointer, and the builder passes each of them on to a
// label.
struct Page {
  const char* tab;
  const char* caption;
  std::array<const char*, 5> lines;
};

// The game's own words to the player: how to fly better, and what changed lately.
constexpr std::array<Page, 2> kPages{{
    {"TipsTab",
     "Tips",
     {"Hold to climb and let go to sink: short taps make small hops.",
      "Coins come in shapes. Follow the shape to take the whole group.",
      "A shield takes one hit and smashes what you fly into.",
      "Upgrade a power-up to make it last longer and show up at all.",
      "Finish every mission of your level to earn its reward."}},
    {"WhatsNewTab",
     "What's new",
     {"Choose the frame rate and picture quality; both apply at once.",
      "Fly with the keyboard or a gamepad as well as with touch.",
      "The sky turns through the day and the seasons, rain and snow.",
      "Screens open behind a sweep of clouds.",
      "Your progress stays on this machine; nothing is sent anywhere."}},
}};

/// Shows one page of the messages and lights its tab.
void showPage(const std::vector<Ref<GameObject>>& pages, const std::vector<Ref<engine::Image>>& tabs, std::size_t page) {
  // Both lists are walked by the one index, so tabs must be at least as long as pages. An index
  // past the end would hide every page.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (GameObject* p = pages[i].get()) p->setActive(i == page);
    if (engine::Image* t = tabs[i].get()) t->color = i == page ? engine::Color::white() : engine::Color::rgb(200, 200, 210);
  }
}

}  // namespace

void buildMessageBody(engine::World& w, GameObject& body) {
  GameObject& root = ui::group(w, body, "MessageBody");
  std::vector<Ref<GameObject>> pages;
  std::vector<Ref<engine::Image>> tabs;
  // Plain pointers, used only while building; the listeners keep Refs instead.
  std::vector<engine::Button*> tabButtons;
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    const Page& p = kPages[i];
    auto& tab = ui::button(w, root, p.tab, p.caption, "ui/button_orange.svg", nullptr);
    // Centres fall at -240 and +240, and a width of 440 leaves 40 between the tabs. The 0.5
    // centres exactly two; a third page would need another offset.
    ui::rectOf(tab.gameObject()).place({0.5f, 0.f}, {(static_cast<float>(i) - 0.5f) * 480.f, 60.f}, {440.f, 110.f});
    tab.gameObject().transform.child(0)->getComponent<engine::Label>()->fontSize = 52.f;
    tabs.emplace_back(tab.gameObject().getComponent<engine::Image>());
    tabButtons.push_back(&tab);

    GameObject& page = ui::group(w, root, std::string(p.tab) + " Page");
    engine::UIRect& r = ui::rectOf(page);
    r.anchoredPosition = {0.f, 70.f};
    // The page loses 140 in height and moves down by half of that, so its bottom edge stays put
    // while its top clears the tabs, which end at 60 + 55 = 115.
    r.sizeDelta = {0.f, -140.f};
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
      GameObject& row = ui::image(w, page, "Message " + std::to_string(l), "ui/run_end/stat_row.svg");
      row.getComponent<engine::Image>()->raycastTarget = false;
      // Rows are anchored at fractions of the page's height, 0.1, 0.3, 0.5, 0.7 and 0.9 for five
      // lines, so they spread out with it.
      ui::rectOf(row).place({0.5f, (static_cast<float>(l) + 0.5f) / static_cast<float>(p.lines.size())}, {},
                            {1400.f, 96.f});
      auto& text = ui::label(w, row, "Text", p.lines[l], 40.f, ui::palette::ink);
      text.shadow = false;
      text.bold = false;
      text.horizontal = engine::Label::Align::Start;
      ui::rectOf(text.gameObject()).stretch(8.f).anchoredPosition = {20.f, 0.f};
    }
    pages.emplace_back(&page);
  }
  // A second loop, because each listener copies the lists: added in the first loop, the earlier
  // tab would hold lists without the later page.
  for (std::size_t i = 0; i < tabButtons.size(); ++i)
    tabButtons[i]->addListener([pages, tabs, i] { showPage(pages, tabs, i); });
  // Sets the opening state through the same path as a press: Tips shown, the other page hidden,
  // the tabs tinted to match.
  showPage(pages, tabs, 0);
}

}  // namespace content
