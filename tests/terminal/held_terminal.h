// A terminal device of the test's own for the terminal machine (terminal_device.h): it
// holds every byte that went out, hands the machine the bytes that the test has the
// terminal send, each at its time, and moves its clock only when the machine waits, so a
// test runs the machine's waits in no time and with no pty.
#pragma once

#include <algorithm>
#include <csignal>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "pc/terminal/terminal_device.h"

namespace pc::terminal::testing {

class HeldTerminal final : public TerminalDevice {
 public:
  HeldTerminal(int columns, int rows) : size_{columns, rows} {}

  // --- What the test does ---
  // The terminal sends `bytes` once `after` has passed from now (at once by default).
  void TerminalSends(std::string_view bytes, Clock::duration after = {}) {
    input_.push_back({now_ + after, std::string(bytes)});
  }
  // The terminal's end of the line closes once what it sent has been read.
  void Close() { closed_ = true; }
  void SetSize(int columns, int rows) { size_ = {columns, rows}; }
  // What went out since the last call; a stop shows as "<stop>" where it came.
  std::string TakeSent() { return std::exchange(sent_, std::string()); }

  bool Raw() const { return raw_; }
  const std::string& CrashText() const { return crashText_; }
  // Since the device was made: now, and when the last bytes went out.
  Clock::duration Elapsed() const { return now_ - kStart; }
  Clock::duration LastSentAt() const { return lastSentAt_ - kStart; }

  // --- TerminalDevice ---
  void Send(std::string_view bytes) override {
    sent_ += bytes;
    if (!bytes.empty()) lastSentAt_ = now_;
  }

  WaitEnd AwaitBytes(std::chrono::milliseconds timeout, bool reading) override {
    if (reading && !input_.empty()) {
      if (input_.front().At <= now_) return WaitEnd::kBytes;
      if (input_.front().At <= now_ + timeout) {
        now_ = input_.front().At;
        return WaitEnd::kBytes;
      }
    }
    if (reading && closed_ && input_.empty()) return WaitEnd::kBytes;
    now_ += timeout;
    return WaitEnd::kTimeUp;
  }

  std::ptrdiff_t Read(std::span<char> into) override {
    if (input_.empty()) return closed_ ? 0 : -1;
    Arrival& next = input_.front();
    if (next.At > now_) return -1;
    const std::size_t n = std::min(into.size(), next.Bytes.size());
    std::copy_n(next.Bytes.begin(), n, into.begin());
    next.Bytes.erase(0, n);
    if (next.Bytes.empty()) input_.pop_front();
    return static_cast<std::ptrdiff_t>(n);
  }

  Clock::time_point Now() const override { return now_; }
  std::optional<TerminalSize> Size() const override { return size_; }
  void EnterProgramModes() override { raw_ = true; }
  void RestoreModes() override { raw_ = false; }
  void PrepareCrashRestore(std::string_view text) override { crashText_ = text; }

  void Stop() override {
    sent_ += raw_ ? "<stop in raw mode>" : "<stop>";
    // As the shell's continue does: the process goes on with a note of it.
    std::raise(SIGCONT);
  }

 private:
  static constexpr Clock::time_point kStart = Clock::time_point{} + std::chrono::hours(1);
  struct Arrival {
    Clock::time_point At;
    std::string Bytes;
  };
  TerminalSize size_;
  Clock::time_point now_ = kStart;
  Clock::time_point lastSentAt_ = kStart;
  std::deque<Arrival> input_;
  bool closed_ = false;
  std::string sent_;
  std::string crashText_;
  bool raw_ = false;
};

}  // namespace pc::terminal::testing
