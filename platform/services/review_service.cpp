/*
 * Carries a review from request to stored result, with every visible step driven by advance(). A
 * request waits in pending_ and is answered with a token, and launching spends that token and
 * opens the sheet. The sheet's controls change just stars_ and text_ or raise closeRequested_;
 * refreshSheet() then copies the state into the widgets. The teardown and the end of the launch
 * happen later, in the advance() that finds closeRequested_ set. Submitted reviews pass through
 * encode() to disk and come back through decode(), which applies the same text rules as typing.
 */
#include "platform/services/review_service.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/core/text.h"
#include "platform/files/files.h"
#include "platform/input/input.h"
#include "platform/render/render_components.h"
#include "platform/services/service_ui.h"
#include "platform/ui/ui.h"

namespace engine {

namespace {

using service_ui::addLabel;
using service_ui::uiObject;

constexpr const char* kStarOn = "gen:review_star_on";
constexpr const char* kStarOff = "gen:review_star_off";
// Roomy for what encode() writes: 140 characters of at most 4 UTF-8 bytes, a digit and two
// newlines make 563 bytes.
constexpr std::size_t kMaxStoredBytes = 4096;

// Both stars are registered together, so finding the lit one is enough to know that neither is
// needed again. openSheet() calls this each time it draws.
void registerArt() {
  if (SpriteLibrary::find(kStarOn)) return;
  const char* star = "M50 4 L62 37 L97 38 L69 60 L79 94 L50 74 L21 94 L31 60 L3 38 L38 37 Z";
  SpriteLibrary::registerSvg(kStarOn, std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path d=")") +
                                          star + R"(" fill="#ffc93c" stroke="#c98a12" stroke-width="4" stroke-linejoin="round"/></svg>)");
  SpriteLibrary::registerSvg(kStarOff, std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path d=")") +
                                           star + R"(" fill="#e4e7ef" stroke="#9aa3b8" stroke-width="4" stroke-linejoin="round"/></svg>)");
}

// Counts code points, not bytes: "né" is three bytes and gives 2. A stray byte has sequence length
// 0, so the max with 1 counts it as one character and keeps the loop moving.
std::size_t countChars(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) i += std::max<std::size_t>(1, utf8SequenceAt(s, i));
  return n;
}

// Appends typed text: controls, format characters, line breaks and stray bytes are dropped, and the line stops
// at the sheet's length.
void appendTyped(std::string& text, std::string_view s) {
  // Counted once and then kept in step below, so a long paste does not recount the text for each
  // character. Text already at the limit takes nothing more.
  std::size_t have = countChars(text);
  for (std::size_t i = 0; i < s.size() && have < ReviewService::kMaxTextLength;) {
    std::size_t n = utf8SequenceAt(s, i);
    if (n == 0) {
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    // The controls U+0080 to U+009F are two bytes in UTF-8, C2 80 to C2 9F, so they need their own
    // test; C2 A0, the no-break space, passes it.
    const bool control = (n == 1 && (c < 0x20 || c == 0x7f)) || (n == 2 && c == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0);
    if (!control && !isFormatCharacter(codePointAt(s, i, n))) {
      text.append(s.substr(i, n));
      ++have;
    }
    i += n;
  }
}

// Review text on disk: the stars on the first line, the text (one line) on the second.
std::string encode(const PlayerReview& r) { return std::to_string(r.stars) + "\n" + r.text + "\n"; }

// Reads back what encode() wrote: "3\nnice\n" gives 3 stars and "nice". The number must fill its
// line exactly, so "4x", " 4" or "6" makes the whole review read as none.
std::optional<PlayerReview> decode(std::string_view s) {
  std::size_t line = s.find('\n');
  if (line == std::string_view::npos) return std::nullopt;
  PlayerReview r;
  auto [p, ec] = std::from_chars(s.data(), s.data() + line, r.stars);
  if (ec != std::errc() || p != s.data() + line || r.stars < 1 || r.stars > ReviewService::kMaxStars) return std::nullopt;
  std::string_view rest = s.substr(line + 1);
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  // Cleaned as if typed, so a hand-edited file cannot grow the line or bring controls.
  appendTyped(r.text, rest);
  return r;
}

}  // namespace

