/*
 * Plays a scripted user against the program under test and reads the screen back as text. The
 * script calls only append to script_; PumpInput walks it with next_, turning steps into
 * keystrokes, pointer moves and button changes. Tones are timed by now_, which moves only in
 * Sleep, so a tone lasts as long as the sleeps between ToneOn and ToneOff.
 */
#include "tests/support/simulated_machine.h"

#include <cstdio>
#include <utility>

#include "pc/keyboard.h"
#include "pc/mouse_driver.h"

namespace pc {

SimulatedMachine::SimulatedMachine() {
  Mouse.Installed = true;
}

SimulatedMachine::~SimulatedMachine() = default;

SimulatedMachine& SimulatedMachine::Key(std::uint8_t character, std::uint8_t scan) {
  script_.push_back(Step{Step::kKeys, {KeyStroke{character, scan}}});
  return *this;
}

SimulatedMachine& SimulatedMachine::Extended(std::uint8_t scan) {
  return Key(0, scan);
}

SimulatedMachine& SimulatedMachine::Type(std::string_view characters) {
  for (char c : characters) Key(static_cast<std::uint8_t>(c));
  return *this;
}

SimulatedMachine& SimulatedMachine::Burst(const std::vector<KeyStroke>& keys) {
  script_.push_back(Step{Step::kKeys, keys});
  return *this;
}

SimulatedMachine& SimulatedMachine::Idle(unsigned asks) {
  Step step{Step::kIdle, {}};
  step.Count = asks;
  script_.push_back(step);
  return *this;
}

SimulatedMachine& SimulatedMachine::MouseTo(int x, int y) {
  Step step{Step::kMove, {}};
  step.X = x;
  step.Y = y;
  script_.push_back(step);
  return *this;
}

SimulatedMachine& SimulatedMachine::MouseButtons(std::uint16_t buttons) {
  Step step{Step::kButtons, {}};
  step.Buttons = buttons;
  script_.push_back(step);
  return *this;
}

SimulatedMachine& SimulatedMachine::ClickCell(int column, int row) {
  // A cell is 8 virtual pixels each way: column 10, row 5 becomes x 72, y 32.
  MouseTo((column - 1) * 8, (row - 1) * 8);
  MouseButtons(1);
  // Keeps the button down for a whole ask, so the program can see it pressed.
  Idle(1);
  return MouseButtons(0);
}

SimulatedMachine& SimulatedMachine::Observe(std::function<void(const SimulatedMachine&)> look) {
  Step step{Step::kObserve, {}};
  step.Look = std::move(look);
  script_.push_back(std::move(step));
  return *this;
}

void SimulatedMachine::StuffKeys(const std::vector<KeyStroke>& keys) {
  for (const KeyStroke& k : keys) Keyboard.Buffer.push_back(k);
}

void SimulatedMachine::PumpInput() {
  ++asks_;
  while (next_ < script_.size()) {
    Step& step = script_[next_];
    switch (step.Kind) {
      case Step::kKeys:
        for (const KeyStroke& k : step.Keys) PutKeyStroke(k);
        ++next_;
        stalled_ = 0;
        return;
      case Step::kIdle:
        // Count is loaded once, as the step spans several asks. After Idle(2), two asks return
        // empty and the third goes on to the next step at once; Idle(0) costs no ask.
        if (!idleStarted_) {
          idleStarted_ = true;
          idleLeft_ = step.Count;
        }
        if (idleLeft_ > 0) {
          --idleLeft_;
          return;
        }
        idleStarted_ = false;
        ++next_;
        continue;
      case Step::kMove:
        // Without a driver the step is still used up, with no effect.
        if (Mouse.Installed) MoveMousePointer(step.X, step.Y);
        ++next_;
        return;
      case Step::kButtons:
        if (Mouse.Installed) SetMouseButtons(step.Buttons);
        ++next_;
        return;
      case Step::kObserve:
        // Advances first, so that ScriptDone() inside the callback already counts this step.
        ++next_;
        stalled_ = 0;
        step.Look(*this);
        return;
    }
  }
  // With StallLimit 3, the fourth empty ask throws.
  if (++stalled_ > StallLimit) {
    throw SimulationStalled("the program kept waiting for input after the script ran out");
  }
}

void SimulatedMachine::ToneOn(unsigned frequency) {
  // Ends the sounding tone first, or its record would keep a zero duration.
  if (toneOn_) ToneOff();
  tones_.push_back(ToneRecord{frequency, now_, Milliseconds(0)});
  toneOn_ = true;
}

void SimulatedMachine::ToneOff() {
  // Keeps back() off an empty list and a second ToneOff from stretching a finished tone.
  if (!toneOn_) return;
  tones_.back().Duration = now_ - tones_.back().Start;
  toneOn_ = false;
}

std::string SimulatedMachine::RowText(int row) const {
  std::string s;
  for (int x = 1; x <= kScreenColumns; ++x) s += static_cast<char>(CharAt(x, row));
  return s;
}

std::string SimulatedMachine::ScreenText() const {
  std::string s;
  for (int y = 1; y <= kScreenRows; ++y) {
    if (y > 1) s += '\n';
    s += RowText(y);
  }
  return s;
}

std::string SimulatedMachine::RowAttributes(int row) const {
  std::string s;
  char buf[4];
  for (int x = 1; x <= kScreenColumns; ++x) {
    std::snprintf(buf, sizeof buf, "%02X", AttrAt(x, row));
    if (x > 1) s += ' ';
    s += buf;
  }
  return s;
}

std::uint8_t SimulatedMachine::CharAt(int column, int row) const {
  // Off the screen this gives 0, so RowText of a row outside it is all NULs.
  return OnScreen(column, row) ? Video[CellOffset(column, row)] : 0;
}

std::uint8_t SimulatedMachine::AttrAt(int column, int row) const {
  return OnScreen(column, row) ? Video[CellOffset(column, row) + 1] : 0;
}

}  // namespace pc
