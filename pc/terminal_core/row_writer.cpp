#include "pc/terminal_core/row_writer.h"

#include <algorithm>
#include <utility>

#include "pc/code_page.h"

namespace pc::terminal {

namespace {

// A gap between two runs of changed cells this long or shorter may be written over
// instead of crossed by a move; no move is longer than that many cells.
constexpr int kLongestGapWrittenOver = 8;

void Choose(std::string& best, std::string candidate) {
  if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) {
    best = std::move(candidate);
  }
}

}  // namespace

RowWriter::RowWriter(const ControlStrings& strings, const TerminalTraits& traits)
    : strings_(strings), traits_(traits), pens_(strings) {}

void RowWriter::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  wanted_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), Cell{});
  blankTail_.assign(static_cast<std::size_t>(rows_), kTailUnknown);
}

RowWriter::Candidate* RowWriter::Weigh(const TerminalState& state, const std::vector<Cell>& shown,
                                       int row, bool& shifted) {
  shifted = false;
  const int first = FirstChange(shown, row);
  if (first == columns_) return nullptr;

  Candidate* best = nullptr;
  auto keep = [&](Candidate& shift) {
    if (best == nullptr || shift.Bytes.size() < best->Bytes.size()) best = &shift;
  };
  if (first + 1 < columns_) {
    if (shown[static_cast<std::size_t>(first) + 1] == Wanted(row, first) &&
        Shifted(state, shown, row, first, true, candidates_[0])) {
      keep(candidates_[0]);
    }
    if (shown[static_cast<std::size_t>(first)] == Wanted(row, first + 1) &&
        Shifted(state, shown, row, first, false, candidates_[1])) {
      keep(candidates_[1]);
    }
  }
  shifted = best != nullptr;
  // Or written as it stands, which a shift beats for sure when it is shorter than the fewest
  // bytes that this can take: the marquee's every step is weighed without writing the whole
  // row out.
  if (best == nullptr ||
      best->Bytes.size() >= FewestBytesAsItStands(shown, row, first, best->Bytes.size())) {
    Candidate& written = candidates_[2];
    written.Bytes.clear();
    written.State = state;
    written.Shown.assign(shown.begin(), shown.end());
    WriteChanges(written.Bytes, written.State, written.Shown, row, false, first);
    if (best == nullptr || written.Bytes.size() <= best->Bytes.size()) {
      best = &written;
      shifted = false;
    }
  }
  return best;
}

int RowWriter::FirstChange(const std::vector<Cell>& shown, int row) const {
  int first = 0;
  while (first < columns_ && shown[static_cast<std::size_t>(first)] == Wanted(row, first)) ++first;
  return first;
}

bool RowWriter::Shifted(const TerminalState& state, const std::vector<Cell>& shown, int row,
                        int first, bool left, Candidate& shift) const {
  // The cells behind the first change move, and one cell comes in at the other end of the
  // terminal's row, in a colour that not every terminal agrees on, so it counts as unknown.
  const std::string& one = Get(left ? Control::kDeleteCharacter : Control::kInsertCharacter);
  const Parameterised many =
      left ? Parameterised::kDeleteCharacters : Parameterised::kInsertCharacters;
  if (one.empty() && !strings_.Has(many)) return false;
  shift.Bytes.clear();
  shift.State = state;
  shift.Shown.assign(shown.begin(), shown.end());
  MoveTo(shift.Bytes, shift.State, row, first);
  shift.Bytes += one.empty() ? strings_.Format(many, 1) : one;
  if (left) {
    shift.Shown.erase(shift.Shown.begin() + first);
    shift.Shown.push_back(kUnknownCell);
  } else {
    shift.Shown.pop_back();
    shift.Shown.insert(shift.Shown.begin() + first, kUnknownCell);
  }
  // A row that moved (a marquee step) is as wanted after the shift up to its new cell: the
  // changes are weighed from the first cell that still differs.
  int from = first;
  if (!traits_.BoldSmears) {
    const Cell* wanted = &wanted_[Index(row, 0)];
    while (from < columns_ && wanted[from] == shift.Shown[static_cast<std::size_t>(from)]) ++from;
  }
  WriteChanges(shift.Bytes, shift.State, shift.Shown, row, true, from);
  return true;
}

