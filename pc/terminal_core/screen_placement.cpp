/*
 * Works out where the PC screen lies in the terminal and converts cells between the two.
 * PlaceScreen comes first: PcCellAt subtracts its offsets, TerminalCellOf adds them, and
 * PointerAfterReport asks PcCellAt whether a press counts. No state is kept between calls, so a
 * placement holds only for the terminal size it was computed from.
 */
#include "pc/terminal_core/screen_placement.h"

#include <sstream>

#include "pc/machine.h"

namespace pc::terminal {

ScreenPlacement PlaceScreen(int terminalColumns, int terminalRows) {
  ScreenPlacement placement;
  if (terminalColumns < kLeastColumns || terminalRows < kLeastRows) return placement;
  placement.Fits = true;
  placement.ColumnOffset = (terminalColumns - kScreenColumns) / 2;
  // The short terminal needs its own case: integer division truncates toward zero, so (24 - 25) /
  // 2 would give 0, not -1. With 30 rows the offset is 2.
  placement.RowOffset = terminalRows < kScreenRows ? -1 : (terminalRows - kScreenRows) / 2;
  return placement;
}

std::optional<CellPosition> PcCellAt(const ScreenPlacement& placement, int terminalColumn,
                                     int terminalRow) {
  if (!placement.Fits) return std::nullopt;
  CellPosition pc{terminalColumn - placement.ColumnOffset, terminalRow - placement.RowOffset};
  if (pc.Column < 0 || pc.Column >= kScreenColumns || pc.Row < 0 || pc.Row >= kScreenRows) {
    return std::nullopt;
  }
  return pc;
}

PointerReport PointerAfterReport(const ScreenPlacement& placement, std::uint16_t held,
                                 int terminalColumn, int terminalRow, std::uint16_t pressed,
                                 std::uint16_t released) {
  PointerReport report;
  report.Cell = PcCellAt(placement, terminalColumn, terminalRow);
  // Releases are taken out before presses go in, so a button in both masks ends up held if the
  // cell is on the screen.
  report.Buttons = static_cast<std::uint16_t>(held & ~released);
  if (report.Cell) report.Buttons = static_cast<std::uint16_t>(report.Buttons | pressed);
  return report;
}

std::optional<CellPosition> TerminalCellOf(const ScreenPlacement& placement, int pcColumn,
                                           int pcRow) {
  if (!placement.Fits) return std::nullopt;
  CellPosition cell{pcColumn + placement.ColumnOffset, pcRow + placement.RowOffset};
  // With an offset of -1, PC row 0 lands on -1, while row 1 lands on terminal row 0.
  if (cell.Row < 0) return std::nullopt;
  return cell;
}

std::vector<std::string> SizeNoticeLines(int terminalColumns, int terminalRows, bool offerQuit) {
  std::string text = "Please enlarge the terminal to at least " + std::to_string(kLeastColumns) +
                     " columns and " + std::to_string(kLeastRows) + " rows; this one has " +
                     std::to_string(terminalColumns) + " x " + std::to_string(terminalRows) + ".";
  if (offerQuit) text += " Esc or Ctrl+C ends the program.";
  // At least 1, since a width of 0 would leave the cutting loop below erasing nothing, without
  // end.
  const std::size_t width = terminalColumns > 0 ? static_cast<std::size_t>(terminalColumns) : 1;
  std::vector<std::string> lines;
  std::string line;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // At width 5, "terminal" gives a line "termi", and "nal" stays to start the next, which later
    // words may join.
    while (word.size() > width) {
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace pc::terminal
