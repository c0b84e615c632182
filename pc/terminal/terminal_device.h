// What the terminal machine asks of the system beside terminfo: the terminal it shows the
// PC on (the bytes out, the bytes in, its size and its line's modes), the clock its waits
// are measured on, the text a crash writes, and the stop that the shell's job control asks
// for. The program's device is its standard input and output (StandardTerminal); a test
// gives the machine one of its own, which holds what went out, feeds what comes in and
// moves its clock only when the machine waits, so that the machine runs without a pty.
//
// The notes of the other signals (terminal_signals.h) stay the process's own: the machine
// reads them where it waits, whichever device it has.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace pc::terminal {

struct TerminalSize {
  int Columns = 0;
  int Rows = 0;
};

class TerminalDevice {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~TerminalDevice() = default;

  // The sink of everything for the terminal: the bytes of one call go out whole and in
  // order, before the call returns (a stop or the end may follow at once).
  virtual void Send(std::string_view bytes) = 0;

  // How a wait for the terminal's bytes ended.
  enum class WaitEnd { kBytes, kTimeUp, kInterrupted };
  // Waits up to `timeout` (0: only a look) until bytes can be read; with `reading` false
  // only the time or a signal ends it. A caught signal ends it early (kInterrupted), so
  // that the machine sees its note at once.
  virtual WaitEnd AwaitBytes(std::chrono::milliseconds timeout, bool reading) = 0;
  // Reads what waits, at most into.size() bytes: their count; 0 when the terminal has gone
  // (its end of the line closed); -1 when nothing could be read now (a signal came).
  virtual std::ptrdiff_t Read(std::span<char> into) = 0;

  virtual Clock::time_point Now() const = 0;
  // The terminal's size as its device tells it now; nothing when it tells none.
  virtual std::optional<TerminalSize> Size() const = 0;

  // The line's modes: the machine's own (raw keys, no echo), and back to those found when
  // the device was opened.
  virtual void EnterProgramModes() = 0;
  virtual void RestoreModes() = 0;

  // What a crash writes to the terminal before it dies, with the modes found put back;
  // called again, it replaces the text.
  virtual void PrepareCrashRestore(std::string_view text) = 0;
  // Stops the process as SIGTSTP would have; returns once it has been continued.
  virtual void Stop() = 0;
};

// Standard input and output, which must be a terminal: the modes found are taken on
// construction. A full non-blocking terminal is waited for, as a blocking write would.
class StandardTerminal final : public TerminalDevice {
 public:
  StandardTerminal();
  void Send(std::string_view bytes) override;
  WaitEnd AwaitBytes(std::chrono::milliseconds timeout, bool reading) override;
  std::ptrdiff_t Read(std::span<char> into) override;
  Clock::time_point Now() const override;
  std::optional<TerminalSize> Size() const override;
  void EnterProgramModes() override;
  void RestoreModes() override;
  void PrepareCrashRestore(std::string_view text) override;
  void Stop() override;

 private:
  termios foundModes_{};
};

}  // namespace pc::terminal
