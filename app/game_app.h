#pragma once
// The program: wires a runtime to the content and runs it in a window or headless.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/touch_script.h"

namespace app {

/// Everything main() does; returns the exit status (2 for a usage or script error).
int run(const std::vector<std::string>& args);

/// Opens the store in the data folder and picks the audio device; registers the content.
std::unique_ptr<engine::Runtime> makeRuntime(const Options& options, const std::filesystem::path& dataFolder);

/// Runs the headless loop: fixed frames of 1/60 s for `seconds`, feeding the script.
void runHeadless(engine::Runtime& runtime, double seconds, std::vector<engine::ScriptEvent> script);

/// The end state of a run as one line of JSON (same seed and script: same line).
std::string stateJson(engine::Runtime& runtime);

/// Where the art is for a program in `programFolder`: "assets" beside it (the build tree), or
/// "../share/aerostat" (installed); none when neither holds the art's folders.
std::optional<std::filesystem::path> findAssetsFolder(const std::filesystem::path& programFolder);

/// The folder of the running executable (empty when the system cannot say).
std::filesystem::path programFolder();

inline constexpr float kHeadlessFrame = 1.f / 60.f;

}  // namespace app
