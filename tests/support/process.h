#pragma once
// Runs the aerostat program (or any command) in a shell and collects what it printed.
#include <poll.h>
#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace testing_support {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

/// A fresh folder under the system's temporary folder, removed when this goes away.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("aerostat-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// `command` is a shell command line; the caller quotes its own arguments.
inline CommandResult runShell(const std::string& command, const TempDir& scratch) {
  auto out = scratch / "cmd.out", err = scratch / "cmd.err";
  std::string line = command + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
  int raw = std::system(line.c_str());
  CommandResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

inline std::string aerostat() { return std::string("'") + AEROSTAT_BINARY + "'"; }

/// Polls until `done` holds or a loaded machine's generous minute has passed; says which.
template <class Condition>
bool waitUntil(Condition done, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

/// A virtual X server of the test's own. The server picks a free display itself and says which
/// once it takes clients, so tests in parallel (and other suites on the machine) never race
/// for a number, and no wrapper's clean-up can turn the game's status into its own.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    // A loaded machine may take long to start it: a minute, left as soon as the number comes.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
      pollfd p{ready[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(ready[0], &c, 1) != 1) break;
      if (c == '\n') {
        display_ = ":" + number;
        break;
      }
      number += c;
    }
    ::close(ready[0]);
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  static bool installed() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }
  /// Empty when the server did not start.
  const std::string& name() const { return display_; }
  /// The start of a command line that runs the game on this display. The X libraries leave a
  /// few allocations behind at exit that are not ours to free; the renderer's own leaks are
  /// checked in-process by its tests.
  std::string prefix() const { return "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy DISPLAY=" + display_ + " "; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

inline void writeFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

}  // namespace testing_support
