// Colour ramps and number curves: keys, clamping, Fixed mode, degenerate ramps, Hermite
// segments, held ends, and evaluation that never touches the heap.
#include "platform/render/gradient.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/render_components.h"

namespace {
// Counts the heap allocations of this test binary while armed (the benches use the same idea).
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
}  // namespace

// Counted, then handed to the next operator new in line (the C++ library's, or the
// sanitizer's), so every delete still meets the allocator it expects.
void* operator new(std::size_t n) {
  using Next = void* (*)(std::size_t);
  static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "_Znwm"));
  if (gCounting.load(std::memory_order_relaxed)) ++gAllocations;
  return next(n);
}

namespace engine {
namespace {

/// Heap allocations made while `f` runs.
template <class F>
long allocationsDuring(F&& f) {
  long before = gAllocations.load();
  gCounting = true;
  f();
  gCounting = false;
  return gAllocations.load() - before;
}

::testing::AssertionResult sameColor(Color got, Color want, float eps = 1e-4f) {
  if (std::fabs(got.r - want.r) <= eps && std::fabs(got.g - want.g) <= eps && std::fabs(got.b - want.b) <= eps &&
      std::fabs(got.a - want.a) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a << ") want (" << want.r
                                       << "," << want.g << "," << want.b << "," << want.a << ")";
}

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

// --- gradients

struct GradientCase {
  const char* name;
  Gradient gradient;
  float t;
  Color want;
};

void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.name; }

class GradientEval : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientEval, Evaluates) {
  const GradientCase& c = GetParam();
  EXPECT_TRUE(sameColor(c.gradient.evaluate(c.t), c.want)) << "t = " << c.t;
}

// Red at 0.25, blue at 0.75, with alpha 1 → 0 between 0 and 1.
Gradient redBlue(Gradient::Mode mode = Gradient::Mode::Blend) {
  return Gradient({{kRed, 0.25f}, {kBlue, 0.75f}}, {{1.f, 0.f}, {0.f, 1.f}}, mode);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GradientEval,
    ::testing::Values(
        GradientCase{"MidwayBlendsColourAndAlpha", redBlue(), 0.5f, {0.5f, 0.f, 0.5f, 0.5f}},
        GradientCase{"OnAKey", redBlue(), 0.25f, {1.f, 0.f, 0.f, 0.75f}},
        GradientCase{"BeforeFirstKeyTakesIt", redBlue(), 0.1f, {1.f, 0.f, 0.f, 0.9f}},
        GradientCase{"AfterLastKeyTakesIt", redBlue(), 0.9f, {0.f, 0.f, 1.f, 0.1f}},
        // A day fraction just past 1 (timeOfDay a little above 24) reads the end of the ramp.
        GradientCase{"PastOneIsClamped", redBlue(), 1.0003f, {0.f, 0.f, 1.f, 0.f}},
        GradientCase{"FarPastOneIsClamped", redBlue(), 7.f, {0.f, 0.f, 1.f, 0.f}},
        GradientCase{"BelowZeroIsClamped", redBlue(), -3.f, {1.f, 0.f, 0.f, 1.f}},
        GradientCase{"NaNReadsTheStart", redBlue(), std::numeric_limits<float>::quiet_NaN(), {1.f, 0.f, 0.f, 1.f}},
        GradientCase{"FixedHoldsTheKeyUntilTheNext", redBlue(Gradient::Mode::Fixed), 0.74f, {1.f, 0.f, 0.f, 1.f}},
        GradientCase{"FixedChangesAtTheKey", redBlue(Gradient::Mode::Fixed), 0.75f, {0.f, 0.f, 1.f, 1.f}},
        GradientCase{"FixedAlphaToo", redBlue(Gradient::Mode::Fixed), 1.f, {0.f, 0.f, 1.f, 0.f}},
        GradientCase{"EmptyIsOpaqueWhite", Gradient(), 0.3f, {1.f, 1.f, 1.f, 1.f}},
        GradientCase{"OneKeyEverywhere", Gradient({{0.6f, Color{0.2f, 0.4f, 0.6f, 0.5f}}}), 0.f, {0.2f, 0.4f, 0.6f, 0.5f}},
        GradientCase{"ColourKeysWithoutAlphaKeysAreOpaque", Gradient({{kRed, 0.f}, {kBlue, 1.f}}, {}), 0.5f, {0.5f, 0.f, 0.5f, 1.f}},
        GradientCase{"PairsCarryTheirAlpha", Gradient({{0.f, kRed.withAlpha(0.f)}, {1.f, kGreen}}), 0.25f, {0.75f, 0.25f, 0.f, 0.25f}},
        // Keys authored out of order are sorted, so the ramp still runs red → green → blue.
        GradientCase{"UnsortedKeysAreSorted", Gradient({{1.f, kBlue}, {0.f, kRed}, {0.5f, kGreen}}), 0.75f, {0.f, 0.5f, 0.5f, 1.f}},
        GradientCase{"ThreeKeysPickTheirSegment", Gradient({{0.f, kRed}, {0.5f, kGreen}, {1.f, kBlue}}), 0.25f, {0.5f, 0.5f, 0.f, 1.f}},
        // Two keys at one time: a sharp edge, the later key wins from there on.
        GradientCase{"SameTimeKeysMakeAnEdge", Gradient({{0.f, kRed}, {0.5f, kRed}, {0.5f, kBlue}, {1.f, kBlue}}), 0.5f, kBlue}),
    [](const ::testing::TestParamInfo<GradientCase>& info) { return std::string(info.param.name); });

// --- curves

struct CurveCase {
  const char* name;
  AnimationCurve curve;
  float t;
  float want;
};

void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class CurveEval : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEval, Evaluates) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(c.curve.evaluate(c.t), c.want, 1e-4f) << "t = " << c.t;
}