std::size_t RowWriter::FewestBytesAsItStands(const std::vector<Cell>& shown, int row, int first,
                                             std::size_t enough) const {
  // A byte for each run of like cells to write (an erase to the row's end takes the rest at
  // once). Counting stops once it passes `enough` (one more for the cell left out below).
  std::size_t fewest = 0;
  const int tail = BlankTail(row);
  bool previousDiffers = false;
  for (int c = first; c < columns_; ++c) {
    const bool differs = Differs(shown, row, c, false);
    const bool sameRun = differs && previousDiffers && Wanted(row, c) == Wanted(row, c - 1);
    previousDiffers = differs;
    if (!differs || sameRun) continue;
    ++fewest;
    if (c >= tail || fewest > enough + 1) break;
  }
  // The bottom-right cell that would scroll the screen is left out.
  if (traits_.LastCellScrolls && row == rows_ - 1 && fewest > 0) --fewest;
  return fewest;
}

std::vector<unsigned char> RowWriter::Changes(const std::vector<Cell>& shown, int row,
                                              bool guardAll, int first) const {
  std::vector<unsigned char> change;
  FindChanges(shown, row, guardAll, first, change);
  return change;
}

void RowWriter::FindChanges(const std::vector<Cell>& shown, int row, bool guardAll, int first,
                            std::vector<unsigned char>& change) const {
  change.assign(static_cast<std::size_t>(columns_), 0);
  if (!traits_.BoldSmears) {
    const Cell* wanted = &wanted_[Index(row, 0)];
    for (int c = first; c < columns_; ++c) {
      change[static_cast<std::size_t>(c)] = wanted[c] != shown[static_cast<std::size_t>(c)] ? 1 : 0;
    }
    return;
  }
  for (int c = 0; c < columns_; ++c) {
    change[static_cast<std::size_t>(c)] = Differs(shown, row, c, guardAll) ? 1 : 0;
  }
}

bool RowWriter::SmearDiffers(const std::vector<Cell>& shown, int row, int column,
                             bool guardAll) const {
  // The cell is as wanted. A bold glyph that is drawn (or moved) leaks into the cell on its
  // right in terminals that draw bold by striking twice, and one that becomes plain leaves
  // its leak behind: that cell is drawn again.
  const Cell& wanted = Wanted(row, column);
  if (column == 0 || wanted.Pen.Bold) return false;
  const Cell& leftWanted = Wanted(row, column - 1);
  const Cell& leftNow = shown[static_cast<std::size_t>(column) - 1];
  if (!leftWanted.Pen.Bold && !leftNow.Pen.Bold) return false;
  return guardAll || leftWanted != leftNow;
}

void RowWriter::WriteChanges(std::string& out, TerminalState& state, std::vector<Cell>& shown,
                             int row, bool guardAll, int first) const {
  // Kept from call to call: the marquee's every step weighs its row this way twice.
  std::vector<unsigned char>& change = changes_;
  FindChanges(shown, row, guardAll, first, change);
  auto changed = [&](int c) { return change[static_cast<std::size_t>(c)] != 0; };
  for (int column = 0; column < columns_;) {
    if (!changed(column)) {
      ++column;
      continue;
    }
    if (ErasesToEnd(row, column)) {
      EraseOrWriteToEnd(out, state, shown, row, column, change);
      return;
    }
    int end = column + 1;
    while (end < columns_ && changed(end)) ++end;
    // The gap to the next change: written over when that is shorter than the move across.
    int next = end;
    while (next < columns_ && !changed(next)) ++next;
    if (next < columns_ && next - end <= kLongestGapWrittenOver &&
        WroteOverGap(out, state, shown, row, column, end, next)) {
      column = next;
      continue;
    }
    WriteRun(out, state, shown, row, column, end);
    column = end;
  }
}

void RowWriter::EraseOrWriteToEnd(std::string& out, TerminalState& state, std::vector<Cell>& shown,
                                  int row, int column,
                                  const std::vector<unsigned char>& change) const {
  TerminalState erased = state;
  std::string erase;
  MoveTo(erase, erased, row, column);
  SetPen(erase, erased, Wanted(row, column).Pen);
  erase += Get(Control::kClearToEndOfLine);
  TerminalState written = state;
  std::string write;
  int end = column;
  for (int c = column; c < columns_; ++c) {
    if (change[static_cast<std::size_t>(c)]) end = c + 1;
  }
  // Written into `shown` itself: where the erase wins, it leaves every cell from `column` on
  // as wanted anyway.
  WriteRun(write, written, shown, row, column, end);
  if (erase.size() < write.size()) {
    out += erase;
    state = erased;
    for (int c = column; c < columns_; ++c) shown[static_cast<std::size_t>(c)] = Wanted(row, c);
  } else {
    out += write;
    state = written;
  }
}

