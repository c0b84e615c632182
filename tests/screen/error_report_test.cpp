/*
 * These tests cover text typed out with a colour trail and key clicks, and the run-time error
 * report that uses it. The report is an exit hook: InitScreenServices puts it into the chain,
 * RunProgram runs a small program, and the hooks run when that program ends. Tests then read the
 * rows, colours, tones and elapsed time from the simulated machine. Hooks must be set before
 * InitScreenServices if the report is to hand on to them, and after it if they are to run first.
 */
#include "screen/error_report.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/console.h"
#include "pc/exit_chain.h"
#include "pc/video_memory.h"
#include "recording_machine.h"
#include "screen/direct_video.h"
#include "tests/support/simulated_machine.h"

namespace {

using screen::TypeLine;
using screen::TypeText;

std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

// The screen as a program might have left it: dots, yellow on blue.
void Dots() {
  // None of the colours that the report writes equals 1Eh, so a cell that still has it was not
  // touched.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) pc::StoreCell(column, row, '.', 0x1E);
  }
}

// A row that starts with text and keeps the dots behind it.
std::string Over(std::string_view text) {
  // The text may be at most 80 characters long, since a longer one would make the count negative.
  return std::string(text) + Repeat('.', 80 - static_cast<int>(text.size()));
}

// The expected lines are built from the same macros as the build settings, so changing those
// settings needs no change here.
const std::string kBbsLine = std::string("    ") + MOX_SUPPORT_BBS;
const std::string kPhoneLine = std::string("    ") + MOX_SUPPORT_PHONE;
const std::string kContact = "If this really pisses you off, contact Vorla Software at:";
const std::string kHint = "    You can just type COMMENT at the logon.";

// Time that TypeLine takes for a text of n characters with a delay of 10 ms.
int TypingMs(std::size_t n) {
  // Each character costs 1 ms for the click and 10 ms of delay. A closing delay of 10 ms follows
  // only when there are more than two characters: 2 take 22 ms, 3 take 43 ms.
  return static_cast<int>(n) * 11 + (n > 2 ? 10 : 0);
}

// --- The message table ---

TEST(RunTimeErrorMessage, LooksUpTheErrorNumber) {
  struct Case {
    int Code;
    const char* Message;
  };
  // Numbers in the gaps of the table, beyond its end or below zero give an empty text. The report
  // depends on this to tell whether it has an error line to write.
  const Case cases[] = {
      {1, "Invalid function number."},
      {2, "File not found."},
      {12, "Invalid file access code."},
      {18, "No more files."},
      {100, "Disk read error."},
      {101, "Disk write error."},
      {106, "Invalid numeric format."},
      {150, "Disk is write-protected."},
      {158, "Sector Not Found."},
      {162, "Hardware failure."},
      {200, "Division by zero."},
      {203, "Heap overflow error."},
      {216, "General Protection fault."},
      {0, ""},
      {7, ""},
      {107, ""},
      {153, ""},
      {155, ""},
      {217, ""},
      {255, ""},
      {-2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen::RunTimeErrorMessage(c.Code), c.Message) << "code " << c.Code;
  }
}

TEST(ContactNotice, LinesComeFromTheBuildSettings) {
  EXPECT_EQ(screen::ContactLine(), kContact);
  EXPECT_EQ(screen::SupportBbsLine(), kBbsLine);
  EXPECT_EQ(screen::SupportPhoneLine(), kPhoneLine);
  EXPECT_EQ(screen::LogonHintLine(), kHint);
}

// --- TypeText and TypeLine ---

