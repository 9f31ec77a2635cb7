#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;
using testing_support::runShell;
using testing_support::TempDir;

namespace {

const std::string kBuild = AEROSTAT_BUILD_DIR;
// Base name of the desktop entry, the metainfo file and the icons. The installed files must carry
// exactly this name, or the tree checks below fail.
const std::string kAppId = "io.aerostat.Aerostat";

// Quotes a path as one shell word, so spaces and dollar signs in it reach the program unchanged.
// The path must not contain a single quote itself, as that would end the word early.
std::string shellWord(const fs::path& p) { return "'" + p.string() + "'"; }

// Asks the shell to look the tool up on PATH and goes by the exit status. The output is discarded,
// so the lookup leaves nothing in the test log.
bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Every installed tree, by `cmake --install` or unpacked from the package, has the same
// layout under its prefix (what a desktop and a software centre look for), but for where
// Debian keeps a game's program and that it compresses manual pages and changelogs.
enum class Layout { Prefix, Debian };
void expectInstalledTree(const fs::path& prefix, Layout layout = Layout::Prefix) {
  const bool debian = layout == Layout::Debian;
  for (const char* file : {"share/aerostat/ui/button.svg", "share/aerostat/world/cloud_1.svg", "share/doc/aerostat/copyright"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  for (const char* file : {debian ? "games/aerostat" : "bin/aerostat", debian ? "share/man/man6/aerostat.6.gz" : "share/man/man6/aerostat.6",
                           debian ? "share/doc/aerostat/changelog.gz" : "share/doc/aerostat/changelog"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  EXPECT_EQ(fs::exists(prefix / "bin"), !debian);
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications" / (kAppId + ".desktop")));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/metainfo" / (kAppId + ".metainfo.xml")));
  const fs::path icons = prefix / "share/icons/hicolor";
  EXPECT_TRUE(fs::is_regular_file(icons / "scalable/apps" / (kAppId + ".svg")));
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    SDL_Surface* png = IMG_Load((icons / dir / "apps" / (kAppId + ".png")).c_str());
    ASSERT_NE(png, nullptr) << dir << ": " << IMG_GetError();
    EXPECT_EQ(png->w, size) << dir;
    EXPECT_EQ(png->h, size) << dir;
    SDL_FreeSurface(png);
  }
}

// The installed program, run from where it landed: headless, then (with a virtual X server)
// in a window, which needs the art it finds from its own folder.
void expectInstalledGamePlays(const fs::path& program, const TempDir& d) {
  auto headless = runShell(shellWord(program) + " --headless --seconds 3 --data-dir " + shellWord(d / "data"), d);
  ASSERT_EQ(headless.status, 0) << headless.err;
  EXPECT_NE(headless.out.find("\"scene\":"), std::string::npos) << headless.out;
  if (!testing_support::VirtualDisplay::installed()) GTEST_SKIP() << "Xvfb is not installed";
  testing_support::VirtualDisplay x(640, 360);
  ASSERT_FALSE(x.name().empty()) << "the virtual X server did not start";
  auto window = runShell(x.prefix() + shellWord(program) + " --width 640 --height 360 --quit-after 1 --data-dir " + shellWord(d / "data") +
                             " --screenshot " + shellWord(d / "shot.png"),
                         d);
  ASSERT_EQ(window.status, 0) << window.err;
  EXPECT_TRUE(fs::is_regular_file(d / "shot.png"));
  EXPECT_EQ(window.err.find("could not be rasterised"), std::string::npos) << window.err;
}

}  // namespace

TEST(AssetsFolder, FoundBesideTheProgramInTheBuildTreeOrInstalled) {
  TempDir d;
  // A complete art folder has both ui and world; an incomplete one has ui alone and must be passed
  // over by the lookup.
  auto makeArt = [](const fs::path& at, bool complete) {
    fs::create_directories(at / "ui");
    if (complete) fs::create_directories(at / "world");
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, bool>> art;  // folders made under the case root, complete or not
    std::string expected;                           // under the root; empty: none found
  };
  const std::vector<Case> cases = {
      {"build tree", {{"bin/assets", true}}, "bin/assets"},
      {"installed", {{"share/aerostat", true}}, "share/aerostat"},
      {"build tree first", {{"bin/assets", true}, {"share/aerostat", true}}, "bin/assets"},
      {"half an art folder is none", {{"bin/assets", false}, {"share/aerostat", true}}, "share/aerostat"},
      {"nothing there", {}, ""},
      {"only a broken copy", {{"share/aerostat", false}}, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a numbered root of its own, so folders made for one case cannot be found by
    // the next.
    const fs::path root = d / std::to_string(n++);
    fs::create_directories(root / "bin");
    for (const auto& [folder, complete] : c.art) makeArt(root / folder, complete);
    auto found = app::findAssetsFolder(root / "bin");
    if (c.expected.empty()) {
      // The message reads found only when the expectation fails, which is exactly when it holds a
      // value.
      EXPECT_FALSE(found.has_value()) << c.name << ": " << found->string();
    } else {
      ASSERT_TRUE(found.has_value()) << c.name;
      // Compares the folders themselves rather than their spelling, so a result that goes through
      // bin/.. still matches.
      EXPECT_TRUE(fs::equivalent(*found, root / c.expected)) << c.name << ": " << found->string();
    }
  }
}

// A program copied away from its art says so and stops, instead of opening a blank window.
TEST(AssetsFolder, AWindowWithoutTheArtIsRefused) {
  TempDir d;
  // The copy keeps the permission bits, so it can be run, but neither bin/assets nor
  // share/aerostat comes along.
  fs::copy_file(AEROSTAT_BINARY, d / "aerostat");
  auto r = runShell("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shellWord(d / "aerostat") + " --quit-after 1 --data-dir " +
                        shellWord(d / "data"),
                    d);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the game's art is not found"), std::string::npos) << r.err;
}

TEST(Install, InstallsTheGameItsArtAndTheDesktopFilesThatValidate) {
  // Missing validators fail the test instead of skipping it, so an unchecked desktop file cannot
  // pass unnoticed.
  ASSERT_TRUE(have("desktop-file-validate") && have("appstreamcli"))
      << "the validators come with desktop-file-utils and appstream (scripts/setup.sh)";
  TempDir d;
  const fs::path prefix = d / "prefix";
  auto install = runShell("cmake --install " + shellWord(kBuild) + " --prefix " + shellWord(prefix), d);
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  expectInstalledTree(prefix);

  auto desktop = runShell("desktop-file-validate " + shellWord(prefix / "share/applications" / (kAppId + ".desktop")), d);
  EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
  // With --no-net the links in the metainfo are not fetched, so the result does not depend on a
  // connection.
  auto metainfo = runShell("appstreamcli validate --no-net --explain " +
                               shellWord(prefix / "share/metainfo" / (kAppId + ".metainfo.xml")),
                           d);
  EXPECT_EQ(metainfo.status, 0) << metainfo.out << metainfo.err;
  EXPECT_NE(testing_support::slurp(prefix / "share/metainfo" / (kAppId + ".metainfo.xml")).find("<screenshot>"),
            std::string::npos);
  // With -l the argument is a file to render rather than a page name to search for. Warnings go to
  // the error stream and need not change the status, hence the separate check that it is empty.
  auto man = runShell("man --warnings -l " + shellWord(prefix / "share/man/man6/aerostat.6"), d);
  EXPECT_EQ(man.status, 0) << man.err;
  EXPECT_EQ(man.err, "") << "the man page renders without warnings";
  expectInstalledGamePlays(prefix / "bin/aerostat", d);
}

// Packs the tree already built (nothing is compiled here), unpacks the package into a
// temporary root rather than the system, and plays the game from there.
TEST(Install, TheDebianPackageDeclaresItsDependenciesAndItsGamePlays) {
  TempDir d;
  auto pack = runShell("cpack -G DEB --config " + shellWord(fs::path(kBuild) / "CPackConfig.cmake") + " -B " + shellWord(d / "pack"), d);
  ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
  fs::path deb;
  for (const auto& e : fs::directory_iterator(d / "pack"))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << pack.out;

  auto depends = runShell("dpkg-deb -f " + shellWord(deb) + " Depends", d);
  ASSERT_EQ(depends.status, 0) << depends.err;
  for (const char* lib : {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0", "libsdl2-ttf-2.0-0",
                          "libsqlite3-0", "libbox2d2", "fonts-dejavu-core", "libstdc++6"})
    EXPECT_NE(depends.out.find(lib), std::string::npos) << lib << " missing from: " << depends.out;

  auto unpack = runShell("dpkg-deb -x " + shellWord(deb) + " " + shellWord(d / "root"), d);
  ASSERT_EQ(unpack.status, 0) << unpack.err;
  expectInstalledTree(d / "root/usr", Layout::Debian);
  auto file = runShell("file -b " + shellWord(d / "root/usr/games/aerostat"), d);
  if (file.status == 0) {
    EXPECT_EQ(file.out.find("not stripped"), std::string::npos) << file.out;
  }

  // Every tag lintian has, to the pedantic and informational ones (hardening among them). The
  // sanitizer build leaves fortify out (the sanitizers check those calls themselves), and no
  // package is made from it but this test's.
  if (have("lintian")) {
    const std::string suppress = AEROSTAT_SANITIZED ? "--suppress-tags hardening-no-fortify-functions " : "";
    auto lint = runShell("lintian --pedantic --display-info --fail-on error,warning,info,pedantic " + suppress + shellWord(deb) + " 2>&1", d);
    std::string tags;
    for (std::size_t at = 0, end; at < lint.out.size(); at = end + 1) {
      end = lint.out.find('\n', at);
      if (end == std::string::npos) end = lint.out.size();
      const std::string line = lint.out.substr(at, end - at);
      if (line.size() > 2 && line[1] == ':' && line[2] == ' ') tags += line + "\n";
    }
    EXPECT_EQ(tags, "") << lint.out;
    EXPECT_EQ(lint.status, 0) << lint.out;
  }
  expectInstalledGamePlays(d / "root/usr/games/aerostat", d);
}

// The manual page names every command and option --help lists, and every file the game keeps
// in its data folder.
TEST(Install, TheManualPageCoversEveryOptionCommandAndDataFile) {
  if (!have("man")) GTEST_SKIP() << "man comes with man-db (scripts/setup.sh)";
  TempDir d;
  const fs::path page = fs::canonical(fs::path(kBuild) / "assets").parent_path() / "dist/aerostat.6";
  auto man = runShell("MANWIDTH=1000 LC_ALL=C.UTF-8 man -E ascii -l " + shellWord(page), d);
  ASSERT_EQ(man.status, 0) << man.err;
  auto help = runShell(shellWord(AEROSTAT_BINARY) + " --help", d);
  ASSERT_EQ(help.status, 0);
  std::vector<std::string> names;
  for (std::size_t at = help.out.find("--"); at != std::string::npos; at = help.out.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < help.out.size() && (std::isalnum(static_cast<unsigned char>(help.out[end])) || help.out[end] == '-')) ++end;
    if (end > at + 2) names.push_back(help.out.substr(at, end - at));
  }
  EXPECT_GT(names.size(), 20u) << help.out;
  for (const char* command : {"prefs list", "prefs get", "prefs set", "notifications list", "progress show", "progress write",
                              "sim", "sim campaign"})
    names.push_back(command);
  // What a launch, a run's end and a review leave in the folder.
  auto run = runShell(shellWord(AEROSTAT_BINARY) + " --headless --seconds 1 --data-dir " + shellWord(d / "data"), d);
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& e : fs::directory_iterator(d / "data")) names.push_back(e.path().filename().string());
  for (const char* file : {"saveProgress", "review", "aerostat.log", "prefs.sqlite3", "notifications", "aerostat.lock"})
    names.push_back(file);
  for (const std::string& name : names) EXPECT_NE(man.out.find(name), std::string::npos) << name << " is not in the manual page";
}
