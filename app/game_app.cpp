#include "app/game_app.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/autopilot.h"
#include "app/run_warp.h"
#include "content/audio/sound_bank.h"
#include "content/scenes/scenes.h"
#include "game/run/game_state_manager.h"
#ifdef __EMSCRIPTEN__
#include "game/run/score_manager.h"
#include "game/run/stored_keys.h"
#include "game/world/coin_manager.h"
#endif
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/desktop/desktop_driver.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_host.h"
#include "platform/web/web_notifications.h"
#else
#include "platform/desktop/desktop_notifications.h"
#endif
#include "platform/desktop/sdl_audio_device.h"
#include "platform/files/files.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/prefs_command.h"
#include "platform/services/notifications_command.h"

namespace app {

namespace {

// A script is a few thousand lines at most; what lies at the name may be hostile.
constexpr std::size_t kMaxTouchScriptBytes = 16 << 20;

std::string readScript(const std::filesystem::path& file) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  switch (engine::files::readRegularFile(file.string(), kMaxTouchScriptBytes, bytes, why)) {
    case engine::files::ReadResult::Read: return std::string(bytes.begin(), bytes.end());
    case engine::files::ReadResult::Missing: why = "no such file"; break;
    case engine::files::ReadResult::Failed:
    case engine::files::ReadResult::Unreadable: break;
  }
  throw UsageError{"cannot read the touch script " + engine::printable(file.string()) + ": " + why};
}

// Opened before the run, so a name that cannot be written fails at once, not after it.
std::ofstream openStateOut(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write the state to " + engine::printable(file.string()) + ": " +
                                     std::strerror(errno));
  return out;
}

// The end state, and whether the file took it whole.
bool writeState(std::ofstream* out, const std::optional<std::filesystem::path>& file, const std::string& line) {
  if (!out) return true;
  *out << line << "\n";
  out->close();
  if (*out) return true;
  std::cerr << "aerostat: cannot write the state to " << engine::printable(file->string()) << "\n";
  return false;
}

// FNV-1a over n bytes, continuing from h, so several calls chain into one hash and their order
// matters. The bytes are read as unsigned: a signed char of 0x80 or more would be sign-extended
// and disturb the upper bits of h.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  return h;
}

// Scripts and tests pick how every ad ends; a person at the window decides for themselves.
void applyAdsMode(engine::RewardedAds& ads, AdsMode mode, bool headless) {
  using Auto = engine::RewardedAds::AutoAction;
  engine::RewardedAds::Config& c = ads.config;
  c.autoAction = headless ? Auto::Complete : Auto::None;  // the fault modes keep this ending
  switch (mode) {
    case AdsMode::Default: break;
    case AdsMode::Complete: c.autoAction = Auto::Complete; break;
    case AdsMode::Manual: c.autoAction = Auto::None; break;
    case AdsMode::Skip: c.autoAction = Auto::Skip; break;
    case AdsMode::FailLoad: c.failLoad = true; break;
    case AdsMode::FailShow: c.failShow = true; break;
    case AdsMode::Unknown: c.endUnknown = true; break;
  }
}

// Turns the command-line modes into the answers the review and update services give. A failing
// update query also gets an availability, the same one as None, so the config holds a definite
// value in each mode.
void applyServiceModes(engine::Runtime& runtime, const Options& options) {
  runtime.review().config.failRequest = options.review == ReviewMode::FailRequest;
  using A = engine::UpdateAvailability;
  engine::AppUpdateService::Config& u = runtime.updates().config;
  u.failRequest = options.update == UpdateMode::Fail;
  switch (options.update) {
    case UpdateMode::None:
    case UpdateMode::Fail: u.availability = A::UpdateNotAvailable; break;
    case UpdateMode::Available: u.availability = A::UpdateAvailable; break;
    case UpdateMode::Unknown: u.availability = A::Unknown; break;
    case UpdateMode::InProgress: u.availability = A::DeveloperTriggeredUpdateInProgress; break;
  }
}

}  // namespace

