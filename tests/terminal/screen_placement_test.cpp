#include "pc/terminal_core/screen_placement.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::terminal {
namespace {

struct SizeCase {
  int Columns, Rows;
  bool Fits;
  int ColumnOffset, RowOffset;
};

// The offsets written out for each size, not computed: 24 rows leave out PC row 0 (row
// offset -1), larger terminals centre with the odd cell on the right and at the bottom.
// clang-format off
const SizeCase kSizes[] = {
    {80,  25, true,  0,  0},
    {80,  24, true,  0,  -1},
    {120, 24, true,  20, -1},
    {81,  24, true,  0,  -1},
    {100, 30, true,  10, 2},
    {81,  26, true,  0,  0},
    {82,  27, true,  1,  1},
    {200, 60, true,  60, 17},
    {79,  25, false, 0,  0},
    {80,  23, false, 0,  0},
    {70,  20, false, 0,  0},
    {0,   0,  false, 0,  0},
};
// clang-format on

TEST(ScreenPlacement, CentresLargerTerminalsAndLeavesOutTheMarqueeRowAt24Rows) {
  for (const SizeCase& c : kSizes) {
    ScreenPlacement p = PlaceScreen(c.Columns, c.Rows);
    std::string size = std::to_string(c.Columns) + " x " + std::to_string(c.Rows);
    EXPECT_EQ(p.Fits, c.Fits) << size;
    if (!c.Fits) continue;
    EXPECT_EQ(p.ColumnOffset, c.ColumnOffset) << size;
    EXPECT_EQ(p.RowOffset, c.RowOffset) << size;
  }
}

// Every PC cell that is shown lies inside the terminal, and the mouse maps each terminal
// cell back to the PC cell drawn there, so a click lands on what the user sees.
TEST(ScreenPlacement, TerminalCellsAndPcCellsMapBothWays) {
  for (const SizeCase& c : kSizes) {
    if (!c.Fits) continue;
    ScreenPlacement p = PlaceScreen(c.Columns, c.Rows);
    std::string size = std::to_string(c.Columns) + " x " + std::to_string(c.Rows);
    int shown = 0;
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        std::optional<CellPosition> t = TerminalCellOf(p, column, row);
        if (!t) {
          EXPECT_EQ(c.Rows, 24) << size << ": only 24 rows leave a row out";
          EXPECT_EQ(row, 0) << size << ": only the marquee row is left out";
          continue;
        }
        ++shown;
        EXPECT_GE(t->Column, 0) << size;
        EXPECT_LT(t->Column, c.Columns) << size;
        EXPECT_GE(t->Row, 0) << size;
        EXPECT_LT(t->Row, c.Rows) << size;
        EXPECT_EQ(PcCellAt(p, t->Column, t->Row), (CellPosition{column, row})) << size;
      }
    }
    EXPECT_EQ(shown, c.Rows == 24 ? 80 * 24 : 80 * 25) << size;
    // The surround has no PC cell under it.
    int mapped = 0;
    for (int row = 0; row < c.Rows; ++row) {
      for (int column = 0; column < c.Columns; ++column) {
        if (PcCellAt(p, column, row)) ++mapped;
      }
    }
    EXPECT_EQ(mapped, shown) << size;
  }
}

