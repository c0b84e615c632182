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
  struct sigaction Interrupt {};
  struct sigaction Quit {};
  struct sigaction Child {};
};

void EnterWait(WaitSignals& saved) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_IGN;
  sigaction(SIGINT, &action, &saved.Interrupt);
  sigaction(SIGQUIT, &action, &saved.Quit);
  // An ignored SIGCHLD (inherited from whoever started us) would have the kernel reap the
  // program at once, and the wait would fail.
  action.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &action, &saved.Child);
}

void LeaveWait(const WaitSignals& saved) {
  sigaction(SIGINT, &saved.Interrupt, nullptr);
  sigaction(SIGQUIT, &saved.Quit, nullptr);
  sigaction(SIGCHLD, &saved.Child, nullptr);
}

// The program's argument vector: its path, then the words of the command tail, cut to its
// limit and split at blanks and control characters. The words live in one buffer, each
// ended by a NUL: at most 126 characters make at most 63 words.
struct ArgumentVector {
  char Words[kCommandTailLimit + 1];
  char* Argv[kCommandTailLimit / 2 + 3];
};

void SplitCommandTail(const HostPath& hostPath, std::string_view commandTail,
                      ArgumentVector& args) {
  std::size_t argc = 0;
  args.Argv[argc++] = const_cast<char*>(hostPath.CString());
  const std::string_view tail = commandTail.substr(0, kCommandTailLimit);
  std::size_t used = 0;
  for (std::size_t i = 0; i < tail.size();) {
    if (IsWordSeparator(tail[i])) {
      ++i;
      continue;
    }
    args.Argv[argc++] = args.Words + used;
    while (i < tail.size() && !IsWordSeparator(tail[i])) args.Words[used++] = tail[i++];
    args.Words[used++] = '\0';
  }
  args.Argv[argc] = nullptr;
}

// The child's side of the fork: only async-signal-safe calls from here to the exec. Every
// signal goes back to its default action and none stays blocked: the program starts as if
// from a fresh login. (glibc's posix_spawn would leave two of its own signals ignored in
// the program.) A failed exec is told through the report pipe.
[[noreturn]] void ExecInChild(const char* path, char* const argv[], int report) {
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
  execve(path, argv, environ);
  int error = errno;
  [[maybe_unused]] ssize_t ignored = write(report, &error, sizeof error);
  _exit(127);
}

// The parent's side: the exec's error, when the child reported one before the pipe closed,
// then the wait for the program's end. Returns the errno of a failed start, or 0.
int AwaitChild(pid_t child, int report) {
  int error = 0;
  int execError = 0;
  ssize_t n;
  while ((n = read(report, &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  if (n == static_cast<ssize_t>(sizeof execError)) error = execError;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return error;
}

}  // namespace

int StartProgram(const HostPath& hostPath, std::string_view commandTail) {
  if (!hostPath.Usable() || hostPath.Empty()) return kDosPathNotFound;
  ArgumentVector args;
  SplitCommandTail(hostPath, commandTail, args);

  // The child tells a failed exec through this pipe; a successful exec closes it unseen.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return DosErrorFromErrno(errno, DosCall::kStartProgram);

  // The interrupt and quit signals are ignored before the fork, as system() does, so that
  // no Ctrl-C can slip in between the start and the wait.
  WaitSignals saved;
  EnterWait(saved);
  pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    ExecInChild(hostPath.CString(), args.Argv, report[1]);
  }
  int error = child < 0 ? errno : 0;
  close(report[1]);
  if (child > 0) error = AwaitChild(child, report[0]);
  close(report[0]);
  LeaveWait(saved);
  return error == 0 ? kDosOk : DosErrorFromErrno(error, DosCall::kStartProgram);
}

}  // namespace host
