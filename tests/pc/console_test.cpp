#include "pc/console.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/exit_chain.h"
#include "pc/video_memory.h"
#include "tests/support/simulated_machine.h"

namespace {

class Console : public ::testing::Test {
 protected:
  pc::SimulatedMachine sim_;

  // Text of columns left..right of a row.
  std::string Cells(int row, int left, int right) const {
    return sim_.RowText(row).substr(static_cast<std::size_t>(left - 1),
                                    static_cast<std::size_t>(right - left + 1));
  }
  // Where the cursor is on the whole screen, 1-based.
  std::pair<int, int> ScreenCursor() const {
    return {sim_.Bios.CursorColumn + 1, sim_.Bios.CursorRow + 1};
  }
};

TEST_F(Console, WindowCallsOffTheScreenOrInvertedAreIgnored) {
  pc::SetWindow(10, 5, 30, 8);
  struct Case {
    int L, T, R, B;
  };
  // clang-format off
  const Case cases[] = {
      {0,  5, 30, 8},   // left of the screen
      {10, 0, 30, 8},   // above it
      {10, 5, 81, 8},   // right of it
      {10, 5, 30, 26},  // below it
      {31, 5, 30, 8},   // left beyond right
      {10, 9, 30, 8},   // top below bottom
  };
  // clang-format on
  for (const Case& c : cases) {
    pc::SetWindow(c.L, c.T, c.R, c.B);
    EXPECT_EQ(pc::WindowLeft(), 10);
    EXPECT_EQ(pc::WindowTop(), 5);
    EXPECT_EQ(pc::WindowRight(), 30);
    EXPECT_EQ(pc::WindowBottom(), 8);
  }
  // A single-cell window is valid, and setting a window homes the cursor.
  pc::SetWindow(80, 25, 80, 25);
  EXPECT_EQ(ScreenCursor(), std::make_pair(80, 25));
}

TEST_F(Console, CursorIsCountedFromTheWindowAndStaysInsideIt) {
  pc::SetWindow(21, 11, 59, 13);
  EXPECT_EQ(pc::WhereColumn(), 1);
  EXPECT_EQ(pc::WhereRow(), 1);
  pc::MoveCursor(5, 2);
  EXPECT_EQ(ScreenCursor(), std::make_pair(25, 12));
  for (auto [c, r] : {std::pair{40, 1}, {1, 4}, {0, 1}, {1, 0}}) {
    pc::MoveCursor(c, r);
    EXPECT_EQ(pc::WhereColumn(), 5);
    EXPECT_EQ(pc::WhereRow(), 2);
  }
  pc::MoveCursor(39, 3);
  EXPECT_EQ(ScreenCursor(), std::make_pair(59, 13));
}

TEST_F(Console, TextAttributeRules) {
  pc::SetTextAttribute(0x3E);
  pc::SetTextColour(132);  // red with the blink bit, background kept
  EXPECT_EQ(pc::TextAttribute(), 0xB4);
  pc::SetTextBackground(9);  // only the low three bits count; foreground and bit 7 kept
  EXPECT_EQ(pc::TextAttribute(), 0x94);
  pc::SetTextColour(15);
  EXPECT_EQ(pc::TextAttribute(), 0x1F);
}

TEST_F(Console, WritingWrapsAtTheWindowEdgeAndScrollsAtTheBottom) {
  pc::SetWindow(11, 10, 14, 11);  // four columns, two rows
  pc::SetTextAttribute(0x1F);
  pc::WriteText("ABCDEF");
  EXPECT_EQ(Cells(10, 10, 15), " ABCD ");
  EXPECT_EQ(Cells(11, 11, 14), "EF  ");
  EXPECT_EQ(sim_.AttrAt(11, 10), 0x1F);
  EXPECT_EQ(sim_.AttrAt(10, 10), 0x07);  // outside the window: untouched
  EXPECT_EQ(pc::WhereColumn(), 3);
  EXPECT_EQ(pc::WhereRow(), 2);

  pc::SetTextAttribute(0x4E);
  pc::WriteText("GHI");  // fills row 2, wraps past the bottom: the window scrolls
  EXPECT_EQ(Cells(10, 11, 14), "EFGH");
  EXPECT_EQ(Cells(11, 11, 14), "I   ");
  EXPECT_EQ(sim_.AttrAt(12, 11), 0x4E);  // the new row is blank in the text attribute
  EXPECT_EQ(sim_.AttrAt(11, 10), 0x1F);  // scrolled cells keep their attributes
  EXPECT_EQ(Cells(9, 11, 14), "    ");   // nothing above the window moved
}

TEST_F(Console, WritingTheLastCellOfTheScreenScrollsTheWholeScreen) {
  pc::MoveCursor(80, 24);
  pc::WriteChar('X');
  pc::MoveCursor(80, 25);
  pc::WriteChar('Y');
  EXPECT_EQ(sim_.CharAt(80, 23), 'X');
  EXPECT_EQ(sim_.CharAt(80, 24), 'Y');
  EXPECT_EQ(ScreenCursor(), std::make_pair(1, 25));
}

TEST_F(Console, ControlCodes) {
  pc::SetWindow(5, 5, 20, 6);
  pc::WriteText("abc\rX");
  EXPECT_EQ(Cells(5, 5, 8), "Xbc ");
  pc::WriteText("\b\b\bZ");  // BS stops at the window's left edge
  EXPECT_EQ(Cells(5, 5, 8), "Zbc ");
  pc::WriteText("\n");  // LF keeps the column
  EXPECT_EQ(ScreenCursor(), std::make_pair(6, 6));
  pc::WriteText("\n");  // LF on the bottom row scrolls
  EXPECT_EQ(Cells(5, 5, 8), "    ");
  EXPECT_EQ(ScreenCursor(), std::make_pair(6, 6));
  pc::WriteText("\a");
  ASSERT_EQ(sim_.Tones().size(), 1u);
  EXPECT_GT(sim_.Tones()[0].Duration.count(), 0);
  pc::WriteChar(0x01);  // any other code is a glyph
  EXPECT_EQ(sim_.CharAt(6, 6), 0x01);
}

TEST_F(Console, EndLineAndClearing) {
  pc::SetWindow(3, 3, 10, 5);
  pc::SetTextAttribute(0x2A);
  pc::ClearWindow();
  for (int y = 3; y <= 5; ++y) {
    EXPECT_EQ(sim_.RowAttributes(y).substr(6, 23), "2A 2A 2A 2A 2A 2A 2A 2A");
  }
  EXPECT_EQ(sim_.AttrAt(2, 3), 0x07);
  EXPECT_EQ(sim_.AttrAt(11, 3), 0x07);
  pc::WriteLine("hi");
  EXPECT_EQ(pc::WhereColumn(), 1);
  EXPECT_EQ(pc::WhereRow(), 2);
  pc::WriteText("12345678");
  pc::MoveCursor(4, 2);
  pc::SetTextAttribute(0x70);
  pc::ClearToEndOfRow();
  EXPECT_EQ(Cells(4, 2, 11), " 123      ");
  EXPECT_EQ(sim_.AttrAt(5, 4), 0x2A);
  EXPECT_EQ(sim_.AttrAt(6, 4), 0x70);
  EXPECT_EQ(sim_.AttrAt(10, 4), 0x70);
  EXPECT_EQ(sim_.AttrAt(11, 4), 0x07);
}

TEST_F(Console, SpecialKeysReadAsZeroThenScanCode) {
  sim_.Key('a').Extended(81).Key(27);
  std::string got;
  for (int i = 0; i < 4; ++i) got += std::to_string(pc::ReadKey()) + " ";
  EXPECT_EQ(got, "97 0 81 27 ");
}

TEST_F(Console, OneKeystrokePerReadEvenWhenSeveralArrive) {
  // A reader that takes "whatever is waiting" must see typed keys one by one.
  sim_.Type("ab");
  ASSERT_TRUE(pc::KeyWaiting());
  EXPECT_EQ(pc::ReadKey(), 'a');
  EXPECT_FALSE(pc::KeyWaiting());  // the test right after a read does not fetch
  EXPECT_TRUE(pc::KeyWaiting());
  EXPECT_EQ(pc::ReadKey(), 'b');
  // Keys that are already in the buffer are all waiting.
  sim_.StuffKeys({{'x', 0}, {0, 75}});
  EXPECT_EQ(pc::ReadKey(), 'x');
  EXPECT_TRUE(pc::KeyWaiting());
  EXPECT_EQ(pc::ReadKey(), 0);
  EXPECT_TRUE(pc::KeyWaiting());  // the second code of a special key is always waiting
  EXPECT_EQ(pc::ReadKey(), 75);
}

TEST_F(Console, BreakCheckEndsTheProgramOnCtrlC) {
  sim_.Key(3).Key(3);
  pc::SetBreakCheck(false);
  EXPECT_EQ(pc::ReadKey(), 3);
  pc::SetBreakCheck(true);
  auto outcome = pc::RunProgram([] { pc::ReadKey(); });
  EXPECT_EQ(outcome.ExitCode, 255);
  EXPECT_FALSE(outcome.RunTimeError);
}

TEST_F(Console, AStalledProgramIsStoppedInsteadOfHanging) {
  sim_.StallLimit = 100;
  EXPECT_THROW(pc::ReadKey(), pc::SimulationStalled);
}

}  // namespace
