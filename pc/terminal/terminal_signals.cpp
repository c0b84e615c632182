#include "pc/terminal/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>

#include "pc/terminal/terminal_output.h"

namespace pc::terminal {

volatile std::sig_atomic_t signalNoted = 0;

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t resized = 0;

// Filled before the crash handlers go in; filled again while they are in only with the
// length at 0, so that a crash meanwhile writes nothing half-copied.
int restoreFd = -1;
char restoreText[512];
std::size_t restoreLength = 0;
termios restoreModes;
bool restoreModesValid = false;

// The crash handler runs on a stack of its own, so that a stack overflow still gives the
// terminal back instead of dying on the way into the handler.
alignas(16) char crashStack[64 * 1024];

extern "C" void NoteEndSignal(int sig) {
  if (endSignal == 0) endSignal = sig;
  signalNoted = 1;
}

extern "C" void NoteContinued(int) {
  continued = 1;
  signalNoted = 1;
}

extern "C" void NoteStopRequest(int) {
  stopRequested = 1;
  signalNoted = 1;
}

extern "C" void NoteResized(int) {
  resized = 1;
  signalNoted = 1;
}

extern "C" void DieOfCrash(int sig) {
  RestoreAfterCrash();
  // SA_RESETHAND has put the default back; raising again ends the process with the signal's
  // own status (and core dump) once this handler returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void ClearSignalNoted() {
  signalNoted = 0;
}

void CatchEndSignals() {
  struct sigaction sa {};
  sa.sa_handler = NoteEndSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a wait ends at once and the machine sees the note
  for (int sig : kEndSignals) sigaction(sig, &sa, nullptr);
  // The machine looks at the note at least every few milliseconds anyway; restarted calls
  // keep a continue from breaking a write in the middle.
  sa.sa_handler = NoteContinued;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &sa, nullptr);
  // Installed before the terminal library starts, so that it installs none of its own:
  // its stop handler would hand the terminal back without the modes this machine set, and
  // its resize handler would leave the machine unaware of the new size.
  sa.sa_handler = NoteResized;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_handler = NoteStopRequest;
  sa.sa_flags = 0;  // a wait ends at once, so the stop is not put off
  sigaction(SIGTSTP, &sa, nullptr);
}

int TakeEndSignal() {
  int sig = endSignal;
  endSignal = 0;
  return sig;
}

bool TakeContinued() {
  bool was = continued != 0;
  continued = 0;
  return was;
}

bool TakeStopRequest() {
  bool was = stopRequested != 0;
  stopRequested = 0;
  return was;
}

void StopAsAsked() {
  struct sigaction note {};
  sigaction(SIGTSTP, nullptr, &note);
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // the process stops here until it is continued
  sigaction(SIGTSTP, &note, nullptr);
}

bool TakeResized() {
  bool was = resized != 0;
  resized = 0;
  return was;
}

void PrepareCrashRestore(int fd, std::string_view text, const termios& savedModes) {
  restoreLength = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);  // kept in this order for the handler
  restoreModes = savedModes;
  restoreModesValid = true;
  const std::size_t length = std::min(text.size(), sizeof restoreText);
  std::copy_n(text.data(), length, restoreText);
  restoreFd = fd;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  restoreLength = length;
}

void CatchCrashSignals() {
  stack_t stack{};
  stack.ss_sp = crashStack;
  stack.ss_size = sizeof crashStack;
  const bool ownStack = sigaltstack(&stack, nullptr) == 0;
  struct sigaction sa {};
  sa.sa_handler = DieOfCrash;
  sigemptyset(&sa.sa_mask);
  // The flags are bits of an int; SA_RESETHAND is the sign bit, given as an unsigned constant.
  sa.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER | (ownStack ? SA_ONSTACK : 0));
  for (int sig : kCrashSignals) sigaction(sig, &sa, nullptr);
}

void RestoreAfterCrash() {
  if (restoreFd >= 0) WriteAll(restoreFd, std::string_view(restoreText, restoreLength));
  if (restoreModesValid) tcsetattr(STDIN_FILENO, TCSANOW, &restoreModes);
}

void ReleaseSignals() {
  for (int sig : kEndSignals) signal(sig, SIG_DFL);
  for (int sig : {SIGCONT, SIGTSTP, SIGWINCH}) signal(sig, SIG_DFL);
  for (int sig : kCrashSignals) signal(sig, SIG_DFL);
  restoreFd = -1;
  restoreModesValid = false;
}

}  // namespace pc::terminal
