#pragma once
#include <filesystem>
#include <optional>
#include <utility>

namespace engine {

/// The game's data folder: the override when given, else $XDG_DATA_HOME/aerostat
/// (~/.local/share/aerostat without it). Made with mode 0700 when missing.
/// Throws std::runtime_error when it cannot be made, or when it belongs to another user or
/// others can write in it.
std::filesystem::path resolveDataFolder(const std::optional<std::filesystem::path>& override);

/// The lock file a game process holds in its data folder.
inline constexpr const char* kDataFolderLockFile = "aerostat.lock";

/// An exclusive lock on the data folder's lock file, held until this goes away. Two games on
/// one folder each keep their own balances in memory, so whichever saved last would wipe the
/// other's gains.
class DataFolderLock {
 public:
  DataFolderLock(DataFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  DataFolderLock& operator=(DataFolderLock&&) = delete;
  ~DataFolderLock();
  /// False when the lock file could not be opened (a read-only folder), so nothing is held.
  bool held() const { return fd_ >= 0; }

 private:
  friend std::optional<DataFolderLock> lockDataFolder(const std::filesystem::path& folder);
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

/// Takes the folder's lock without waiting; nothing when another process holds it. A lock
/// file that cannot be opened is logged and the game plays on unlocked.
std::optional<DataFolderLock> lockDataFolder(const std::filesystem::path& folder);

/// What a second game on a folder in use says before it exits.
inline constexpr const char* kDataFolderBusyMessage = "Aerostat is already running with this data folder";

}  // namespace engine
