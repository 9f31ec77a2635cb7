#pragma once
// The window's frame pacing and resolution factor, as plain decisions the driver follows.
namespace engine {

/// The frame rates the window paces to; stored rates outside are held to them.
inline constexpr int kMinFrameRate = 15;
inline constexpr int kMaxFrameRate = 240;
/// Paced when no rate is asked for (0 or negative) and the display's refresh is unknown.
inline constexpr int kDefaultFrameRate = 60;

/// The rate the window paces to for a requested one: 0 or negative asks for the display's
/// refresh (or the default when that is unknown), anything else is held to the bounds, so
/// no stored value can spin a core or stall the loop.
int pacedFrameRate(int requested, int refreshRate);

/// When the next frame may start: one period after the last deadline, so a frame that
/// oversleeps is made up by the next; a loop behind by more than a period starts afresh
/// instead of racing to catch up, and a deadline never lies more than a period ahead.
double nextFrameDeadline(double lastDeadline, double now, double period);

/// The fraction of the window's pixels the world renders at: 0.25..1; anything not a
/// number, zero or negative draws at full resolution.
inline constexpr float kMinResolutionScale = 0.25f;
float worldResolutionScale(float requested);

}  // namespace engine
