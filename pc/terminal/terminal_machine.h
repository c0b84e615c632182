// The terminal machine: the PC the programs believe they run on, shown in the user's real
// terminal. The video memory and the BIOS cursor appear on the terminal; the terminal's keys
// and mouse reports arrive as BIOS keystrokes and in the mouse driver's state.
//
// A program's main() starts it, runs the program and hands the outcome back:
//
//   int main() {
//     auto machine = pc::terminal::StartTerminalMachine("moxsetup", host::VisibleText);
//     pc::ProgramOutcome outcome = pc::RunProgram(Body);
//     return machine->Finish(outcome);
//   }
//
// Nothing above pc/ sees any of this; the services of pc/ work on it as on any machine.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "pc/exit_chain.h"
#include "pc/machine.h"
#include "pc/terminal/terminal_device.h"
#include "pc/terminal/terminal_screen.h"
#include "pc/terminal/terminal_type.h"
#include "pc/terminal_core/input_modes.h"
#include "pc/terminal_core/key_decoder.h"
#include "pc/terminal_core/remembered_strings.h"

namespace pc::terminal {

class TerminalMachine;

// Takes over the terminal: alternate screen, raw keys (Ctrl-C, Ctrl-Z and Ctrl-\ are keys,
// not signals), the PC screen drawn where screen_placement.h puts it. When standard input
// and output are not a terminal, or TERM names no terminal that terminfo knows or one that
// cannot place the cursor, it writes one line to standard error, beginning with the
// program's name, and ends the process with exit code 1, having changed nothing. A terminal
// too small for the screen shows a notice until it is made large enough, and only then does
// this return; Esc or Ctrl-C at that notice hands the terminal back and ends the process
// the same way, with a line that names the size needed and the size found. A line that
// quotes TERM shows it through `visible`, the program's own way of making a text from
// outside readable, so that an escape sequence in it is not acted on. Each line says what to
// do: a TERM that names no usable terminal gets one to try, and the line of a missing
// terminal ends with `withoutTerminal` when that is given, what the program can do without
// one.
using VisibleTextCall = std::string (*)(std::string_view text);
std::unique_ptr<TerminalMachine> StartTerminalMachine(std::string_view programName,
                                                      VisibleTextCall visible,
                                                      std::string_view withoutTerminal = {});

// The machine on a device of the caller's, which must outlive it, taken over as
// StartTerminalMachine takes the terminal once it has found one: terminfo set up for the
// terminal's type (LookUpTerminalType), TERM naming it, and the locale's code set known.
// Only the notice of a terminal too small goes out at once; the first frame comes with the
// first refresh. It does not wait for a small terminal to grow, as the program's start does.
std::unique_ptr<TerminalMachine> OpenTerminalMachine(std::string_view programName,
                                                     TerminalDevice& device, bool unicodeLocale,
                                                     TerminalSize size,
                                                     Duration escapeDelay = kDefaultEscapeDelay);

class TerminalMachine final : public Machine {
 public:
  ~TerminalMachine() override;

  // Hands the terminal back as it was found. After a fatal run-time error the report that
  // the exit chain wrote on the screen is written again to standard error, where it stays
  // readable; what the program has to add to it (the file and the host's reason behind a
  // failed file service) it writes after this.
  void HandBack(const ProgramOutcome& outcome);
  // The process's exit status, once the terminal has been handed back. When a signal ended
  // the program, the process ends here by that signal, with its default action.
  int ExitStatus(const ProgramOutcome& outcome);
  // Both, for a program that adds nothing to the report.
  int Finish(const ProgramOutcome& outcome);
  // Hands the terminal back without ending anything (also at exit() and destruction);
  // doing it twice does nothing.
  void Restore();

  // --- Machine ---
  void PumpInput() override;
  void Refresh() override;
  void Sleep(Milliseconds duration) override;
  Milliseconds Now() const override;
  void ToneOn(unsigned frequency) override;
  void ToneOff() override;
  bool ResetPointingDevice() override;
  void ExitChainStarts() override;

  // Figures for the benchmark.
  struct Counters {
    unsigned long long Pumps = 0;    // key-waiting tests that asked the machine
    unsigned long long Waits = 0;    // of those, the ones that waited for the terminal
    unsigned long long Updates = 0;  // screen updates that sent something
  };
  const Counters& Counts() const { return counters_; }

