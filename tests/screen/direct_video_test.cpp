/*
 * These tests drive the routines that write and read text cells directly in video memory, plus
 * console centring, the screen wipe, cursor shape, blink and start-up. Each test first builds a
 * simulated machine, because the pc:: and screen:: calls work on whichever machine currently
 * exists. It then makes the calls and inspects the machine's video memory, BIOS state or clock, or
 * asks the console for its cursor and window. Screen coordinates start at 1, while the console
 * cursor is counted from the corner of the current window, so many tests set a small window to
 * tell the two apart.
 */
#include "screen/direct_video.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "pc/console.h"
#include "pc/exit_chain.h"
#include "pc/video_memory.h"
#include "recording_machine.h"
#include "screen/error_report.h"
#include "screen/ticker.h"
#include "tests/support/simulated_machine.h"

namespace {

using screen::AttrAt;
using screen::CharAt;

// Lays a recognisable pattern over the whole screen: every cell '.', grey on blue.
void Dots() {
  // A machine must already exist here. Blank cells of a new machine are spaces with attribute 07,
  // so both the character and the colour of this pattern show up any cell that a routine touched.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) pc::StoreCell(column, row, '.', 0x17);
  }
}

// n must not be negative, since the cast would turn it into a huge length.
std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

// --- Colour codes ---

struct ColourCase {
  const char* Code;
  std::uint8_t Attribute;
};

// One character that is not a hex digit makes the whole code 0, wherever it stands: a sign, a
// space or a prefix is enough. Longer codes keep only their low byte, so "123" gives 23h and
// "0001F" gives 1Fh.
TEST(ColourToAttr, ReadsHexDigitsAndGivesZeroForAnythingElse) {
  const ColourCase cases[] = {
      {"1F", 0x1F}, {"1f", 0x1F}, {"E", 0x0E},   {"F", 0x0F},     {"9F", 0x9F}, {"14", 0x14},
      {"0F", 0x0F}, {"aB", 0xAB}, {"123", 0x23}, {"0001F", 0x1F}, {"", 0},      {"G1", 0},
      {" 1F", 0},   {"1F ", 0},   {"-1", 0},     {"+1", 0},       {"$1F", 0},   {"0x1F", 0},
  };
  for (const ColourCase& c : cases) {
    pc::SimulatedMachine sim;
    // The code is also sent through a writer, so the stored attribute and the direct conversion
    // are held to the same table. A bad code still writes the character, with attribute 0.
    screen::WriteAt(1, 1, c.Code, "A");
    EXPECT_EQ(sim.CharAt(1, 1), 'A') << "code \"" << c.Code << "\"";
    EXPECT_EQ(sim.AttrAt(1, 1), c.Attribute) << "code \"" << c.Code << "\"";
    EXPECT_EQ(screen::ColourToAttr(c.Code), c.Attribute) << "code \"" << c.Code << "\"";
  }
}

// --- Direct writers ---

TEST(WriteAt, WritesEachCharacterWithTheAttributeAndLeavesTheCursor) {
  pc::SimulatedMachine sim;
  // The window shows that WriteAt takes screen coordinates: counted from this window, column 5 of
  // row 7 would be screen column 14 of row 11.
  pc::SetWindow(10, 5, 60, 20);
  pc::MoveCursor(3, 4);
  screen::WriteAt(5, 7, "1A", "Hi\xB0");
  // Index 3 is column 4, so the five characters cover columns 4 to 8: the three written cells and
  // one untouched neighbour on each side.
  EXPECT_EQ(sim.RowText(7).substr(3, 5), " Hi\xB0 ");
  EXPECT_EQ(sim.AttrAt(4, 7), 0x07);
  EXPECT_EQ(sim.AttrAt(5, 7), 0x1A);
  EXPECT_EQ(sim.AttrAt(7, 7), 0x1A);
  EXPECT_EQ(sim.AttrAt(8, 7), 0x07);
  EXPECT_EQ(pc::WhereColumn(), 3);
  EXPECT_EQ(pc::WhereRow(), 4);
  EXPECT_EQ(pc::WindowLeft(), 10);
}