namespace {

// The first scene, and what the options put beside it.
void startWorld(engine::Runtime& runtime, const Options& options, const std::string& first) {
  engine::World& world = runtime.world();
  world.loadSceneNow(first);
  if (options.startAt > 0) {
    engine::GameObject& warp = world.createObject("RunWarp");
    warp.addComponent<RunWarp>().metres = static_cast<float>(options.startAt);
    world.dontDestroyOnLoad(warp);
  }
  if (options.timeOfDay || !options.season.empty()) {
    engine::GameObject& warp = world.createObject("SkyWarp");
    auto& sky = warp.addComponent<SkyWarp>();
    sky.hours = options.timeOfDay ? static_cast<float>(*options.timeOfDay) : -1.f;
    sky.season = options.season;
    world.dontDestroyOnLoad(warp);
  }
  if (options.autopilot) {
    engine::GameObject& pilot = world.createObject("Autopilot");
    pilot.addComponent<Autopilot>();
    world.dontDestroyOnLoad(pilot);
  }
}

}  // namespace

std::optional<std::filesystem::path> findAssetsFolder(const std::filesystem::path& programFolder) {
  // The build tree links its assets beside the program; an install puts them in the prefix's
  // share folder, beside bin/. Nothing points back at the machine the game was built on.
  for (const auto& candidate : {programFolder / "assets", programFolder / ".." / "share" / "aerostat"}) {
    // With an error code, is_directory answers false for a missing or unreadable path where the
    // plain overload could throw, so the search moves on to the next candidate. Both subfolders
    // must be there: a folder with ui but no world is passed over. From /opt/g/bin/ the second
    // candidate normalizes to /opt/g/share/aerostat.
    std::error_code ec;
    if (std::filesystem::is_directory(candidate / "ui", ec) && std::filesystem::is_directory(candidate / "world", ec))
      return candidate.lexically_normal();
  }
  return std::nullopt;
}

// SDL hands over a string the caller owns, so it is copied into the path before SDL_free releases
// it. On null the result is an empty path, and findAssetsFolder then searches relative to the
// working directory.
std::filesystem::path programFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path folder = base;
  SDL_free(base);
  return folder;
}

std::unique_ptr<engine::Runtime> makeRuntime(const Options& options, const std::filesystem::path& dataFolder) {
  auto prefs = std::make_unique<engine::PrefStore>(dataFolder / "prefs.sqlite3");
  std::unique_ptr<engine::AudioDevice> audio;
  if (!options.headless) audio = engine::makeSdlAudioDevice();
  auto runtime = std::make_unique<engine::Runtime>(std::move(prefs), std::move(audio), options.seed);
  runtime->display().width = options.width;
  runtime->display().height = options.height;
  runtime->display().safeArea = {static_cast<float>(options.safeArea[0]), static_cast<float>(options.safeArea[1]),
                                 static_cast<float>(options.safeArea[2]), static_cast<float>(options.safeArea[3])};
  // The progress file is this folder's path with "Progress" appended, so it lands beside the
  // folder: inside the data folder as <data>/saveProgress.
  runtime->platformServices().persistentDataPath = (dataFolder / "save").string();
  applyAdsMode(runtime->ads(), options.ads, options.headless);
  applyServiceModes(*runtime, options);
  // The player's review and the reminders stay in the data folder, on this machine only.
  runtime->review().storagePath = dataFolder / "review";
  runtime->notifications().useStorage(dataFolder / engine::kNotificationScheduleFile);
  content::registerContent(runtime->world());
  return runtime;
}

