// Runs part of a test in a forked child, for what must not touch the test process: a lower
// file-size limit, another user. The child reports through its exit status, or, when it
// must stay while the test goes on, through a pipe.
#pragma once

#include <grp.h>
#include <signal.h>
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

// A child process that runs body, reports its result and then stays until it is killed: for
// what another process must hold while a test goes on, such as a lock.
class StandingChild {
 public:
  explicit StandingChild(const std::function<int()>& body) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      const char result = static_cast<char>(body());
      if (write(ready[1], &result, 1) != 1) _exit(98);
      for (;;) pause();
    }
    close(ready[1]);
    char result = 0;
    if (pid_ > 0 && read(ready[0], &result, 1) == 1) result_ = result;
    close(ready[0]);
  }
  ~StandingChild() { Kill(); }
  StandingChild(const StandingChild&) = delete;
  StandingChild& operator=(const StandingChild&) = delete;

  pid_t pid() const { return pid_; }
  // What body returned; -1 when the child never reported.
  int result() const { return result_; }

  // Ends the child as a kill -9 would end it, and waits for it.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int result_ = -1;
};

}  // namespace mox_test
