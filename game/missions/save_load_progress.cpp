#include "game/missions/save_load_progress.h"

#include <system_error>

#include "game/missions/current_goal_handler.h"
#include "game/missions/progress_stream.h"
#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/files/files.h"
#include "platform/prefs/pref_store.h"
#include "platform/services/platform_services.h"

namespace game {

namespace fs = std::filesystem;

std::string SaveLoadProgress::progressFilePath() const {
  const engine::PlatformServices* services = world().services().platform;
  if (!services || services->persistentDataPath.empty()) return {};
  return services->persistentDataPath + "Progress";
}

void SaveLoadProgress::Save() {
  engine::log::info(" Creating save file");
  const std::int32_t level = keys::readClamped(*world().services().prefs, keys::PlayerLevel);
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
  if (!engine::files::replaceFile(path, writeLevelGoal(levels[static_cast<std::size_t>(level - 1)]), why))
    engine::log::warning("progress not saved: " + why);
  engine::files::removeStaleTemporaries(path);
}

void SaveLoadProgress::Load() {
  engine::log::info("Loading Mission from save file");
  const std::string path = progressFilePath();
  std::vector<std::uint8_t> bytes;
  std::string why;
  // Whatever is there and cannot be read as a file counts as a damaged one: the catalogue
  // stays as it is and the next save replaces it.
  const auto read = path.empty() ? engine::files::ReadResult::Missing
                                 : engine::files::readRegularFile(path, kMaxProgressFileBytes, bytes, why);
  if (read == engine::files::ReadResult::Missing) {
    engine::log::info("No save file present");
    return;
  }
  engine::log::info("Save file is present");
  std::optional<LevelGoal> loaded;
  if (read == engine::files::ReadResult::Read) loaded = readLevelGoal(bytes, &why);
  if (!loaded) {
    engine::log::warning("progress file not read: " + why);
  } else {
    const std::int32_t level = keys::readClamped(*world().services().prefs, keys::PlayerLevel);
    engine::log::info("current level : " + std::to_string(level) + "save file level: " + std::to_string(loaded->lvl));
    CurrentGoalHandler* tracker = world().findObjectOfType<CurrentGoalHandler>();
    auto* levels = tracker ? &tracker->levelGoal.levels : nullptr;
    if (levels && loaded->lvl == level && level >= 1 && level <= static_cast<std::int32_t>(levels->size())) {
      (*levels)[static_cast<std::size_t>(level - 1)] = std::move(*loaded);
      // A run saved on the game-over screen and never folded (the app was closed there) is
      // folded now, before a new run's counts overwrite it; a folded file holds nothing to fold.
      if (tracker->currentLevel == level) tracker->resetSingleRunProgressAddCumulative();
    }
  }
  engine::log::info(world().services().platform->persistentDataPath);
}

}  // namespace game