bool RowWriter::WroteOverGap(std::string& out, TerminalState& state, std::vector<Cell>& shown,
                             int row, int from, int end, int next) const {
  // Both ways are tried on `shown` itself: each leaves the cells it writes as wanted, and the
  // gap's cells are as wanted already, so either way `shown` ends the same.
  TerminalState over = state;
  std::string& viaGap = gapBytes_;
  std::string& viaMove = moveBytes_;
  viaGap.clear();
  viaMove.clear();
  WriteRun(viaGap, over, shown, row, from, next);
  TerminalState moved = state;
  WriteRun(viaMove, moved, shown, row, from, end);
  MoveTo(viaMove, moved, row, next);
  if (viaGap.size() >= viaMove.size()) return false;
  out += viaGap;
  state = over;
  return true;
}

bool RowWriter::ErasesToEnd(int row, int from) const {
  return from >= BlankTail(row);
}

int RowWriter::BlankTail(int row) const {
  int& tail = blankTail_[static_cast<std::size_t>(row)];
  if (tail != kTailUnknown) return tail;
  tail = columns_;
  if (Get(Control::kClearToEndOfLine).empty() || columns_ == 0) return tail;
  // The cells to the end of the row, all like the last one, which an erase must be able to
  // leave: a blank without flags, in the terminal's own colours or where the erase paints
  // the background.
  const Cell& blank = Wanted(row, columns_ - 1);
  if (blank.Glyph != U' ' || blank.Pen.Flagged()) return tail;
  const bool ownColours =
      blank.Pen.Foreground == kDefaultColour && blank.Pen.Background == kDefaultColour;
  if (!ownColours && !traits_.BackgroundErase) return tail;
  int from = columns_ - 1;
  while (from > 0 && Wanted(row, from - 1) == blank) --from;
  tail = from;
  return tail;
}

void RowWriter::WriteRun(std::string& out, TerminalState& state, std::vector<Cell>& shown, int row,
                         int from, int to) const {
  MoveTo(out, state, row, from, true);
  for (int c = from; c < to;) {
    // The bottom-right cell of a terminal that wraps at once would scroll the screen.
    if (traits_.LastCellScrolls && row == rows_ - 1 && c == columns_ - 1) {
      WriteLastCell(out, state, shown, row);
      break;
    }
    const Cell& cell = Wanted(row, c);
    int count = 1;
    while (c + count < to && Wanted(row, c + count) == cell &&
           !(traits_.LastCellScrolls && row == rows_ - 1 && c + count == columns_ - 1)) {
      ++count;
    }
    SetPen(out, state, cell.Pen);
    PutLikeCells(out, cell.Glyph, count);
    for (int i = 0; i < count; ++i) shown[static_cast<std::size_t>(c + i)] = cell;
    c += count;
    state.Column += count;
    // At the right margin a wrap waits. Terminals agree on what the next glyph does there (it
    // goes to the next row's first cell), not on what moves do, nor where no next row is.
    if (state.Column >= columns_) {
      if (traits_.WrapWaits && state.Row >= 0 && state.Row + 1 < rows_) {
        state.Column = columns_;
      } else {
        state.Row = state.Column = -1;
      }
    }
  }
}

void RowWriter::PutLikeCells(std::string& out, char32_t glyph, int count) const {
  std::string plain;
  for (int i = 0; i < count; ++i) PutGlyph(plain, glyph);
  if (count > 1 && strings_.Has(Parameterised::kRepeat)) {
    // rep sends its character with %c: a UTF-8 glyph takes the place of a stand-in.
    const char32_t sent = traits_.Utf8 && glyph >= 0x80 ? U'X' : glyph;
    std::string repeated = strings_.Format(Parameterised::kRepeat, static_cast<int>(sent), count);
    if (!repeated.empty() && static_cast<unsigned char>(repeated[0]) == sent) {
      std::string one;
      PutGlyph(one, glyph);
      repeated.replace(0, 1, one);
      if (repeated.size() < plain.size()) plain = std::move(repeated);
    }
  }
  out += plain;
}

