// Where the 80 x 25 PC screen stands in a terminal of another size, and what stands in for
// it in a terminal too small to show it. Pure functions, so that the geometry is tested
// without a terminal.
//
// A terminal of exactly 24 rows is the default of most terminals and of tmux or screen in
// an 80 x 25 window (their status line takes a row). It shows PC rows 2-25 and leaves out
// row 1, the one row that the programs use for nothing but the marquee. A larger terminal
// shows the screen centred, rounded toward the top-left corner; the cells around it are
// left blank. The program's own picture is always the whole 80 x 25 screen: only what the
// terminal shows of it, and where, depends on the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc::terminal {

// The smallest terminal that shows the screen: all of it but the marquee row.
inline constexpr int kLeastColumns = 80;
inline constexpr int kLeastRows = 24;

struct ScreenPlacement {
  bool Fits = false;     // the terminal shows the screen; otherwise a notice stands in
  int ColumnOffset = 0;  // terminal column of PC column 0
  int RowOffset = 0;     // terminal row of PC row 0: -1 when row 0 is left out
};

// 0-based cell positions.
struct CellPosition {
  int Column = 0;
  int Row = 0;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

ScreenPlacement PlaceScreen(int terminalColumns, int terminalRows);

// The PC cell shown at a terminal cell, for mouse reports; nothing for a cell of the blank
// surround or of a terminal that shows a notice, where there is nothing to point at.
std::optional<CellPosition> PcCellAt(const ScreenPlacement& placement, int terminalColumn,
                                     int terminalRow);

// Where a mouse report at a terminal cell leaves the pointer and the buttons held (driver
// bits). A press counts only on a cell that PcCellAt finds: anywhere else it would click a
// cell the user did not point at. A release counts wherever it comes, so that no button
// stays held; off the screen the pointer stays where it was.
struct PointerReport {
  std::optional<CellPosition> Cell;  // nothing: the pointer does not move
  std::uint16_t Buttons = 0;
};
PointerReport PointerAfterReport(const ScreenPlacement& placement, std::uint16_t held,
                                 int terminalColumn, int terminalRow, std::uint16_t pressed,
                                 std::uint16_t released);

// The terminal cell that shows a PC cell; nothing for the left-out row.
std::optional<CellPosition> TerminalCellOf(const ScreenPlacement& placement, int pcColumn,
                                           int pcRow);

// The notice of a terminal too small for the screen, wrapped at word gaps to the terminal's
// width (a word wider than that is cut across lines). It names the size needed and the size
// found; offerQuit adds how to end the program instead, for the notice shown at start-up,
// before the program has run.
std::vector<std::string> SizeNoticeLines(int terminalColumns, int terminalRows, bool offerQuit);

}  // namespace pc::terminal
