// The simulated machine: a PC that exists only in memory, for tests.
//
// It never sleeps: a pause moves its virtual clock, and every tone is recorded with its
// frequency, start and length. Keystrokes and mouse actions come from a script that the test
// writes before it runs the code: each step is applied when the program's key-waiting test
// asks the machine for input (see pc/keyboard.h), one step per ask, so a script of keys reads
// like a user typing them. A program that keeps waiting after the script has run out is
// stopped with SimulationStalled, so a test never hangs.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"

namespace pc {

struct ToneRecord {
  unsigned Frequency = 0;
  Milliseconds Start{0};
  Milliseconds Duration{0};
};

struct SimulationStalled : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SimulatedMachine final : public Machine {
 public:
  SimulatedMachine();
  ~SimulatedMachine() override;

  // --- BIOS answers (set before the code under test asks) ---
  BiosAnswers& Answers() { return Bios.Answers; }

  // --- Script: each call appends steps ---
  SimulatedMachine& Key(std::uint8_t character, std::uint8_t scan = 0);  // one keystroke
  SimulatedMachine& Extended(std::uint8_t scan);                         // a special key (0, scan)
  SimulatedMachine& Type(std::string_view characters);                   // one keystroke each
  // Several keystrokes that arrive together, all waiting at once.
  SimulatedMachine& Burst(const std::vector<KeyStroke>& keys);
  // The key-waiting test answers "no key" this many times.
  SimulatedMachine& Idle(unsigned asks);
  SimulatedMachine& MouseTo(int x, int y);  // virtual pixels
  SimulatedMachine& MouseButtons(std::uint16_t buttons);
  // Press and release the left button over a 1-based text cell: move, press, one idle ask,
  // release.
  SimulatedMachine& ClickCell(int column, int row);
  // Calls `look` with the machine when the program asks for input there, as the user would
  // look at the screen at that moment; the ask finds no input.
  SimulatedMachine& Observe(std::function<void(const SimulatedMachine&)> look);

  bool ScriptDone() const { return next_ >= script_.size(); }
  // Number of consecutive empty asks after the script has run out before the simulation
  // is declared stalled.
  unsigned StallLimit = 2'000'000;

  // --- Direct settings ---
  void SetMouseDriverInstalled(bool installed) { Mouse.Installed = installed; }
  // Whether a driver reset finds a mouse (only asked when a driver is installed).
  void SetMousePresent(bool present) { mousePresent_ = present; }
  void StuffKeys(const std::vector<KeyStroke>& keys);  // into the BIOS buffer now

  // --- Observations ---
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  bool ToneSounding() const { return toneOn_; }
  unsigned Refreshes() const { return refreshes_; }
  unsigned InputAsks() const { return asks_; }
  // Text of one 1-based row as 80 characters (code page 437 bytes), and the whole screen as
  // 25 rows joined by '\n'.
  std::string RowText(int row) const;
  std::string ScreenText() const;
  // Attributes of one row as 80 two-digit hex codes separated by spaces, for readable diffs.
  std::string RowAttributes(int row) const;
  std::uint8_t CharAt(int column, int row) const;
  std::uint8_t AttrAt(int column, int row) const;
  // The video memory as the exit chain found it (blank until a chain has started).
  const VideoMemory& VideoAtExitChainStart() const { return videoAtExitChainStart_; }

  // --- Machine ---
  void PumpInput() override;
  void Refresh() override { ++refreshes_; }
  void Sleep(Milliseconds duration) override { now_ += duration; }
  Milliseconds Now() const override { return now_; }
  void ToneOn(unsigned frequency) override;
  void ToneOff() override;
  bool ResetPointingDevice() override { return mousePresent_; }
  void ExitChainStarts() override { videoAtExitChainStart_ = Video; }

 private:
  struct Step {
    enum Kind { kKeys, kIdle, kMove, kButtons, kObserve } Kind;
    std::vector<KeyStroke> Keys;
    unsigned Count = 0;
    int X = 0, Y = 0;
    std::uint16_t Buttons = 0;
    std::function<void(const SimulatedMachine&)> Look = nullptr;
  };
  std::vector<Step> script_;
  std::size_t next_ = 0;
  unsigned idleLeft_ = 0;
  bool idleStarted_ = false;
  unsigned stalled_ = 0;
  unsigned asks_ = 0;
  unsigned refreshes_ = 0;
  bool mousePresent_ = true;
  Milliseconds now_{0};
  std::vector<ToneRecord> tones_;
  bool toneOn_ = false;
  VideoMemory videoAtExitChainStart_{};
};

}  // namespace pc