// Flat tangents from 0 to 1 over 0..2: the smoothstep 3s² - 2s³.
AnimationCurve easeInOut() { return AnimationCurve({{0.f, 0.f, 0.f, 0.f}, {2.f, 1.f, 0.f, 0.f}}); }

INSTANTIATE_TEST_SUITE_P(
    Keys, CurveEval,
    ::testing::Values(
        CurveCase{"EmptyReadsZero", AnimationCurve(), 5.f, 0.f},
        CurveCase{"OneKeyReadsItsValue", AnimationCurve({{3.f, 7.f, 1.f, 1.f}}), -100.f, 7.f},
        CurveCase{"ConstantEverywhere", AnimationCurve::constant(2.5f), 1e6f, 2.5f},
        CurveCase{"FlatTangentsEaseAtAQuarter", easeInOut(), 0.5f, 0.15625f},
        CurveCase{"FlatTangentsMidway", easeInOut(), 1.f, 0.5f},
        // Tangents steer the segment: slope 4 out of the first key overshoots the straight line.
        CurveCase{"TangentsShapeTheSegment", AnimationCurve({{0.f, 0.f, 0.f, 4.f}, {1.f, 1.f, 0.f, 0.f}}), 0.5f, 1.f},
        CurveCase{"HeldBeforeTheFirstKey", easeInOut(), -1.f, 0.f},
        CurveCase{"HeldAfterTheLastKey", easeInOut(), 9.f, 1.f},
        CurveCase{"NaNReadsTheFirstKey", easeInOut(), std::numeric_limits<float>::quiet_NaN(), 0.f},
        CurveCase{"LinearIsStraight", AnimationCurve::linear({{0.f, 0.f}, {2.f, 1.f}}), 0.5f, 0.25f},
        CurveCase{"LinearSecondSegment", AnimationCurve::linear({{0.f, 0.f}, {1.f, 10.f}, {3.f, 0.f}}), 2.5f, 2.5f},
        CurveCase{"LinearPointsAreSorted", AnimationCurve::linear({{3.f, 0.f}, {0.f, 0.f}, {1.f, 10.f}}), 0.5f, 5.f},
        CurveCase{"LinearHoldsItsEnds", AnimationCurve::linear({{0.f, -2.f}, {1.f, 3.f}}), 4.f, 3.f},
        // Catmull-Rom: the middle key of (0,0) (1,1) (2,0) is flat; of (0,0) (1,1) (2,2) it has slope 1.
        CurveCase{"SmoothPassesThroughItsPoints", AnimationCurve::smooth({{0.f, 0.f}, {1.f, 1.f}, {2.f, 0.f}}), 1.f, 1.f},
        CurveCase{"SmoothFlatAtTheEnds", AnimationCurve::smooth({{0.f, 0.f}, {1.f, 1.f}, {2.f, 0.f}}), 0.5f, 0.5f},
        CurveCase{"SmoothInnerTangentFromNeighbours", AnimationCurve::smooth({{0.f, 0.f}, {1.f, 1.f}, {2.f, 2.f}}), 0.5f, 0.375f},
        CurveCase{"InfiniteTangentIsAStep",
                  AnimationCurve({{0.f, 1.f, 0.f, std::numeric_limits<float>::infinity()}, {1.f, 5.f, 0.f, 0.f}}), 0.99f, 1.f}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

TEST(AnimationCurveTest, HermiteDiffersFromLinearBetweenTheSameKeys) {
  AnimationCurve straight = AnimationCurve::linear({{0.f, 0.f}, {1.f, 1.f}});
  AnimationCurve eased({{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});
  for (float t : {0.f, 0.5f, 1.f}) EXPECT_NEAR(straight.evaluate(t), eased.evaluate(t), 1e-5f) << t;
  EXPECT_LT(eased.evaluate(0.25f), straight.evaluate(0.25f));
  EXPECT_GT(eased.evaluate(0.75f), straight.evaluate(0.75f));
}

TEST(AnimationCurveTest, KeysAreSortedOnConstruction) {
  AnimationCurve c({{2.f, 20.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}, {1.f, 10.f, 0.f, 0.f}});
  ASSERT_EQ(c.keys().size(), 3u);
  EXPECT_EQ(c.keys()[0].time, 0.f);
  EXPECT_EQ(c.keys()[2].time, 2.f);
  EXPECT_NEAR(c.evaluate(1.f), 10.f, 1e-5f);
}

// --- the sky samples several of these every physics step

TEST(ColourRampAllocations, EvaluationNeverAllocates) {
  std::vector<std::pair<float, Color>> keys;
  for (int i = 0; i < 8; ++i) keys.push_back({static_cast<float>(i) / 7.f, Color{static_cast<float>(i) / 7.f, 0.5f, 0.2f, 1.f}});
  Gradient g(keys);
  Gradient fixed(g.colorKeys(), g.alphaKeys(), Gradient::Mode::Fixed);
  AnimationCurve c = AnimationCurve::smooth({{0.f, 0.f}, {6.f, 3.f}, {12.f, 5.f}, {18.f, 3.f}, {24.f, 0.f}});
  float sink = 0.f;
  long n = allocationsDuring([&] {
    for (int i = -10; i < 300; ++i) {
      float t = static_cast<float>(i) / 250.f;
      sink += g.evaluate(t).r + fixed.evaluate(t).g + c.evaluate(t * 24.f);
    }
  });
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(std::isfinite(sink));
}

TEST(ColourRampAllocations, MaterialWritesAndMeshRecoloursOfKnownSlotsNeverAllocate) {
  Material m("Sky", Shader::SkyGradient);
  m.setColor("Color_Top", kBlue);
  m.setColor("Color_Bot", kRed);
  MeshRenderer mesh;
  mesh.vertices.resize(6);
  std::vector<Color> colours(6, kGreen);
  long n = allocationsDuring([&] {
    for (int i = 0; i < 100; ++i) {
      m.setColor("Color_Top", Color{0.f, 0.f, static_cast<float>(i) / 100.f, 1.f});
      m.setColor("Color_Bot", m.getColor("Color_Top"));
      mesh.setColors(colours);
    }
  });
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(sameColor(m.getColor("Color_Bot"), Color{0.f, 0.f, 0.99f, 1.f}));
}

TEST(ColourRampAllocations, CounterSeesAnAllocation) {
  // Guards the two tests above against a counter that never counts.
  long n = allocationsDuring([] {
    int* volatile p = new int(3);  // volatile: the compiler may not drop the pair
    delete p;
  });
  EXPECT_GE(n, 1);
}

}  // namespace
}  // namespace engine
