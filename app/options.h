#pragma once
// The command line of the aerostat program.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// How the rewarded-ad clips end (--ads). Default: Complete headless, Manual in a window.
enum class AdsMode { Default, Complete, Skip, FailLoad, FailShow, Unknown, Manual };

/// What the review request answers (--review) and what the update query reports (--update).
enum class ReviewMode { Sheet, FailRequest };
enum class UpdateMode { None, Available, Unknown, InProgress, Fail };

struct Options {
  bool help = false;
  bool headless = false;
  double seconds = 10.0;
  /// The longest headless run: its frames (at 60 a second) still fit a 32-bit count.
  static constexpr double kMaxSeconds = 35'000'000.0;
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> touchScript;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> screenshot;
  std::optional<double> quitAfter;
  int width = 1280;
  int height = 720;
  /// --safe-area L,T,R,B: what a phone's notch and corners cover, in the drawn screen's pixels.
  double safeArea[4] = {0.0, 0.0, 0.0, 0.0};
  bool sizeGiven = false;              // --width or --height: the window's remembered place is left alone
  std::string scene;                   // first scene; empty: the boot scene
  double startAt = 0.0;                // metres a run starts at (screenshots, balancing)
  std::optional<std::filesystem::path> stateOut;  // headless: where the end state goes
  std::optional<std::filesystem::path> frameStats;  // windowed: where the run's costs go
  AdsMode ads = AdsMode::Default;
  ReviewMode review = ReviewMode::Sheet;
  UpdateMode update = UpdateMode::None;
  bool autopilot = false;              // a steady pilot starts and flies every run
  std::optional<double> timeOfDay;     // the game scene opens at this hour
  std::string season;                  // ... and in this season
  std::vector<std::string> command;    // "prefs ..." or "notifications ..." words
};

struct UsageError {
  std::string message;
};

/// Parses argv; throws UsageError naming the offending option.
Options parseOptions(const std::vector<std::string>& args);
std::string helpText();

}  // namespace app