void RowWriter::WriteLastCell(std::string& out, TerminalState& state, std::vector<Cell>& shown,
                              int row) const {
  // Written one cell to the left, then pushed into place by a blank inserted there, which the
  // cell on its left is written over: the cursor never reaches the margin, so nothing wraps.
  // A terminal that cannot insert leaves the cell as it is.
  const std::string& insert = Get(Control::kInsertCharacter);
  if (columns_ < 2 || (insert.empty() && !strings_.Has(Parameterised::kInsertCharacters))) return;
  const int last = columns_ - 1;
  const Cell& cell = Wanted(row, last);
  const Cell& left = Wanted(row, last - 1);
  MoveTo(out, state, row, last - 1);
  SetPen(out, state, cell.Pen);
  PutGlyph(out, cell.Glyph);
  state.Column = last;
  MoveTo(out, state, row, last - 1);
  out += insert.empty() ? strings_.Format(Parameterised::kInsertCharacters, 1) : insert;
  SetPen(out, state, left.Pen);
  PutGlyph(out, left.Glyph);
  state.Column = last;
  shown[static_cast<std::size_t>(last - 1)] = left;
  shown[static_cast<std::size_t>(last)] = cell;
}

void RowWriter::MoveTo(std::string& out, TerminalState& state, int row, int column,
                       bool glyphFollows) const {
  if (state.Row == row && state.Column == column) return;
  if (state.Row >= 0 && state.Column == columns_) {
    // A wrap waits: the next row's first cell takes the glyph at no cost; anywhere else only
    // an address is sure to lead.
    if (glyphFollows && row == state.Row + 1 && column == 0) {
      state.Row = row;
      state.Column = 0;
      return;
    }
    state.Row = state.Column = -1;
  }
  // Places from -1 (unknown) up to 65534 each.
  auto part = [](int n) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(n + 1)); };
  const std::uint64_t key =
      part(state.Row) << 48 | part(state.Column) << 32 | part(row) << 16 | part(column);
  if (auto known = moves_.find(key); known != moves_.end()) {
    out += known->second;
  } else {
    std::string move = ShortestMove(state, row, column);
    out += move;
    if (moves_.size() < (1u << 16)) moves_.emplace(key, std::move(move));
  }
  state.Row = row;
  state.Column = column;
}

std::string RowWriter::ShortestMove(const TerminalState& state, int row, int column) const {
  std::string best;
  auto format = [&](Parameterised p, int a, int b = 0) {
    return strings_.Has(p) ? strings_.Format(p, a, b) : std::string();
  };
  Choose(best, format(Parameterised::kCursorAddress, row, column));
  if (state.Row == row && state.Column >= 0) {
    const int by = column - state.Column;
    const std::string& cr = Get(Control::kCarriageReturn);
    if (column == 0) Choose(best, cr);
    Choose(best, format(Parameterised::kColumnAddress, column));
    if (by > 0) Choose(best, format(Parameterised::kCursorRight, by));
    if (by < 0) Choose(best, format(Parameterised::kCursorLeft, -by));
    const std::string& left = Get(Control::kCursorLeft);
    if (by < 0 && by >= -4 && !left.empty()) {
      std::string steps;
      for (int i = 0; i < -by; ++i) steps += left;
      Choose(best, steps);
    }
    if (column > 0 && !cr.empty() && strings_.Has(Parameterised::kCursorRight)) {
      Choose(best, cr + format(Parameterised::kCursorRight, column));
    }
  } else if (state.Row >= 0 && row == state.Row + 1) {
    // To the next row: its first cell, then along (one row down is never the bottom margin's
    // scroll).
    const std::string& next = Get(Control::kNextLine);
    if (!next.empty() && column == 0) Choose(best, next);
    if (!next.empty() && column > 0 && strings_.Has(Parameterised::kCursorRight)) {
      Choose(best, next + format(Parameterised::kCursorRight, column));
    }
    if (state.Column == column) {
      Choose(best, format(Parameterised::kRowAddress, row));
      Choose(best, format(Parameterised::kCursorDown, 1));
    }
  } else if (state.Column == column && state.Row >= 0) {
    const int by = row - state.Row;
    Choose(best, format(Parameterised::kRowAddress, row));
    if (by > 0) Choose(best, format(Parameterised::kCursorDown, by));
    if (by < 0) Choose(best, format(Parameterised::kCursorUp, -by));
  }
  return best;
}

void RowWriter::PutGlyph(std::string& out, char32_t glyph) const {
  if (traits_.Utf8) {
    AppendUtf8(out, glyph);
  } else {
    out += static_cast<char>(glyph & 0xFF);
  }
}

}  // namespace pc::terminal
