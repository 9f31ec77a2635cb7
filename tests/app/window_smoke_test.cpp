#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <set>

#include "app/json.h"
#include "tests/support/process.h"

using testing_support::aerostat;
using testing_support::runShell;
using testing_support::TempDir;
using testing_support::VirtualDisplay;
using testing_support::writeFile;

// The real window under a virtual X server: boot, click PLAY, take a picture.
TEST(WindowSmoke, ClickStartsARunAndTheScreenshotShowsTheScene) {
  if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay x(1280, 720);
  ASSERT_FALSE(x.name().empty()) << "the virtual X server did not start";
  TempDir d;
  // PLAY sits at the bottom centre of the home screen (1280x720 window). Each scene's cover may
  // stay shut for up to a second while its pictures are made (on a loaded machine it does),
  // and a press under it reaches nothing: the presses leave that second after each switch.
  writeFile(d / "click.txt", "2.7 press AgreeButton\n4.5 press StartButton\n5.0 down 400 360\n");
  std::string cmd = x.prefix() + aerostat() +
                    " --data-dir '" + (d / "data").string() + "' --touch-script '" + (d / "click.txt").string() +
                    "' --screenshot '" + (d / "shot.png").string() + "' --quit-after 6 --state-out '" +
                    (d / "state.json").string() + "'";
  auto r = runShell(cmd, d);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(testing_support::slurp(d / "state.json").find("\"state\":\"Running\""), std::string::npos)
      << testing_support::slurp(d / "state.json");

  SDL_Surface* shot = IMG_Load((d / "shot.png").c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(shot);
  ASSERT_NE(rgba, nullptr);
  EXPECT_GE(rgba->w, 640);
  std::set<Uint32> colours;
  const auto* px = static_cast<const Uint32*>(rgba->pixels);
  for (int y = 0; y < rgba->h; y += 4)
    for (int x = 0; x < rgba->w; x += 4) colours.insert(px[y * (rgba->pitch / 4) + x] >> 4 & 0x0f0f0f0f);
  SDL_FreeSurface(rgba);
  EXPECT_GT(colours.size(), 50u) << "the picture shows a scene, not one flat colour";
}

// Escape on the home screen, then QUIT: the window closes and the program ends with status 0
// long before its time is up.
TEST(WindowSmoke, ExitPopupConfirmClosesTheWindow) {
  if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay x(1280, 720);
  ASSERT_FALSE(x.name().empty()) << "the virtual X server did not start";
  TempDir d;
  // As above: a second after each switch for the cover to open.
  writeFile(d / "quit.txt", "2.7 press AgreeButton\n4.5 back\n5.5 press ExitConfirmButton\n");
  std::string cmd = x.prefix() + aerostat() +
                    " --data-dir '" + (d / "data").string() + "' --touch-script '" + (d / "quit.txt").string() +
                    "' --quit-after 60 --state-out '" + (d / "state.json").string() + "'";
  auto r = runShell(cmd, d);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string state = testing_support::slurp(d / "state.json");
  EXPECT_NE(state.find("\"state\":\"Home\""), std::string::npos) << state;
  auto at = state.find("\"clock\":");
  ASSERT_NE(at, std::string::npos) << state;
  EXPECT_LT(std::stod(state.substr(at + 8)), 10.0) << "ended by the popup, not the time limit: " << state;
  EXPECT_NE(r.err.find("Quit: the player left from the exit popup"), std::string::npos) << r.err;
}

// The costs of a short windowed run land in the file, and they add up.
TEST(WindowSmoke, FrameStatsRecordTheFirstFrameTheFrameTimesAndTheMemory) {
  if (!VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed";
  VirtualDisplay x(640, 360);
  ASSERT_FALSE(x.name().empty()) << "the virtual X server did not start";
  TempDir d;
  std::string cmd = x.prefix() + aerostat() +
                    " --width 640 --height 360 --data-dir '" + (d / "data").string() + "' --quit-after 2 --frame-stats '" +
                    (d / "stats" / "run.json").string() + "'";
  auto r = runShell(cmd, d);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = testing_support::slurp(d / "stats" / "run.json");
  auto v = app::json::parse(text);
  ASSERT_TRUE(v) << text;
  auto number = [&](const app::json::Value* at, const char* key) {
    const app::json::Value* m = at ? at->member(key) : nullptr;
    return m ? std::stod(m->text) : -1.0;
  };
  const double first = number(&*v, "firstFrameSeconds");
  // A loaded machine may take long over any frame: the figures must only be a run's.
  EXPECT_GT(first, 0.0) << text;
  EXPECT_LT(first, 60.0) << text;
  EXPECT_GE(number(&*v, "frames"), 2.0) << text;
  const app::json::Value* work = v->member("frameWorkMs");
  EXPECT_GT(number(work, "p50"), 0.0) << text;
  EXPECT_LE(number(work, "p50"), number(work, "p99")) << text;
  EXPECT_LE(number(work, "p99"), number(work, "max")) << text;
  EXPECT_GT(number(&*v, "peakRssMB"), 10.0) << text;
  EXPECT_GT(number(&*v, "cpuPercent"), 0.0) << text;

  // A file that cannot be written is said so, and the run ends with status 1.
  auto bad = runShell(x.prefix() + aerostat() +
                          " --width 640 --height 360 --data-dir '" + (d / "data").string() +
                          "' --quit-after 0.5 --frame-stats /proc/nowhere/run.json",
                      d);
  EXPECT_EQ(bad.status, 1) << bad.err;
  EXPECT_NE(bad.err.find("frame stats"), std::string::npos) << bad.err;
}
