#include "platform/prefs/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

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

}  // namespace

fs::path resolveDataFolder(const std::optional<fs::path>& override) {
  if (override && override->empty()) throw std::runtime_error("the data folder override is empty");
  fs::path folder = override ? *override : defaultFolder();
  // "a/b/" would otherwise name the same folder differently from "a/b".
  while (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path())
    folder = folder.parent_path();

  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder;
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
  if (error == EEXIST && fs::is_directory(folder, ec)) return folder;  // made by someone else meanwhile
  fail(folder, std::error_code(error, std::generic_category()));
}

}  // namespace engine
