/*
 * Drives boxes through their life on a simulated text screen: DefineBox fills a record, OpenBox
 * saves the cells it will cover and draws border, title and shadow, and CloseBox puts the cells
 * back. Most tests first paint a pattern, so that a cell drawn, moved or restored wrongly can be
 * told from its neighbours, and then compare video memory, the record's saved rows and the
 * console's cursor, window and colours with worked-out values. The record carries the saved cells
 * from opening to closing, so the order define, open, close matters, and defining again drops
 * them. Columns and rows count from 1 throughout, on a screen of 80 by 25.
 */
#include "forms/window_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "form_test_support.h"
#include "pc/console.h"
#include "pc/video_memory.h"
#include "screen/direct_video.h"
#include "tests/support/simulated_machine.h"

namespace {

using formtest::Cells;
using formtest::Dump;

// Every cell different from its neighbours, character and attribute, none of them 0.
void Pattern() {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Tests below work out this formula again for single cells, so a change here must be made
      // there too. Cell (1, 1) gets 'A' + 3, which is 'D', and attribute 1 + 20 = 21. The
      // character repeats two columns right and one row up, but there the attribute is one higher
      // (14 - 13), unless it wraps.
      auto character = static_cast<std::uint8_t>('A' + (column + 2 * row) % 26);
      auto attribute = static_cast<std::uint8_t>(1 + (column * 7 + row * 13) % 254);
      pc::StoreCell(column, row, character, attribute);
    }
  }
}

// The cells in which two screens differ, for failure messages.
std::string Differences(const std::array<std::uint8_t, pc::kVideoMemorySize>& before,
                        const std::array<std::uint8_t, pc::kVideoMemorySize>& after) {
  std::string s;
  int shown = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      std::size_t at = pc::CellOffset(column, row);
      // A cell is two bytes, the character at its offset and the attribute right after it; a
      // change in either one counts.
      if (before[at] == after[at] && before[at + 1] == after[at + 1]) continue;
      // Twenty cells are listed and the next one ends the list with dots, so a wholly wrong screen
      // doesn't flood the test log.
      if (++shown > 20) return s + " ...";
      char line[80];
      std::snprintf(line, sizeof line, " (%d,%d) %02X/%02X -> %02X/%02X", column, row, before[at],
                    before[at + 1], after[at], after[at + 1]);
      s += line;
    }
  }
  return s;
}

// Takes the character as an unsigned byte, so that line-drawing codes such as 0xC4 can be written
// as they are and become a char in one place.
std::string Repeat(std::uint8_t c, int n) {
  return std::string(static_cast<std::size_t>(n), static_cast<char>(c));
}

// The fields have the types of DefineBox's parameters.
struct BoxCase {
  const char* Name;
  std::int16_t X1, Y1, X2, Y2;
  std::uint16_t Style, Shadow, Title;
};

// The arguments one by one, each with its own value, so that two of them swapped shows; the
// box tests below call it so too, and the pages call the named form, which it hands its
// arguments to.
TEST(WindowBox, DefineBoxStoresEachArgumentInItsField) {
  forms::BoxRecord box;
  forms::DefineBox(11, 12, 33, 24, 5, 6, 7, 3, 2, 4, "Title", 9, box);
  EXPECT_EQ(box.X1, 11);
  EXPECT_EQ(box.Y1, 12);
  EXPECT_EQ(box.X2, 33);
  EXPECT_EQ(box.Y2, 24);
  EXPECT_EQ(box.FrameColour, 5);
  EXPECT_EQ(box.Background, 6);
  EXPECT_EQ(box.TextColour, 7);
  EXPECT_EQ(box.BorderStyle, 3);
  EXPECT_EQ(box.ShadowSide, 2);
  EXPECT_EQ(box.ShadowBackground, 4);
  EXPECT_EQ(box.Title, "Title");
  EXPECT_EQ(box.TitlePosition, 9);
  EXPECT_EQ(box.BorderChars[forms::kTopLeft], 0xD6) << "the characters of style 3";
  // A definition alone leaves the saved cursor at zero; it is OpenBox that records a position.
  EXPECT_EQ(box.SavedCursorX, 0);
  EXPECT_EQ(box.SavedCursorY, 0);
}