std::string ReviewService::starButtonName(int stars) { return "ReviewStar" + std::to_string(stars); }

ReviewService::ReviewService() : self_(std::make_shared<ReviewService*>(this)) {}

// Clears the slot the sheet's buttons look through, so a handler that has already locked it still
// finds no service to call.
ReviewService::~ReviewService() { *self_ = nullptr; }

std::shared_ptr<ReviewFlowRequest> ReviewService::requestReviewFlow() {
  auto op = std::make_shared<ReviewFlowRequest>();
  // Taken when the request is made, as is the delay; a later change to config leaves requests
  // already waiting as they were.
  const bool fail = config.failRequest;
  pending_.add(op, config.requestSeconds, [this, op, fail] {
    if (fail) {
      op->error = ReviewErrorCode::ErrorRequestingFlow;
      return;
    }
    // The token is made when the answer falls due. Ids start at 1, so a default ReviewInfo, with
    // id 0, matches no token.
    ReviewInfo info{nextToken_++};
    tokens_.insert(info.id);
    op->result = info;
  });
  return op;
}

std::shared_ptr<ReviewFlowLaunch> ReviewService::launchReviewFlow(const ReviewInfo& info) {
  auto op = std::make_shared<ReviewFlowLaunch>();
  // One call both checks the token and spends it. This comes before the open-sheet test, so a
  // launch refused because a sheet is showing has used its token too.
  if (!tokens_.erase(info.id)) {
    // Queued with no delay instead of being set here, so the caller has its operation in hand
    // before it ends.
    pending_.add(op, 0.f, [op] { op->error = ReviewErrorCode::InvalidReviewInfo; });
    return op;
  }
  if (sheetOpen_) {
    pending_.add(op, 0.f, [op] { op->error = ReviewErrorCode::ErrorLaunchingFlow; });
    return op;
  }
  // Reset before openSheet(), whose last step draws from stars_ and text_. Closing leaves both
  // alone, so chosenStars() and text() still answer for the last sheet until the next launch.
  launch_ = op;
  sheetOpen_ = true;
  closeRequested_ = false;
  stars_ = 0;
  text_.clear();
  openSheet();
  return op;
}

void ReviewService::chooseStars(int stars) {
  if (!sheetOpen_) return;
  // 0 becomes 1 and 9 becomes 5, so once a star is chosen the sheet cannot go back to none.
  stars_ = std::clamp(stars, 1, kMaxStars);
  refreshSheet();
}

void ReviewService::typeText(std::string_view s) {
  appendTyped(text_, s);
  refreshSheet();
}

// Characters differ in byte length, so this walks from the front to find where the last one
// starts. For "né" it stops at byte 1 and erases both bytes of "é", leaving "n".
void ReviewService::eraseLast() {
  if (text_.empty()) return;
  std::size_t last = 0;
  for (std::size_t i = 0; i < text_.size();) {
    last = i;
    i += std::max<std::size_t>(1, utf8SequenceAt(text_, i));
  }
  text_.erase(last);
  refreshSheet();
}

// Asks for the close without doing it, so the sheet is not torn down inside its own button's
// click. The star check stands beside the disabled button because scripts and advance() call this
// directly.
void ReviewService::submit() {
  if (!sheetOpen_ || stars_ < 1) return;
  keep({stars_, text_});
  closeRequested_ = true;
}

void ReviewService::dismiss() {
  if (sheetOpen_) closeRequested_ = true;
}

