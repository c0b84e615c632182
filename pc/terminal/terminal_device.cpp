/*
 * Carries the terminal machine's requests to standard input and output through poll, read, ioctl
 * and termios. The modes saved at construction are the base for the program's modes and are what a
 * restore or crash puts back, so construct it before the line is changed.
 */
#include "pc/terminal/terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "pc/terminal/terminal_output.h"
#include "pc/terminal/terminal_signals.h"

namespace pc::terminal {

StandardTerminal::StandardTerminal() {
  tcgetattr(STDIN_FILENO, &foundModes_);
}

void StandardTerminal::Send(std::string_view bytes) {
  WriteAll(STDOUT_FILENO, bytes);
}

TerminalDevice::WaitEnd StandardTerminal::AwaitBytes(std::chrono::milliseconds timeout,
                                                     bool reading) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  // With a count of 0, poll ignores the descriptor, so typed bytes cannot end the wait.
  const int ready = poll(&fd, reading ? 1 : 0, static_cast<int>(timeout.count()));
  if (ready > 0) return WaitEnd::kBytes;
  return ready == 0 ? WaitEnd::kTimeUp : WaitEnd::kInterrupted;
}

std::ptrdiff_t StandardTerminal::Read(std::span<char> into) {
  const ssize_t n = read(STDIN_FILENO, into.data(), into.size());
  // Other errors, such as EIO after a hang-up, become 0: the terminal has gone.
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return -1;
  return n < 0 ? 0 : n;
}

TerminalDevice::Clock::time_point StandardTerminal::Now() const {
  return Clock::now();
}

std::optional<TerminalSize> StandardTerminal::Size() const {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

void StandardTerminal::EnterProgramModes() {
  // Ctrl-C, Ctrl-Z, Ctrl-\ and the flow-control keys arrive as keys, nothing is echoed, and
  // Enter arrives as 13, not turned into a line feed by the terminal driver.
  termios modes = foundModes_;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  // TCSADRAIN lets earlier output finish under the old modes and keeps unread input.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
}

void StandardTerminal::RestoreModes() {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &foundModes_);
}

void StandardTerminal::PrepareCrashRestore(std::string_view text) {
  // Qualified because the bare name would find this member instead.
  pc::terminal::PrepareCrashRestore(STDOUT_FILENO, text, foundModes_);
}

void StandardTerminal::Stop() {
  StopAsAsked();
}

}  // namespace pc::terminal
