/*
 * Turns the current level's goal into hex text, stores that as a journal in the preference store,
 * then writes the decoded bytes to the progress file and erases the journal once the file holds
 * them. Loading runs the other way: a journal still in the store is replayed to the file and used
 * in its place, otherwise the file is read. The result replaces the tracker's goal only when its
 * level matches the player's. Loading also sets the flag that blocks saves over an unread file, so
 * it has to run before the first save.
 */
#include "game/missions/save_load_progress.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "game/missions/current_goal_handler.h"
#include "game/missions/mission_complete_text_flasher.h"
#include "game/missions/progress_stream.h"
#include "game/run/stored_keys.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/files/files.h"
#include "platform/prefs/pref_store.h"
#include "platform/services/platform_services.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr char kDigits[] = "0123456789abcdef";

// Two lowercase digits per byte, high half first: 0x2f becomes "2f". No bytes give an empty
// string.
std::string toHex(const std::vector<std::uint8_t>& bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0xf];
  }
  return hex;
}

// Only what toHex writes is accepted, so an uppercase digit yields -1 and fails the whole decode.
int digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The journal is read back from a store anyone could edit: the file's own bound holds.
std::optional<std::vector<std::uint8_t>> fromHex(const std::string& hex) {
  // Checked before the buffer is allocated, so an oversized string costs no memory. An empty
  // string passes and gives an empty vector, which is not the same as a failed decode.
  if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxProgressFileBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "2f", hi is 2 and lo is 15, so the byte is 2 * 16 + 15 = 47.
    bytes[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return bytes;
}

}  // namespace

std::string SaveLoadProgress::progressFilePath() const {
  const engine::PlatformServices* services = world().services().platform;
  if (!services || services->persistentDataPath.empty()) return {};
  return services->persistentDataPath + "Progress";
}

// True means the store now holds `hex`, where an empty string stands for "delete the file". False
// means the store was left untouched and `hex` must not be used.
bool SaveLoadProgress::journalNow(std::string& hex) {
  engine::PrefStore* prefs = world().services().prefs;
  if (!prefs || progressFilePath().empty()) return false;
  // Refused before the store changes, because the next Load would replay a journal over the very
  // file being kept.
  if (held_) {
    engine::log::warning("progress not saved: the file there could not be read, and is kept as it is");
    return false;
  }
  const std::int32_t level = keys::readClamped(*prefs, keys::PlayerLevel);
  CurrentGoalHandler* tracker = world().findObjectOfType<CurrentGoalHandler>();
  if (!tracker) return false;
  const auto& levels = tracker->levelGoal.levels;
  // Levels count from 1. With 10 levels, level 10 saves levels[9], while level 11 has no goals
  // left and journals the empty string.
  if (level > static_cast<std::int32_t>(levels.size())) {
    hex.clear();
  } else if (level < 1) {
    return false;  // an edited store names no level: nothing to save
  } else {
    hex = toHex(writeLevelGoal(levels[static_cast<std::size_t>(level - 1)]));
  }
  prefs->setString(keys::ProgressJournal.name, hex);
  return true;
}

void SaveLoadProgress::Journal() {
  std::string hex;
  journalNow(hex);
}

void SaveLoadProgress::Save() {
  const std::string path = progressFilePath();
  if (path.empty()) return;
  // For the owner alone, as the data folder is.
  const std::string& folder = world().services().platform->persistentDataPath;
  // A folder that already exists fails with another error and needs nothing more. ENOENT means a
  // parent is missing, so the parents are made first and the folder is tried again.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno == ENOENT) {
    std::error_code ec;
    fs::create_directories(fs::path(folder).parent_path(), ec);
    ::mkdir(folder.c_str(), 0700);
  }
  std::string hex;
  // The journal goes first, so a kill during the file write leaves a full copy for the next Load.
  if (journalNow(hex)) writeFile(path, hex);
}

