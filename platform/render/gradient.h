#pragma once
// Authored colour ramps and number curves, evaluated at a number. Evaluation never allocates,
// so the sky can sample several every physics step.
#include <vector>

#include "platform/core/math.h"

namespace engine {

/// A colour ramp over 0..1: colour keys and alpha keys, each sorted by time, blended
/// linearly (or held, in Fixed mode: a key's value holds from its time until the next key's).
/// Times outside the keys take the nearest key; an empty ramp is white (no alpha keys: opaque).
class Gradient {
 public:
  enum class Mode { Blend, Fixed };
  struct ColorKey {
    Color color;  // alpha ignored
    float time = 0.f;
  };
  struct AlphaKey {
    float alpha = 1.f;
    float time = 0.f;
  };

  Gradient() = default;
  /// Colour keys only; alpha comes from each key's colour.
  explicit Gradient(std::vector<std::pair<float, Color>> keys);
  Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode = Mode::Blend);

  /// `t` is clamped to 0..1 (so 1.0003 reads the last key).
  Color evaluate(float t) const;

  const std::vector<ColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<AlphaKey>& alphaKeys() const { return alphaKeys_; }
  Mode mode() const { return mode_; }

 private:
  std::vector<ColorKey> colorKeys_;
  std::vector<AlphaKey> alphaKeys_;
  Mode mode_ = Mode::Blend;
};

/// A number over time from keys with tangents (cubic Hermite between keys). Before the first
/// key and after the last the curve holds the end value; no keys reads 0, one key its value.
/// An infinite tangent makes its segment a step that holds the left key's value.
class AnimationCurve {
 public:
  struct Key {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
  };

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Key> keys);  // sorted by time on construction

  /// Straight segments between (time, value) points.
  static AnimationCurve linear(std::vector<std::pair<float, float>> points);
  /// Smooth through the points, flat at the ends (Catmull-Rom tangents inside).
  static AnimationCurve smooth(std::vector<std::pair<float, float>> points);
  static AnimationCurve constant(float value);

  float evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

}  // namespace engine
