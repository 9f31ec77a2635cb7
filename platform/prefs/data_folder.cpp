#include "platform/prefs/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

fs::path defaultFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative value is invalid and must be ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "aerostat";
  const char* home = std::getenv("HOME");
  if (!home || !*home)
    throw std::runtime_error("cannot locate the data folder: neither XDG_DATA_HOME nor HOME is set");
  return fs::path(home) / ".local" / "share" / "aerostat";
}

[[noreturn]] void fail(const fs::path& folder, const std::error_code& ec) {
  throw std::runtime_error("cannot create the data folder '" + folder.string() + "': " + ec.message());
}

// Anyone else who can write in the folder can swap the player's files for links or their own.
fs::path checkedPrivate(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) fail(folder, std::error_code(errno, std::generic_category()));
  const std::string fix = "; make it yours and private (chmod 700) or choose another with --data-dir";
  if (st.st_uid != ::geteuid())
    throw std::runtime_error("the data folder '" + folder.string() + "' belongs to another user" + fix);
  if (st.st_mode & (S_IWGRP | S_IWOTH))
    throw std::runtime_error("the data folder '" + folder.string() + "' can be written by other users" + fix);
  return folder;
}

}  // namespace

fs::path resolveDataFolder(const std::optional<fs::path>& override) {
  if (override && override->empty()) throw std::runtime_error("the data folder override is empty");
  fs::path folder = override ? *override : defaultFolder();
  // "a/b/" would otherwise name the same folder differently from "a/b".
  while (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path())
    folder = folder.parent_path();

  std::error_code ec;
  if (fs::is_directory(folder, ec)) return checkedPrivate(folder);
  if (folder.has_parent_path()) {
    fs::create_directories(folder.parent_path(), ec);
    if (ec) fail(folder, ec);
  }
  // Made 0700 from the start so the player's data is never readable by others, even briefly.
  if (::mkdir(folder.c_str(), 0700) == 0) {
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);  // undo the umask
    if (ec) fail(folder, ec);
    return folder;
  }
  const int error = errno;
  if (error == EEXIST && fs::is_directory(folder, ec)) return checkedPrivate(folder);  // made meanwhile
  fail(folder, std::error_code(error, std::generic_category()));
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<DataFolderLock> lockDataFolder(const fs::path& folder) {
  const fs::path file = folder / kDataFolderLockFile;
  // Close-on-exec, so a link opener started by the game never keeps the folder locked.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) {
    log::warning("cannot open the lock file '" + file.string() + "': " + std::strerror(errno) +
                 "; another game on this folder is not kept out");
    return DataFolderLock(-1);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    log::warning("the lock file '" + file.string() + "' is not a plain file; another game on this folder is not kept out");
    return DataFolderLock(-1);
  }
  int locked;
  do locked = ::flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return std::nullopt;
    log::warning("cannot lock '" + file.string() + "': " + std::strerror(error));
    return DataFolderLock(-1);
  }
  return DataFolderLock(fd);
}

}  // namespace engine
