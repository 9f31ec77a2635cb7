#pragma once
// The platform log: plain lines on stderr and, once a file is attached, in the log file.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

void write(Level level, std::string_view line);
inline void info(std::string_view line) { write(Level::Info, line); }
inline void warning(std::string_view line) { write(Level::Warning, line); }
inline void error(std::string_view line) { write(Level::Error, line); }

/// Appends every later line to this file as well (made 0600 if missing). A symbolic link or
/// anything but a plain file there is refused with a warning, and lines go to stderr only.
/// Past `maxBytes` the file is renamed to FILE.1 (replacing the older one) and a new one begun,
/// so the log never takes more than about twice that.
inline constexpr std::size_t kDefaultMaxLogBytes = 1 << 20;
void attachFile(const std::filesystem::path& file, std::size_t maxBytes = kDefaultMaxLogBytes);
void detachFile();

/// Lines stop going to stderr (tests that expect warnings keep the output readable).
void setQuiet(bool quiet);

/// A listener sees every line; tests use it to check what was logged.
using Listener = std::function<void(Level, std::string_view)>;
int addListener(Listener listener);
void removeListener(int id);

/// Collects the lines written while it lives.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  int id_;
};

}  // namespace engine::log