TEST(WriteAt, EmptyTextChangesNothing) {
  pc::SimulatedMachine sim;
  Dots();
  // This is a copy of the whole video memory, so later writes do not alter it.
  auto before = sim.Video;
  screen::WriteAt(1, 1, "1F", "");
  screen::WriteAttrAt(40, 12, 0x4E, "");
  EXPECT_EQ(sim.Video, before);
}

TEST(WriteAt, TextPastColumn80GoesOnAtColumn1OfTheNextRow) {
  pc::SimulatedMachine sim;
  // The text runs on through linear memory: A and B fill columns 79 and 80, and C takes the next
  // cell, which belongs to row 2.
  screen::WriteAt(79, 1, "1F", "ABC");
  EXPECT_EQ(sim.CharAt(79, 1), 'A');
  EXPECT_EQ(sim.CharAt(80, 1), 'B');
  EXPECT_EQ(sim.CharAt(1, 2), 'C');
  EXPECT_EQ(sim.AttrAt(1, 2), 0x1F);
  EXPECT_EQ(sim.CharAt(2, 2), ' ');
  EXPECT_EQ(sim.AttrAt(2, 2), 0x07);
}

TEST(WriteAttrAt, StoresTheAttributeAsGiven) {
  pc::SimulatedMachine sim;
  screen::WriteAttrAt(1, 25, 0x9F, "xy");
  EXPECT_EQ(sim.RowText(25).substr(0, 3), "xy ");
  // RowAttributes gives two hex digits and a space for each cell. Column c therefore starts at
  // index 3 * (c - 1), and n cells take 3 * n - 1 characters, here 8 for three cells.
  EXPECT_EQ(sim.RowAttributes(25).substr(0, 8), "9F 9F 07");
}

// The machine's hardware state lies right behind the video memory; a write that ran past
// the last cell would change it.
TEST(WriteAt, StopsAtTheLastCellOfRow25) {
  pc::SimulatedMachine sim;
  const pc::BiosVideoState biosBefore = sim.Bios;
  screen::WriteAt(80, 25, "1F", "XYZ");
  // Only 80 of the 255 characters fit before the end of the memory and the other 175 must be
  // dropped. This also overwrites the X that the call above put in the last cell.
  screen::WriteAt(1, 25, "4E", Repeat('Z', 255));
  screen::WriteAttrAt(1, 30, 0x4E, "far below");
  EXPECT_EQ(sim.RowText(25), Repeat('Z', 80));
  EXPECT_EQ(sim.RowText(24), Repeat(' ', 80));
  EXPECT_EQ(sim.Bios.CursorType, biosBefore.CursorType);
  EXPECT_EQ(sim.Bios.CursorColumn, biosBefore.CursorColumn);
  EXPECT_EQ(sim.Bios.CursorRow, biosBefore.CursorRow);
  EXPECT_EQ(sim.Bios.Blink, biosBefore.Blink);
}

TEST(WriteAt, CellsBeforeTheFirstCellAreSkipped) {
  pc::SimulatedMachine sim;
  Dots();
  screen::WriteAt(0, 1, "1F", "AB");  // 'A' would lie one cell before the start
  EXPECT_EQ(sim.CharAt(1, 1), 'B');
  EXPECT_EQ(sim.AttrAt(1, 1), 0x1F);
  EXPECT_EQ(sim.CharAt(2, 1), '.');
  // Row 0 lies wholly before the start: only what reaches row 1 is stored.
  screen::WriteAt(1, 0, "2F", Repeat('-', 80) + "xyz");
  EXPECT_EQ(sim.RowText(1).substr(0, 4), "xyz.");
  EXPECT_EQ(sim.AttrAt(3, 1), 0x2F);
  // Column 0 of a later row is the last cell of the row above.
  screen::WriteAt(0, 3, "3F", "Q");
  EXPECT_EQ(sim.CharAt(80, 2), 'Q');
  // This start lies about 8.1 million cells before the screen. The offset has to stay negative and
  // must not wrap round to a visible cell.
  screen::WriteAt(-100000, -100000, "3F", "lost");
  EXPECT_EQ(sim.RowText(1).substr(0, 4), "xyz.");
}

