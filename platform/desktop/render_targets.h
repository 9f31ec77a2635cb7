#pragma once
// The textures drawn into rather than onto the screen: each render texture's GPU side and its
// blur, the scaled world's target, and which of them (or the screen) is drawn into now.
#include <SDL.h>

#include <array>
#include <memory>
#include <unordered_map>

#include "platform/desktop/render_kit.h"

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

namespace engine::drawing {

class RenderTargets {
 public:
  explicit RenderTargets(SDL_Renderer* renderer) : r_(renderer) {}
  ~RenderTargets();
  RenderTargets(const RenderTargets&) = delete;
  RenderTargets& operator=(const RenderTargets&) = delete;

  /// A new frame into the renderer's present target (the screen); targets whose render
  /// texture is gone or was released are let go.
  void beginFrame();
  /// Draws into `texture` from now on (null: the screen).
  void drawInto(SDL_Texture* texture);
  void backToScreen() { drawInto(screen_); }

  /// Makes (or remakes at a new size) the target of a camera's render texture and draws into
  /// it: `w` × `h` are the pixels its camera draws. False (warned once) when it cannot be made.
  bool beginCamera(const std::shared_ptr<RenderTexture>& rt, float& w, float& h);
  /// Whether a camera has drawn the render texture (at its present size).
  bool hasPicture(const std::shared_ptr<RenderTexture>& rt) { return target(rt, false) != nullptr; }
  /// The blurred picture of a Blur material's render texture, or null while there is none;
  /// never that of `into`, the texture being drawn into.
  SDL_Texture* blurredOf(const Material& m, const RenderTexture* into);

  /// Where the world draws this frame: a target of `scale` times the screen's pixels made to
  /// measure, or null for the screen itself (scale 1, or no target to be had).
  SDL_Texture* worldSurface(int w, int h, float scale);
  void dropWorldTarget();
  int worldW() const { return worldW_; }
  int worldH() const { return worldH_; }

  std::size_t held() const;

 private:
  // A render texture is only ever seen blurred to an eighth of its size, so its camera draws
  // at a quarter of it: the blur's first two halvings for a sixteenth of the fill, the pause
  // menu's and home panels' backdrop no longer a second full-size world a frame.
  static constexpr int kTargetShrink = 4;
  struct Target {
    std::weak_ptr<RenderTexture> owner;  // the entry dies with its RenderTexture
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;          // the render texture's size
    int drawW = 0, drawH = 0;  // the pixels its camera draws
    unsigned releases = 0;
    std::array<SDL_Texture*, 4> blur{};  // the halvings the camera's picture needs to reach 1/8 of the size, then the 1/8 spread
    long blurredFrame = -1;
    void drop();
  };

  void sweep();
  Target* target(const std::shared_ptr<RenderTexture>& rt, bool create);
  SDL_Texture* blurred(const std::shared_ptr<RenderTexture>& rt);

  SDL_Renderer* r_;
  std::unordered_map<const RenderTexture*, Target> targets_;
  long frameNumber_ = 0;
  SDL_Texture* screen_ = nullptr;   // the renderer's target when the frame began
  SDL_Texture* current_ = nullptr;  // where the world or UI is being drawn now
  SDL_Texture* worldTarget_ = nullptr;  // the world below full resolution
  int worldW_ = 0, worldH_ = 0;
  WarnOnce warnOnce_;
};

}  // namespace engine::drawing
