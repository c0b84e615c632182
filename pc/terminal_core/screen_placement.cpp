#include "pc/terminal_core/screen_placement.h"

#include <sstream>

#include "pc/machine.h"

namespace pc::terminal {

ScreenPlacement PlaceScreen(int terminalColumns, int terminalRows) {
  ScreenPlacement placement;
  if (terminalColumns < kLeastColumns || terminalRows < kLeastRows) return placement;
  placement.fits = true;
  placement.columnOffset = (terminalColumns - kScreenColumns) / 2;
  placement.rowOffset = terminalRows < kScreenRows ? -1 : (terminalRows - kScreenRows) / 2;
  return placement;
}

std::optional<CellPosition> PcCellAt(const ScreenPlacement& placement, int terminalColumn,
                                     int terminalRow) {
  if (!placement.fits) return std::nullopt;
  CellPosition pc{terminalColumn - placement.columnOffset, terminalRow - placement.rowOffset};
  if (pc.column < 0 || pc.column >= kScreenColumns || pc.row < 0 || pc.row >= kScreenRows) {
    return std::nullopt;
  }
  return pc;
}

PointerReport PointerAfterReport(const ScreenPlacement& placement, std::uint16_t held,
                                 int terminalColumn, int terminalRow, std::uint16_t pressed,
                                 std::uint16_t released) {
  PointerReport report;
  report.cell = PcCellAt(placement, terminalColumn, terminalRow);
  report.buttons = static_cast<std::uint16_t>(held & ~released);
  if (report.cell) report.buttons = static_cast<std::uint16_t>(report.buttons | pressed);
  return report;
}

std::optional<CellPosition> TerminalCellOf(const ScreenPlacement& placement, int pcColumn,
                                           int pcRow) {
  if (!placement.fits) return std::nullopt;
  CellPosition cell{pcColumn + placement.columnOffset, pcRow + placement.rowOffset};
  if (cell.row < 0) return std::nullopt;
  return cell;
}

std::vector<std::string> SizeNoticeLines(int terminalColumns, int terminalRows, bool offerQuit) {
  std::string text = "Please enlarge the terminal to at least " + std::to_string(kLeastColumns) +
                     " columns and " + std::to_string(kLeastRows) + " rows; this one has " +
                     std::to_string(terminalColumns) + " x " + std::to_string(terminalRows) + ".";
  if (offerQuit) text += " Esc or Ctrl+C ends the program.";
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
