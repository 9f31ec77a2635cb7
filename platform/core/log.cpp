#include "platform/core/log.h"

#include "platform/core/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace engine::log {
namespace {

// The log file as a descriptor: opened without following links, appended to, and begun anew
// once it passes its size.
class LogFile {
 public:
  ~LogFile() { close(); }

  // The reason it cannot be used, or empty once open.
  std::string open(const std::filesystem::path& path, std::size_t maxBytes) {
    close();
    path_ = path;
    maxBytes_ = maxBytes;
    return reopen(false);
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool isOpen() const { return fd_ >= 0; }

  void append(const std::string& text) {
    if (fd_ < 0) return;
    if (size_ > 0 && size_ + text.size() > maxBytes_) rotate();
    if (fd_ < 0) return;
    std::size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // a full disk: the line is lost, the game goes on
      done += static_cast<std::size_t>(n);
    }
    size_ += done;
  }

 private:
  std::string reopen(bool fresh) {
    // O_NONBLOCK: a FIFO planted in the folder must not hang the game here.
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (fresh ? O_EXCL : 0);
    int fd = ::open(path_.c_str(), flags, 0600);
    if (fd < 0)
      return errno == ELOOP ? std::string("it is a symbolic link, which is not followed") : std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return "it is not a plain file";
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    fd_ = fd;
    size_ = static_cast<std::size_t>(st.st_size);
    return {};
  }

  // Keeps one older file; the rename replaces a link at FILE.1 rather than writing through it.
  void rotate() {
    close();
    const std::filesystem::path old = path_.string() + ".1";
    std::error_code ec;
    std::filesystem::rename(path_, old, ec);
    if (ec) std::filesystem::remove(path_, ec);  // can't keep it: start over rather than grow
    // Another instance may have begun the new file first; then append to that one.
    if (!reopen(true).empty()) reopen(false);
  }

  std::filesystem::path path_;
  std::size_t maxBytes_ = kDefaultMaxLogBytes;
  int fd_ = -1;
  std::size_t size_ = 0;
};

struct State {
  std::mutex mutex;
  LogFile file;
  bool quiet = false;
  int nextId = 1;
  std::map<int, Listener> listeners;
};

State& state() {
  static State s;
  return s;
}

const char* prefix(Level level) {
  switch (level) {
    case Level::Info: return "";
    case Level::Warning: return "warning: ";
    case Level::Error: return "error: ";
  }
  return "";
}

// Lines quote stored text and file names: on a terminal or in the file each stays one line,
// of bounded length, with nothing a terminal would act on.
constexpr std::size_t kMaxLineChars = 4096;

}  // namespace

void write(Level level, std::string_view line) {
  State& s = state();
  std::vector<Listener> listeners;
  {
    std::string text = prefix(level);
    text += printable(clipUtf8(line, kMaxLineChars));
    text += '\n';
    std::lock_guard lock(s.mutex);
    if (!s.quiet) std::fputs(text.c_str(), stderr);
    s.file.append(text);
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  for (auto& l : listeners) l(level, line);
}

void attachFile(const std::filesystem::path& file, std::size_t maxBytes) {
  std::string problem;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    problem = s.file.open(file, maxBytes);
  }
  if (!problem.empty()) warning("cannot write the log to '" + file.string() + "' (" + problem + "); it goes to stderr only");
}

void detachFile() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.file.close();
}

void setQuiet(bool quiet) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.quiet = quiet;
}

int addListener(Listener listener) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.listeners.emplace(id, std::move(listener));
  return id;
}

void removeListener(int id) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.listeners.erase(id);
}

Capture::Capture() {
  id_ = addListener([this](Level, std::string_view line) { lines_.emplace_back(line); });
}

Capture::~Capture() { removeListener(id_); }

bool Capture::contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine::log
