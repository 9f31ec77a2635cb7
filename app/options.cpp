/*
 * Turns the command line into an Options value and holds the text that --help prints. parseOptions
 * walks the arguments once, left to right, and hands each value to a converter that either accepts
 * the whole text or throws UsageError, which run() reports with exit status 2. Nothing is opened
 * or printed here, so a refused command line has touched no file. Rules that involve two options
 * wait until the walk is over, and so do not depend on the order the options come in.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/portable.h"

namespace app {

namespace {

// The parse must end exactly at the end of the text: "10s" stops at the "s" and is refused, as is
// an empty value. The isfinite test is needed beside `v < 0`, since that comparison is false for a
// NaN and would let it through.
double number(const std::string& option, const std::string& text) {
  double v = 0;
  auto [p, ec] = portable::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v) || v < 0)
    throw UsageError{"option " + option + " needs a non-negative number, not '" + text + "'"};
  return v;
}

// An unsigned from_chars takes no sign, so "-1" is refused instead of wrapping to a huge value.
// "1.5" stops at the point and fails the end test, and a number past 64 bits comes back as an
// out-of-range error.
std::uint64_t whole(const std::string& option, const std::string& text) {
  std::uint64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size())
    throw UsageError{"option " + option + " needs a whole number, not '" + text + "'"};
  return v;
}

// Limits both the window's sides and each safe-area inset; the help text repeats the figure by
// hand.
constexpr std::uint64_t kMaxWindowSide = 32767;

/// "L,T,R,B": four numbers of pixels, none negative or past a window's side.
void insets(const std::string& option, const std::string& text, double (&out)[4]) {
  // Built up front because two different checks throw it, and both quote the whole value, not only
  // the bad part.
  const std::string usage = "option " + option + " needs four pixel counts L,T,R,B, not '" + text + "'";
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',', start);
    // The first three numbers must be followed by a comma and the fourth must not. "0,44,0" fails
    // at i = 2, where no comma is left to find; "1,2,3,4,5" fails at i = 3, where one still is.
    if ((i < 3) != (comma != std::string::npos)) throw UsageError{usage};
    const std::string part = text.substr(start, i < 3 ? comma - start : std::string::npos);
    double v = 0;
    auto [p, ec] = portable::from_chars(part.data(), part.data() + part.size(), v);
    // An empty field, as in "1,,3,4", is refused, not read as 0.
    if (part.empty() || ec != std::errc() || p != part.data() + part.size() || !std::isfinite(v) || v < 0 ||
        v > static_cast<double>(kMaxWindowSide))
      throw UsageError{usage};
    out[i] = v;
    // After the fourth number comma is npos, and adding 1 wraps to 0; the loop ends there, so that
    // start is not used.
    start = comma + 1;
  }
}

constexpr std::pair<const char*, ReviewMode> kReviewModes[] = {{"sheet", ReviewMode::Sheet}, {"fail", ReviewMode::FailRequest}};
// In these tables the order matters only to the error message, which lists the words as they stand
// here.
constexpr std::pair<const char*, UpdateMode> kUpdateModes[] = {{"none", UpdateMode::None},
                                                               {"available", UpdateMode::Available},
                                                               {"unknown", UpdateMode::Unknown},
                                                               {"in-progress", UpdateMode::InProgress},
                                                               {"fail", UpdateMode::Fail}};

// AdsMode::Default has no word here, so it cannot be asked for by name; applyAdsMode lets that
// mode end ads by whether the run is headless.
constexpr std::pair<const char*, AdsMode> kAdsModes[] = {
    {"complete", AdsMode::Complete}, {"skip", AdsMode::Skip},       {"fail-load", AdsMode::FailLoad},
    {"fail-show", AdsMode::FailShow}, {"unknown", AdsMode::Unknown}, {"manual", AdsMode::Manual},
};

// Mode and N are deduced from the table, so a new entry is accepted and named in the error without
// a change here. A match returns at once; only a failed search completes the list, which for
// kUpdateModes reads "none, available, unknown, in-progress or fail".
template <typename Mode, std::size_t N>
Mode oneOf(const std::string& option, const std::string& text, const std::pair<const char*, Mode> (&modes)[N]) {
  std::string names;
  for (std::size_t i = 0; i < N; ++i) {
    if (text == modes[i].first) return modes[i].second;
    if (i > 0) names += i + 1 == N ? " or " : ", ";
    names += modes[i].first;
  }
  throw UsageError{"option " + option + " needs " + names + ", not '" + text + "'"};
}

}  // namespace

// Expects the arguments without the program's name. A repeated option overwrites the earlier one:
// "--seed 1 --seed 2" leaves 2. --help does not end the walk, so a bad option after it still
// throws.
Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own ++i then passes it. The reference a stays bound to
    // the option's name, which the errors quote. The next argument is taken whatever it looks
    // like: "--scene --headless" asks for a scene called "--headless".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{"option " + a + " needs a value"};
      return args[++i];
    };
    // A command is recognised only as the very first argument, so the game's options cannot
    // precede it. From then on even --help is passed along as one of the command's words.
    if (!o.command.empty()) {
      // After "prefs", only --data-dir is ours; the rest belongs to the command.
      if (a == "--data-dir") o.dataDir = value();
      else o.command.push_back(a);
      continue;
    }
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--seconds") {
      o.seconds = number(a, value());
      if (o.seconds > Options::kMaxSeconds)
        throw UsageError{"option --seconds needs at most " + std::to_string(static_cast<long>(Options::kMaxSeconds)) +
                         " seconds"};
    }
    else if (a == "--seed") o.seed = whole(a, value());
    else if (a == "--touch-script") {
      // An empty path would still count as a given one, and run() would go on to read it.
      o.touchScript = value();
      if (o.touchScript->empty()) throw UsageError{"option --touch-script needs a file name"};
    }
    else if (a == "--data-dir") o.dataDir = value();
    else if (a == "--screenshot") o.screenshot = value();
    else if (a == "--quit-after") o.quitAfter = number(a, value());
    else if (a == "--width" || a == "--height") {
      // Both sides share this branch; the reference picks the field to be set.
      int& side = a == "--width" ? o.width : o.height;
      const std::uint64_t pixels = whole(a, value());
      // A window's side is a 16-bit signed number to X, and must fit an int here.
      if (pixels > kMaxWindowSide) throw UsageError{"option " + a + " needs at most " + std::to_string(kMaxWindowSide) + " pixels"};
      // Small sizes are raised, not refused: "--width 100" gives 320 and "--height 100" gives 240.
      // The cast to int relies on the upper limit having been checked above.
      side = static_cast<int>(std::max<std::uint64_t>(a == "--width" ? 320 : 240, pixels));
      // Either side alone sets this, and run() then stops the window from remembering its size.
      o.sizeGiven = true;
    }
    else if (a == "--safe-area") insets(a, value(), o.safeArea);
    else if (a == "--scene") o.scene = value();
    else if (a == "--start-at") o.startAt = number(a, value());
    else if (a == "--state-out") {
      o.stateOut = value();
      if (o.stateOut->empty()) throw UsageError{"option --state-out needs a file name"};
    }
    else if (a == "--frame-stats") o.frameStats = value();
    else if (a == "--ads") o.ads = oneOf(a, value(), kAdsModes);
    else if (a == "--review") o.review = oneOf(a, value(), kReviewModes);
    else if (a == "--update") o.update = oneOf(a, value(), kUpdateModes);
    else if (a == "--autopilot") o.autopilot = true;
    else if (a == "--time-of-day") {
      // Kept as an optional because midnight is a real choice: startWorld tells a given 0 from no
      // hour at all, for which it passes -1.
      o.timeOfDay = number(a, value());
      if (!(*o.timeOfDay >= 0.0 && *o.timeOfDay <= 24.0)) throw UsageError{"option --time-of-day needs an hour from 0 to 24"};
    } else if (a == "--season") {
      // An empty season means none was given to startWorld, so the check below also refuses an
      // empty value.
      o.season = value();
      if (o.season != "summer" && o.season != "rain" && o.season != "winter")
        throw UsageError{"option --season needs summer, rain or winter, not '" + o.season + "'"};
    }
    else if ((a == "prefs" || a == "notifications") && i == 0) o.command.push_back(a);
    else throw UsageError{"unknown option '" + a + "'"};
  }
  // Checked after the loop, so --quit-after may come before or after --screenshot.
  if (o.screenshot && !o.quitAfter) throw UsageError{"option --screenshot needs --quit-after SECONDS"};
  if (o.frameStats && o.headless) throw UsageError{"option --frame-stats measures a window, not a headless run"};
  return o;
}

// Printed exactly as it stands, so defaults and limits quoted in it must be kept in step with the
// code by hand. It also covers progress and sim, which parseOptions does not know: main sends
// those off before run() is reached.
std::string helpText() {
  return R"(Aerostat: fly a hot-air balloon through an endless sky.

usage: aerostat [options]
       aerostat prefs list | get KEY | set KEY int|float|string VALUE [--data-dir DIR]
       aerostat notifications list [--data-dir DIR]
       aerostat progress show FILE | write JSON|- FILE
       aerostat sim [--runs N] [--seed S] [--pilot steady|careful|casual] [--level L]
                    [--upgrades N|magnet=N,shield=N,slowdown=N,doubler=N,barrier=N]
                    [--start-at M] [--jobs J] [--max-seconds S] [--out DIR]
       aerostat sim campaign [--seed S] [--seeds N] [--pilot P] [--jobs J]
                    [--max-runs-per-level N] [--out DIR]

  --headless             run with no window and no audio device: fixed frame time,
                         seeded draws, scripted touches; prints the end state as JSON
  --seconds S            how long a headless run lasts, in seconds (default 10)
  --seed N               seed of every random draw (default 1)
  --touch-script FILE    scripted input, one event per line:
                           <time> down|move|up <x> <y> [finger]
                           <time> press <UI object name>
                           <time> back
                           <time> device touch|mouse|keyboard|gamepad
                         times are seconds since launch; '#' starts a comment
  --data-dir DIR         the data folder (default $XDG_DATA_HOME/aerostat)
  --screenshot FILE.png  save what the window shows, then exit (needs --quit-after)
  --quit-after S         exit after S seconds
  --width W, --height H  window size in pixels, at most 32767 (default: the size it
                         had last time, or 1280x720); a given size is not remembered
  --safe-area L,T,R,B    pixels a phone's notch and rounded corners cover at the left,
                         top, right and bottom edge: the UI keeps its controls inside
                         (default 0,0,0,0)
  --scene NAME           open this scene instead of the boot scene
  --start-at METRES      every run starts as if that far in: the camera speed and the
                         spawner's difficulty of a late run (screenshots, balancing)
  --state-out FILE       headless: write the end state there as well
  --frame-stats FILE     in a window: write the time from the process's start to the
                         first frame shown, the frame times (p50, p99, max, in ms), the
                         CPU share and the peak resident memory there as JSON on exit
  --ads MODE             how rewarded-ad clips end: complete (watched through),
                         skip (SKIP pressed once offered), fail-load, fail-show, unknown
                         (watched, but the result is lost) or manual (the player
                         watches or presses SKIP); default complete headless,
                         manual in a window
  --review MODE          what the store's review request answers: sheet (our review
                         sheet, the default) or fail (an error: no sheet opens; the
                         rate-us popup still gives its balloon, as it does whether or
                         not a review was written)
  --update MODE          what the store's update query reports: none (the default),
                         available (the home screen offers it), unknown, in-progress
                         or fail
  --autopilot            a steady pilot starts every run and flies it (demos, screenshots)
  --time-of-day H        the game scene opens at this hour, 0 to 24 (screenshots)
  --season S             ... and in this season: summer, rain or winter
  --help                 this text

The sim command flies N seeded headless runs of the autopilot (default 100, on every core),
each in its own world, and prints distance percentiles, coins, deaths by obstacle, power-ups
and goals per run; --out DIR also writes sim.json and SVG charts there. The same seed gives
the same runs whatever --jobs is. Pilots differ in reaction delay and aim noise.
"sim campaign" plays one player from a fresh install through the whole mission catalogue,
spending between runs (what a goal waits on, else the cheapest upgrade or vehicle), and prints
runs, coins and minutes of flight per level and where the player stalls. With --seeds N it
plays seeds S to S+N-1 (on --jobs workers) and prints each level's median and worst runs, the
runs per purchase and what is left for sale; --out DIR writes campaign_spread.json and .svg.
)";
}

}  // namespace app
