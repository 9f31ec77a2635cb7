#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace engine::files {

namespace {

std::string systemError() { return std::strerror(errno); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

void splitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kTempMark = ".tmp";

// "NAME.tmp" and "NAME.tmp-" followed by letters and digits: what the writers of this game
// ever used for their temporaries (the first two by older versions).
bool isTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string stem = name + kTempMark;
  if (entry.compare(0, stem.size(), stem) != 0) return false;
  if (entry.size() == stem.size()) return true;
  if (entry[stem.size()] != '-' || entry.size() == stem.size() + 1) return false;
  for (std::size_t i = stem.size() + 1; i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ReadResult readRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                           std::string& why) {
  bytes.clear();
  // Checked before opening too: opening some devices already does something.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    if (error == ENOENT) return ReadResult::Missing;
    why = std::strerror(error);
    // A file where a folder belongs, a loop of links, a name too long: these do not pass.
    return error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG ? ReadResult::Failed : ReadResult::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return ReadResult::Failed;
  }
  // Without blocking: what lies there may have become a FIFO since.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    why = systemError();
    return ReadResult::Unreadable;
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return ReadResult::Failed;
  }
  // The size stat reports is a hint only (files under /proc say 0): read up to one past the cap.
  std::uint8_t chunk[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = systemError();
      bytes.clear();
      return ReadResult::Unreadable;
    }
    if (n == 0) return ReadResult::Read;
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      why = "larger than " + std::to_string(maxBytes) + " bytes";
      bytes.clear();
      return ReadResult::Failed;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& why) {
  std::string temp = path + kTempMark + "-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    why = "cannot write " + path + ": " + systemError();
    return false;
  }
  // Held until the descriptor closes: tells a cleaner this temporary is in use.
  ::flock(fd.get(), LOCK_EX | LOCK_NB);
  bool ok = writeAll(fd.get(), bytes);
  ok = ok && ::fsync(fd.get()) == 0;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  ok = ::close(fd.release()) == 0 && ok;
  if (!ok) {
    why = "cannot write " + path + ": " + systemError();
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

std::string setAside(const std::string& path, int keep, std::string& why) {
  std::string folder, name;
  splitPath(path, folder, name);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &local);
  const std::string base = path + ".bad-" + stamp;
  std::string aside = base;
  struct stat st {};
  for (int n = 1; ::lstat(aside.c_str(), &st) == 0; ++n) aside = base + "-" + std::to_string(n);
  if (::rename(path.c_str(), aside.c_str()) != 0) {
    why = systemError();
    return {};
  }
  // The local time sorts by name (clashes within one second only among themselves).
  std::vector<std::string> copies;
  if (DIR* dir = ::opendir(folder.c_str())) {
    const std::string prefix = name + ".bad-";
    while (const dirent* e = ::readdir(dir))
      if (std::string entry = e->d_name; entry.compare(0, prefix.size(), prefix) == 0) copies.push_back(entry);
    ::closedir(dir);
  }
  std::sort(copies.begin(), copies.end());
  for (std::size_t i = 0; i + static_cast<std::size_t>(std::max(keep, 1)) < copies.size(); ++i)
    ::remove((folder + "/" + copies[i]).c_str());  // a name only: nothing is followed
  return aside;
}

void removeStaleTemporaries(const std::string& path, std::chrono::seconds age) {
  std::string folder, name;
  splitPath(path, folder, name);
  Fd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() < 0) return;
  DIR* dir = ::fdopendir(dirFd.get());
  if (!dir) return;
  dirFd.release();  // the DIR owns it now
  const std::time_t before = std::time(nullptr) - static_cast<std::time_t>(age.count());
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    if (!isTemporaryOf(entry, name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_mtime > before) continue;
    // A writer that is still at it holds its lock, however long it takes.
    Fd file(::openat(::dirfd(dir), entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || opened.st_ino != st.st_ino ||
        opened.st_dev != st.st_dev || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    // Removes the name only; nothing is followed.
    ::unlinkat(::dirfd(dir), entry.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace engine::files