  // Whether, inside a multiplexer, a typed character was one that xterm's 8-bit Meta sends
  // for Alt with a letter (Alt+S as U+00F3): then the terminal outside may be sending Alt
  // that way, which the multiplexer did not let the program change.
  bool AltMayHaveComeAsCharacters() const {
    return multiplexer_ != Multiplexer::kNone && decoder_.EightBitAltForms() > 0;
  }

 private:
  friend std::unique_ptr<TerminalMachine> StartTerminalMachine(std::string_view programName,
                                                               VisibleTextCall visible,
                                                               std::string_view withoutTerminal);
  friend std::unique_ptr<TerminalMachine> OpenTerminalMachine(std::string_view programName,
                                                              TerminalDevice& device,
                                                              bool unicodeLocale, TerminalSize size,
                                                              Duration escapeDelay);
  using Clock = TerminalDevice::Clock;

  TerminalMachine(std::string programName, Duration escapeDelay, TerminalDevice& device);
  void Open(bool unicodeLocale, int columns, int rows);
  // The terminal's side of the output: its strings, the screen writer, and what goes out
  // when the terminal is taken and handed back.
  void PrepareOutput(const std::string& term);
  // The environment variable of one of the program's settings: MOXSETUP_COLOURS for
  // moxsetup's COLOURS.
  std::string SettingVariable(std::string_view setting) const;
  std::string CursorStyleReset() const;
  std::string CursorColourReset() const;
  std::string CrashRestoreText() const;
  // The input side: the decoder for this terminal, the questions of the start, and the
  // input modes switched on from the answers (input_modes.h) once they have come or their
  // wait is over.
  void StartDecoder();
  void AskAboutInput();
  void TakeAnswers(Clock::time_point now);
  void TakePalette();
  void WaitForRoom();
  void GiveTerminalBack();
  void ActOnSignal();
  void Suspend();
  void TakeTerminalBack();
  void FollowResize();
  bool DeliverEvent();
  // Whether the report moved the pointer or changed a button.
  bool PointAt(const InputEvent& report);
  void WaitForInput();
  // Answers the asks up to the next wait at once where nothing can come before it.
  void AnswerAhead();
  // What the terminal's input can end a wait for.
  enum class WakeOn { kNothing, kKey, kEvent };
  void AwaitInput(Clock::time_point until, WakeOn wake);
  void ReadInput();
  void RepeatReport() const;

  std::unique_ptr<TerminalDevice> ownDevice_;  // the program's own, where it made one
  TerminalDevice& device_;
  std::string programName_;
  std::string term_;
  bool ownColours_ = false;    // the user asked for the terminal's own colours
  bool paletteTaken_ = false;  // the terminal's answer that it shows the palette, acted on
  Duration escapeDelay_;
  KeyDecoder decoder_;
  TerminalScreen screen_;
  std::unique_ptr<TerminfoStrings> strings_;
  std::unique_ptr<RememberedStrings> rememberedStrings_;  // strings_, for the screen
  std::string opening_, closing_;  // sent on taking the terminal and on handing it back
  int columns_ = 0, rows_ = 0;
  bool unicode_ = false;
  bool open_ = false;
  InputModes inputModes_;
  bool modesPending_ = false;  // the start's questions are out and the modes not yet switched
  Multiplexer multiplexer_ = Multiplexer::kNone;
  Clock::time_point answersDue_;
  bool mouseCapable_ = false;
  bool mouseOn_ = false;
  std::uint16_t buttons_ = 0;  // held, as the PC screen saw them pressed
  bool inputClosed_ = false;
  Clock::time_point start_;
  Clock::time_point deadline_;
  Clock::time_point lastInput_;  // when the last bytes were read
  unsigned passesSinceWait_ = 0;
  bool toneOn_ = false;
  Clock::time_point toneStart_;
  Counters counters_;
  VideoMemory videoAtChainStart_{};  // what the exit chain's report is told apart from
  int endSignal_ = 0;                // the signal that ended the program, taken at HandBack
};

}  // namespace pc::terminal
