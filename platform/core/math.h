/*
 * Small value types for vectors, colours and rectangles, with the interpolation and rotation
 * helpers that go with them. Everything works on copies and keeps no state.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact float comparison, so results reached by different arithmetic may differ in the last
  // bits.
  constexpr bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  Vec2 normalized() const {
    float l = length();
    // A vector too short to have a reliable direction gives (0, 0), so callers get no division by
    // zero but must not count on length 1.
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

/// Rotates by degrees, counter-clockwise with y up.
inline Vec2 rotateDegrees(Vec2 v, float degrees) {
  // Degrees to radians: (1, 0) turned by 90 gives (0, 1), within rounding.
  float r = degrees * 3.14159265358979f / 180.f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  constexpr bool operator==(const Color&) const = default;

  // Maps 255 to 1 without clamping, so 510 would give 2.
  static constexpr Color rgb(int r8, int g8, int b8, int a8 = 255) {
    return {r8 / 255.f, g8 / 255.f, b8 / 255.f, a8 / 255.f};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Multiplies channel by channel, alpha included: white leaves the other colour unchanged, and
  // two alphas of 0.5 give 0.25.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

// NaN is caught first because std::clamp would hand it back unchanged.
inline float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
// `t` is not clamped: from 0 to 10, 0.5 gives 5 and 1.5 gives 15. Use clamp01 first where
// overshoot is unwanted.
constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

/// Moves `current` towards `target` by at most `maxDelta`.
inline float moveTowards(float current, float target, float maxDelta) {
  // Returning the target itself avoids overshoot and ends exactly on it: from 9 towards 10 by 3
  // gives 10, from 2 gives 5.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // The left and top-of-range edges differ: x is inside and x + w is outside, so of two rectangles
  // sharing an edge only one contains a point on it. Zero width or height contains nothing.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  constexpr Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

}  // namespace engine