// --- Attribute runs and rectangles ---

TEST(SetAttrRun, RecoloursTheRunAndClipsItAtColumn80) {
  pc::SimulatedMachine sim;
  Dots();
  // Ten cells from column 75 would reach column 84. A run stops at column 80, whereas written text
  // continues on the next row.
  screen::SetAttrRun(75, 3, 0x4F, 10);
  // The slice starts at column 74, one cell before the run, and covers the seven cells up to
  // column 80.
  EXPECT_EQ(sim.RowAttributes(3).substr(3 * 73, 3 * 7 - 1), "17 4F 4F 4F 4F 4F 4F");
  EXPECT_EQ(sim.RowText(3), Repeat('.', 80));
  EXPECT_EQ(sim.RowAttributes(4), sim.RowAttributes(5));  // row 4 untouched
  EXPECT_EQ(sim.AttrAt(1, 4), 0x17);
}

TEST(SetAttrRun, EveryCallResetsTheConsoleWindowEvenWhenNothingIsRecoloured) {
  struct Case {
    int Column, Row, Count;
  };
  // The first three cases recolour nothing because the column, the row or the count is out of
  // range. The last one recolours columns 5 to 7 of row 5.
  const Case cases[] = {{81, 3, 5}, {1, 26, 5}, {10, 10, 0}, {5, 5, 3}};
  for (const Case& c : cases) {
    pc::SimulatedMachine sim;
    pc::SetWindow(10, 5, 60, 20);
    // The cursor is moved off the corner so that its return to 1,1 can be seen.
    pc::MoveCursor(4, 4);
    auto before = sim.Video;
    screen::SetAttrRun(c.Column, c.Row, 0x4F, c.Count);
    SCOPED_TRACE(testing::Message()
                 << "SetAttrRun(" << c.Column << ", " << c.Row << ", 4Fh, " << c.Count << ")");
    EXPECT_EQ(pc::WindowLeft(), 1);
    EXPECT_EQ(pc::WindowTop(), 1);
    EXPECT_EQ(pc::WindowRight(), 80);
    EXPECT_EQ(pc::WindowBottom(), 25);
    EXPECT_EQ(pc::WhereColumn(), 1);
    EXPECT_EQ(pc::WhereRow(), 1);
    if (c.Count == 3) {
      EXPECT_EQ(sim.RowAttributes(5).substr(3 * 3, 3 * 4 - 1), "07 4F 4F 4F");
      EXPECT_EQ(sim.AttrAt(8, 5), 0x07);
    } else {
      EXPECT_EQ(sim.Video, before);
    }
  }
}

TEST(FillAttrRect, RecoloursTheRectangleAndKeepsTheCharacters) {
  pc::SimulatedMachine sim;
  Dots();
  screen::FillAttrRect(78, 2, 82, 4, 0x2E);  // right edge beyond the screen is clipped
  for (int row = 1; row <= 5; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Rows 1 and 5 and column 77 are the neighbours that must keep 17h. Had the part beyond
      // column 80 wrapped, columns 1 and 2 of the rows below would fail.
      bool inside = row >= 2 && row <= 4 && column >= 78;
      EXPECT_EQ(sim.AttrAt(column, row), inside ? 0x2E : 0x17) << column << "," << row;
    }
  }
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(sim.RowText(row), Repeat('.', 80));
}

