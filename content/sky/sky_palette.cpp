/*
 * Holds the colour ramps and curves of a day as keyed tables, each built anew by the function that
 * returns it. Main scene tables and the dome's colour ramps are keyed by day fraction, the moon's
 * path by a signed fraction, and the dome's height, side and night curves by the hour. Mixing up
 * these scales would sample the wrong end of a table. Colour ramps start and end on the same
 * value, so midnight passes without a jump.
 */
#include "content/sky/sky_palette.h"

namespace content::sky {

using engine::AnimationCurve;
using engine::Color;
using engine::Gradient;

namespace {
// Named moments of the day, as day fractions.
constexpr float kMidnight = 0.f, kPreDawn = 4.5f / 24, kDawn = 6.f / 24, kMorning = 7.5f / 24, kNoon = 0.5f,
                kAfternoon = 16.5f / 24, kDusk = 18.f / 24, kNightfall = 19.5f / 24, kEnd = 1.f;

// Shared by the main sky and the dome, so a change to one of these shows in both.
const Color kNavy = Color::rgb(16, 26, 66);
const Color kNightLow = Color::rgb(38, 52, 104);
const Color kNoonBlue = Color::rgb(58, 136, 222);
const Color kNoonLow = Color::rgb(188, 228, 252);
}  // namespace

Gradient skyTop() {
  return Gradient({{kMidnight, kNavy},
                   {kPreDawn, Color::rgb(34, 40, 96)},
                   {kDawn, Color::rgb(112, 104, 178)},   // lilac over the sunrise
                   {kMorning, Color::rgb(86, 156, 228)},
                   {kNoon, kNoonBlue},
                   {kAfternoon, Color::rgb(74, 140, 220)},
                   {kDusk, Color::rgb(104, 76, 158)},    // purple over the sunset
                   {kNightfall, Color::rgb(30, 34, 88)},
                   {kEnd, kNavy}});
}

// The pale noon colour is keyed at 0.42, about 10:05, so the low sky is clear well before noon and
// then drifts slowly towards the afternoon key.
Gradient skyBottom() {
  return Gradient({{kMidnight, kNightLow},
                   {kPreDawn, Color::rgb(64, 62, 118)},
                   {kDawn, Color::rgb(252, 168, 150)},   // pink-orange low sky
                   {kMorning, Color::rgb(250, 214, 178)},
                   {kNoon - 0.08f, kNoonLow},
                   {kAfternoon, Color::rgb(206, 226, 240)},
                   {kDusk, Color::rgb(250, 150, 92)},    // warm orange at the horizon
                   {kNightfall, Color::rgb(88, 62, 118)},
                   {kEnd, kNightLow}});
}

Gradient skyFog() {
  return Gradient({{kMidnight, Color::rgb(52, 64, 112)},
                   {kDawn, Color::rgb(246, 188, 170)},
                   {kNoon, Color::rgb(214, 236, 250)},
                   {kDusk, Color::rgb(240, 170, 128)},
                   {kEnd, Color::rgb(52, 64, 112)}});
}

// The lowest channel among the keys is the night's red, 122 / 255 = 0.478, which stays above
// kNightFloor. A darker night key has to respect that constant.
Gradient daylight() {
  const Color night = Color::rgb(122, 130, 178);  // moonlit blue, every channel above 45%
  return Gradient({{kMidnight, night},
                   {kPreDawn, night},
                   {kDawn, Color::rgb(240, 196, 186)},
                   {kMorning, Color::white()},
                   {kAfternoon, Color::white()},
                   {kDusk, Color::rgb(255, 196, 152)},
                   {kNightfall, night},
                   {kEnd, night}});
}

// The two ends differ, -15 against 15, so the moon changes sides at noon, when it is farthest from
// the camera.
AnimationCurve moonPath() {
  // -0.5 is just after noon, 0 midnight, 0.5 noon; night is about -0.21..0.25.
  return AnimationCurve::linear({{-0.5f, -15.f}, {-0.23f, -11.5f}, {0.f, 0.f}, {0.27f, 11.5f}, {0.5f, 15.f}});
}

// Reaches 0 at noon only; dawn still holds 0.25, so the glow fades through the morning rather than
// stopping at sunrise.
AnimationCurve moonGlow() {
  return AnimationCurve::smooth({{kMidnight, 1.f}, {kPreDawn, 0.8f}, {kDawn, 0.25f}, {kNoon, 0.f}, {kNightfall, 0.5f},
                                 {21.f / 24, 0.95f}, {kEnd, 1.f}});
}

Gradient domeTop() {
  return Gradient({{kMidnight, Color::rgb(8, 14, 44)},
                   {kDawn, Color::rgb(70, 80, 160)},
                   {kMorning, Color::rgb(64, 130, 214)},
                   {kNoon, Color::rgb(40, 110, 210)},
                   {kDusk, Color::rgb(72, 58, 140)},
                   {kNightfall, Color::rgb(14, 20, 58)},
                   {kEnd, Color::rgb(8, 14, 44)}});
}

// Dawn and dusk keys are warm in this band and the bottom one, while the top band stays blue to
// violet.
Gradient domeMiddle() {
  return Gradient({{kMidnight, kNavy},
                   {kDawn, Color::rgb(214, 132, 160)},
                   {kMorning, Color::rgb(130, 186, 240)},
                   {kNoon, Color::rgb(110, 176, 240)},
                   {kDusk, Color::rgb(214, 110, 120)},
                   {kNightfall, Color::rgb(30, 36, 84)},
                   {kEnd, kNavy}});
}

Gradient domeBottom() {
  return Gradient({{kMidnight, kNightLow},
                   {kDawn, Color::rgb(255, 186, 128)},
                   {kMorning, Color::rgb(236, 232, 214)},
                   {kNoon, kNoonLow},
                   {kDusk, Color::rgb(255, 150, 70)},
                   {kNightfall, Color::rgb(70, 54, 104)},
                   {kEnd, kNightLow}});
}

// The dome takes the main scene's tint, so edits to daylight() reach both.
Gradient domeLight() { return daylight(); }

AnimationCurve domeSunHeight() {
  // Below the hills at night, highest at noon.
  return AnimationCurve::smooth({{0.f, -8.f}, {5.f, -6.f}, {6.f, -3.5f}, {12.f, 3.6f}, {18.f, -3.5f}, {19.f, -6.f}, {24.f, -8.f}});
}

// Crosses x = 0 at 12:00, the hour domeSunHeight() peaks. The jump from 10 back to -10 falls at
// midnight, when that curve is at its lowest, -8.
AnimationCurve domeSunX() { return AnimationCurve::linear({{0.f, -10.f}, {6.f, -7.f}, {18.f, 7.f}, {24.f, 10.f}}); }

AnimationCurve domeMoonHeight() {
  // Up from 19:00 to 05:00, highest (3, fully opaque) at midnight.
  return AnimationCurve::smooth({{0.f, 3.f}, {5.f, -1.f}, {6.f, -3.f}, {18.f, -3.f}, {19.f, -1.f}, {24.f, 3.f}});
}

// Midnight has the same x at both ends, 1, so the moon does not jump while it is highest. The way
// back from 7 to -7 runs from 06:00 to 18:00, while domeMoonHeight() is keyed at -3.
AnimationCurve domeMoonX() { return AnimationCurve::linear({{0.f, 1.f}, {6.f, 7.f}, {18.f, -7.f}, {24.f, 1.f}}); }

// Zero is keyed at both 6.5 and 17.5, which keeps the night layer away through the day; the change
// each way takes two hours.
AnimationCurve domeNightSky() {
  return AnimationCurve::smooth({{0.f, 1.f}, {4.5f, 0.9f}, {6.5f, 0.f}, {17.5f, 0.f}, {19.5f, 0.9f}, {24.f, 1.f}});
}

}  // namespace content::sky
