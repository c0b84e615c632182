#include "pc/terminal_core/screen_writer.h"

#include <algorithm>
#include <utility>

#include "pc/code_page.h"

namespace pc::terminal {

namespace {

const Cell kUnknownCell{kUnknownGlyph, Pen{}};

// A gap between two runs of changed cells this long or shorter may be written over
// instead of crossed by a move; no move is longer than that many cells.
constexpr int kLongestGapWrittenOver = 8;

// Pen by pen, a gap of unchanged cells in the piece's pen is written over when its glyphs take
// no more bytes than this (a move across takes four or more).
constexpr std::size_t kGapBytes = 3;

void Choose(std::string& best, std::string candidate) {
  if (!candidate.empty() && (best.empty() || candidate.size() < best.size())) {
    best = std::move(candidate);
  }
}

}  // namespace

ScreenWriter::ScreenWriter(const ControlStrings& strings, const TerminalTraits& traits)
    : strings_(strings), traits_(traits), pens_(strings) {}

void ScreenWriter::Resize(int columns, int rows) {
  columns_ = columns > 0 ? columns : 0;
  rows_ = rows > 0 ? rows : 0;
  const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  wanted_.assign(cells, Cell{});
  shown_.assign(cells, kUnknownCell);
  rowChanged_.assign(static_cast<std::size_t>(rows_), 1);
  blankTail_.assign(static_cast<std::size_t>(rows_), kTailUnknown);
  Forget();
}

void ScreenWriter::Forget() {
  known_ = false;
  state_ = State{};
  shownShape_.reset();
  shownColour_ = -1;
}

std::string ScreenWriter::Update() {
  std::string out;
  const bool cleared = !known_;
  if (cleared) ClearAll(out);
  std::vector<int> rows;
  for (int row = 0; row < rows_; ++row) {
    if (!rowChanged_[static_cast<std::size_t>(row)]) continue;
    rowChanged_[static_cast<std::size_t>(row)] = 0;
    rows.push_back(row);
  }
  // A bold glyph leaks into the cell on its right, which must be drawn after it: where bold
  // smears, rows go left to right.
  if (rows.size() < 2 || traits_.boldSmears) {
    for (int row : rows) UpdateRow(out, row);
  } else if (cleared) {
    // A whole screen on a cleared one (the first frame, a redraw) goes pen by pen: row by
    // row it changes pen a few times in every row.
    WriteByPen(out, rows);
  } else {
    // Row by row, or pen by pen across the rows: the shorter.
    const State before = state_;
    std::vector<Cell> shownBefore = shown_;
    std::string byRow;
    for (int row : rows) UpdateRow(byRow, row);
    const State afterByRow = state_;
    std::vector<Cell> shownByRow = std::move(shown_);
    shown_ = std::move(shownBefore);
    state_ = before;
    std::string byPen;
    WriteByPen(byPen, rows);
    if (byRow.size() <= byPen.size()) {
      out += byRow;
      state_ = afterByRow;
      shown_ = std::move(shownByRow);
    } else {
      out += byPen;
    }
  }
  ShowCursor(out);
  return out;
}

// A piece: cells of one row and one pen, written in one go, or erased to the row's end.
struct ScreenWriter::Piece {
  int row, from, to;
  Pen pen;
  bool erase;
};

// The pieces of each pen, in reading order, and how many of them are still to write.
struct ScreenWriter::PenPieces {
  Pen pen;
  std::vector<std::size_t> pieces;
  std::size_t next = 0;  // the first that may still be to write
  std::size_t left = 0;
};

void ScreenWriter::WriteByPen(std::string& out, const std::vector<int>& rows) {
  std::vector<Piece> pieces;
  std::vector<std::vector<Cell>> shownRows;
  std::vector<int> slot(static_cast<std::size_t>(rows_), -1);
  for (int row : rows) {
    const auto begin = shown_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0));
    std::vector<Cell> shown(begin, begin + columns_);
    if (!CutRow(out, row, shown, pieces)) continue;
    slot[static_cast<std::size_t>(row)] = static_cast<int>(shownRows.size());
    shownRows.push_back(std::move(shown));
  }
  std::vector<PenPieces> byPen = GroupByPen(pieces);
  std::vector<bool> done(pieces.size());
  for (std::size_t left = pieces.size(); left > 0; --left) {
    PenPieces& group = NextPen(byPen, done);
    const std::size_t best = NearestPiece(pieces, group, done);
    --group.left;
    done[best] = true;
    const Piece& piece = pieces[best];
    WritePiece(out, piece,
               shownRows[static_cast<std::size_t>(slot[static_cast<std::size_t>(piece.row)])]);
  }
  HandBackRows(rows, slot, shownRows);
}

