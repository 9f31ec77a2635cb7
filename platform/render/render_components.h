#pragma once
// What the world draws: an orthographic camera, sprites, vertex-coloured meshes and 2D lights.
// These hold data only; a renderer backend (desktop SDL, or none when headless) draws them.
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace engine {

/// Orthographic camera; `orthographicSize` is half the view height in world units.
class Camera : public Component {
 public:
  float orthographicSize = 5.f;
  Color backgroundColor = Color::rgb(110, 180, 235);
  /// When set, this camera draws into the texture (before the main view) instead of the screen.
  std::shared_ptr<RenderTexture> targetTexture;
  /// Only a camera without a target draws to the screen; the first such camera is the main one.
  int depth = 0;

  /// Half the view width for a screen of this aspect.
  float halfWidth(float aspect) const { return orthographicSize * aspect; }
  /// Screen pixels (origin top-left) of a world point.
  Vec2 worldToScreen(Vec2 world, float screenW, float screenH) const;
  Vec2 screenToWorld(Vec2 screen, float screenW, float screenH) const;
};

/// A sprite is an SVG: a file under assets/ ("ui/coin.svg") or generated text registered
/// with SpriteLibrary ("gen:balloon_3"). It is drawn centred on the object, `size` world units big.
class SpriteRenderer : public Component, public MaterialSlot {
 public:
  std::string sprite;
  Vec2 size{1.f, 1.f};
  Color color = Color::white();
  int sortingLayer = 0;
  int sortingOrder = 0;
  bool flipX = false;
  /// Drawn with additive blending (glows, flames).
  bool additive = false;
};

struct MeshVertex {
  Vec2 position;  // local to the object
  Color color;
};

/// Triangles with vertex colours (sky gradients, bands).
class MeshRenderer : public Component, public MaterialSlot {
 public:
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;
  int sortingLayer = 0;
  int sortingOrder = 0;

  /// Recolours the vertices in order (extra colours are ignored, missing ones leave the
  /// vertex as it was); never allocates.
  void setColors(const std::vector<Color>& colors);
};

/// A global light tints the whole world; a point light adds a soft glow around the object.
class Light2D : public Component {
 public:
  enum class Kind { Global, Point };
  Kind kind = Kind::Point;
  Color color = Color::white();
  float intensity = 1.f;
  float radius = 1.f;  // world units, point lights
};

/// Generated SVG text, registered under a "gen:" name so sprites can refer to it.
class SpriteLibrary {
 public:
  static void registerSvg(const std::string& name, std::string svgText);
  /// Registers a sprite whose text is made on its first `find`, so art that is never drawn
  /// (a headless run, the balloons nobody flies) costs neither the time nor the memory.
  static void registerGenerator(const std::string& name, std::function<std::string()> make);
  /// The SVG text of a "gen:" sprite, or nullptr.
  static const std::string* find(const std::string& name);
  /// Bumped on every registration so caches can drop stale pictures.
  static int version();
};

}  // namespace engine
