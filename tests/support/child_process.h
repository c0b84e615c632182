// Runs part of a test in a forked child, for what must not touch the test process: a lower
// file-size limit, another user. The child reports through its exit status.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace mox_test {

// The child's exit status, or 1000 + the signal that ended it.
inline int RunInChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// As RunInChild, as an ordinary user: a test run by root would otherwise write where the
// permissions say no.
inline int RunAsOrdinaryUser(const std::function<int()>& body) {
  return RunInChild([&] {
    if (geteuid() == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 99;
    }
    return body();
  });
}

}  // namespace mox_test