bool ScreenWriter::CutRow(std::string& out, int row, const std::vector<Cell>& shown,
                          std::vector<Piece>& pieces) {
  const int first = FirstChange(shown, row);
  if (first == columns_) return false;
  if (WroteShifted(out, row, shown, first)) return false;
  const std::vector<unsigned char> change = Changes(shown, row, false);
  const int end = CutErase(row, change, pieces);
  CutRuns(row, change, end, pieces);
  return true;
}

bool ScreenWriter::WroteShifted(std::string& out, int row, const std::vector<Cell>& shown,
                                int first) {
  auto at = [&](int c) -> const Cell& { return shown[static_cast<std::size_t>(c)]; };
  // A row of like cells (a cleared one) gains nothing by a shift.
  const bool alike = std::all_of(shown.begin() + first, shown.end(),
                                 [&](const Cell& cell) { return cell == at(first); });
  if (alike || first + 1 >= columns_ ||
      (at(first + 1) != Wanted(row, first) && at(first) != Wanted(row, first + 1))) {
    return false;
  }
  const State before = state_;
  std::string bytes;
  if (UpdateRow(bytes, row)) {
    out += bytes;
    return true;
  }
  state_ = before;
  std::copy(shown.begin(), shown.end(),
            shown_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0)));
  return false;
}

int ScreenWriter::CutErase(int row, const std::vector<unsigned char>& change,
                           std::vector<Piece>& pieces) const {
  const auto first = std::find(change.begin(), change.end(), true);
  if (first == change.end()) return columns_;
  const int c = static_cast<int>(first - change.begin());
  if (!ErasesToEnd(row, c)) return columns_;
  const auto many = static_cast<std::size_t>(std::count(first, change.end(), true));
  if (many <= Get(Control::kClearToEndOfLine).size()) return columns_;
  pieces.push_back({row, c, columns_, Wanted(row, c).pen, true});
  return c;
}

void ScreenWriter::CutRuns(int row, const std::vector<unsigned char>& change, int end,
                           std::vector<Piece>& pieces) const {
  for (int c = 0; c < end;) {
    if (!change[static_cast<std::size_t>(c)]) {
      ++c;
      continue;
    }
    const int to = RunEnd(row, change, c, end);
    pieces.push_back({row, c, to, Wanted(row, c).pen, false});
    c = to;
  }
}

int ScreenWriter::RunEnd(int row, const std::vector<unsigned char>& change, int from,
                         int end) const {
  auto changed = [&](int c) { return change[static_cast<std::size_t>(c)] != 0; };
  const Pen& pen = Wanted(row, from).pen;
  int to = from + 1;
  for (;;) {
    while (to < end && changed(to) && Wanted(row, to).pen == pen) ++to;
    int next = to;
    std::string gap;
    while (next < end && !changed(next) && Wanted(row, next).pen == pen &&
           gap.size() <= kGapBytes) {
      PutGlyph(gap, Wanted(row, next).glyph);
      ++next;
    }
    if (next > to && next < end && changed(next) && Wanted(row, next).pen == pen &&
        gap.size() <= kGapBytes) {
      to = next;
      continue;
    }
    return to;
  }
}