TEST(TypeText, HeadRunsAlongWithAFadingTwoCharacterTail) {
  screen_test::RecordingMachine machine;
  pc::SetTextAttribute(0x17);  // the background (blue) stays
  pc::MoveCursor(5, 3);
  TypeText("ABCD", screen::kStyleRed, 10, 1);

  // Two waits per character (the 1 ms click and the delay), then the closing delay.
  ASSERT_EQ(machine.Frames.size(), 9u);
  // Frames come in pairs, so character i has its click at index 2 * (i - 1) and its delay right
  // after it; for i = 3 these are 4 and 5.
  for (int i = 1; i <= 4; ++i) {
    const auto& click = machine.Frames[static_cast<std::size_t>(2 * (i - 1))];
    const auto& delay = machine.Frames[static_cast<std::size_t>(2 * (i - 1) + 1)];
    EXPECT_EQ(click.Wait, pc::Milliseconds(1));
    EXPECT_EQ(click.Tone, 1000u) << "character " << i;
    EXPECT_EQ(delay.Wait, pc::Milliseconds(10));
    EXPECT_EQ(delay.Tone, 0u) << "character " << i;
    for (int j = 1; j <= 4; ++j) {
      int column = 4 + j;
      SCOPED_TRACE(testing::Message() << "character " << i << " typed, cell " << j);
      if (j > i) {
        EXPECT_EQ(click.CharAt(column, 3), ' ');
        EXPECT_EQ(click.AttrAt(column, 3), 0x07);
        continue;
      }
      EXPECT_EQ(click.CharAt(column, 3), "ABCD"[j - 1]);
      // The newest character is white, the one before it light red and all older ones red, on the
      // blue background. When the third is typed, the cells read 14h, 1Ch, 1Fh.
      std::uint8_t expected = j == i ? 0x1F : j == i - 1 ? 0x1C : 0x14;
      EXPECT_EQ(click.AttrAt(column, 3), expected);
    }
  }
  // During the closing delay the tail has moved on one step: C is already red and D still light
  // red. D turns red only after this wait, so no frame shows it and the check below reads the
  // video memory itself.
  const auto& last = machine.Frames.back();
  EXPECT_EQ(last.Wait, pc::Milliseconds(10));
  EXPECT_EQ(last.AttrAt(7, 3), 0x14);
  EXPECT_EQ(last.AttrAt(8, 3), 0x1C);

  EXPECT_EQ(machine.Video[pc::CellOffset(8, 3) + 1], 0x14) << "all ends in the trail colour";
  EXPECT_EQ(pc::WhereColumn(), 9);
  EXPECT_EQ(pc::WhereRow(), 3);
}

TEST(TypeText, EndsInTheColoursOfTheStyle) {
  struct Case {
    std::uint16_t Style;
    const char* Text;
    std::string Attributes;  // of the cells from column 1 on
  };
  // The last value in each list is the untouched cell behind the text. One or two characters get
  // no closing step, so the first of two keeps the lighter colour: "AB" in style 3 ends as 0C 04,
  // but "ABC" in style 1 as 08 08 08. Style 9 gives the same colours as style 1.
  const Case cases[] = {
      {1, "AB", "07 08 07"},     {2, "AB", "09 01 07"},
      {3, "AB", "0C 04 07"},     {1, "A", "08 07"},
      {3, "A", "04 07"},         {1, "ABC", "08 08 08 07"},
      {2, "ABC", "01 01 01 07"}, {3, "ABCDE", "04 04 04 04 04 07"},
      {9, "AB", "07 08 07"},
  };
  for (const Case& c : cases) {
    pc::SimulatedMachine sim;
    pc::SetTextAttribute(0x07);
    TypeText(c.Text, c.Style, 0, 0);
    std::string text(c.Text);
    EXPECT_EQ(sim.RowText(1).substr(0, text.size() + 1), text + " ") << c.Text;
    EXPECT_EQ(sim.RowAttributes(1).substr(0, c.Attributes.size()), c.Attributes)
        << "style " << c.Style << " \"" << c.Text << "\"";
    EXPECT_EQ(pc::WhereColumn(), static_cast<int>(text.size()) + 1);
  }
}