// Steps the world without waiting for real time, until the frames are used up or something in the
// game asks to quit.
void runHeadless(engine::Runtime& runtime, double seconds, std::vector<engine::ScriptEvent> script) {
  engine::ScriptPlayer player(std::move(script));
  // Adding 0.5 before the cast rounds to the nearest frame. The float 1/60 is slightly above the
  // true value, so 10 seconds divide to just under 600 and a plain cast would give 599.
  const long frames = static_cast<long>(seconds / kHeadlessFrame + 0.5);
  for (long i = 0; i < frames && !runtime.display().quitRequested; ++i) {
    // The script is fed before the frame it belongs to, starting at time 0. The time is computed
    // from the index instead of summed, so rounding errors do not pile up over a long run.
    player.feed(runtime, static_cast<double>(i) * kHeadlessFrame);
    runtime.frame(kHeadlessFrame);
  }
}

std::string stateJson(engine::Runtime& runtime) {
  engine::World& w = runtime.world();
  std::uint64_t h = 1469598103934665603ULL;
  std::size_t active = 0;
  for (engine::GameObject* o : w.allObjects()) {
    h = fnv(h, o->name().data(), o->name().size());
    bool on = o->activeInHierarchy();
    active += on;
    h = fnv(h, &on, 1);
    engine::Vec2 p = o->transform.position();
    h = fnv(h, &p, sizeof p);
  }
  auto* state = w.findObjectOfType<game::GameStateManager>();
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "{\"scene\":\"%s\",\"state\":\"%s\",\"frames\":%ld,\"clock\":%.4f,\"timeScale\":%g,"
                "\"objects\":%zu,\"active\":%zu,\"checksum\":\"%016llx\"}",
                w.activeSceneName().c_str(), state ? std::string(game::toString(state->CurrentState)).c_str() : "none",
                w.time().frameCount, w.clock(), static_cast<double>(w.timeScale()), w.objectCount(), active,
                static_cast<unsigned long long>(h));
  return buf;
}

#ifdef __EMSCRIPTEN__
std::string pageProbe(engine::Runtime& runtime) {
  std::string json = stateJson(runtime);
  engine::World& w = runtime.world();
  auto* score = w.findObjectOfType<game::ScoreManager>();
  auto* coins = w.findObjectOfType<game::CoinManager>();
  char buf[160];
  std::snprintf(buf, sizeof buf, ",\"score\":%d,\"runCoins\":%d,\"totalCoins\":%d,\"drawn\":%ld}",
                score ? static_cast<int>(score->scoreInRun()) : -1, coins ? static_cast<int>(coins->coinCollectedInRun) : -1,
                static_cast<int>(runtime.prefs().getInt(game::keys::TotalCoin.name, 0)), runtime.display().framesDrawn);
  json.pop_back();
  return json + buf;
}
#endif