TEST(FillAttrRect, TopBelowBottomChangesNothingNotEvenTheWindow) {
  pc::SimulatedMachine sim;
  Dots();
  pc::SetWindow(10, 5, 60, 20);
  pc::MoveCursor(4, 4);
  auto before = sim.Video;
  // With top 6 and bottom 5 there is no row to recolour. The window is reset by the run made for
  // each row, so without rows it stays as it was.
  screen::FillAttrRect(1, 6, 80, 5, 0x4F);
  EXPECT_EQ(sim.Video, before);
  EXPECT_EQ(pc::WindowLeft(), 10);
  EXPECT_EQ(pc::WhereColumn(), 4);
  EXPECT_EQ(pc::WhereRow(), 4);
}

TEST(FillAttrRect, RightOfLeftRecoloursNothing) {
  pc::SimulatedMachine sim;
  Dots();
  auto before = sim.Video;
  // The width comes to 5 - 10 + 1 = -4, which has to count as no cells at all. Rows 2 to 4 are
  // still visited.
  screen::FillAttrRect(10, 2, 5, 4, 0x4F);
  EXPECT_EQ(sim.Video, before);
  EXPECT_EQ(pc::WindowLeft(), 1);  // each row's run still resets the window
}

// --- Readers ---

TEST(ReadCell, ReadsBackWhatTheCellHolds) {
  pc::SimulatedMachine sim;
  pc::StoreCell(80, 25, 0xB0, 0x9E);
  pc::StoreCell(1, 1, 'q', 0x1F);
  pc::StoreCell(1, 2, 'w', 0x2F);
  std::uint8_t attribute = 0, character = 0;
  // ReadCell hands back the attribute first and the character second, the reverse of StoreCell's
  // arguments. Both are bytes, so a swap would compile without complaint.
  screen::ReadCell(80, 25, attribute, character);
  EXPECT_EQ(attribute, 0x9E);
  EXPECT_EQ(character, 0xB0);
  EXPECT_EQ(CharAt(1, 1), 'q');
  EXPECT_EQ(AttrAt(1, 1), 0x1F);
  // The readers use the same offset as the writers: column 81 is column 1 of the next row.
  EXPECT_EQ(CharAt(81, 1), 'w');
  // Cells outside the screen memory read as 0.
  EXPECT_EQ(CharAt(1, 26), 0);
  EXPECT_EQ(AttrAt(0, 1), 0);
  // Both variables still hold values from the first read, so the zeros show that ReadCell sets
  // them even for a cell outside the screen.
  screen::ReadCell(2, 0, attribute, character);
  EXPECT_EQ(attribute, 0);
  EXPECT_EQ(character, 0);
}

TEST(VideoRead, CopiesWholeCellsAndNothingFromOutsideTheScreen) {
  pc::SimulatedMachine sim;
  screen::WriteAt(79, 25, "1F", "YZ");
  std::array<std::uint8_t, 8> out;
  // The filler marks the bytes that the copy must leave alone.
  out.fill(0xEE);
  // The length is in bytes. Four bytes are two cells, each stored as character, then attribute.
  screen::VideoRead(screen::VideoBase() + pc::CellOffset(79, 25), out.data(), 4);
  EXPECT_EQ(out, (std::array<std::uint8_t, 8>{'Y', 0x1F, 'Z', 0x1F, 0xEE, 0xEE, 0xEE, 0xEE}));
  out.fill(0xEE);
  screen::VideoRead(screen::VideoBase() + pc::kVideoMemorySize, out.data(), 4);
  EXPECT_EQ(out[0], 0xEE);
}

// --- Console-side centring ---