std::vector<ScreenWriter::PenPieces> ScreenWriter::GroupByPen(const std::vector<Piece>& pieces) {
  std::vector<PenPieces> byPen;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto group = std::find_if(byPen.begin(), byPen.end(),
                              [&](const PenPieces& g) { return g.pen == pieces[i].pen; });
    if (group == byPen.end()) group = byPen.insert(byPen.end(), PenPieces{pieces[i].pen, {}, 0, 0});
    group->pieces.push_back(i);
    ++group->left;
  }
  return byPen;
}

ScreenWriter::PenPieces& ScreenWriter::NextPen(std::vector<PenPieces>& byPen,
                                               const std::vector<bool>& done) const {
  for (PenPieces& g : byPen) {
    while (g.next < g.pieces.size() && done[g.pieces[g.next]]) ++g.next;
  }
  // The pen in hand while a piece wants it; else the pen that most pieces want (of two as
  // many, the one whose next piece comes first).
  const bool penInHand = state_.pen.known && state_.pen.lineDrawingKnown;
  PenPieces* group = nullptr;
  for (PenPieces& g : byPen) {
    if (g.left > 0 && penInHand && g.pen == state_.pen.pen) group = &g;
  }
  if (group != nullptr) return *group;
  for (PenPieces& g : byPen) {
    if (g.left == 0) continue;
    if (group == nullptr || g.left > group->left ||
        (g.left == group->left && g.pieces[g.next] < group->pieces[group->next])) {
      group = &g;
    }
  }
  return *group;
}

std::size_t ScreenWriter::NearestPiece(const std::vector<Piece>& pieces, const PenPieces& group,
                                       const std::vector<bool>& done) const {
  // The first left in reading order, or one on the cursor's row or the next (a move within a
  // row or to the next is the short kind).
  std::size_t best = pieces.size();
  std::size_t bestMove = 0;
  for (std::size_t k = group.next; k < group.pieces.size(); ++k) {
    const std::size_t i = group.pieces[k];
    if (done[i]) continue;
    const bool near =
        state_.row >= 0 && (pieces[i].row == state_.row || pieces[i].row == state_.row + 1);
    if (best != pieces.size() && !near) {
      if (pieces[i].row > state_.row + 1) break;  // the rest lie further down
      continue;
    }
    State moved = state_;
    std::string move;
    MoveTo(move, moved, pieces[i].row, pieces[i].from, !pieces[i].erase);
    if (best == pieces.size() || move.size() < bestMove) {
      best = i;
      bestMove = move.size();
    }
  }
  return best;
}

void ScreenWriter::WritePiece(std::string& out, const Piece& piece, std::vector<Cell>& shown) {
  if (!piece.erase) {
    WriteRun(out, state_, shown, piece.row, piece.from, piece.to);
    return;
  }
  MoveTo(out, state_, piece.row, piece.from);
  SetPen(out, state_, piece.pen);
  out += Get(Control::kClearToEndOfLine);
  for (int c = piece.from; c < columns_; ++c) {
    shown[static_cast<std::size_t>(c)] = Wanted(piece.row, c);
  }
}

void ScreenWriter::HandBackRows(const std::vector<int>& rows, const std::vector<int>& slot,
                                const std::vector<std::vector<Cell>>& shownRows) {
  for (int row : rows) {
    const int s = slot[static_cast<std::size_t>(row)];
    if (s < 0) continue;
    const std::vector<Cell>& shown = shownRows[static_cast<std::size_t>(s)];
    std::copy(shown.begin(), shown.end(),
              shown_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0)));
  }
}

