// The one writer of the terminal's screen: it is told the screen that the terminal should
// show and turns the difference from what it shows into the fewest bytes it finds. Pure: the
// terminal's control strings come through ControlStrings (terminal_strings.h), so that the
// writer is tested against any terminfo entry (or none) without a terminal.
//
// Its parts, each in a file of its own: the pen and its SGR (pen.h), the cost of one row
// (row_writer.h: moves, runs, gaps, erase, rep, the one-cell shift), and the choice between
// writing an update row by row and pen by pen across the rows (update_planner.h). The pen
// (colours, flags, line drawing) and the cursor carry over from one update to the next: only
// what changes is sent.
//
// The screen is held twice here, and each copy is needed: the screen wanted (in the row
// writer), because a row is weighed with its unchanged cells too and the size notice has no
// video memory behind it; and the screen shown (below), the terminal's side of the
// difference, cells that the bytes sent have made so (or unknown). Beside them the machine
// holds its video memory, the program's own, and the terminal's screen (terminal_screen.h)
// what it last gave the writer, in the video memory's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/terminal_core/cell_style.h"
#include "pc/terminal_core/pen.h"
#include "pc/terminal_core/row_writer.h"
#include "pc/terminal_core/screen_placement.h"
#include "pc/terminal_core/terminal_strings.h"
#include "pc/terminal_core/update_planner.h"

namespace pc::terminal {

// Where the cursor stands and how it looks; no position hides it as well.
struct CursorState {
  std::optional<CellPosition> At;
  CursorShape Shape = CursorShape::kHidden;
  // The PC's cursor takes the foreground colour of its cell (0xRRGGBB); -1 for none. It
  // goes out only to a terminal that needs a cursor colour of its own (kCursorColour).
  std::int32_t Colour = -1;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

class ScreenWriter {
 public:
  ScreenWriter(const ControlStrings& strings, const TerminalTraits& traits);

  // A terminal of this size whose contents are unknown: the next update clears it first.
  // Everything wanted is blank in the terminal's own colours until set.
  void Resize(int columns, int rows);
  // The contents (and pen and cursor) are unknown again, as after a stop: the next update
  // clears the screen and draws everything wanted.
  void Forget();

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Inline: the terminal's screen asks it for each of a changed row's cells.
  void Want(int row, int column, const Cell& cell) {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
    const std::size_t at = Index(row, column);
    rowWriter_.Want(at, row, cell);
    if (shown_[at] != cell) rowChanged_[static_cast<std::size_t>(row)] = 1;
  }
  void WantCursor(const CursorState& cursor) { wantedCursor_ = cursor; }
  const Cell& Wanted(int row, int column) const { return rowWriter_.Wanted(row, column); }

  // The bytes that bring the terminal to what is wanted; empty when it shows it already.
  // From then on the writer takes the terminal to show what is wanted.
  std::string Update();

  // Whether a cursor style has been sent (the terminal's own goes back at the end).
  bool CursorStyled() const { return styled_; }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }
  void ClearAll(std::string& out);
  void ShowCursor(std::string& out);

  const ControlStrings& strings_;
  int columns_ = 0, rows_ = 0;
  // The wanted screen lives in the row writer, which weighs every cell of a row with it.
  RowWriter rowWriter_;
  UpdatePlanner planner_;
  // What the terminal shows, as far as the bytes sent have made it so (kUnknownCell where
  // that is not known): the one thing that an update is the difference from. The drafts of
  // an update copy only the rows that it writes, and the one committed is copied back.
  std::vector<Cell> shown_;
  std::vector<unsigned char> rowChanged_;  // one byte a row: set for each changed cell
  bool known_ = false;
  TerminalState state_;
  CursorState wantedCursor_;
  std::optional<CursorShape> shownShape_;  // what the terminal's cursor shows, once known
  std::int32_t shownColour_ = -1;          // the cursor colour sent last, -1 for none known
  bool styled_ = false;
};

}  // namespace pc::terminal