TEST(WriteCentred, CentresOnTheCursorRowInTheConsoleColour) {
  struct Case {
    int Width, Length, StartColumn;  // 0: the text goes where the cursor stood (column 5)
  };
  // The start column is (width - length) / 2 + 1, with the division truncated towards zero. For 70
  // and 31 that is 39 / 2 + 1 = 20; for 70 and 71 it is -1 / 2 + 1 = 1. With 70 and 72 the result
  // is 0, which is no column, so the cursor is not moved.
  const Case cases[] = {{70, 30, 21}, {70, 31, 20}, {40, 10, 16}, {70, 70, 1},
                        {70, 71, 1},  {70, 72, 0},  {0, 1, 1},    {0, 2, 0}};
  for (const Case& c : cases) {
    pc::SimulatedMachine sim;
    Dots();
    pc::SetTextAttribute(0x1E);
    pc::MoveCursor(5, 3);
    std::string text;
    for (int i = 0; i < c.Length; ++i) text += static_cast<char>('A' + i % 26);
    // The width is an unsigned 16-bit number, but the difference from the length must be taken as
    // signed: width 0 with one character has to give -1, not a large positive value.
    screen::WriteCentred(static_cast<std::uint16_t>(c.Width), text);
    int start = c.StartColumn == 0 ? 5 : c.StartColumn;
    SCOPED_TRACE(testing::Message() << "width " << c.Width << ", length " << c.Length);
    std::string expected = Repeat('.', 80);
    expected.replace(static_cast<std::size_t>(start - 1),
                     std::min(text.size(), static_cast<std::size_t>(81 - start)), text);
    EXPECT_EQ(sim.RowText(3), expected);
    EXPECT_EQ(sim.AttrAt(start, 3), 0x1E);
    if (start + c.Length <= 80) {
      EXPECT_EQ(pc::WhereColumn(), start + c.Length);
      EXPECT_EQ(pc::WhereRow(), 3);
    }
  }
}

TEST(WriteCentred, CountsColumnsInTheConsoleWindow) {
  pc::SimulatedMachine sim;
  pc::SetWindow(11, 4, 70, 20);
  pc::MoveCursor(1, 2);
  // The start is (40 - 5) / 2 + 1 = 18 in the window, which is screen column 11 + 17 = 28. Window
  // row 2 is screen row 5.
  screen::WriteCentred(40, "Title");
  EXPECT_EQ(sim.RowText(5).substr(26, 7), " Title ");  // window column 18 is screen column 28
  EXPECT_EQ(pc::WhereColumn(), 23);
}

TEST(WriteCentredLine, EndsAtColumn1OfTheNextRowButNeverScrolls) {
  pc::SimulatedMachine sim;
  screen::WriteCentredLine(40, "ABCD");
  EXPECT_EQ(sim.RowText(1).substr(17, 6), " ABCD ");
  EXPECT_EQ(pc::WhereColumn(), 1);
  EXPECT_EQ(pc::WhereRow(), 2);

  // Row 3 is now the last row of the window, so there is no next row to go to. The cursor stays
  // behind the text, at 19 + 4 = 23.
  pc::SetWindow(1, 1, 80, 3);
  pc::MoveCursor(1, 3);
  pc::StoreCell(1, 1, '#', 0x07);
  screen::WriteCentredLine(40, "LAST");
  EXPECT_EQ(sim.RowText(3).substr(18, 4), "LAST");
  EXPECT_EQ(pc::WhereColumn(), 23);
  EXPECT_EQ(pc::WhereRow(), 3);
  EXPECT_EQ(sim.CharAt(1, 1), '#');  // nothing scrolled
}

// --- Whole screen ---

TEST(FillScreen, FillsEveryCellAndSwitchesToBrightBackgrounds) {
  pc::SimulatedMachine sim;
  // Blink is switched on first so that the check below can see FillScreen switch it off.
  screen::SetBlink(1);
  pc::SetWindow(10, 5, 60, 20);
  pc::MoveCursor(7, 7);
  screen::FillScreen("1F", 176);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(sim.RowText(row), Repeat('\xB0', 80)) << "row " << row;
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(sim.AttrAt(column, row), 0x1F);
  }
  EXPECT_FALSE(sim.Bios.Blink);
  // These are window coordinates, so the cursor stands in the corner of the window that was kept,
  // not in the corner of the screen.
  EXPECT_EQ(pc::WhereColumn(), 1);
  EXPECT_EQ(pc::WhereRow(), 1);
  EXPECT_EQ(pc::WindowLeft(), 10);  // the window stays
}