TEST(TypeText, ClicksEachCharacterAndWaits) {
  pc::SimulatedMachine sim;
  TypeText("ABC", 1, 10, 1);
  ASSERT_EQ(sim.Tones().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sim.Tones()[i].Frequency, 1000u);
    EXPECT_EQ(sim.Tones()[i].Duration, pc::Milliseconds(1));
    // The clicks start at 0, 11 and 22 ms, since each character takes its click plus the delay.
    EXPECT_EQ(sim.Tones()[i].Start, pc::Milliseconds(11 * static_cast<int>(i)));
  }
  EXPECT_FALSE(sim.ToneSounding());
  EXPECT_EQ(sim.Now(), pc::Milliseconds(3 * 11 + 10));
}

TEST(TypeText, WithoutClickStillWaitsOneMillisecondPlusTheDelay) {
  struct Case {
    const char* Text;
    int Ms;
  };
  // Switching the click off drops the tone but not its millisecond, so the timing is the same
  // either way. Ten characters take 10 * 11 + 10 = 120 ms.
  const Case cases[] = {{"", 0}, {"A", 11}, {"AB", 22}, {"ABC", 43}, {"ABCDEFGHIJ", 120}};
  for (const Case& c : cases) {
    pc::SimulatedMachine sim;
    TypeText(c.Text, 3, 10, 0);
    EXPECT_TRUE(sim.Tones().empty());
    EXPECT_EQ(sim.Now(), pc::Milliseconds(c.Ms)) << "\"" << c.Text << "\"";
  }
}

TEST(TypeText, EmptyTextWritesNothing) {
  pc::SimulatedMachine sim;
  Dots();
  auto before = sim.Video;
  TypeText("", 1, 10, 1);
  EXPECT_EQ(sim.Video, before);
  EXPECT_EQ(pc::WhereColumn(), 1);
}

TEST(TypeLine, EndsAtColumn1OfTheNextRowExceptOnTheLastRow) {
  pc::SimulatedMachine sim;
  // The first line moves the cursor from row 24 to row 25. The second is then typed on the last
  // row and has to leave the cursor behind its text.
  pc::MoveCursor(3, 24);
  TypeLine("xy", 1, 0, 0);
  EXPECT_EQ(pc::WhereColumn(), 1);
  EXPECT_EQ(pc::WhereRow(), 25);
  pc::StoreCell(1, 1, '#', 0x07);
  TypeLine("last", 1, 0, 0);
  EXPECT_EQ(pc::WhereColumn(), 5);
  EXPECT_EQ(pc::WhereRow(), 25);
  EXPECT_EQ(sim.RowText(25).substr(0, 5), "last ");
  EXPECT_EQ(sim.CharAt(1, 1), '#');  // nothing scrolled
}

// --- The exit hook ---

class ReportTest : public testing::Test {
 protected:
  // The order matters. The hook is cleared before InitScreenServices so that the report has no
  // earlier hook to hand on to, and blink is switched off afterwards because InitScreenServices
  // turns it on. The small window makes sure that the report finds its own way to row 1 of the
  // full screen.
  void SetUp() override {
    Dots();
    pc::SetWindow(20, 10, 60, 20);
    pc::SetTextAttribute(0x9E);
    sim_.Bios.Blink = false;
    pc::SetExitHook(nullptr);
    screen::InitScreenServices();
    screen::SetBlink(0);
    screen::HideCursor();
  }

  // As a member the machine exists before SetUp runs, which the calls there need, and every test
  // gets a new one.
  pc::SimulatedMachine sim_;
};

TEST_F(ReportTest, ErrorWithAMessageLandsOnRows2456And8) {
  // The exit code becomes the error number. Rows that the report skips keep their dots, because
  // moving to the next row clears nothing.
  pc::ProgramOutcome outcome = pc::RunProgram([] { pc::RunTimeError(2); });
  EXPECT_TRUE(outcome.RunTimeError);
  EXPECT_EQ(outcome.ExitCode, 2);
  EXPECT_EQ(sim_.RowText(1), Repeat('.', 80));
  EXPECT_EQ(sim_.RowText(2), Over("Runtime Error 2: File not found."));
  EXPECT_EQ(sim_.RowText(3), Repeat('.', 80));
  EXPECT_EQ(sim_.RowText(4), Over(kContact));
  EXPECT_EQ(sim_.RowText(5), Over(kBbsLine));
  EXPECT_EQ(sim_.RowText(6), Over(kPhoneLine));
  EXPECT_EQ(sim_.RowText(7), Repeat('.', 80));
  EXPECT_EQ(sim_.RowText(8), Over(kHint));
  // The run-time's own line follows at the cursor.
  EXPECT_EQ(sim_.RowText(9), Over("Runtime error 2."));
  EXPECT_EQ(sim_.RowText(10), Repeat('.', 80));
}

