#pragma once
// Hands links to the desktop's opener (xdg-open) as one argument of a process started
// without a shell, and reaps those processes from the frame loop so none is waited on.
#include <string>
#include <sys/types.h>
#include <vector>

namespace engine {

class SystemLinkOpener {
 public:
  explicit SystemLinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~SystemLinkOpener() { reap(); }
  SystemLinkOpener(const SystemLinkOpener&) = delete;
  SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

  /// Starts the opener on `link` (already filtered by the display); false, logged, when it
  /// cannot be started.
  bool open(const std::string& link);
  /// Collects the openers that have ended, without waiting; call once a frame.
  void reap();
  /// Openers started and not yet collected.
  std::size_t running() const { return children_.size(); }

 private:
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace engine