TEST(WipeScreen, BlanksRowPairsFromTheEdgesInward50MsApart) {
  screen_test::RecordingMachine machine;
  Dots();
  screen::WipeScreen();
  // Twelve steps blank a pair of rows each, from 1 and 25 to 12 and 14. The thirteenth blanks the
  // middle row 13 alone.
  ASSERT_EQ(machine.Frames.size(), 13u);
  for (int step = 1; step <= 13; ++step) {
    const auto& frame = machine.Frames[static_cast<std::size_t>(step - 1)];
    // A frame shows the screen as a wait begins, so the first one is taken at 0 ms with rows 1 and
    // 25 already blank.
    EXPECT_EQ(frame.At, pc::Milliseconds(50 * (step - 1)));
    EXPECT_EQ(frame.Wait, pc::Milliseconds(50));
    EXPECT_EQ(frame.CursorType, 0x2000) << "the cursor is hidden during the wipe";
    for (int row = 1; row <= 25; ++row) {
      bool blank = row <= step || row >= 26 - step;
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(frame.CharAt(column, row), blank ? ' ' : '.')
            << "step " << step << " row " << row;
        ASSERT_EQ(frame.AttrAt(column, row), blank ? 0x0F : 0x17)
            << "step " << step << " row " << row;
      }
    }
  }
}

TEST(WipeScreen, Takes650MsAndLeavesABlankScreenAndAVisibleCursor) {
  pc::SimulatedMachine sim;
  Dots();
  // Window, cursor position, colour and cursor shape all start out different from what the wipe
  // must leave, so none of the checks can pass by chance.
  pc::SetWindow(10, 5, 60, 20);
  pc::MoveCursor(7, 7);
  pc::SetTextAttribute(0x9E);
  screen::HideCursor();
  screen::WipeScreen();
  EXPECT_EQ(sim.Now(), pc::Milliseconds(650));
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(sim.RowText(row), Repeat(' ', 80));
    EXPECT_EQ(sim.RowAttributes(row), sim.RowAttributes(1));
  }
  EXPECT_EQ(sim.AttrAt(1, 1), 0x0F);
  EXPECT_EQ(pc::WindowLeft(), 1);
  EXPECT_EQ(pc::WindowTop(), 1);
  EXPECT_EQ(pc::WindowRight(), 80);
  EXPECT_EQ(pc::WindowBottom(), 25);
  EXPECT_EQ(pc::WhereColumn(), 1);
  EXPECT_EQ(pc::WhereRow(), 1);
  EXPECT_EQ(pc::TextAttribute(), 0x0F);
  EXPECT_EQ(sim.Bios.CursorType, 0x0A0B);
}

// --- Cursor and blink ---

TEST(SetCursorShape, PassesTheScanLinesAndSwitchesTheCursorOffFor00) {
  struct Case {
    std::uint8_t Start, End;
    std::uint16_t Type;
  };
  // The type holds the start line in its high byte and the end line in its low byte, so 6 and 7
  // give 0607h. Only the pair 0,0 is replaced by 2000h, which hides the cursor; a start line of 0
  // with another end line is passed on.
  const Case cases[] = {{0, 11, 0x000B}, {10, 11, 0x0A0B}, {0, 0, 0x2000}, {6, 7, 0x0607}};
  for (const Case& c : cases) {
    pc::SimulatedMachine sim;
    screen::SetCursorShape(c.Start, c.End);
    EXPECT_EQ(sim.Bios.CursorType, c.Type) << int{c.Start} << "," << int{c.End};
  }
  pc::SimulatedMachine sim;
  screen::HideCursor();
  EXPECT_EQ(sim.Bios.CursorType, 0x2000);
  screen::ShowCursor();
  EXPECT_EQ(sim.Bios.CursorType, 0x0A0B);
}

