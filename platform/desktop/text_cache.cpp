// The labels' text: fonts opened as asked, each text measured, rendered once and kept until
// it ages out or the budget needs its room.
#include "platform/desktop/text_cache.h"

#include <algorithm>
#include <vector>

#include "platform/core/log.h"
#include "platform/desktop/render_kit.h"
#include "platform/desktop/render_limits.h"

namespace engine::drawing {

namespace {

constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr double kFontIdleSeconds = 10.0;

}  // namespace

// If the library does not start, font returns null from then on and no entries are made.
TextCache::TextCache(SDL_Renderer* renderer) : r_(renderer) {
  if (TTF_Init() == 0) ttfReady_ = true;
  else log::error(std::string("SDL_ttf could not start: ") + TTF_GetError());
}

TextCache::~TextCache() {
  for (auto& [k, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  for (auto& [k, f] : fonts_) TTF_CloseFont(f.font);
  if (ttfReady_) TTF_Quit();
}

std::size_t TextCache::held() const {
  std::size_t n = 0;
  for (const auto& [k, t] : texts_)
    if (t.texture) ++n;
  return n;
}

void TextCache::dropIdle() {
  // The bytes are taken off while the entry still has its texture, since bytes() counts 0 without
  // one.
  std::erase_if(texts_, [&](auto& entry) {
    if (now_ - entry.second.lastUsed <= kIdleSeconds) return false;
    bytes_ -= entry.second.bytes();
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    return true;
  });
  // A text found in the cache does not refresh its font, so a font can be closed while its texts
  // live on; font reopens it when needed.
  std::erase_if(fonts_, [&](auto& entry) {
    if (now_ - entry.second.lastUsed <= kFontIdleSeconds) return false;
    TTF_CloseFont(entry.second.font);
    return true;
  });
}

// Evicts by oldest use until the total fits. Texts used in this pass have lastUsed equal to now_
// and stay, so the total can remain over budget.
void TextCache::holdToBudget() {
  if (bytes_ <= kTextBudget) return;
  std::vector<std::pair<double, const Key*>> order;
  for (auto& [k, t] : texts_)
    if (t.texture && t.lastUsed < now_) order.push_back({t.lastUsed, &k});
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Keys are copied because `order` points into the map entries that the next loop erases.
  std::vector<Key> doomed;
  std::size_t bytes = bytes_;
  for (auto& [t, k] : order) {
    if (bytes <= kTextBudget) break;
    bytes -= texts_.at(*k).bytes();
    doomed.push_back(*k);
  }
  for (const Key& k : doomed) {
    auto it = texts_.find(k);
    bytes_ -= it->second.bytes();
    SDL_DestroyTexture(it->second.texture);
    texts_.erase(it);
  }
}

// A failed open is not cached: each later call tries again, but only the first one warns.
TTF_Font* TextCache::font(bool bold, int pt) {
  if (!ttfReady_) return nullptr;
  auto key = std::make_pair(bold, pt);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUsed = now_;
    return it->second.font;
  }
  TTF_Font* f = TTF_OpenFont(bold ? kFontBold : kFontRegular, pt);
  if (!f) {
    if (!fontWarned_) log::warning(std::string("font could not be opened (") + TTF_GetError() + "); text is not drawn");
    fontWarned_ = true;
    return nullptr;
  }
  fonts_[key] = {f, now_};
  return f;
}

// Finds or creates the entry for exactly this text and style. The pointer survives later
// insertions, but not the eviction of its entry by dropIdle or holdToBudget. A null result leaves
// nothing in the cache.
TextCache::Text* TextCache::text(const std::string& content, int pt, bool bold, int wrap, int align) {
  Key key{content, pt, bold, wrap, align};
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastUsed = now_;
    return &it->second;
  }
  TTF_Font* f = font(bold, pt);
  if (!f) return nullptr;
  Text t;
  t.lastUsed = now_;
  // Wrapped entries keep a size of 0 × 0 until render fills it in.
  if (wrap < 0) {
    // The one-line entry is measured first; it is only rendered if the line fits.
    if (TTF_SizeUTF8(f, content.c_str(), &t.w, &t.h) != 0) return nullptr;
  }
  return &texts_.emplace(std::move(key), t).first->second;
}

// The top left of a surface too big for a texture; frees the original.
SDL_Surface* TextCache::cropped(SDL_Surface* s) {
  SDL_Rect keep{0, 0, std::min(s->w, kMaxTextSide), std::min(s->h, kMaxTextSide)};
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, keep.w, keep.h, 32, s->format->format);
  if (out) {
    // Without blending the pixels are copied with their alpha, rather than mixed into the empty
    // target.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(s, &keep, out, nullptr);
  }
  SDL_FreeSurface(s);
  return out;
}

// Pass the same text and style that made the entry, as nothing here checks them against it.
bool TextCache::render(Text& t, const std::string& content, int pt, bool bold, int wrap, int align) {
  if (t.rendered) return t.texture != nullptr;
  // Set before the attempt, so a text that fails is not tried again every frame; it gets another
  // chance once its entry has aged out.
  t.rendered = true;
  TTF_Font* f = font(bold, pt);
  if (!f) return false;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = nullptr;
  if (wrap < 0) {
    s = TTF_RenderUTF8_Blended(f, content.c_str(), white);
  } else {
    // The alignment is a setting of the shared font, so it is set before each wrapped rendering,
    // or the previous label's would apply.
    TTF_SetFontWrappedAlign(f, align);
    s = TTF_RenderUTF8_Blended_Wrapped(f, content.c_str(), white, static_cast<Uint32>(wrap));
  }
  if (s && (s->w > kMaxTextSide || s->h > kMaxTextSide)) s = cropped(s);
  if (s) {
    t.texture = makeTexture(r_, s);
    // The real size replaces the measured one before bytes_ grows, so eviction later subtracts the
    // same amount: 200 × 20 counts 16000 bytes both times.
    t.w = s->w;
    t.h = s->h;
    SDL_FreeSurface(s);
  }
  if (!t.texture) {
    if (!textWarned_) log::warning("text could not be drawn: " + std::string(s ? SDL_GetError() : TTF_GetError()));
    textWarned_ = true;
    return false;
  }
  bytes_ += t.bytes();
  return true;
}

}  // namespace engine::drawing