// The memory copy answers storedReview() while storagePath is empty; with a path set, the file
// alone does. The sheet closes whether or not the write succeeds.
void ReviewService::keep(const PlayerReview& review) {
  memoryReview_ = review;
  if (storagePath.empty()) return;
  std::string bytes = encode(review);
  std::string why;
  // The player's words stay out of the log, whatever happens to the file.
  files::replaceFile(storagePath.string(), {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, why);
}

std::optional<PlayerReview> ReviewService::storedReview() const {
  if (storagePath.empty()) return memoryReview_;
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (files::readRegularFile(storagePath.string(), kMaxStoredBytes, bytes, why) != files::ReadResult::Read) return std::nullopt;
  return decode({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void ReviewService::advance(float dt) {
  pending_.advance(dt);
  if (!sheetOpen_) return;
  // Once a close is asked for, keys are left alone, so the text on the sheet stays as it was
  // submitted.
  if (world_ && !closeRequested_) {
    if (Input* input = world_->services().input) {
      // Erases come before typing within a frame: "abc" with one erase and a typed "d" becomes
      // "abd".
      for (int i = 0; i < input->erases(); ++i) eraseLast();
      if (!input->typedText().empty()) typeText(input->typedText());
    }
  }
  if (config.autoAction == AutoAction::Submit && !closeRequested_) {
    // submit() refuses a review without stars, so one is filled in first; a choice already made is
    // kept.
    if (stars_ < 1) stars_ = kMaxStars;
    submit();
  } else if (config.autoAction == AutoAction::Dismiss) {
    dismiss();
  }
  if (!closeRequested_) return;
  closeSheet();
  sheetOpen_ = false;
  closeRequested_ = false;
  // The sheet's state is cleared before the operation is marked done, so whoever sees it done can
  // launch again at once.
  if (auto op = std::exchange(launch_, nullptr)) {
    op->progress = 1.f;
    op->isDone = true;
  }
}

// Destroying the root takes the whole sheet with it. The references are dropped as well, which
// turns later refreshSheet() calls into no-ops.
void ReviewService::closeSheet() {
  if (World* w = world_; w && sheet_) w->destroy(sheet_.get());
  sheet_.reset();
  textLabel_.reset();
  submitButton_.reset();
  for (auto& s : starImages_) s.reset();
}

void ReviewService::openSheet() {
  // With no world nothing is drawn, yet the flow goes on: chooseStars(), submit() and dismiss()
  // work on the state alone.
  if (!world_) return;
  registerArt();
  World& w = *world_;
  std::weak_ptr<ReviewService*> self = self_;
  // Wraps a function on the service as a plain callback. It holds a weak_ptr instead of `this`, so
  // a button that outlives the service does nothing when pressed.
  auto call = [self](auto f) {
    return [self, f] {
      if (auto p = self.lock(); p && *p) f(**p);
    };
  };
  const Color ink = Color::rgb(34, 40, 62);
  w.build([&] {
    // The sheet is above the game: the back key closes it and opens nothing behind.
    GameObject& root = service_ui::overlay(w, kSheetName, kSheetSortingOrder, "ReviewShade", Color::rgb(6, 10, 24, 170),
                                           call([](ReviewService& r) { r.dismiss(); }));
    sheet_ = &root;

    GameObject& card = service_ui::card(w, root, "ReviewCard", {1180.f, 640.f});

    auto& title = addLabel(w, card, "ReviewTitle", "Rate Aerostat", 64.f, ink);
    title.bold = true;
    title.gameObject().getComponent<UIRect>()->place({0.5f, 0.f}, {0.f, 70.f}, {1000.f, 90.f});
    auto& hint = addLabel(w, card, "ReviewHint", "Tap a star, then add a few words if you like.", 36.f, Color::rgb(90, 98, 122));
    hint.gameObject().getComponent<UIRect>()->place({0.5f, 0.f}, {0.f, 140.f}, {1000.f, 60.f});

    for (int i = 1; i <= kMaxStars; ++i) {
      GameObject& star = uiObject(w, starButtonName(i), card);
      // Centres the row on the third of five stars: offsets run -300, -150, 0, 150, 300, with 26
      // units between neighbours. The 3 has to follow kMaxStars if that changes.
      star.getComponent<UIRect>()->place({0.5f, 0.f}, {(static_cast<float>(i) - 3.f) * 150.f, 250.f}, {124.f, 124.f});
      auto& image = star.addComponent<Image>();
      image.sprite = kStarOff;
      image.preserveAspect = true;
      starImages_[i - 1] = &image;
      star.addComponent<Button>().addListener(call([i](ReviewService& s) { s.chooseStars(i); }));
    }

    GameObject& box = uiObject(w, "ReviewTextBox", card);
    box.getComponent<UIRect>()->place({0.5f, 0.f}, {0.f, 385.f}, {1000.f, 90.f});
    auto& boxImage = box.addComponent<Image>();
    boxImage.color = Color::rgb(232, 236, 245);
    boxImage.cornerRadius = 18.f;
    boxImage.raycastTarget = false;
    auto& text = addLabel(w, box, kTextName, "", 34.f, ink);
    text.horizontal = Label::Align::Start;
    text.gameObject().getComponent<UIRect>()->stretch(24.f);
    textLabel_ = &text;

    auto& note = addLabel(w, card, "ReviewNote", "Your review stays on this computer.", 28.f, Color::rgb(120, 128, 150));
    note.gameObject().getComponent<UIRect>()->place({0.5f, 0.f}, {0.f, 455.f}, {1000.f, 44.f});

    auto pill = [&](const char* objectName, const char* caption, Color fill, Color textColor, float x,
                    std::function<void()> onClick) -> Button& {
      GameObject& b = uiObject(w, objectName, card);
      // The two buttons sit at -220 and 220 and are 380 wide, which leaves 60 units between them.
      b.getComponent<UIRect>()->place({0.5f, 1.f}, {x, -80.f}, {380.f, 104.f});
      auto& img = b.addComponent<Image>();
      img.color = fill;
      img.cornerRadius = 46.f;
      auto& button = b.addComponent<Button>();
      button.addListener(std::move(onClick));
      auto& l = addLabel(w, b, std::string(objectName) + "Label", caption, 44.f, textColor);
      l.bold = true;
      l.gameObject().getComponent<UIRect>()->stretch();
      return button;
    };
    pill(kNotNowButtonName, "NOT NOW", Color::rgb(222, 226, 236), ink, -220.f, call([](ReviewService& s) { s.dismiss(); }));
    submitButton_ = &pill(kSubmitButtonName, "SUBMIT", Color::rgb(62, 168, 92), Color::white(), 220.f,
                          call([](ReviewService& s) { s.submit(); }));
  });
  refreshSheet();
}

// Each widget is looked up and tested first, so this may be called with no sheet drawn.
void ReviewService::refreshSheet() {
  if (Label* l = textLabel_.get()) {
    const bool empty = text_.empty();
    // The bar is a caret for the label alone; text_ does not contain it, so it is neither counted
    // nor stored.
    l->text = empty ? "Add a few words (optional)" : text_ + "|";
    l->color = empty ? Color::rgb(140, 146, 166) : Color::rgb(34, 40, 62);
  }
  if (Button* b = submitButton_.get()) b->interactable = stars_ > 0;
  for (int i = 0; i < kMaxStars; ++i)
    if (Image* img = starImages_[i].get()) img->sprite = i < stars_ ? kStarOn : kStarOff;
}

std::shared_ptr<ReviewFlowRequest> ReviewManager::RequestReviewFlow() {
  // Without a service there is no advance() to finish the operation, so it is returned already
  // done, with the error set.
  if (service_) return service_->requestReviewFlow();
  auto op = std::make_shared<ReviewFlowRequest>();
  op->error = ReviewErrorCode::ErrorRequestingFlow;
  op->isDone = true;
  return op;
}

std::shared_ptr<ReviewFlowLaunch> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
  if (service_) return service_->launchReviewFlow(info);
  auto op = std::make_shared<ReviewFlowLaunch>();
  op->error = ReviewErrorCode::ErrorLaunchingFlow;
  op->isDone = true;
  return op;
}

}  // namespace engine