void SaveLoadProgress::writeFile(const std::string& path, const std::string& hex) {
  bool written = false;
  std::string why;
  if (hex.empty()) {
    engine::log::info("Delete save file");
    std::error_code ec;
    fs::remove(path, ec);
    // Removing a file that is already gone sets no error, so a repeated delete counts as done and
    // its journal is erased.
    written = !ec;
    if (ec) why = ec.message();
  } else if (auto bytes = fromHex(hex)) {
    engine::log::info("saving the progress file");
    written = engine::files::replaceFile(path, *bytes, why);
    engine::files::removeStaleTemporaries(path);
  }
  // Until the file holds it, the journal does: the next load finishes the save.
  if (!written) engine::log::warning("progress not saved: " + why);
  if (written)
    if (engine::PrefStore* prefs = world().services().prefs) prefs->erase(keys::ProgressJournal.name);
}

void SaveLoadProgress::setDamagedFileAside(const std::string& path, const std::string& why) {
  std::string failure;
  const std::string aside = engine::files::setAside(path, kKeptDamagedFiles, failure);
  if (aside.empty()) {
    // Kept where it is: a save would replace the only copy.
    engine::log::error("progress file not read (" + why + ") and not moved aside (" + failure +
                       "); nothing is saved over it");
    // From here journalNow refuses each save until another Load clears the flag.
    held_ = true;
    return;
  }
  engine::log::warning("progress file not read (" + why + "); moved it to " + aside +
                       "; the missions of this level start again");
  setAside_ = true;
  if (auto* flasher = world().findObjectOfType<MissionCompleteTextFlasher>()) flasher->showText(kDamagedMessage);
}

void SaveLoadProgress::Load() {
  engine::log::info("Loading Mission from save file");
  // Both flags describe the latest load only.
  held_ = false;
  setAside_ = false;
  const std::string path = progressFilePath();
  engine::PrefStore* prefs = world().services().prefs;
  std::vector<std::uint8_t> bytes;
  std::string why;
  // Stays Missing when there is no path or when the replayed journal was a delete.
  auto read = engine::files::ReadResult::Missing;

  // A save a kill cut short: its journal is newer than whatever the file holds.
  constexpr std::string_view kNoJournal = "-";
  const std::string journal = prefs ? prefs->getString(keys::ProgressJournal.name, kNoJournal) : std::string(kNoJournal);
  std::optional<std::vector<std::uint8_t>> journalBytes;
  if (journal != kNoJournal && !path.empty()) {
    journalBytes = fromHex(journal);
    if (!journalBytes) {
      engine::log::warning("progress: the store's unfinished save is damaged; the file is read instead");
      prefs->erase(keys::ProgressJournal.name);
    } else {
      engine::log::info("progress: finishing a save that was cut short");
      // Should this write fail, the progress still loads from the decoded journal below.
      writeFile(path, journal);
      if (!journalBytes->empty()) {
        bytes = std::move(*journalBytes);
        read = engine::files::ReadResult::Read;
      }
    }
  }
  // Skipped after a good journal, even an empty one, since the file may still be the older copy.
  if (!journalBytes && !path.empty()) read = engine::files::readRegularFile(path, kMaxProgressFileBytes, bytes, why);

  if (read == engine::files::ReadResult::Missing) {
    engine::log::info("No save file present");
    return;
  }
  engine::log::info("Save file is present");
  if (read == engine::files::ReadResult::Unreadable) {
    // It may read next time (a right given back, a disk that recovers): left as it is.
    engine::log::warning("progress file not read (" + why + "); it is left in place and nothing is saved over it");
    held_ = true;
    return;
  }
  std::optional<LevelGoal> loaded;
  // Any other result leaves `loaded` empty, so it is handled like a stream that does not parse.
  if (read == engine::files::ReadResult::Read) loaded = readLevelGoal(bytes, &why);
  if (!loaded) {
    setDamagedFileAside(path, why);
  } else {
    const std::int32_t level = keys::readClamped(*prefs, keys::PlayerLevel);
    engine::log::info("current level: " + std::to_string(level) + ", save file level: " + std::to_string(loaded->lvl));
    CurrentGoalHandler* tracker = world().findObjectOfType<CurrentGoalHandler>();
    auto* levels = tracker ? &tracker->levelGoal.levels : nullptr;
    // A file for level 3 is ignored when the player is at level 4. The range check keeps level - 1
    // inside the list.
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
