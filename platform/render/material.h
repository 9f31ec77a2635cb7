#pragma once
// Named colour and texture properties a renderer draws with. A renderer shares one material
// with others until code asks for its own copy, so sky colours written to a shared material
// reach every sprite that uses it, while a recolour of one moon touches that moon only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

/// A picture a camera renders into; the desktop renderer keeps the GPU texture behind it.
class RenderTexture {
 public:
  RenderTexture(int width, int height, int depthBits = 24) : width_(width), height_(height), depthBits_(depthBits) {}
  int width() const { return width_; }
  int height() const { return height_; }
  int depthBits() const { return depthBits_; }
  /// The colour format is always 8-bit ARGB.
  static constexpr int kColorBits = 32;
  /// Let go of the GPU side; the renderer makes it again only if the texture is used.
  void release() {
    released_ = true;
    ++releases_;
  }
  bool released() const { return released_; }
  /// Counts release() calls, so a renderer can tell a release it has not acted on yet.
  unsigned releaseCount() const { return releases_; }

 private:
  int width_, height_, depthBits_;
  bool released_ = false;
  unsigned releases_ = 0;
};

/// The look a material asks of the renderer.
enum class Shader {
  Sprite,       // the sprite's own picture, tinted by "_Color"
  SkyGradient,  // a vertical ramp from "Color_Bot" (bottom) to "Color_Top" (top), the sprite's alpha as mask
  Blur,         // "_RenTex" blurred, tinted by "_Color" (for backdrops)
};

class Material {
 public:
  explicit Material(std::string name = "Default", Shader shader = Shader::Sprite);

  const std::string& name() const { return name_; }
  Shader shader() const { return shader_; }

  /// Property writes find the slot by name without allocating once the property exists.
  void setColor(std::string_view property, Color c);
  /// White when the property was never set.
  Color getColor(std::string_view property) const;
  bool hasColor(std::string_view property) const;
  /// The main colour, "_Color".
  Color color() const { return getColor("_Color"); }
  void setColor(Color c) { setColor("_Color", c); }

  void setTexture(std::string_view property, std::shared_ptr<RenderTexture> texture);
  std::shared_ptr<RenderTexture> getTexture(std::string_view property) const;

  /// Bumped by every write, so a renderer can tell a material changed.
  unsigned version() const { return version_; }

 private:
  std::string name_;
  Shader shader_;
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, std::shared_ptr<RenderTexture>>> textures_;
  unsigned version_ = 0;
};

/// What SpriteRenderer and MeshRenderer carry: a shared material, and on request a copy of
/// their own (made once, from the shared one, which then stops affecting this renderer).
class MaterialSlot {
 public:
  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  void setSharedMaterial(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    own_.reset();
  }
  /// This renderer's own material instance.
  Material& material();
  /// The material the renderer draws with: its own copy if made, else the shared one (may be null).
  const Material* effective() const { return own_ ? own_.get() : shared_.get(); }
  bool hasOwnInstance() const { return own_ != nullptr; }

 private:
  std::shared_ptr<Material> shared_;
  std::unique_ptr<Material> own_;
};

}  // namespace engine
