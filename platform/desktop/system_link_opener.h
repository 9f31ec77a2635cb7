#pragma once
// Hands links to the desktop's opener (xdg-open) as one argument of a process started
// without a shell, and reaps those processes from the frame loop so none is waited on.
#include <functional>
#include <string>
#include <utility>
#include <sys/types.h>
#include <vector>

namespace engine {

class SystemLinkOpener {
 public:
  explicit SystemLinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~SystemLinkOpener() { reap(); }
  SystemLinkOpener(const SystemLinkOpener&) = delete;
  SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

  /// Told of each link that could not be opened: the opener did not start or ended with a
  /// failure status (xdg-open's when there is no browser or mail program).
  std::function<void(const std::string& link)> onFailure;

  /// Starts the opener on `link` (already filtered by the display); false, logged, when it
  /// cannot be started.
  bool open(const std::string& link);
  /// Collects the openers that have ended, without waiting; call once a frame.
  void reap();
  /// Openers started and not yet collected.
  std::size_t running() const { return children_.size(); }

 private:
  std::string program_;
  std::vector<std::pair<pid_t, std::string>> children_;
};

}  // namespace engine