// The named form: what it leaves out is zero, that is black, no shadow and no title.
TEST(WindowBox, ABoxDefinitionLeavesOutNoShadowAndNoTitle) {
  forms::BoxRecord box;
  // Every value of the first definition differs from what the second should leave, so a field that
  // the named form failed to reset would still show its old value.
  forms::DefineBox(3, 4, 5, 6, 1, 2, 3, 4, 1, 7, "Old", 2, box);
  forms::DefineBox({.X1 = 11, .Y1 = 12, .X2 = 33, .Y2 = 24, .BorderStyle = forms::kDoubleBorder},
                   box);
  EXPECT_EQ(box.X1, 11);
  EXPECT_EQ(box.Y2, 24);
  EXPECT_EQ(box.FrameColour, 0);
  EXPECT_EQ(box.Background, 0);
  EXPECT_EQ(box.TextColour, 0);
  EXPECT_EQ(box.BorderStyle, 2);
  EXPECT_EQ(box.ShadowSide, 0);
  EXPECT_EQ(box.ShadowBackground, 0);
  EXPECT_TRUE(box.Title.Empty());
  EXPECT_EQ(box.TitlePosition, 0);
  EXPECT_EQ(box.BorderChars[forms::kTopLeft], 0xC9);
}

TEST(WindowBox, OpenAndCloseLeaveEveryCellAsItWas) {
  // Columns are X1, Y1, X2, Y2, style, shadow side and title position. The cases put the shadow on
  // each side, push it off the screen, and use numbers beyond the known styles, sides and
  // positions, since whatever opening draws for these, closing must undo.
  const BoxCase cases[] = {
      {"page frame, shadow right and bottom", 5, 8, 75, 20, 2, 1, 0},
      {"shadow left and bottom", 10, 5, 30, 12, 1, 2, 1},
      {"shadow right and top", 10, 5, 30, 12, 3, 3, 2},
      {"shadow left and top", 10, 5, 30, 12, 4, 4, 3},
      {"corner at (80, 25), shadow off the screen", 61, 20, 80, 25, 2, 1, 4},
      {"whole screen with a bottom title", 1, 1, 80, 25, 1, 0, 3},
      {"styles, sides and positions out of range", 20, 10, 50, 15, 7, 9, 6},
      {"smallest box", 40, 12, 41, 13, 1, 1, 0},
  };
  for (const BoxCase& c : cases) {
    pc::SimulatedMachine sim;
    Pattern();
    pc::MoveCursor(33, 3);
    // A copy of the whole video memory, taken after the pattern is painted and before the box
    // touches it.
    auto before = sim.Video;
    forms::BoxRecord box;
    forms::DefineBox(c.X1, c.Y1, c.X2, c.Y2, 15, 3, 15, c.Style, c.Shadow, 0, "Checking Paths...",
                     c.Title, box);
    forms::OpenBox(box);
    // Without this check an OpenBox that did nothing would pass the comparison after closing.
    EXPECT_TRUE(sim.Video != before) << c.Name << ": the box was not drawn";
    forms::CloseBox(box);
    EXPECT_TRUE(sim.Video == before) << c.Name << ":" << Differences(before, sim.Video);
    for (std::size_t row = 1; row <= 25; ++row) {
      EXPECT_TRUE(box.SavedRows[row].Empty()) << c.Name << ", row " << row;
    }
    // A record never used shows what cleared attributes look like, so closing must also have
    // emptied the attribute store.
    forms::BoxRecord empty;
    EXPECT_EQ(box.SavedAttributes, empty.SavedAttributes) << c.Name;
  }
}