TEST(SetBlink, SelectsBlinkOrBrightBackgrounds) {
  pc::SimulatedMachine sim;
  screen::SetBlink(0);
  EXPECT_FALSE(sim.Bios.Blink);
  screen::SetBlink(1);
  EXPECT_TRUE(sim.Bios.Blink);
}

// --- Start-up ---

bool earlierHookRan = false;
// A hook takes no arguments and returns nothing, so it reports through a variable at file level.
void EarlierHook() {
  earlierHookRan = true;
}

TEST(InitScreenServices, MakesTheStartUpSettings) {
  pc::SimulatedMachine sim;
  // The background is 1 and the foreground 2. Start-up replaces only the low half, which gives
  // 1Fh.
  pc::SetTextAttribute(0x12);
  sim.Bios.Blink = false;
  pc::SetExitHook(&EarlierHook);
  screen::TickerInterval = 500;
  // This ticker must be forgotten. If it survived, the ticks below would draw on row 5.
  screen::SetTicker(5, "4E", "old");

  screen::InitScreenServices();

  EXPECT_FALSE(pc::BreakCheck());
  EXPECT_EQ(pc::TextAttribute(), 0x1F) << "foreground white, background kept";
  EXPECT_TRUE(sim.Bios.Blink);
  EXPECT_EQ(screen::TickerInterval, 1);
  EXPECT_EQ(pc::CurrentExitHook(), &screen::ReportRunTimeError);

  // The ticker starts afresh: an empty message in "F" on row 1.
  screen::TickTicker(screen::kTickWord);
  screen::TickTicker(screen::kTickWord);
  EXPECT_EQ(sim.AttrAt(80, 1), 0x0F);
  EXPECT_EQ(sim.RowText(5), Repeat(' ', 80));

  // The report went into the chain in front of the hook that was there.
  earlierHookRan = false;
  // An empty program is enough, because the exit hooks also run after an ordinary end.
  pc::RunProgram([] {});
  EXPECT_TRUE(earlierHookRan);
}

TEST(InitScreenServices, CtrlCThenReadsAsAKeyInsteadOfEndingTheProgram) {
  pc::SimulatedMachine sim;
  // Key code 3 is Ctrl-C. It is queued before the program starts, so start-up has to switch the
  // break check off before the first look at the keyboard.
  sim.Key(3);
  int keys = 0;
  pc::ProgramOutcome outcome = pc::RunProgram([&] {
    screen::InitScreenServices();
    // The loop ends at once because the key is already waiting.
    while (!pc::KeyWaiting()) {
    }
    if (pc::ReadKey() == 3) ++keys;
  });
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(outcome.ExitCode, 0);
}

// Each test builds its own machine; a direct write after the machine that the services were
// started on has gone must land in the machine that exists now (under AddressSanitizer a
// kept address would be a use after free).
TEST(VideoBase, AlwaysAddressesTheCurrentMachine) {
  // The machine is held by pointer so that it can be destroyed in the middle of the test, before
  // the second one is built.
  auto first = std::make_unique<pc::SimulatedMachine>();
  screen::InitScreenServices();
  screen::WriteAt(1, 1, "1F", "old");
  first.reset();
  pc::SimulatedMachine second;
  EXPECT_EQ(screen::VideoBase(), pc::VideoMemoryStart());
  screen::WriteAt(1, 1, "1F", "new");
  EXPECT_EQ(second.RowText(1).substr(0, 3), "new");
  // The second letter tells the two texts apart, 'l' in "old" and 'e' in "new", and shows that the
  // readers follow the current machine too.
  EXPECT_EQ(screen::CharAt(2, 1), 'e');
}

}  // namespace
