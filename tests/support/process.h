#pragma once
// Runs the aerostat program (or any command) in a shell and collects what it printed.
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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

inline void writeFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

}  // namespace testing_support