TEST(WindowBox, SavesTheBorderRectangleWithTheShadowCells) {
  pc::SimulatedMachine sim;
  Pattern();
  forms::BoxRecord box;
  forms::DefineBox(5, 8, 75, 20, 14, 1, 15, 2, 1, 0, "", 0, box);
  forms::OpenBox(box);
  for (std::size_t row = 1; row <= 25; ++row) {
    // The shadow adds two columns on the right and one row below: columns 5 to 77 make 73
    // characters, and rows 8 to 21 are saved instead of 8 to 20. Other rows stay empty.
    std::size_t expected = row >= 8 && row <= 21 ? 73 : 0;  // columns 5 .. 77
    EXPECT_EQ(box.SavedRows[row].Length(), expected) << "row " << row;
  }
  // The row below the box is saved as it was before the shadow fell on it.
  EXPECT_EQ(box.SavedRows[21][0], 'A' + (5 + 42) % 26);
  // Attributes are indexed by screen column, then row, while a saved row's text starts at index 0
  // with the box's leftmost saved column. The pattern never holds attribute 0, so a zero just
  // outside the rectangle means that the cell was not saved.
  EXPECT_EQ(box.SavedAttributes[77][21], 1 + (77 * 7 + 21 * 13) % 254);
  EXPECT_EQ(box.SavedAttributes[78][21], 0);
  EXPECT_EQ(box.SavedAttributes[4][8], 0);
}

TEST(WindowBox, DrawsTheTitleBoxOverTheMainScreen) {
  pc::SimulatedMachine sim;
  screen::FillScreen("1F", 176);
  pc::MoveCursor(5, 7);
  forms::BoxRecord box;
  forms::DefineBox(20, 2, 60, 6, 15, 1, 15, 1, 1, 0, "", 0, box);
  forms::OpenBox(box);

  const std::string shade = Repeat(176, 80);
  const std::string top = Repeat(0xDA, 1) + Repeat(0xC4, 39) + Repeat(0xBF, 1);
  const std::string middle = Repeat(0xB3, 1) + std::string(39, ' ') + Repeat(0xB3, 1);
  const std::string bottom = Repeat(0xC0, 1) + Repeat(0xC4, 39) + Repeat(0xD9, 1);
  EXPECT_EQ(sim.RowText(1), shade);
  // Nineteen cells of shade lie left of column 20, the box takes 41, and twenty remain on the
  // right. The shadow's columns 61 and 62 still read as shade, because a shadow changes attributes
  // and not characters.
  EXPECT_EQ(sim.RowText(2), shade.substr(0, 19) + top + shade.substr(0, 20)) << Dump(sim, 1, 8);
  for (int row = 3; row <= 5; ++row) {
    EXPECT_EQ(sim.RowText(row), shade.substr(0, 19) + middle + shade.substr(0, 20))
        << Dump(sim, 1, 8);
  }
  EXPECT_EQ(sim.RowText(6), shade.substr(0, 19) + bottom + shade.substr(0, 20)) << Dump(sim, 1, 8);
  EXPECT_EQ(sim.RowText(7), shade);

  for (int row = 1; row <= 8; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The shadow is the box moved two columns right and one row down, less what the box itself
      // covers: row 7 from column 22 to 62, and columns 61 and 62 from row 3. Box and background
      // share 0x1F, so the shadow is the only change of attribute.
      bool inBox = column >= 20 && column <= 60 && row >= 2 && row <= 6;
      bool shadowRow = row == 7 && column >= 22 && column <= 62;
      bool shadowColumns = (column == 61 || column == 62) && row >= 3 && row <= 6;
      std::uint8_t expected = inBox ? 0x1F : shadowRow || shadowColumns ? 0x07 : 0x1F;
      // Stops at the first wrong cell, since each failure prints a dump and 640 cells are checked.
      ASSERT_EQ(sim.AttrAt(column, row), expected) << "cell (" << column << ", " << row << ")\n"
                                                   << Dump(sim, 1, 8);
    }
  }
  // The cursor is back and the console is left on the whole screen in the shadow's colours.
  EXPECT_EQ(pc::WhereColumn(), 5);
  EXPECT_EQ(pc::WhereRow(), 7);
  EXPECT_EQ(pc::WindowLeft(), 1);
  EXPECT_EQ(pc::WindowBottom(), 25);
  EXPECT_EQ(pc::TextAttribute(), 0x07);
}

