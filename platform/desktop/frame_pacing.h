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

/// Mesa's software rasteriser (no GPU, a virtual display) starts a thread per core; for a 2D
/// frame of a few screens of fill, more than this many cost more in handing tiles about than
/// they save. A GPU driver never reads the setting.
inline constexpr unsigned kSoftwareRasteriserThreads = 6;
/// The thread count to ask of it given what the player set (`asked`, null when unset) and the
/// cores there are; 0 leaves the player's own setting, or Mesa's default, alone.
unsigned softwareRasteriserThreads(const char* asked, unsigned cores);
/// Asks that of it for this process (`LP_NUM_THREADS`); call before the renderer is made.
void limitSoftwareRasteriserThreads();

}  // namespace engine