int run(const std::vector<std::string>& args) {
  Options options;
  std::vector<engine::ScriptEvent> script;
  try {
    options = parseOptions(args);
    if (options.help) {
      std::cout << helpText();
      return 0;
    }
    if (options.touchScript) script = engine::parseTouchScript(readScript(*options.touchScript));
  } catch (const UsageError& e) {
    std::cerr << "aerostat: " << e.message << "\n(see aerostat --help)\n";
    return 2;
  } catch (const engine::ScriptError& e) {
    std::cerr << "aerostat: " << e.what() << "\n";
    return 2;
  }

  std::filesystem::path data;
  try {
    data = engine::resolveDataFolder(options.dataDir);
  } catch (const std::exception& e) {
    std::cerr << "aerostat: " << e.what() << "\n";
    return 1;
  }
  engine::log::attachFile(data / "aerostat.log");

  if (!options.command.empty()) {
    std::vector<std::string> words(options.command.begin() + 1, options.command.end());
    if (options.command[0] == "notifications")
      return engine::runNotificationsCommand(data / engine::kNotificationScheduleFile, words, std::cout, std::cerr,
                                             engine::systemLocalNow());
    engine::PrefStore store(data / "prefs.sqlite3");
    return engine::runPrefsCommand(store, words, std::cout, std::cerr);
  }

  // Held for the whole game: a second game on this folder would save over the first's coins.
  std::optional<engine::DataFolderLock> lock = engine::lockDataFolder(data);
  if (!lock) {
    std::cerr << engine::kDataFolderBusyMessage << "\n";
    if (!options.headless)
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Aerostat", engine::kDataFolderBusyMessage, nullptr);
    return 1;
  }

  std::optional<std::ofstream> stateOut;
  if (options.stateOut) {
    try {
      stateOut = openStateOut(*options.stateOut);
    } catch (const std::exception& e) {
      std::cerr << "aerostat: " << e.what() << "\n";
      return 1;
    }
  }
  std::ofstream* stateFile = stateOut ? &*stateOut : nullptr;

  // The art is looked for first: a window without it would open blank.
  std::optional<std::filesystem::path> assets;
  if (!options.headless) {
    const std::filesystem::path program = programFolder();
    assets = findAssetsFolder(program);
    if (!assets) {
      std::cerr << "aerostat: the game's art is not found beside the program (looked in "
                << (program / "assets").string() << " and " << (program / ".." / "share" / "aerostat").string() << ")\n";
      return 1;
    }
  }

  // The sounds are made while the store opens and the window starts; the first scene waits
  // only for what is not done by then.
  std::vector<content::SoundMaker> soundMakers = content::prepareSounds();
  auto runtime = makeRuntime(options, data);
  const std::string first = options.scene.empty() ? std::string(content::kBootScene) : options.scene;
  if (!runtime->world().hasScene(first)) {
    std::cerr << "aerostat: unknown scene '" << first << "'\n";
    return 2;
  }
  auto start = [&] { startWorld(*runtime, options, first); };

  if (options.headless) {
    start();
    runHeadless(*runtime, options.seconds, std::move(script));
    std::string line = stateJson(*runtime);
    std::cout << line << "\n";
    return writeState(stateFile, options.stateOut, line) ? 0 : 1;
  }

  // A window shows reminders through the desktop (the page's notifications in a browser);
  // headless runs keep the recorder.
#ifdef __EMSCRIPTEN__
  runtime->notifications().setPresenter(engine::web::makePageNotificationPresenter());
#else
  runtime->notifications().setPresenter(engine::makeDesktopNotificationPresenter(*assets / "notifications"));
#endif
  engine::DesktopOptions desktop;
  desktop.width = options.width;
  desktop.height = options.height;
  desktop.rememberWindow = !options.sizeGiven;
  desktop.screenshot = options.screenshot;
  desktop.quitAfterSeconds = options.quitAfter;
  desktop.script = std::move(script);
  desktop.assetsDir = *assets;
  desktop.frameStats = options.frameStats;
  // The window and its renderer are made first, the first scene while the sounds finish.
  desktop.start = start;
#ifdef __EMSCRIPTEN__
  // The browser's frames come after this stack is gone: what they use moves to the heap, kept
  // for the page's life.
  struct Kept {
    Options options;
    std::string first;
    std::unique_ptr<engine::Runtime> runtime;
    std::optional<engine::DataFolderLock> lock;
    std::vector<content::SoundMaker> sounds;
  };
  auto* kept = new Kept{std::move(options), first, std::move(runtime), std::move(lock), std::move(soundMakers)};
  desktop.start = [kept] { startWorld(*kept->runtime, kept->options, kept->first); };
  engine::web::hostInBrowser(*kept->runtime, std::move(desktop), [kept] { return pageProbe(*kept->runtime); });
#else
  int status = engine::runDesktop(*runtime, desktop);
  if (!writeState(stateFile, options.stateOut, stateJson(*runtime)) && status == 0) status = 1;
  runtime.reset();  // the mixer closes with the runtime's audio device, before SDL goes
  SDL_Quit();
  return status;
#endif
}

}  // namespace app
