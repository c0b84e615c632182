#include "pc/terminal/report_rows.h"

#include <cstddef>

namespace pc::terminal {

namespace {

constexpr std::size_t kRowBytes = 2 * kScreenColumns;

// One past the last cell of end row `row` that differs from start row `row + scroll`; a
// row scrolled in from below was blank, so only what was written on it counts.
int ChangedExtent(const VideoMemory& start, const VideoMemory& end, int row, int scroll) {
  const std::size_t at = static_cast<std::size_t>(row) * kRowBytes;
  const int from = row + scroll;
  for (int column = kScreenColumns - 1; column >= 0; --column) {
    const std::size_t cell = at + 2 * static_cast<std::size_t>(column);
    if (from >= kScreenRows) {
      if (end[cell] != ' ' && end[cell] != '\0') return column + 1;
      continue;
    }
    const std::size_t before = static_cast<std::size_t>(from) * kRowBytes + cell - at;
    if (end[cell] != start[before] || end[cell + 1] != start[before + 1]) return column + 1;
  }
  return 0;
}

}  // namespace

std::vector<std::string> ReportRows(const VideoMemory& atChainStart, const VideoMemory& atEnd) {
  int bestScroll = 0;
  int fewest = kScreenRows + 1;
  for (int scroll = 0; scroll < kScreenRows; ++scroll) {
    int changed = 0;
    for (int row = 0; row < kScreenRows && changed < fewest; ++row) {
      if (ChangedExtent(atChainStart, atEnd, row, scroll) > 0) ++changed;
    }
    if (changed < fewest) {
      fewest = changed;
      bestScroll = scroll;
    }
  }
  std::vector<std::string> rows;
  std::size_t kept = 0;  // rows up to the last one that changed
  for (int row = 0; row < kScreenRows; ++row) {
    const int extent = ChangedExtent(atChainStart, atEnd, row, bestScroll);
    if (extent == 0 && rows.empty()) continue;
    std::string text;
    for (int column = 0; column < extent; ++column) {
      text += static_cast<char>(
          atEnd[static_cast<std::size_t>(row) * kRowBytes + 2 * static_cast<std::size_t>(column)]);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    rows.push_back(std::move(text));
    if (extent > 0) kept = rows.size();
  }
  rows.resize(kept);
  return rows;
}

}  // namespace pc::terminal