void ScreenWriter::ClearAll(std::string& out) {
  // In the terminal's own colours, so that what lies beside the screen is blank.
  SetPen(out, state_, Pen{});
  const std::string& clear = Get(Control::kClearScreen);
  out += clear;
  shown_.assign(shown_.size(), clear.empty() ? kUnknownCell : Cell{});
  if (!clear.empty()) state_.row = state_.column = 0;
  rowChanged_.assign(rowChanged_.size(), 1);
  known_ = true;
}

bool ScreenWriter::UpdateRow(std::string& out, int row) {
  const auto begin = shown_.begin() + static_cast<std::ptrdiff_t>(Index(row, 0));
  // The candidates are written into buffers kept from row to row: a marquee step weighs
  // three ways of writing its row, fifteen times a second.
  std::vector<Cell>& shown = rowShown_;
  shown.assign(begin, begin + columns_);
  const int first = FirstChange(shown, row);
  if (first == columns_) return false;

  Candidate* best = nullptr;
  auto keep = [&](Candidate& shift) {
    if (best == nullptr || shift.bytes.size() < best->bytes.size()) best = &shift;
  };
  if (first + 1 < columns_) {
    if (shown[static_cast<std::size_t>(first) + 1] == Wanted(row, first) &&
        Shifted(shown, row, first, true, candidates_[0])) {
      keep(candidates_[0]);
    }
    if (shown[static_cast<std::size_t>(first)] == Wanted(row, first + 1) &&
        Shifted(shown, row, first, false, candidates_[1])) {
      keep(candidates_[1]);
    }
  }
  bool shifted = best != nullptr;
  // Or written as it stands, which a shift beats for sure when it is shorter than the fewest
  // bytes that this can take: the marquee's every step is weighed without writing the whole
  // row out.
  if (best == nullptr ||
      best->bytes.size() >= FewestBytesAsItStands(shown, row, first, best->bytes.size())) {
    Candidate& written = candidates_[2];
    written.bytes.clear();
    written.state = state_;
    written.shown.assign(shown.begin(), shown.end());
    WriteChanges(written.bytes, written.state, written.shown, row, false, first);
    if (best == nullptr || written.bytes.size() <= best->bytes.size()) {
      best = &written;
      shifted = false;
    }
  }
  out += best->bytes;
  state_ = best->state;
  std::copy(best->shown.begin(), best->shown.end(), begin);
  return shifted;
}

int ScreenWriter::FirstChange(const std::vector<Cell>& shown, int row) const {
  int first = 0;
  while (first < columns_ && shown[static_cast<std::size_t>(first)] == Wanted(row, first)) ++first;
  return first;
}

bool ScreenWriter::Shifted(const std::vector<Cell>& shown, int row, int first, bool left,
                           Candidate& shift) const {
  // The cells behind the first change move, and one cell comes in at the other end of the
  // terminal's row, in a colour that not every terminal agrees on, so it counts as unknown.
  const std::string& one = Get(left ? Control::kDeleteCharacter : Control::kInsertCharacter);
  const Parameterised many =
      left ? Parameterised::kDeleteCharacters : Parameterised::kInsertCharacters;
  if (one.empty() && !strings_.Has(many)) return false;
  shift.bytes.clear();
  shift.state = state_;
  shift.shown.assign(shown.begin(), shown.end());
  MoveTo(shift.bytes, shift.state, row, first);
  shift.bytes += one.empty() ? strings_.Format(many, 1) : one;
  if (left) {
    shift.shown.erase(shift.shown.begin() + first);
    shift.shown.push_back(kUnknownCell);
  } else {
    shift.shown.pop_back();
    shift.shown.insert(shift.shown.begin() + first, kUnknownCell);
  }
  // A row that moved (a marquee step) is as wanted after the shift up to its new cell: the
  // changes are weighed from the first cell that still differs.
  int from = first;
  if (!traits_.boldSmears) {
    const Cell* wanted = &wanted_[Index(row, 0)];
    while (from < columns_ && wanted[from] == shift.shown[static_cast<std::size_t>(from)]) ++from;
  }
  WriteChanges(shift.bytes, shift.state, shift.shown, row, true, from);
  return true;
}

