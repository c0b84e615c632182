#include "pc/terminal_core/report_rows.h"

#include <cstddef>

namespace pc::terminal {

namespace {

// The last cell (1-based) of end row `row` that differs from start row `row + scroll`, 0 for
// none; a row scrolled in from below was blank, so only what was written on it counts.
int ChangedExtent(const VideoMemory& start, const VideoMemory& end, int row, int scroll) {
  const int from = row + scroll;
  for (int column = kScreenColumns; column >= 1; --column) {
    const std::size_t cell = CellOffset(column, row);
    if (from > kScreenRows) {
      if (end[cell] != ' ' && end[cell] != '\0') return column;
      continue;
    }
    const std::size_t before = CellOffset(column, from);
    if (end[cell] != start[before] || end[cell + 1] != start[before + 1]) return column;
  }
  return 0;
}

}  // namespace

std::vector<std::string> ReportRows(const VideoMemory& atChainStart, const VideoMemory& atEnd) {
  int bestScroll = 0;
  int fewest = kScreenRows + 1;
  for (int scroll = 0; scroll < kScreenRows; ++scroll) {
    int changed = 0;
    for (int row = 1; row <= kScreenRows && changed < fewest; ++row) {
      if (ChangedExtent(atChainStart, atEnd, row, scroll) > 0) ++changed;
    }
    if (changed < fewest) {
      fewest = changed;
      bestScroll = scroll;
    }
  }
  std::vector<std::string> rows;
  std::size_t kept = 0;  // rows up to the last one that changed
  for (int row = 1; row <= kScreenRows; ++row) {
    const int extent = ChangedExtent(atChainStart, atEnd, row, bestScroll);
    if (extent == 0 && rows.empty()) continue;
    std::string text;
    for (int column = 1; column <= extent; ++column) {
      text += static_cast<char>(atEnd[CellOffset(column, row)]);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    rows.push_back(std::move(text));
    if (extent > 0) kept = rows.size();
  }
  rows.resize(kept);
  return rows;
}

}  // namespace pc::terminal
