/*
 * Evaluates colour ramps and number curves from keys sorted by time. Constructors and factories
 * sort once, and evaluation relies on that order to find the segment around `t` by binary search.
 * Gradients then blend or hold the two keys' values, with colour and alpha sampled separately,
 * while curves run a cubic through values and tangents.
 */
#include "platform/render/gradient.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

/// Index of the last key whose time is <= t, or -1 before the first; keys sorted by time.
template <class Keys>
std::ptrdiff_t lastAtOrBefore(const Keys& keys, float t) {
  // upper_bound finds the first key later than `t`, and the one before it is the answer. With
  // times 0, 0.5 and 1, t = 0.5 gives index 1; among keys that share a time, the last one wins.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const auto& k) { return v < k.time; });
  return (it - keys.begin()) - 1;
}

/// Linear or held value between the keys around `t`; `get` reads a key's value.
template <class Keys, class Get>
auto sample(const Keys& keys, float t, bool fixed, Get get) {
  std::ptrdiff_t i = lastAtOrBefore(keys, t);
  // Needs at least one key; Gradient::evaluate checks for empty lists before it calls.
  if (i < 0) return get(keys.front());
  const auto n = static_cast<std::ptrdiff_t>(keys.size());
  if (i >= n - 1 || fixed) return get(keys[static_cast<std::size_t>(i)]);
  const auto& a = keys[static_cast<std::size_t>(i)];
  const auto& b = keys[static_cast<std::size_t>(i + 1)];
  float span = b.time - a.time;  // > 0: upper_bound skipped every key at a.time
  return lerp(get(a), get(b), (t - a.time) / span);
}

template <class Keys>
void sortByTime(Keys& keys) {
  // Stable, so keys with equal times keep their given order; two such keys make a hard edge where
  // the later one takes over.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

}  // namespace

Gradient::Gradient(std::vector<std::pair<float, Color>> keys) {
  colorKeys_.reserve(keys.size());
  alphaKeys_.reserve(keys.size());
  for (auto& [time, color] : keys) {
    colorKeys_.push_back({color, time});
    alphaKeys_.push_back({color.a, time});
  }
  sortByTime(colorKeys_);
  sortByTime(alphaKeys_);
}

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode)
    : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)), mode_(mode) {
  sortByTime(colorKeys_);
  sortByTime(alphaKeys_);
}

Color Gradient::evaluate(float t) const {
  t = clamp01(t);
  const bool fixed = mode_ == Mode::Fixed;
  Color c = Color::white();
  if (!colorKeys_.empty()) {
    c = sample(colorKeys_, t, fixed, [](const ColorKey& k) { return k.color; });
  }
  // Replaces whatever alpha the sampled colour carried, so alpha depends on the alpha keys alone.
  c.a = alphaKeys_.empty() ? 1.f : sample(alphaKeys_, t, fixed, [](const AlphaKey& k) { return k.alpha; });
  return c;
}

AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) { sortByTime(keys_); }

AnimationCurve AnimationCurve::linear(std::vector<std::pair<float, float>> points) {
  // Sorting comes first because the slopes below are taken between neighbours.
  std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Key> keys(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) keys[i] = {points[i].first, points[i].second, 0.f, 0.f};
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    float span = keys[i + 1].time - keys[i].time;
    // Points (0, 0) and (2, 6) give slope 3 on both sides of the segment, which makes the cubic a
    // straight line. Points at the same time get 0 instead of a division by zero.
    float slope = span > 0.f ? (keys[i + 1].value - keys[i].value) / span : 0.f;
    keys[i].outTangent = slope;
    keys[i + 1].inTangent = slope;
  }
  AnimationCurve c;
  c.keys_ = std::move(keys);
  return c;
}

AnimationCurve AnimationCurve::smooth(std::vector<std::pair<float, float>> points) {
  std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Key> keys(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    float tangent = 0.f;
    if (i > 0 && i + 1 < points.size()) {
      float span = points[i + 1].first - points[i - 1].first;
      // The tangent is the slope between the two neighbours: for (0, 0), (1, 2), (3, 3) the middle
      // point gets 3 / 3 = 1.
      if (span > 0.f) tangent = (points[i + 1].second - points[i - 1].second) / span;
    }
    keys[i] = {points[i].first, points[i].second, tangent, tangent};
  }
  AnimationCurve c;
  c.keys_ = std::move(keys);
  return c;
}

AnimationCurve AnimationCurve::constant(float value) { return AnimationCurve({Key{0.f, value, 0.f, 0.f}}); }

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0.f;
  // NaN compares false with every key time, so without this test the search would end on the last
  // key.
  if (std::isnan(t)) return keys_.front().value;
  std::ptrdiff_t i = lastAtOrBefore(keys_, t);
  if (i < 0) return keys_.front().value;
  if (static_cast<std::size_t>(i) + 1 >= keys_.size()) return keys_.back().value;
  const Key& a = keys_[static_cast<std::size_t>(i)];
  const Key& b = keys_[static_cast<std::size_t>(i) + 1];
  // An infinite tangent is a step: the segment holds the left key's value.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float span = b.time - a.time;
  float s = (t - a.time) / span, s2 = s * s, s3 = s2 * s;
  float h00 = 2.f * s3 - 3.f * s2 + 1.f, h10 = s3 - 2.f * s2 + s, h01 = -2.f * s3 + 3.f * s2, h11 = s3 - s2;
  // Tangents are per unit of time while `s` runs from 0 to 1, hence the factor `span`. For linear
  // points (0, 0) and (2, 6) at t = 1, s is 0.5 and the sum is 0 + 0.75 + 3 - 0.75 = 3.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace engine