std::size_t ScreenWriter::FewestBytesAsItStands(const std::vector<Cell>& shown, int row, int first,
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
  if (traits_.lastCellScrolls && row == rows_ - 1 && fewest > 0) --fewest;
  return fewest;
}

std::vector<unsigned char> ScreenWriter::Changes(const std::vector<Cell>& shown, int row,
                                                 bool guardAll, int first) const {
  std::vector<unsigned char> change;
  FindChanges(shown, row, guardAll, first, change);
  return change;
}

void ScreenWriter::FindChanges(const std::vector<Cell>& shown, int row, bool guardAll, int first,
                               std::vector<unsigned char>& change) const {
  change.assign(static_cast<std::size_t>(columns_), 0);
  if (!traits_.boldSmears) {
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

bool ScreenWriter::SmearDiffers(const std::vector<Cell>& shown, int row, int column,
                                bool guardAll) const {
  // The cell is as wanted. A bold glyph that is drawn (or moved) leaks into the cell on its
  // right in terminals that draw bold by striking twice, and one that becomes plain leaves
  // its leak behind: that cell is drawn again.
  const Cell& wanted = Wanted(row, column);
  if (column == 0 || wanted.pen.bold) return false;
  const Cell& leftWanted = Wanted(row, column - 1);
  const Cell& leftNow = shown[static_cast<std::size_t>(column) - 1];
  if (!leftWanted.pen.bold && !leftNow.pen.bold) return false;
  return guardAll || leftWanted != leftNow;
}

void ScreenWriter::WriteChanges(std::string& out, State& state, std::vector<Cell>& shown, int row,
                                bool guardAll, int first) const {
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

void ScreenWriter::EraseOrWriteToEnd(std::string& out, State& state, std::vector<Cell>& shown,
                                     int row, int column,
                                     const std::vector<unsigned char>& change) const {
  State erased = state;
  std::string erase;
  MoveTo(erase, erased, row, column);
  SetPen(erase, erased, Wanted(row, column).pen);
  erase += Get(Control::kClearToEndOfLine);
  State written = state;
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

bool ScreenWriter::WroteOverGap(std::string& out, State& state, std::vector<Cell>& shown, int row,
                                int from, int end, int next) const {
  // Both ways are tried on `shown` itself: each leaves the cells it writes as wanted, and the
  // gap's cells are as wanted already, so either way `shown` ends the same.
  State over = state;
  std::string& viaGap = gapBytes_;
  std::string& viaMove = moveBytes_;
  viaGap.clear();
  viaMove.clear();
  WriteRun(viaGap, over, shown, row, from, next);
  State moved = state;
  WriteRun(viaMove, moved, shown, row, from, end);
  MoveTo(viaMove, moved, row, next);
  if (viaGap.size() >= viaMove.size()) return false;
  out += viaGap;
  state = over;
  return true;
}

bool ScreenWriter::ErasesToEnd(int row, int from) const {
  return from >= BlankTail(row);
}

int ScreenWriter::BlankTail(int row) const {
  int& tail = blankTail_[static_cast<std::size_t>(row)];
  if (tail != kTailUnknown) return tail;
  tail = columns_;
  if (Get(Control::kClearToEndOfLine).empty() || columns_ == 0) return tail;
  // The cells to the end of the row, all like the last one, which an erase must be able to
  // leave: a blank without flags, in the terminal's own colours or where the erase paints
  // the background.
  const Cell& blank = Wanted(row, columns_ - 1);
  if (blank.glyph != U' ' || blank.pen.Flagged()) return tail;
  const bool ownColours =
      blank.pen.foreground == kDefaultColour && blank.pen.background == kDefaultColour;
  if (!ownColours && !traits_.backgroundErase) return tail;
  int from = columns_ - 1;
  while (from > 0 && Wanted(row, from - 1) == blank) --from;
  tail = from;
  return tail;
}

void ScreenWriter::WriteRun(std::string& out, State& state, std::vector<Cell>& shown, int row,
                            int from, int to) const {
  MoveTo(out, state, row, from, true);
  for (int c = from; c < to;) {
    // The bottom-right cell of a terminal that wraps at once would scroll the screen.
    if (traits_.lastCellScrolls && row == rows_ - 1 && c == columns_ - 1) {
      WriteLastCell(out, state, shown, row);
      break;
    }
    const Cell& cell = Wanted(row, c);
    int count = 1;
    while (c + count < to && Wanted(row, c + count) == cell &&
           !(traits_.lastCellScrolls && row == rows_ - 1 && c + count == columns_ - 1)) {
      ++count;
    }
    SetPen(out, state, cell.pen);
    std::string plain;
    for (int i = 0; i < count; ++i) PutGlyph(plain, cell.glyph);
    if (count > 1 && strings_.Has(Parameterised::kRepeat)) {
      // rep sends its character with %c: a UTF-8 glyph takes the place of a stand-in.
      const char32_t sent = traits_.utf8 && cell.glyph >= 0x80 ? U'X' : cell.glyph;
      std::string repeated = strings_.Format(Parameterised::kRepeat, static_cast<int>(sent), count);
      if (!repeated.empty() && static_cast<unsigned char>(repeated[0]) == sent) {
        std::string glyph;
        PutGlyph(glyph, cell.glyph);
        repeated.replace(0, 1, glyph);
        if (repeated.size() < plain.size()) plain = std::move(repeated);
      }
    }
    out += plain;
    for (int i = 0; i < count; ++i) shown[static_cast<std::size_t>(c + i)] = cell;
    c += count;
    state.column += count;
    // At the right margin a wrap waits. Terminals agree on what the next glyph does there (it
    // goes to the next row's first cell), not on what moves do, nor where no next row is.
    if (state.column >= columns_) {
      if (traits_.wrapWaits && state.row >= 0 && state.row + 1 < rows_) {
        state.column = columns_;
      } else {
        state.row = state.column = -1;
      }
    }
  }
}

void ScreenWriter::WriteLastCell(std::string& out, State& state, std::vector<Cell>& shown,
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
  SetPen(out, state, cell.pen);
  PutGlyph(out, cell.glyph);
  state.column = last;
  MoveTo(out, state, row, last - 1);
  out += insert.empty() ? strings_.Format(Parameterised::kInsertCharacters, 1) : insert;
  SetPen(out, state, left.pen);
  PutGlyph(out, left.glyph);
  state.column = last;
  shown[static_cast<std::size_t>(last - 1)] = left;
  shown[static_cast<std::size_t>(last)] = cell;
}

void ScreenWriter::MoveTo(std::string& out, State& state, int row, int column,
                          bool glyphFollows) const {
  if (state.row == row && state.column == column) return;
  if (state.row >= 0 && state.column == columns_) {
    // A wrap waits: the next row's first cell takes the glyph at no cost; anywhere else only
    // an address is sure to lead.
    if (glyphFollows && row == state.row + 1 && column == 0) {
      state.row = row;
      state.column = 0;
      return;
    }
    state.row = state.column = -1;
  }
  // Places from -1 (unknown) up to 65534 each.
  auto part = [](int n) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(n + 1)); };
  const std::uint64_t key =
      part(state.row) << 48 | part(state.column) << 32 | part(row) << 16 | part(column);
  if (auto known = moves_.find(key); known != moves_.end()) {
    out += known->second;
  } else {
    std::string move = ShortestMove(state, row, column);
    out += move;
    if (moves_.size() < (1u << 16)) moves_.emplace(key, std::move(move));
  }
  state.row = row;
  state.column = column;
}

std::string ScreenWriter::ShortestMove(const State& state, int row, int column) const {
  std::string best;
  auto format = [&](Parameterised p, int a, int b = 0) {
    return strings_.Has(p) ? strings_.Format(p, a, b) : std::string();
  };
  Choose(best, format(Parameterised::kCursorAddress, row, column));
  if (state.row == row && state.column >= 0) {
    const int by = column - state.column;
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
  } else if (state.row >= 0 && row == state.row + 1) {
    // To the next row: its first cell, then along (one row down is never the bottom margin's
    // scroll).
    const std::string& next = Get(Control::kNextLine);
    if (!next.empty() && column == 0) Choose(best, next);
    if (!next.empty() && column > 0 && strings_.Has(Parameterised::kCursorRight)) {
      Choose(best, next + format(Parameterised::kCursorRight, column));
    }
    if (state.column == column) {
      Choose(best, format(Parameterised::kRowAddress, row));
      Choose(best, format(Parameterised::kCursorDown, 1));
    }
  } else if (state.column == column && state.row >= 0) {
    const int by = row - state.row;
    Choose(best, format(Parameterised::kRowAddress, row));
    if (by > 0) Choose(best, format(Parameterised::kCursorDown, by));
    if (by < 0) Choose(best, format(Parameterised::kCursorUp, -by));
  }
  return best;
}

void ScreenWriter::SetPen(std::string& out, State& state, const Pen& pen) const {
  pens_.Set(out, state.pen, pen);
}

void ScreenWriter::PutGlyph(std::string& out, char32_t glyph) const {
  if (traits_.utf8) {
    AppendUtf8(out, glyph);
  } else {
    out += static_cast<char>(glyph & 0xFF);
  }
}

void ScreenWriter::ShowCursor(std::string& out) {
  const CursorState& wanted = wantedCursor_;
  const bool onScreen = wanted.at && wanted.at->row >= 0 && wanted.at->row < rows_ &&
                        wanted.at->column >= 0 && wanted.at->column < columns_;
  const CursorShape shape = onScreen ? wanted.shape : CursorShape::kHidden;
  if (shape != CursorShape::kHidden) MoveTo(out, state_, wanted.at->row, wanted.at->column);
  // A terminal that draws its cursor by reversing the cell shows nothing on a cell whose
  // colours it was given (rxvt-unicode): there the cursor gets the cell's foreground as a
  // colour of its own, as the PC's cursor has, sent again only when that colour changes.
  if (shape != CursorShape::kHidden && wanted.colour >= 0 && wanted.colour != shownColour_ &&
      strings_.Has(Parameterised::kCursorColour)) {
    out += strings_.Format(Parameterised::kCursorColour, wanted.colour);
    shownColour_ = wanted.colour;
  }
  if (shownShape_ && *shownShape_ == shape) return;
  if (shape == CursorShape::kHidden) {
    out += Get(Control::kHideCursor);
  } else {
    const bool styles = strings_.Has(Parameterised::kCursorStyle);
    const std::string& block = Get(Control::kBlockCursor);
    const bool wasHidden = !shownShape_ || *shownShape_ == CursorShape::kHidden;
    if (!styles && shape == CursorShape::kBlock && !block.empty()) {
      // Not every terminal's very visible cursor undoes a hidden one (screen's `CSI 34 l`
      // does not): the normal cursor comes back first.
      if (wasHidden) out += Get(Control::kShowCursor);
      out += block;
    } else if (!styles || wasHidden) {
      // The normal cursor's string may reset the blinking too: the style goes after it.
      out += Get(Control::kShowCursor);
    }
    if (styles) {
      // The PC's cursors blink: a block from the top scan line, an underline otherwise.
      out += strings_.Format(Parameterised::kCursorStyle, shape == CursorShape::kBlock ? 1 : 3);
      styled_ = true;
    }
  }
  shownShape_ = shape;
}

}  // namespace pc::terminal
