// Runs part of a test in a forked child, for what must not touch the test process: a lower
// file-size limit, another user. The child reports through its exit status, or, when it
// must stay while the test goes on, through a pipe. And runs a real program as a script
// would, reading back what it wrote.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

  pid_t Pid() const { return pid_; }
  // What body returned; -1 when the child never reported.
  int Result() const { return result_; }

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

struct ProgramRun {
  int ExitCode = -1;  // -1 when a signal ended it
  std::string Out;    // standard output
  std::string Err;    // standard error
};

// Runs `program` with `args` in the folder `cwd`, standard input from /dev/null and both
// outputs into files (no terminal anywhere), the environment changed as `env` says (a null
// value removes the variable).
inline ProgramRun RunProgramFile(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& cwd,
                                 const std::vector<std::pair<std::string, const char*>>& env = {}) {
  char outName[] = "/tmp/mox-out-XXXXXX";
  char errName[] = "/tmp/mox-err-XXXXXX";
  const int out = mkstemp(outName);
  const int err = mkstemp(errName);
  std::vector<std::string> held = {program};
  held.insert(held.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : held) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    for (const auto& [name, value] : env) {
      if (value == nullptr) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value, 1);
      }
    }
    if (chdir(cwd.c_str()) != 0) _exit(120);
    execv(program.c_str(), argv.data());
    _exit(121);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(out);
  close(err);
  ProgramRun run;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    unlink(name);
    return s.str();
  };
  run.Out = slurp(outName);
  run.Err = slurp(errName);
  return run;
}

}  // namespace mox_test
