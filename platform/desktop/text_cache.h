#pragma once
// The labels' text as textures, measured first and rendered once it is drawn, and the fonts
// they are set in; both age out when unused, the texts also by budget.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine::drawing {

class TextCache {
 public:
  struct Text {
    SDL_Texture* texture = nullptr;
    bool rendered = false;
    int w = 0, h = 0;  // measured (one line) or rendered size
    double lastUsed = 0.0;
    std::size_t bytes() const { return texture ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u : 0u; }
  };

  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// What is used from now on was used at `now`.
  void beginPass(double now) { now_ = now; }
  /// DejaVu Sans, bold or not, at `pt`; null (warned once) when it cannot be opened.
  TTF_Font* font(bool bold, int pt);
  /// The entry for the text: a one-line one (wrap < 0) is measured; none is rendered yet.
  /// wrap: 0 breaks at newlines only, > 0 also wraps at this many pixels.
  Text* text(const std::string& content, int pt, bool bold, int wrap, int align);
  /// Renders the entry's texture once (cropped to kMaxTextSide); false when there is none.
  bool render(Text& t, const std::string& content, int pt, bool bold, int wrap, int align);

  /// Texts unused for kIdleSeconds go, and fonts unused for longer.
  void dropIdle();
  /// Over the budget, the oldest texts not used in this pass go.
  void holdToBudget();

  std::size_t bytes() const { return bytes_; }
  std::size_t held() const;

 private:
  struct Key {
    std::string text;
    int pt = 0;
    bool bold = false;
    int wrap = -1;
    int align = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<std::string>{}(k.text);
      for (int v : {k.pt, k.bold ? 1 : 0, k.wrap, k.align}) h = h * 1000003u ^ std::hash<int>{}(v);
      return h;
    }
  };
  struct Font {
    TTF_Font* font = nullptr;
    double lastUsed = 0.0;
  };

  static SDL_Surface* cropped(SDL_Surface* s);

  SDL_Renderer* r_;
  bool ttfReady_ = false;
  double now_ = 0.0;
  std::unordered_map<Key, Text, KeyHash> texts_;
  std::size_t bytes_ = 0;
  std::map<std::pair<bool, int>, Font> fonts_;
  bool fontWarned_ = false;
  bool textWarned_ = false;
};

}  // namespace engine::drawing