TEST_F(ReportTest, ErrorWithoutAMessageLandsOnRows3457) {
  // Error 153 has no message. The contact line then moves up by one row only, from 4 to 3, and row
  // 2 stays as it was.
  pc::RunProgram([] { pc::RunTimeError(153); });
  EXPECT_EQ(sim_.RowText(1), Repeat('.', 80));
  EXPECT_EQ(sim_.RowText(2), Repeat('.', 80));
  EXPECT_EQ(sim_.RowText(3), Over(kContact));
  EXPECT_EQ(sim_.RowText(4), Over(kBbsLine));
  EXPECT_EQ(sim_.RowText(5), Over(kPhoneLine));
  EXPECT_EQ(sim_.RowText(6), Repeat('.', 80));
  EXPECT_EQ(sim_.RowText(7), Over(kHint));
  EXPECT_EQ(sim_.RowText(8), Over("Runtime error 153."));
}

TEST_F(ReportTest, ErrorLineGivesTheNumberInDecimal) {
  pc::RunProgram([] { pc::RunTimeError(203); });
  EXPECT_EQ(sim_.RowText(2), Over("Runtime Error 203: Heap overflow error."));
}

TEST_F(ReportTest, ColoursOnBlackOverWhatTheScreenShowed) {
  pc::RunProgram([] { pc::RunTimeError(101); });
  const std::string error = "Runtime Error 101: Disk write error.";
  // Columns up to length must have the given attribute, and the rest of the row must keep 1Eh.
  auto expectRow = [&](int row, std::size_t length, std::uint8_t attribute) {
    for (int column = 1; column <= 80; ++column) {
      std::uint8_t expected = column <= static_cast<int>(length) ? attribute : 0x1E;
      ASSERT_EQ(sim_.AttrAt(column, row), expected) << "row " << row << " column " << column;
    }
  };
  expectRow(2, error.size(), 0x0F);     // white
  expectRow(4, kContact.size(), 0x08);  // style 1 ends dark grey
  expectRow(5, kBbsLine.size(), 0x04);  // style 3 ends red
  expectRow(6, kPhoneLine.size(), 0x04);
  expectRow(8, kHint.size(), 0x04);
  // With length 0 the attribute is never used, so the whole row must be untouched.
  expectRow(3, 0, 0);
  expectRow(7, 0, 0);
  // The cursor shape and the blink switch stay as the program had them.
  EXPECT_EQ(sim_.Bios.CursorType, 0x2000);
  EXPECT_FALSE(sim_.Bios.Blink);
}

TEST_F(ReportTest, EveryNoticeCharacterClicksAndWaits) {
  pc::RunProgram([] { pc::RunTimeError(5); });
  const std::size_t characters =
      kContact.size() + kBbsLine.size() + kPhoneLine.size() + kHint.size();
  // The count covers the four notice lines only: the error line on row 2 makes no clicks, and it
  // adds nothing to the total time below either.
  ASSERT_EQ(sim_.Tones().size(), characters);
  for (const pc::ToneRecord& tone : sim_.Tones()) {
    ASSERT_EQ(tone.Frequency, 1000u);
    ASSERT_EQ(tone.Duration, pc::Milliseconds(1));
  }
  int ms = TypingMs(kContact.size()) + TypingMs(kBbsLine.size()) + TypingMs(kPhoneLine.size()) +
           TypingMs(kHint.size());
  EXPECT_EQ(sim_.Now(), pc::Milliseconds(ms));
  // The second line starts clicking once the first has been typed.
  EXPECT_EQ(sim_.Tones()[kContact.size()].Start, pc::Milliseconds(TypingMs(kContact.size())));
}