// The corners are listed left side first, top then bottom, and then the right side, which is not
// the order in which a row is drawn.
struct StyleCase {
  std::uint16_t Style;
  std::uint8_t H, V, Tl, Bl, Tr, Br;
};

TEST(WindowBox, BorderStyles) {
  // clang-format off
  const StyleCase cases[] = {
      {0,   0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
      {1,   0xC4, 0xB3, 0xDA, 0xC0, 0xBF, 0xD9},
      {2,   0xCD, 0xBA, 0xC9, 0xC8, 0xBB, 0xBC},
      {3,   0xC4, 0xBA, 0xD6, 0xD3, 0xB7, 0xBD},
      {4,   0xCD, 0xB3, 0xD5, 0xD4, 0xB8, 0xBE},
      {5,   0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
      {200, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
  };
  // clang-format on
  for (const StyleCase& c : cases) {
    pc::SimulatedMachine sim;
    Pattern();
    forms::BoxRecord box;
    forms::DefineBox(2, 2, 10, 5, 14, 1, 15, c.Style, 0, 0, "", 0, box);
    forms::OpenBox(box);
    // Columns 2 to 10 are nine cells: a corner, seven of the horizontal character and a corner.
    // Styles past 4 must draw the same spaces as style 0, with the frame's colours still set.
    std::string expected = Repeat(c.Tl, 1) + Repeat(c.H, 7) + Repeat(c.Tr, 1);
    EXPECT_EQ(Cells(sim, 2, 2, 10), expected) << "style " << c.Style;
    EXPECT_EQ(Cells(sim, 3, 2, 10), Repeat(c.V, 1) + std::string(7, ' ') + Repeat(c.V, 1))
        << "style " << c.Style;
    EXPECT_EQ(Cells(sim, 5, 2, 10), Repeat(c.Bl, 1) + Repeat(c.H, 7) + Repeat(c.Br, 1))
        << "style " << c.Style;
    EXPECT_EQ(sim.AttrAt(10, 5), 0x1E) << "style " << c.Style;
  }
}

// Row and Column are where the title's first character is expected, counting the character added
// at each end of it, which Text includes.
struct TitleCase {
  std::uint16_t Style;
  std::uint16_t Position;
  std::int16_t X1, X2;
  const char* Title;
  int Row;  // 0: no title anywhere
  int Column;
  std::string Text;
};

// Positions 1 and 2 are on the top border, 3 and 4 on the bottom; 1 and 3 join the title to the
// line with characters that suit the style, 2 and 4 put spaces there. "Checking Paths..." is 19
// cells with its ends, so on a border of 61 it starts at 10 + 21 = 31. "Save" takes 6, leaving 55,
// and the odd cell goes to the left: column 38.
TEST(WindowBox, TitlesAreCentredOnTheBorder) {
  // clang-format off
  const TitleCase cases[] = {
      {1, 1, 10, 70, "Checking Paths...",    9,  31, "\xB4" "Checking Paths..." "\xC3"},
      {1, 2, 10, 70, "Checking Paths...",    9,  31, " Checking Paths... "},
      {2, 3, 10, 70, "Save",                 21, 38, "\xB5" "Save" "\xC6"},
      {3, 4, 10, 70, "Save",                 21, 38, " Save "},
      {0, 1, 10, 70, "Save",                 9,  38, " Save "},
      // Longer than the border: centred all the same, over both corners.
      {1, 2, 30, 40, "A title of twenty ch", 9,  25, " A title of twenty ch "},
      {1, 5, 10, 70, "Save",                 0,  0,  ""},
  };
  // clang-format on
  for (const TitleCase& c : cases) {
    pc::SimulatedMachine sim;
    Pattern();
    forms::BoxRecord box;
    forms::DefineBox(c.X1, 9, c.X2, 21, 15, 3, 15, c.Style, 0, 0, c.Title, c.Position, box);
    forms::OpenBox(box);
    // An unknown position draws no title, so both borders must be unbroken: 59 cells between the
    // corners at 10 and 70.
    if (c.Row == 0) {
      EXPECT_EQ(Cells(sim, 9, c.X1 + 1, c.X2 - 1), std::string(59, '\xC4')) << Dump(sim, 9, 9);
      EXPECT_EQ(Cells(sim, 21, c.X1 + 1, c.X2 - 1), std::string(59, '\xC4')) << Dump(sim, 21, 21);
      continue;
    }
    int last = c.Column + static_cast<int>(c.Text.size()) - 1;
    EXPECT_EQ(Cells(sim, c.Row, c.Column, last), c.Text)
        << "style " << c.Style << ", position " << c.Position << "\n"
        << Dump(sim, c.Row, c.Row);
    for (int column = c.Column; column <= last; ++column) {
      EXPECT_EQ(sim.AttrAt(column, c.Row), 0x3F) << "column " << column;
    }
  }
}

TEST(WindowBox, ABoxEndingInTheLastCellDoesNotScroll) {
  pc::SimulatedMachine sim;
  Pattern();
  // Writing the last cell through a console can scroll the screen up. The first row would then
  // hold other text, so it is the row to watch.
  std::string firstRow = sim.RowText(1);
  forms::BoxRecord box;
  forms::DefineBox(60, 20, 80, 25, 14, 1, 15, 2, 1, 0, "", 0, box);
  forms::OpenBox(box);
  EXPECT_EQ(sim.RowText(1), firstRow) << Dump(sim, 1, 2);
  EXPECT_EQ(sim.CharAt(80, 25), 0xBC);
  EXPECT_EQ(sim.AttrAt(80, 25), 0x1E);
  EXPECT_EQ(sim.CharAt(80, 24), 0xBA);
  EXPECT_EQ(sim.CharAt(59, 20), 'A' + (59 + 40) % 26) << "a shadow off the screen is not drawn";

  // Nor does a bottom title as wide as the box, whose last character is that cell.
  forms::CloseBox(box);
  // Nineteen characters and the two ends fill all 21 columns from 60 to 80, corners included, so
  // the title itself writes the cell at (80, 25).
  forms::DefineBox(60, 20, 80, 25, 14, 1, 15, 2, 0, 0, "Nineteen characters", 3, box);
  forms::OpenBox(box);
  EXPECT_EQ(sim.RowText(1), firstRow) << Dump(sim, 1, 2);
  EXPECT_EQ(Cells(sim, 25, 60, 80),
            "\xB5"
            "Nineteen characters"
            "\xC6")
      << Dump(sim, 24, 25);
  // The title takes the frame's colour, 14 on 1; the text colour, 15, would give 0x1F.
  EXPECT_EQ(sim.AttrAt(80, 25), 0x1E);
}

TEST(WindowBox, ShadowColoursFollowTheShadowBackground) {
  // Shadowed text is grey, 7, on the given background. On background 7 that would be invisible, so
  // it becomes 8, and 15 gives the same 0x78 as 7.
  struct {
    std::uint16_t Background;
    std::uint8_t Attribute;
  } const cases[] = {{0, 0x07}, {1, 0x17}, {7, 0x78}, {15, 0x78}};
  for (const auto& c : cases) {
    pc::SimulatedMachine sim;
    Pattern();
    forms::BoxRecord box;
    forms::DefineBox(10, 5, 30, 12, 15, 1, 15, 1, 1, c.Background, "", 0, box);
    forms::OpenBox(box);
    // The first shadow cell of the row below the box (X1 + 2, Y2 + 1), and next the topmost outer
    // cell of the shadow beside it (X2 + 2, Y1 + 1).
    EXPECT_EQ(sim.AttrAt(12, 13), c.Attribute) << "background " << c.Background;
    EXPECT_EQ(sim.AttrAt(32, 6), c.Attribute) << "background " << c.Background;
    EXPECT_EQ(sim.CharAt(12, 13), 'A' + (12 + 26) % 26) << "the shadow keeps the character";
  }
}

TEST(WindowBox, ShadowCellsShowControlCharactersAsTheyAre) {
  pc::SimulatedMachine sim;
  Pattern();
  // CR, LF, BS and BEL under the shadow would move the cursor or sound if written through
  // the console.
  pc::StoreCell(12, 13, '\r', 0x4E);
  pc::StoreCell(13, 13, '\n', 0x4E);
  pc::StoreCell(31, 6, '\b', 0x4E);
  pc::StoreCell(32, 6, '\a', 0x4E);
  // Taken after the control characters are stored, so the last comparison also proves that closing
  // puts them back as cells, without acting on them.
  auto before = sim.Video;
  forms::BoxRecord box;
  forms::DefineBox(10, 5, 30, 12, 15, 1, 15, 1, 1, 0, "", 0, box);
  forms::OpenBox(box);
  EXPECT_EQ(sim.CharAt(12, 13), '\r');
  EXPECT_EQ(sim.CharAt(13, 13), '\n');
  EXPECT_EQ(sim.CharAt(31, 6), '\b');
  EXPECT_EQ(sim.CharAt(32, 6), '\a');
  EXPECT_EQ(sim.AttrAt(12, 13), 0x07);
  EXPECT_TRUE(sim.Tones().empty());
  forms::CloseBox(box);
  EXPECT_TRUE(sim.Video == before) << Differences(before, sim.Video);
}

TEST(WindowBox, AShadowThatWouldLeaveTheScreenIsNeitherDrawnNorSaved) {
  pc::SimulatedMachine sim;
  Pattern();
  auto before = sim.Video;
  forms::BoxRecord box;
  forms::DefineBox(2, 1, 30, 12, 15, 1, 15, 1, 4, 0, "", 0, box);  // left and top
  forms::OpenBox(box);
  for (std::size_t row = 1; row <= 25; ++row) {
    // Only columns 2 to 30 are saved, 29 cells in each of the box's twelve rows.
    EXPECT_EQ(box.SavedRows[row].Length(), row <= 12 ? 29u : 0u) << "row " << row;
  }
  // A left shadow here would need columns 0 and 1. Column 1 is on the screen and yet must stay
  // untouched: a shadow that does not fit is dropped whole, not clipped.
  for (int row = 1; row <= 12; ++row) {
    EXPECT_EQ(sim.CharAt(1, row), before[pc::CellOffset(1, row)]) << "row " << row;
    EXPECT_EQ(sim.AttrAt(1, row), before[pc::CellOffset(1, row) + 1]) << "row " << row;
  }
}

// The cursor is saved as the console reports it, in the window of the moment, and put back
// at the same numbers in the whole-screen window that the box leaves behind. Closing the box
// keeps the console colours and does not put the cursor back.
TEST(WindowBox, TheCursorIsPutBackCountedInTheWholeScreen) {
  pc::SimulatedMachine sim;
  pc::SetWindow(10, 5, 60, 20);
  pc::MoveCursor(3, 2);  // screen column 12, row 6
  forms::BoxRecord box;
  forms::DefineBox(20, 10, 40, 14, 15, 1, 15, 1, 0, 0, "", 0, box);
  forms::OpenBox(box);
  EXPECT_EQ(box.SavedCursorX, 3);
  EXPECT_EQ(box.SavedCursorY, 2);
  EXPECT_EQ(pc::WindowLeft(), 1);
  EXPECT_EQ(pc::WindowTop(), 1);
  // The same numbers now mean another cell: (3, 2) of the whole screen, not column 12, row 6,
  // where the cursor stood before.
  EXPECT_EQ(pc::WhereColumn(), 3);
  EXPECT_EQ(pc::WhereRow(), 2);
  EXPECT_EQ(pc::TextAttribute(), 0x1F);

  // Colours and a cursor position that the box never set, so that what CloseBox keeps and what it
  // changes can both be seen: the attribute stays and the cursor ends at the top left.
  pc::SetTextAttribute(0x4E);
  pc::MoveCursor(50, 20);
  forms::CloseBox(box);
  EXPECT_EQ(pc::TextAttribute(), 0x4E);
  EXPECT_EQ(pc::WhereColumn(), 1);
  EXPECT_EQ(pc::WhereRow(), 1);
}

TEST(WindowBox, SetBoxWindowModes) {
  pc::SimulatedMachine sim;
  forms::BoxRecord box;
  forms::DefineBox(20, 10, 60, 14, 15, 3, 14, 3, 1, 0, "", 0, box);
  forms::OpenBox(box);

  // Mode 1 sets the window to the inside of the border, one cell in on every side, and selects the
  // text colour: 14 on 3 is 0x3E, where the frame's 15 would give 0x3F.
  forms::SetBoxWindow(1, box);
  EXPECT_EQ(pc::WindowLeft(), 21);
  EXPECT_EQ(pc::WindowTop(), 11);
  EXPECT_EQ(pc::WindowRight(), 59);
  EXPECT_EQ(pc::WindowBottom(), 13);
  EXPECT_EQ(pc::TextAttribute(), 0x3E);

  // Mode 2 takes in the border as well.
  forms::SetBoxWindow(2, box);
  EXPECT_EQ(pc::WindowLeft(), 20);
  EXPECT_EQ(pc::WindowTop(), 10);
  EXPECT_EQ(pc::WindowRight(), 60);
  EXPECT_EQ(pc::WindowBottom(), 14);

  // Mode 0 changes only the colours. The window and attribute are first set to values unlike the
  // box's, so that a window moved or a colour left alone would show.
  pc::SetWindow(3, 4, 30, 20);
  pc::SetTextAttribute(0x07);
  forms::SetBoxWindow(0, box);
  EXPECT_EQ(pc::WindowLeft(), 3);
  EXPECT_EQ(pc::WindowTop(), 4);
  EXPECT_EQ(pc::WindowRight(), 30);
  EXPECT_EQ(pc::WindowBottom(), 20);
  EXPECT_EQ(pc::TextAttribute(), 0x3E);
}

TEST(WindowBox, DefineBoxForgetsWhatThePreviousBoxSaved) {
  pc::SimulatedMachine sim;
  Pattern();
  auto before = sim.Video;
  forms::BoxRecord box;
  forms::DefineBox(10, 5, 30, 12, 15, 1, 15, 1, 1, 0, "", 0, box);
  forms::OpenBox(box);
  // Defined again without being closed, the record loses the cells saved for the first box, which
  // therefore stays on the screen.
  forms::DefineBox(40, 5, 60, 12, 15, 1, 15, 1, 0, 0, "", 0, box);
  for (std::size_t row = 1; row <= 25; ++row) {
    EXPECT_TRUE(box.SavedRows[row].Empty()) << "row " << row;
  }
  EXPECT_EQ(box.BorderChars[forms::kTopLeft], 0xDA);
  EXPECT_EQ(box.BorderChars[forms::kTitleLeft], 0xB4);
  // Closing the new, unopened box puts nothing back.
  auto drawn = sim.Video;
  forms::CloseBox(box);
  EXPECT_TRUE(sim.Video == drawn) << Differences(drawn, sim.Video);
  // The first box is still drawn, as nothing is left to restore it from; a caller must close a box
  // before defining its record anew.
  EXPECT_TRUE(sim.Video != before);
}

}  // namespace
