/*
 * Starts one process per link and keeps its pid until a later reap finds that it has ended.
 */
#include "platform/desktop/system_link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

extern char** environ;

namespace engine {

bool SystemLinkOpener::open(const std::string& link) {
  reap();
  std::string program = program_, argument = link;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so that value, not errno, goes to strerror.
  int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    log::warning("the link could not be opened: " + program_ + " did not start (" + std::strerror(error) + ")");
    return false;
  }
  children_.push_back(pid);
  return true;
}

void SystemLinkOpener::reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
      log::warning("the link opener ended with status " + std::to_string(WEXITSTATUS(status)));
    // A result of 0 means still running, so the pid stays; ECHILD means there is no such child
    // left to wait for, so keeping it would be pointless.
    return done == pid || (done < 0 && errno == ECHILD);
  });
}

}  // namespace engine
