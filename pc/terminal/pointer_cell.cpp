/*
 * Clamps a terminal cell onto the PC screen and works out the buttons held after a report, with
 * the caller passing in whether the cell was on screen.
 */
#include "pc/terminal/pointer_cell.h"

#include <algorithm>

namespace pc::terminal {

PointerCell PcCellOfTerminalCell(int column, int row) {
  PointerCell cell;
  cell.onScreen = column >= 0 && column < kScreenColumns && row >= 0 && row < kScreenRows;
  cell.column = std::clamp(column, 0, kScreenColumns - 1);
  cell.row = std::clamp(row, 0, kScreenRows - 1);
  return cell;
}

std::uint16_t ButtonsAfterReport(std::uint16_t held, const InputEvent& report, bool onScreen) {
  held = static_cast<std::uint16_t>(held & ~report.released);
  // Presses come after releases, so a button in both masks ends up held.
  if (onScreen) held = static_cast<std::uint16_t>(held | report.pressed);
  return held;
}

}  // namespace pc::terminal