TEST_F(ReportTest, OrdinaryEndWritesNothing) {
  auto before = sim_.Video;
  pc::ProgramOutcome first = pc::RunProgram([] {});
  EXPECT_EQ(first.ExitCode, 0);
  EXPECT_EQ(sim_.Video, before);
  // The first run has used up the hook, so the report has to be installed again before the second.
  screen::InitScreenServices();
  // A program that halts with a code other than 0 has not failed with a run-time error, so the
  // report must stay silent.
  pc::ProgramOutcome second = pc::RunProgram([] { pc::Halt(3); });
  EXPECT_EQ(second.ExitCode, 3);
  EXPECT_FALSE(second.RunTimeError);
  EXPECT_EQ(sim_.Video, before);
  EXPECT_TRUE(sim_.Tones().empty());
  EXPECT_EQ(sim_.Now(), pc::Milliseconds(0));
  EXPECT_EQ(pc::WindowLeft(), 20);
}

// Hooks that note what the screen showed when they ran.
std::string seenByEarlier, seenByLater;
int earlierRuns = 0;
void EarlierHook() {
  ++earlierRuns;
  // The contact line begins with 'I' and stands on row 4 only when the error has a message. The
  // chain test must therefore use such a number; with 153 the line would be on row 3.
  seenByEarlier = screen::CharAt(1, 4) == 'I' ? "report" : "no report";
}
pc::ExitHook savedByLater = nullptr;
// The hook puts the saved one back before it returns, which is how the chain gets to the next
// hook.
void LaterHook() {
  seenByLater = screen::CharAt(1, 4) == 'I' ? "report" : "no report";
  pc::SetExitHook(savedByLater);
}

TEST(ReportChain, RunsAfterLaterHooksAndHandsOnToTheSavedHook) {
  pc::SimulatedMachine sim;
  pc::SetExitHook(&EarlierHook);
  screen::InitScreenServices();
  // The current hook has to be saved before it is replaced, or the report would drop out of the
  // chain. The hooks then run in the reverse of the order in which they were set: LaterHook, the
  // report, EarlierHook.
  savedByLater = pc::CurrentExitHook();
  pc::SetExitHook(&LaterHook);
  earlierRuns = 0;
  seenByEarlier = seenByLater = "";
  pc::ProgramOutcome outcome = pc::RunProgram([] { pc::RunTimeError(2); });
  EXPECT_EQ(seenByLater, "no report");
  EXPECT_EQ(seenByEarlier, "report");
  EXPECT_EQ(earlierRuns, 1);
  EXPECT_EQ(outcome.ExitCode, 2);
}

// On an ordinary end the report writes nothing but the chain still goes on.
TEST(ReportChain, OrdinaryEndStillHandsOn) {
  pc::SimulatedMachine sim;
  pc::SetExitHook(&EarlierHook);
  screen::InitScreenServices();
  earlierRuns = 0;
  // EarlierHook can only be reached through the report, so one run shows that the report passes
  // control on even when it has nothing to write.
  pc::RunProgram([] {});
  EXPECT_EQ(earlierRuns, 1);
}

// Starting the services twice must not make the report its own saved hook, which would
// keep the chain running it for ever.
TEST(ReportChain, InstallingTwiceKeepsTheFirstSavedHook) {
  pc::SimulatedMachine sim;
  pc::SetExitHook(&EarlierHook);
  screen::InitScreenServices();
  screen::InitScreenServices();
  EXPECT_EQ(pc::CurrentExitHook(), &screen::ReportRunTimeError);
  // The report is called directly here, outside RunProgram, to see which hook it puts back. Had
  // the second start saved the report itself, that would be the current hook again.
  screen::ReportRunTimeError();
  EXPECT_EQ(pc::CurrentExitHook(), &EarlierHook);
}

}  // namespace
