#include "host/dos_exec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/dos_errors.h"

extern char** environ;

namespace host {

namespace {

bool IsWordSeparator(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// The saved dispositions of the signals that the caller changes while the program runs.
struct WaitSignals {
  struct sigaction interrupt {};
  struct sigaction quit {};
  struct sigaction child {};
};

void EnterWait(WaitSignals& saved) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_IGN;
  sigaction(SIGINT, &action, &saved.interrupt);
  sigaction(SIGQUIT, &action, &saved.quit);
  // An ignored SIGCHLD (inherited from whoever started us) would have the kernel reap the
  // program at once, and the wait would fail.
  action.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &action, &saved.child);
}

void LeaveWait(const WaitSignals& saved) {
  sigaction(SIGINT, &saved.interrupt, nullptr);
  sigaction(SIGQUIT, &saved.quit, nullptr);
  sigaction(SIGCHLD, &saved.child, nullptr);
}

}  // namespace

int StartProgram(const HostPath& hostPath, std::string_view commandTail) {
  if (!hostPath.Usable() || hostPath.Empty()) return kDosPathNotFound;

  // The words live in one buffer on the stack, each ended by a NUL: at most 126 characters
  // make at most 63 words.
  char words[kCommandTailLimit + 1];
  char* argv[kCommandTailLimit / 2 + 3];
  std::size_t argc = 0;
  argv[argc++] = const_cast<char*>(hostPath.CString());
  const std::string_view tail = commandTail.substr(0, kCommandTailLimit);
  std::size_t used = 0;
  for (std::size_t i = 0; i < tail.size();) {
    if (IsWordSeparator(tail[i])) {
      ++i;
      continue;
    }
    argv[argc++] = words + used;
    while (i < tail.size() && !IsWordSeparator(tail[i])) words[used++] = tail[i++];
    words[used++] = '\0';
  }
  argv[argc] = nullptr;

  // The child tells a failed exec through this pipe; a successful exec closes it unseen.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return DosErrorFromErrno(errno, DosCall::kStartProgram);

  // The interrupt and quit signals are ignored before the fork, as system() does, so that
  // no Ctrl-C can slip in between the start and the wait.
  WaitSignals saved;
  EnterWait(saved);
  pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls from here to the exec. Every signal goes back to its
    // default action and none stays blocked: the program starts as if from a fresh login.
    // (glibc's posix_spawn would leave two of its own signals ignored in the program.)
    close(report[0]);
    struct sigaction fresh {};
    fresh.sa_handler = SIG_DFL;
    sigemptyset(&fresh.sa_mask);
    // The C library refuses to touch the signals it reserves for itself, which a caller such
    // as make may have passed on ignored; the kernel takes an all-zero action (default, no
    // flags, empty mask) for them directly.
    const unsigned long kernelDefault[4] = {0, 0, 0, 0};
    for (int signal = 1; signal < NSIG; ++signal) {
      if (signal == SIGKILL || signal == SIGSTOP) continue;
      if (sigaction(signal, &fresh, nullptr) != 0) {
        syscall(SYS_rt_sigaction, signal, kernelDefault, nullptr, sizeof(unsigned long));
      }
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // execve takes the path as it stands: no PATH search, and a file that is not a program
    // gives ENOEXEC instead of being handed to a shell.
    execve(hostPath.CString(), argv, environ);
    int error = errno;
    [[maybe_unused]] ssize_t ignored = write(report[1], &error, sizeof error);
    _exit(127);
  }
  int error = child < 0 ? errno : 0;
  close(report[1]);
  if (child > 0) {
    int execError = 0;
    ssize_t n;
    while ((n = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof execError)) error = execError;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close(report[0]);
  LeaveWait(saved);
  return error == 0 ? kDosOk : DosErrorFromErrno(error, DosCall::kStartProgram);
}

}  // namespace host