TEST(ScreenPlacement, SpotChecksOfTheMapping) {
  struct Case {
    int Columns, Rows, TerminalColumn, TerminalRow;
    std::optional<CellPosition> Pc;
  };
  // clang-format off
  const Case cases[] = {
      {80,  24, 0,   0,  CellPosition{0, 1}},    // the top line shows PC row 2
      {80,  24, 79,  23, CellPosition{79, 24}},  // the bottom line PC row 25
      {120, 24, 19,  5,  std::nullopt},          // left of the screen
      {120, 24, 20,  5,  CellPosition{0, 6}},
      {120, 24, 100, 5,  std::nullopt},          // right of it
      {100, 30, 10,  2,  CellPosition{0, 0}},
      {100, 30, 10,  1,  std::nullopt},          // above it
      {100, 30, 89,  26, CellPosition{79, 24}},
      {100, 30, 89,  27, std::nullopt},          // below it
      {70,  20, 5,   5,  std::nullopt},          // a notice: nothing to point at
      {80,  25, -1,  0,  std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(PcCellAt(PlaceScreen(c.Columns, c.Rows), c.TerminalColumn, c.TerminalRow), c.Pc)
        << c.Columns << " x " << c.Rows << " at " << c.TerminalColumn << "," << c.TerminalRow;
  }
}

// A press counts only on a cell of the screen, a release anywhere: a button pressed beside
// the screen clicks nothing, and one let go there is up, not held for ever.
TEST(ScreenPlacement, APressOffTheScreenIsNotTakenAReleaseAlwaysIs) {
  constexpr std::uint16_t kLeft = 1, kRight = 2;
  const ScreenPlacement wide = PlaceScreen(100, 30);  // the screen at 10,2 to 89,26
  const ScreenPlacement small = PlaceScreen(70, 20);  // the notice
  struct Case {
    const char* What;
    const ScreenPlacement& Placement;
    std::uint16_t Held;
    int Column, Row;
    std::uint16_t Pressed, Released;
    std::optional<CellPosition> Cell;
    std::uint16_t Buttons;
  };
  // clang-format off
  const Case cases[] = {
      {"a press on the screen",       wide,                0,              10, 2,  kLeft,  0,     CellPosition{0, 0},   kLeft},
      {"a second button joins",       wide,                kLeft,          89, 26, kRight, 0,     CellPosition{79, 24}, kLeft | kRight},
      {"a press beside it",           wide,                0,              9,  2,  kLeft,  0,     std::nullopt,         0},
      {"a press below it, one held",  wide,                kRight,         50, 27, kLeft,  0,     std::nullopt,         kRight},
      {"a release beside it",         wide,                kLeft | kRight, 95, 3,  0,      kLeft, std::nullopt,         kRight},
      {"a release on the screen",     wide,                kLeft,          20, 5,  0,      kLeft, CellPosition{10, 3},  0},
      {"a move keeps what is held",   wide,                kLeft,          20, 5,  0,      0,     CellPosition{10, 3},  kLeft},
      {"a move off it too",           wide,                kLeft,          0,  0,  0,      0,     std::nullopt,         kLeft},
      {"a press over the notice",     small,               0,              5,  5,  kLeft,  0,     std::nullopt,         0},
      {"a release over the notice",   small,               kLeft,          5,  5,  0,      kLeft, std::nullopt,         0},
      {"a press on row 2 at 24 rows", PlaceScreen(80, 24), 0,              3,  0,  kLeft,  0,     CellPosition{3, 1},   kLeft},
  };
  // clang-format on
  for (const Case& c : cases) {
    PointerReport report =
        PointerAfterReport(c.Placement, c.Held, c.Column, c.Row, c.Pressed, c.Released);
    EXPECT_EQ(report.Cell, c.Cell) << c.What;
    EXPECT_EQ(report.Buttons, c.Buttons) << c.What;
  }
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "|") + line;
  return text;
}

TEST(SizeNotice, NamesTheSizeNeededAndFoundAndHowToEndAtStart) {
  EXPECT_EQ(Joined(SizeNoticeLines(200, 20, false)),
            "Please enlarge the terminal to at least 80 columns and 24 rows; this one has 200 x "
            "20.");
  EXPECT_EQ(Joined(SizeNoticeLines(70, 20, true)),
            "Please enlarge the terminal to at least 80 columns and 24 rows; this|one has 70 x "
            "20. Esc or Ctrl+C ends the program.");
}

// Wrapped at word gaps to the width, greedily, nothing lost; a word wider than the
// terminal is cut across lines.
TEST(SizeNotice, FitsTheTerminalsWidth) {
  auto withoutBlanks = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c != ' ') out += c;
    }
    return out;
  };
  for (bool offerQuit : {false, true}) {
    for (int width : {79, 60, 40, 20, 12, 7, 3, 1}) {
      const std::string whole =
          "Please enlarge the terminal to at least 80 columns and 24 rows; this one has " +
          std::to_string(width) + " x 10." + (offerQuit ? " Esc or Ctrl+C ends the program." : "");
      std::vector<std::string> lines = SizeNoticeLines(width, 10, offerQuit);
      std::string context = "width " + std::to_string(width) + ": " + Joined(lines);
      const auto limit = static_cast<std::size_t>(width);
      std::string rejoined;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_FALSE(line.empty()) << context;
        EXPECT_LE(line.size(), limit) << context;
        EXPECT_NE(line.front(), ' ') << context;
        EXPECT_NE(line.back(), ' ') << context;
        if (i + 1 < lines.size()) {
          // Greedy: the next line's first word would not have fitted on this one.
          std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
          EXPECT_GT(line.size() + 1 + next.size(), limit) << context;
        }
        rejoined += line;
      }
      // Only gaps were dropped: without blanks, the text is the same.
      EXPECT_EQ(withoutBlanks(rejoined), withoutBlanks(whole)) << context;
    }
  }
  // The size found is one word: cut, its parts still read in order.
  EXPECT_EQ(Joined(SizeNoticeLines(2, 5, false)).substr(0, 8), "Pl|ea|se");
}

}  // namespace
}  // namespace pc::terminal
