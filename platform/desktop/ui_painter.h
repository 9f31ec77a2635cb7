#pragma once
// The UI over the world, in its drawing order: images (plain, rounded, pictured, ramped,
// blurred), labels, the keyboard focus, scroll clipping, and the cover that hides what is under.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/ui.h"

namespace engine::drawing {

class PictureCache;
class RenderPen;
class RenderTargets;
class TextCache;

class UiPainter {
 public:
  UiPainter(RenderPen& pen, PictureCache& pictures, TextCache& texts, RenderTargets& targets)
      : pen_(pen), pictures_(pictures), texts_(texts), targets_(targets) {}

  /// The last element of `order` that draws an opaque picture over all of the w × h screen,
  /// hiding the world and the UI before it; none when nothing does.
  std::optional<std::size_t> cover(const std::vector<GameObject*>& order, float w, float h);
  /// Every element of `order`; those before `cover` are laid out but not filled.
  void draw(const std::vector<GameObject*>& order, float w, float h, std::size_t cover);

 private:
  void fillRoundedRect(Rect rect, float radius, Color c);
  static Color selectableTint(const GameObject& o);
  void drawImage(const Image& img, const GameObject& o, Rect rect, float scale);
  static float alignOffset(Label::Align a, float room);
  static std::string fitLines(TTF_Font* f, std::string text, int wrap, long maxLines);
  void drawLabel(const Label& l, Rect rect, float scale);
  void drawFocus(Rect rect, float scale);
  bool coversScreen(const GameObject& o, const Rect& sr, float w, float h, float scale);
  void setClip(const Rect* clip);

  RenderPen& pen_;
  PictureCache& pictures_;
  TextCache& texts_;
  RenderTargets& targets_;
  std::vector<SDL_Vertex> scratch_;
  std::vector<int> scratchIndices_;
  std::optional<SDL_Rect> uiClip_;  // the clip the UI draws under now
};

}  // namespace engine::drawing
