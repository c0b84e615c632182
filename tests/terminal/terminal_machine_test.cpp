// The terminal machine on a terminal device of the test's own (held_terminal.h): what goes
// out when it takes the terminal, when the terminal's answers come, on each way out and on a
// resize, spelled out as the bytes of xterm-256color (the entry compiled by the build, so
// that they are the same whatever ncurses the machine has); what a frame draws is read back
// through libvterm. The machine's waits move the device's clock, not the test's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/exit_chain.h"
#include "pc/keyboard.h"
#include "pc/mouse_driver.h"
#include "pc/speaker.h"
#include "pc/terminal/terminal_machine.h"
#include "pc/terminal/terminal_type.h"
#include "pc/video_memory.h"
#include "tests/support/temp_folder.h"
#include "tests/terminal/emulated_terminal.h"
#include "tests/terminal/held_terminal.h"

namespace pc::terminal {
namespace {

using namespace std::chrono_literals;
using testing::EmulatedTerminal;
using testing::HeldTerminal;
using testing::Visible;

// What xterm-256color's entry has the machine send, spelled out once for the cases below.
// Taking the terminal: alternate screen (with xterm's title saved), cursor hidden, keypad
// in application mode.
constexpr std::string_view kOpening = "\033[?1049h\033[22;0;0t\033[?25l\033[?1h\033=";
// The start's questions: palette entry 255, the two Alt modes, the keyboard protocol's
// flags, and the device attributes last.
constexpr std::string_view kQuestions = "\033]4;255;?\007\033[?1036$p\033[?1039$p\033[?u\033[c";
// An xterm's answers: 1036 reset, 1039 unknown, no keyboard protocol; a VT220.
constexpr std::string_view kXtermAnswers = "\033[?1036;2$y\033[?1039;0$y\033[?62;22c";
// For those answers: 1036 set, 1039 left alone, bracketed paste on; and off again.
constexpr std::string_view kXtermModesOn = "\033[?1036h\033[?2004h";
constexpr std::string_view kXtermModesOff = "\033[?2004l\033[?1036l";
// The terminal's cursor style back, then the cursor to the bottom row of 25 for the shell.
constexpr std::string_view kStyleBack = "\033[0 q";
constexpr std::string_view kToBottomRow = "\033[25;1H";
// Handing it back: attributes and character set reset, cursor shown, keypad normal, the
// main screen and xterm's title back.
constexpr std::string_view kClosing =
    "\033(B\033[m\033(B\033[?12l\033[?25h\033[?1l\033>\033[?1049l\033[23;0;0t";
constexpr std::string_view kMouseOn = "\033[?1000h\033[?1003h\033[?1006h";
constexpr std::string_view kMouseOff = "\033[?1006l\033[?1003l\033[?1000l";

bool exitHookRan = false;

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string all;
  for (std::string_view part : parts) all += part;
  return all;
}

// The text of a row of libvterm's screen, its trailing blanks left out.
std::string RowText(const EmulatedTerminal& vt, int row) {
  std::string text;
  for (int column = 0; column < vt.Columns(); ++column) {
    const char32_t glyph = vt.At(row, column).Glyph;
    text += glyph < 0x80 ? static_cast<char>(glyph) : '?';
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class TerminalMachineTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTerminalType("xterm-256color"); }

  // terminfo set up for `term`, and TERM naming it, as the program's start leaves them.
  void UseTerminalType(const char* term) {
    setenv("TERM", term, 1);
    const int device = open("/dev/null", O_RDWR);
    ASSERT_GE(device, 0);
    ASSERT_TRUE(LookUpTerminalType(term, device).Known) << term;
    close(device);
  }

  // The machine on an 80 x 25 terminal (or the size given), what it sent so far taken.
  void Open(int columns = 80, int rows = 25) {
    machine_.reset();  // before the device it works on
    terminal_ = std::make_unique<HeldTerminal>(columns, rows);
    machine_ = OpenTerminalMachine("machine_test", *terminal_, true, {columns, rows});
    opened_ = terminal_->TakeSent();
  }

  // The answers taken and the first frame out, so that what follows is the case's own.
  void OpenAnswered() {
    Open();
    terminal_->TerminalSends(kXtermAnswers);
    Pause(1);
    machine_->Refresh();
    terminal_->TakeSent();
  }

  // Key-waiting tests, as an idle program makes them, until the machine has waited once: by
  // then it has acted on a signal's note and on what the terminal sent. None finds a key.
  void AskUntilTheMachineWaits() {
    const auto before = terminal_->Elapsed();
    for (int ask = 0; ask < 100'000 && terminal_->Elapsed() == before; ++ask) {
      ASSERT_FALSE(KeyWaiting());
    }
    ASSERT_NE(terminal_->Elapsed(), before) << "the machine never waited";
  }

  // The environment is the test's: the machine reads TERM and these.
  mox_test::ScopedEnv terminfo_{"TERMINFO", MOX_TERMINAL_MACHINE_TERMINFO};
  mox_test::ScopedEnv terminfoDirs_{"TERMINFO_DIRS", nullptr};
  mox_test::ScopedEnv term_{"TERM", "xterm-256color"};
  mox_test::ScopedEnv tmux_{"TMUX", nullptr};
  mox_test::ScopedEnv screen_{"STY", nullptr};
  mox_test::ScopedEnv colorterm_{"COLORTERM", nullptr};
  mox_test::ScopedEnv mouse_{"MACHINE_TEST_MOUSE", nullptr};
  mox_test::ScopedEnv colours_{"MACHINE_TEST_COLOURS", nullptr};
  std::unique_ptr<HeldTerminal> terminal_;
  std::unique_ptr<TerminalMachine> machine_;
  std::string opened_;
};

// --- Taking the terminal ---

TEST_F(TerminalMachineTest, TakesTheTerminalAndAsksBeforeTheFirstFrame) {
  Open();
  EXPECT_EQ(Visible(opened_), Visible(Cat({kOpening, kQuestions})));
  EXPECT_TRUE(terminal_->Raw());
  // A crash before the answers undoes what may be on: the mouse's modes, whether a driver
  // reset has switched them on yet or not, and the screen.
  EXPECT_EQ(Visible(terminal_->CrashText()), Visible(Cat({kMouseOff, kStyleBack, kClosing})));

  // The first frame is the program's, at its first refresh.
  WriteText("MOXEL");
  machine_->Refresh();
  EmulatedTerminal vt(80, 25, true);
  vt.Feed(terminal_->TakeSent());
  EXPECT_EQ(RowText(vt, 0), "MOXEL");
  for (int row = 1; row < 25; ++row) EXPECT_EQ(RowText(vt, row), "") << "row " << row;
  EXPECT_EQ(vt.Cursor(), (CellPosition{5, 0}));

  // Nothing more while nothing changes.
  machine_->Refresh();
  EXPECT_EQ(terminal_->TakeSent(), "");
}

TEST_F(TerminalMachineTest, ATerminalTooSmallGetsTheNoticeAtOnce) {
  Open(60, 20);
  ASSERT_EQ(Visible(opened_.substr(0, kOpening.size() + kQuestions.size())),
            Visible(Cat({kOpening, kQuestions})));
  EmulatedTerminal vt(60, 20, true);
  vt.Feed(opened_);
  EXPECT_EQ(RowText(vt, 0), "Please enlarge the terminal to at least 80 columns and 24");
  EXPECT_EQ(RowText(vt, 1), "rows; this one has 60 x 20. Esc or Ctrl+C ends the program.");
}

// A resize between the size read at the start and the resize signal caught sends a signal
// that nobody hears: the size the machine opens with is the terminal's own once it listens.
TEST_F(TerminalMachineTest, ASizeChangedBeforeTheResizeSignalIsCaughtIsNotLost) {
  terminal_ = std::make_unique<HeldTerminal>(60, 20);
  machine_ = OpenTerminalMachine("machine_test", *terminal_, true, {80, 25});
  EmulatedTerminal vt(60, 20, true);
  vt.Feed(terminal_->TakeSent());
  EXPECT_EQ(RowText(vt, 0), "Please enlarge the terminal to at least 80 columns and 24");
}

// --- The terminal's answers ---

TEST_F(TerminalMachineTest, TheModesGoOnAsSoonAsTheDeviceAttributesCome) {
  Open();
  machine_->Refresh();
  terminal_->TakeSent();
  terminal_->TerminalSends(kXtermAnswers, 30ms);
  Pause(20);
  EXPECT_EQ(terminal_->TakeSent(), "") << "before the answers";
  Pause(20);
  EXPECT_EQ(Visible(terminal_->TakeSent()), Visible(kXtermModesOn));
  EXPECT_EQ(terminal_->LastSentAt(), 30ms) << "when the answer came, not the wait's end";
  // From then on a crash takes them off too.
  EXPECT_EQ(Visible(terminal_->CrashText()),
            Visible(Cat({kMouseOff, kXtermModesOff, kStyleBack, kClosing})));
}

TEST_F(TerminalMachineTest, WithoutAnAnswerTheModesAreSavedAndSetAfterTheirWait) {
  Open();
  machine_->Refresh();
  terminal_->TakeSent();
  Pause(199);
  EXPECT_EQ(terminal_->TakeSent(), "");
  Pause(10);
  EXPECT_EQ(Visible(terminal_->TakeSent()),
            Visible("\033[?1036s\033[?1036h\033[?1039s\033[?1039h\033[?2004h"));
  EXPECT_EQ(terminal_->LastSentAt(), 200ms);
}

// xterm under its own TERM=xterm, whose entry has 8 colours, says that it shows the palette:
// the screen is drawn again in the palette's colours, once.
TEST_F(TerminalMachineTest, ATerminalThatShowsThePaletteGetsTheScreenAgainInIt) {
  UseTerminalType("xterm");
  Open();
  WriteText("MOXEL");
  machine_->Refresh();
  const std::string first = terminal_->TakeSent();
  EXPECT_EQ(first.find("\033[38;5;"), std::string::npos) << Visible(first);

  terminal_->TerminalSends(Cat({"\033]4;255;rgb:eeee/eeee/eeee\007", kXtermAnswers}));
  Pause(1);
  machine_->Refresh();
  const std::string again = terminal_->TakeSent();
  EXPECT_NE(again.find("\033[38;5;248;48;5;16m"), std::string::npos) << Visible(again);
  EmulatedTerminal vt(80, 25, true);
  vt.Feed(again);
  EXPECT_EQ(RowText(vt, 0), "MOXEL");
  machine_->Refresh();
  EXPECT_EQ(terminal_->TakeSent(), "");
}

TEST_F(TerminalMachineTest, KeysTypedBehindTheAnswersAreKeysAndTheAnswersAreNot) {
  Open();
  terminal_->TerminalSends(Cat({kXtermAnswers, "a"}));
  EXPECT_EQ(ReadKey(), 'a');
  AskUntilTheMachineWaits();
}

// --- Time ---

TEST_F(TerminalMachineTest, AnIdleProgramAsksAtItsPaceAndWakesFifteenTimesASecond) {
  OpenAnswered();
  const auto start = terminal_->Elapsed();
  for (int ask = 0; ask < 7'500; ++ask) ASSERT_FALSE(KeyWaiting());
  const auto second = terminal_->Elapsed() - start;
  EXPECT_GE(second, 999ms);
  EXPECT_LE(second, 1001ms);
}

TEST_F(TerminalMachineTest, ABeepRingsTheBellAndAClickStaysSilent) {
  struct Case {
    unsigned Milliseconds;
    const char* Sent;
  };
  // clang-format off
  const Case cases[] = {
      {100, "\007"},
      {50,  "\007"},
      {49,  ""},
      {5,   ""},
  };
  // clang-format on
  OpenAnswered();
  for (const Case& c : cases) {
    StartTone(440);
    Pause(c.Milliseconds);
    StopTone();
    EXPECT_EQ(Visible(terminal_->TakeSent()), Visible(c.Sent)) << c.Milliseconds << " ms";
  }
}

// --- The ways out ---

TEST_F(TerminalMachineTest, TheEndHandsTheTerminalBackWithWhatIsOnTakenOff) {
  struct Case {
    const char* What;
    bool Answered;
    bool Mouse;
    std::string Sent;
  };
  const Case cases[] = {
      {"before the answers", false, false, Cat({kStyleBack, kToBottomRow, kClosing})},
      {"answered", true, false, Cat({kXtermModesOff, kStyleBack, kToBottomRow, kClosing})},
      {"answered, mouse on", true, true,
       Cat({kMouseOff, kXtermModesOff, kStyleBack, kToBottomRow, kClosing})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Open();
    if (c.Answered) terminal_->TerminalSends(kXtermAnswers);
    Pause(1);
    if (c.Mouse) {
      Registers reset;
      MouseInterrupt(reset);
      ASSERT_EQ(reset.ax, 0xFFFF) << "the mouse driver's reset finds a mouse";
    }
    WriteText("x");
    machine_->Refresh();
    terminal_->TakeSent();

    ProgramOutcome outcome;
    outcome.ExitCode = 3;
    EXPECT_EQ(machine_->Finish(outcome), 3);
    EXPECT_EQ(Visible(terminal_->TakeSent()), Visible(c.Sent));
    EXPECT_FALSE(terminal_->Raw());
    // Once is all: the machine's end and the process's exit send nothing more.
    machine_->Restore();
    machine_.reset();
    EXPECT_EQ(terminal_->TakeSent(), "");
  }
}

TEST_F(TerminalMachineTest, AFatalErrorsReportIsWrittenAgainBelowTheShellsPrompt) {
  OpenAnswered();
  const ProgramOutcome outcome = RunProgram([] {
    MoveCursor(1, 3);
    WriteLine("Saving");
    RunTimeError(204);
  });
  ASSERT_TRUE(outcome.RunTimeError);
  EXPECT_EQ(outcome.ExitCode, 204);
  terminal_->TakeSent();  // the report on the PC screen
  ::testing::internal::CaptureStderr();
  machine_->HandBack(outcome);
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Visible(terminal_->TakeSent()),
            Visible(Cat({kXtermModesOff, kStyleBack, kToBottomRow, kClosing})));
  // Only the rows that the exit chain wrote, not the program's screen.
  EXPECT_EQ(report, "Runtime error 204.\n");
  EXPECT_EQ(machine_->ExitStatus(outcome), 204);
}

TEST_F(TerminalMachineTest, AnEndSignalOrAGoneTerminalEndsTheProgramThroughItsChain) {
  struct Case {
    const char* What;
    int Signal;
    bool Close;  // the terminal's end of the line closes instead
    int Seen;
  };
  // clang-format off
  const Case cases[] = {
      {"SIGTERM",         SIGTERM, false, SIGTERM},
      {"SIGHUP",          SIGHUP,  false, SIGHUP},
      {"the line closed", 0,       true,  SIGHUP},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    OpenAnswered();
    if (c.Close) terminal_->Close();
    exitHookRan = false;
    const ProgramOutcome outcome = RunProgram([&c] {
      SetExitHook([] { exitHookRan = true; });
      if (c.Signal != 0) std::raise(c.Signal);
      for (;;) KeyWaiting();
    });
    EXPECT_EQ(outcome.Signal, c.Seen);
    EXPECT_TRUE(exitHookRan);
    terminal_->TakeSent();
    machine_->HandBack(outcome);
    EXPECT_EQ(Visible(terminal_->TakeSent()),
              Visible(Cat({kXtermModesOff, kStyleBack, kToBottomRow, kClosing})));
    EXPECT_FALSE(terminal_->Raw());
    machine_.reset();
  }
}

TEST_F(TerminalMachineTest, AStopHandsTheTerminalBackAndTheContinueTakesItAgain) {
  OpenAnswered();
  Registers reset;
  MouseInterrupt(reset);
  WriteText("MOXEL");
  machine_->Refresh();
  terminal_->TakeSent();

  std::raise(SIGTSTP);
  AskUntilTheMachineWaits();
  const std::string sent = terminal_->TakeSent();
  const std::size_t stop = sent.find("<stop");
  ASSERT_NE(stop, std::string::npos) << Visible(sent);
  // The shell gets the terminal as it was, its modes cooked again.
  EXPECT_EQ(Visible(sent.substr(0, stop)),
            Visible(Cat({kMouseOff, kXtermModesOff, kStyleBack, kToBottomRow, kClosing})));
  EXPECT_EQ(sent.substr(stop, 6), "<stop>") << "the line's modes were not given back";
  // After the continue: taken again, the modes on again, and the whole screen redrawn, as
  // the shell has written on it meanwhile.
  const std::string back = sent.substr(stop + 6);
  const std::string taken = Cat({kOpening, kMouseOn, kXtermModesOn});
  EXPECT_EQ(Visible(back.substr(0, taken.size())), Visible(taken));
  EXPECT_TRUE(terminal_->Raw());
  EmulatedTerminal vt(80, 25, true);
  vt.Feed("shell lines\r\n$ fg\r\n");
  vt.Feed(back);
  EXPECT_EQ(RowText(vt, 0), "MOXEL");
  EXPECT_EQ(RowText(vt, 1), "");
}

// --- The terminal's size ---

TEST_F(TerminalMachineTest, TheScreenFollowsTheTerminalsNewSize) {
  OpenAnswered();
  WriteText("MOXEL");
  machine_->Refresh();
  terminal_->TakeSent();

  // Larger: the screen redrawn in the middle.
  terminal_->SetSize(100, 30);
  std::raise(SIGWINCH);
  AskUntilTheMachineWaits();
  EmulatedTerminal large(100, 30, true);
  large.Feed(terminal_->TakeSent());
  EXPECT_EQ(RowText(large, 2), std::string(10, ' ') + "MOXEL");
  EXPECT_EQ(RowText(large, 0), "");
  EXPECT_EQ(large.Cursor(), (CellPosition{15, 2}));

  // Too small: the notice, and the keys typed meanwhile go nowhere.
  terminal_->SetSize(50, 10);
  std::raise(SIGWINCH);
  terminal_->TerminalSends("k");
  AskUntilTheMachineWaits();
  EmulatedTerminal small(50, 10, true);
  small.Feed(terminal_->TakeSent());
  EXPECT_EQ(RowText(small, 0), "Please enlarge the terminal to at least 80 columns");
  AskUntilTheMachineWaits();

  // Large enough again: the screen back where it stands at that size.
  terminal_->SetSize(80, 24);
  std::raise(SIGWINCH);
  AskUntilTheMachineWaits();
  EmulatedTerminal back(80, 24, true);
  back.Feed(terminal_->TakeSent());
  EXPECT_EQ(RowText(back, 0), "") << "the top row is the one a 24-row terminal leaves out";
  EXPECT_EQ(RowText(back, 1), "");
}

TEST_F(TerminalMachineTest, AMouseReportPointsAtTheCellWhereTheScreenStands) {
  Open(100, 30);
  terminal_->TerminalSends(kXtermAnswers);
  Pause(1);
  machine_->Refresh();
  terminal_->TakeSent();
  Registers reset;
  MouseInterrupt(reset);
  ASSERT_EQ(Visible(terminal_->TakeSent()), Visible(kMouseOn));
  // Terminal column 31, row 8 (1-based) is the PC screen's cell (20, 5) from 0 there.
  // Read while the program waits for the terminal.
  terminal_->TerminalSends("\033[<0;31;8M");
  AskUntilTheMachineWaits();
  EXPECT_EQ(Machine::Current().Mouse.X, 160);
  EXPECT_EQ(Machine::Current().Mouse.Y, 40);
  EXPECT_EQ(Machine::Current().Mouse.Buttons, 1);
}

}  // namespace
}  // namespace pc::terminal
