#include "host/line_console.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

// -2: not looked for yet. The terminal stays open for the rest of the run; it is opened
// close-on-exec so that a started program does not inherit it.
int terminal = -2;
int replacement = -1;  // a test's own output

int Output() {
  if (replacement >= 0) return replacement;
  if (terminal == -2) terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  return terminal >= 0 ? terminal : STDOUT_FILENO;
}

void WriteAll(std::string_view text) {
  // A reader that has gone away must not end the program with SIGPIPE: the lines are a
  // report, and the program still has its work to do.
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &saved);
  int fd = Output();
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  sigaction(SIGPIPE, &saved, nullptr);
}

}  // namespace

void WriteConsoleText(std::string_view text) {
  WriteAll(text);
}

void EndConsoleLine() {
  int fd = Output();
  // A terminal that turns LF into CR LF itself gets LF alone; one in raw mode, as a BBS may
  // leave it, gets CR LF. A file or a pipe gets LF.
  bool crlf = false;
  termios modes{};
  if (fd == terminal && tcgetattr(fd, &modes) == 0) {
    crlf = (modes.c_oflag & OPOST) == 0 || (modes.c_oflag & ONLCR) == 0;
  }
  WriteAll(crlf ? std::string_view("\r\n") : std::string_view("\n"));
}

void WriteConsoleLine(std::string_view text) {
  WriteAll(text);
  EndConsoleLine();
}

int SetConsoleOutput(int descriptor) {
  const int replaced = replacement;
  replacement = descriptor;
  return replaced;
}

}  // namespace host
