/*
 * Starts one child process per link and keeps its pid beside the link, so a failure known only at
 * exit can still be reported with the right link. Opening first reaps the finished children, then
 * spawns; reaping polls each child and calls onFailure afterwards. The browser build returns
 * before any of this and keeps no children.
 */
#include "platform/desktop/system_link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace engine {

bool SystemLinkOpener::open(const std::string& link) {
#ifdef __EMSCRIPTEN__
  // The browser opens it, in a tab of its own that cannot reach back into the game's page.
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, link.c_str());
  return true;
#endif
  reap();
  std::string program = program_, argument = link;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The error comes back as the return value, not through errno.
  int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    log::warning("the link could not be opened: " + program_ + " did not start (" + std::strerror(error) + ")");
    if (onFailure) onFailure(link);
    return false;
  }
  children_.emplace_back(pid, link);
  return true;
}

void SystemLinkOpener::reap() {
  // Failures are reported after the sweep because a callback may call open, which changes
  // children_.
  std::vector<std::string> failed;
  std::erase_if(children_, [&failed](const std::pair<pid_t, std::string>& child) {
    int status = 0;
    pid_t done = waitpid(child.first, &status, WNOHANG);
    if (done == child.first && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
      log::warning(WIFEXITED(status) ? "the link opener ended with status " + std::to_string(WEXITSTATUS(status))
                                     : std::string("the link opener was stopped by a signal"));
      failed.push_back(child.second);
    }
    // ECHILD means the child can no longer be waited for, so its entry goes without a report.
    return done == child.first || (done < 0 && errno == ECHILD);
  });
  if (onFailure)
    for (const std::string& link : failed) onFailure(link);
}

}  // namespace engine
