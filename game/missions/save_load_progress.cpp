#include "game/missions/save_load_progress.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "game/missions/current_goal_handler.h"
#include "game/missions/progress_stream.h"
#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/pref_store.h"
#include "platform/services/platform_services.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// Writes a sibling, flushes it to disk and renames it over the target, so a crash mid-save
// leaves the last good file, never a damaged one.
bool writeAtomically(const fs::path& target, const std::vector<std::uint8_t>& bytes, std::string& why) {
  fs::path temp = target;
  temp += ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    why = "cannot create " + temp.string();
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, target, ec);
  if (!ok || ec) {
    why = "cannot write " + target.string() + (ec ? ": " + ec.message() : std::string());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string SaveLoadProgress::progressFilePath() const {
  const engine::PlatformServices* services = world().services().platform;
  if (!services || services->persistentDataPath.empty()) return {};
  return services->persistentDataPath + "Progress";
}

void SaveLoadProgress::Save() {
  engine::log::info(" Creating save file");
  const std::int32_t level = keys::read(*world().services().prefs, keys::PlayerLevel);
  const std::string path = progressFilePath();
  if (path.empty()) return;
  std::error_code ec;
  fs::create_directories(world().services().platform->persistentDataPath, ec);
  CurrentGoalHandler* tracker = world().findObjectOfType<CurrentGoalHandler>();
  if (!tracker) return;
  const auto& levels = tracker->levelGoal.levels;
  if (level > static_cast<std::int32_t>(levels.size())) {
    engine::log::info("Delete save file");
    fs::remove(path, ec);
    return;
  }
  if (level < 1) return;  // an edited store names no level: nothing to save
  engine::log::info("creating save file");
  std::string why;
  if (!writeAtomically(path, writeLevelGoal(levels[static_cast<std::size_t>(level - 1)]), why))
    engine::log::warning("progress not saved: " + why);
}

void SaveLoadProgress::Load() {
  engine::log::info("Loading Mission from save file");
  const std::string path = progressFilePath();
  if (path.empty() || !fs::exists(path)) {
    engine::log::info("No save file present");
    return;
  }
  engine::log::info("Save file is present");
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::string why;
  std::optional<LevelGoal> loaded = readLevelGoal(bytes, &why);
  if (!loaded) {
    engine::log::warning("progress file not read: " + why);
  } else {
    const std::int32_t level = keys::read(*world().services().prefs, keys::PlayerLevel);
    engine::log::info("current level : " + std::to_string(level) + "save file level: " + std::to_string(loaded->lvl));
    CurrentGoalHandler* tracker = world().findObjectOfType<CurrentGoalHandler>();
    auto* levels = tracker ? &tracker->levelGoal.levels : nullptr;
    if (levels && loaded->lvl == level && level >= 1 && level <= static_cast<std::int32_t>(levels->size()))
      (*levels)[static_cast<std::size_t>(level - 1)] = std::move(*loaded);
  }
  engine::log::info(world().services().platform->persistentDataPath);
}

}  // namespace game
