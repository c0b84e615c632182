#include "pc/terminal_core/update_planner.h"

#include <algorithm>

namespace pc::terminal {

namespace {

// Pen by pen, a gap of unchanged cells in the piece's pen is written over when its glyphs take
// no more bytes than this (a move across takes four or more).
constexpr std::size_t kGapBytes = 3;

}  // namespace

// A piece: cells of one row and one pen, written in one go, or erased to the row's end.
struct UpdatePlanner::Piece {
  std::size_t Slot;  // the row's place in the draft
  int Row, From, To;
  terminal::Pen Pen;
  bool Erase;
};

// The pieces of each pen, in reading order, and how many of them are still to write.
struct UpdatePlanner::PenPieces {
  terminal::Pen Pen;
  std::vector<std::size_t> Pieces;
  std::size_t Next = 0;  // the first that may still be to write
  std::size_t Left = 0;
};

UpdatePlanner::UpdatePlanner(RowWriter& writer, bool boldSmears)
    : writer_(writer), boldSmears_(boldSmears) {}

const Draft& UpdatePlanner::Plan(const std::vector<Cell>& shown, const TerminalState& state,
                                 const std::vector<int>& rows, bool cleared) {
  // A bold glyph leaks into the cell on its right, which must be drawn after it: where bold
  // smears, rows go left to right.
  if (rows.size() < 2 || boldSmears_) {
    ByRow(byRow_, shown, state, rows);
    return byRow_;
  }
  // A whole screen on a cleared one (the first frame, a redraw) goes pen by pen: row by row
  // it changes pen a few times in every row.
  if (cleared) {
    ByPen(byPen_, shown, state, rows);
    return byPen_;
  }
  // Row by row, or pen by pen across the rows: the shorter, row by row of two as long.
  ByRow(byRow_, shown, state, rows);
  ByPen(byPen_, shown, state, rows);
  return byRow_.Bytes.size() <= byPen_.Bytes.size() ? byRow_ : byPen_;
}

std::vector<Cell>& UpdatePlanner::AddRow(Draft& draft, const std::vector<Cell>& shown,
                                         int row) const {
  const std::size_t slot = draft.Rows.size();
  if (draft.Shown.size() <= slot) draft.Shown.emplace_back();
  const auto begin = shown.begin() + static_cast<std::ptrdiff_t>(row) *
                                         static_cast<std::ptrdiff_t>(writer_.Columns());
  draft.Shown[slot].assign(begin, begin + writer_.Columns());
  draft.Rows.push_back(row);
  return draft.Shown[slot];
}

void UpdatePlanner::ByRow(Draft& draft, const std::vector<Cell>& shown, const TerminalState& state,
                          const std::vector<int>& rows) {
  draft.Bytes.clear();
  draft.State = state;
  draft.Rows.clear();
  for (int row : rows) {
    std::vector<Cell>& cells = AddRow(draft, shown, row);
    bool shifted = false;
    RowWriter::Candidate* best = writer_.Weigh(draft.State, cells, row, shifted);
    if (best == nullptr) continue;
    draft.Bytes += best->Bytes;
    draft.State = best->State;
    // The candidate's cells are written afresh at the next weighing: taken, not copied.
    cells.swap(best->Shown);
  }
}

void UpdatePlanner::ByPen(Draft& draft, const std::vector<Cell>& shown, const TerminalState& state,
                          const std::vector<int>& rows) {
  draft.Bytes.clear();
  draft.State = state;
  draft.Rows.clear();
  std::vector<Piece> pieces;
  for (int row : rows) {
    AddRow(draft, shown, row);
    CutRow(draft, draft.Rows.size() - 1, row, pieces);
  }
  std::vector<PenPieces> byPen = GroupByPen(pieces);
  std::vector<bool> done(pieces.size());
  for (std::size_t left = pieces.size(); left > 0; --left) {
    PenPieces& group = NextPen(draft.State, byPen, done);
    const std::size_t best = NearestPiece(draft.State, pieces, group, done);
    --group.Left;
    done[best] = true;
    WritePiece(draft, pieces[best]);
  }
}

void UpdatePlanner::CutRow(Draft& draft, std::size_t slot, int row, std::vector<Piece>& pieces) {
  std::vector<Cell>& cells = draft.Shown[slot];
  const int first = writer_.FirstChange(cells, row);
  if (first == writer_.Columns()) return;
  if (WroteShifted(draft, cells, row, first)) return;
  const std::vector<unsigned char> change = writer_.Changes(cells, row, false);
  const int end = CutErase(slot, row, change, pieces);
  CutRuns(slot, row, change, end, pieces);
}

bool UpdatePlanner::WroteShifted(Draft& draft, std::vector<Cell>& cells, int row, int first) {
  auto at = [&](int c) -> const Cell& { return cells[static_cast<std::size_t>(c)]; };
  // A row of like cells (a cleared one) gains nothing by a shift.
  const bool alike = std::all_of(cells.begin() + first, cells.end(),
                                 [&](const Cell& cell) { return cell == at(first); });
  if (alike || first + 1 >= writer_.Columns() ||
      (at(first + 1) != writer_.Wanted(row, first) &&
       at(first) != writer_.Wanted(row, first + 1))) {
    return false;
  }
  bool shifted = false;
  RowWriter::Candidate* best = writer_.Weigh(draft.State, cells, row, shifted);
  if (!shifted) return false;
  draft.Bytes += best->Bytes;
  draft.State = best->State;
  cells.swap(best->Shown);
  return true;
}

int UpdatePlanner::CutErase(std::size_t slot, int row, const std::vector<unsigned char>& change,
                            std::vector<Piece>& pieces) const {
  const int columns = writer_.Columns();
  const auto first = std::find(change.begin(), change.end(), true);
  if (first == change.end()) return columns;
  const int c = static_cast<int>(first - change.begin());
  if (!writer_.ErasesToEnd(row, c)) return columns;
  const auto many = static_cast<std::size_t>(std::count(first, change.end(), true));
  if (many <= writer_.Get(Control::kClearToEndOfLine).size()) return columns;
  pieces.push_back({slot, row, c, columns, writer_.Wanted(row, c).Pen, true});
  return c;
}

void UpdatePlanner::CutRuns(std::size_t slot, int row, const std::vector<unsigned char>& change,
                            int end, std::vector<Piece>& pieces) const {
  for (int c = 0; c < end;) {
    if (!change[static_cast<std::size_t>(c)]) {
      ++c;
      continue;
    }
    const int to = RunEnd(row, change, c, end);
    pieces.push_back({slot, row, c, to, writer_.Wanted(row, c).Pen, false});
    c = to;
  }
}

int UpdatePlanner::RunEnd(int row, const std::vector<unsigned char>& change, int from,
                          int end) const {
  auto changed = [&](int c) { return change[static_cast<std::size_t>(c)] != 0; };
  const Pen& pen = writer_.Wanted(row, from).Pen;
  int to = from + 1;
  for (;;) {
    while (to < end && changed(to) && writer_.Wanted(row, to).Pen == pen) ++to;
    int next = to;
    std::string gap;
    while (next < end && !changed(next) && writer_.Wanted(row, next).Pen == pen &&
           gap.size() <= kGapBytes) {
      writer_.PutGlyph(gap, writer_.Wanted(row, next).Glyph);
      ++next;
    }
    if (next > to && next < end && changed(next) && writer_.Wanted(row, next).Pen == pen &&
        gap.size() <= kGapBytes) {
      to = next;
      continue;
    }
    return to;
  }
}

std::vector<UpdatePlanner::PenPieces> UpdatePlanner::GroupByPen(const std::vector<Piece>& pieces) {
  std::vector<PenPieces> byPen;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto group = std::find_if(byPen.begin(), byPen.end(),
                              [&](const PenPieces& g) { return g.Pen == pieces[i].Pen; });
    if (group == byPen.end()) group = byPen.insert(byPen.end(), PenPieces{pieces[i].Pen, {}, 0, 0});
    group->Pieces.push_back(i);
    ++group->Left;
  }
  return byPen;
}

UpdatePlanner::PenPieces& UpdatePlanner::NextPen(const TerminalState& state,
                                                 std::vector<PenPieces>& byPen,
                                                 const std::vector<bool>& done) {
  for (PenPieces& g : byPen) {
    while (g.Next < g.Pieces.size() && done[g.Pieces[g.Next]]) ++g.Next;
  }
  // The pen in hand while a piece wants it; else the pen that most pieces want (of two as
  // many, the one whose next piece comes first).
  const bool penInHand = state.Pen.Known && state.Pen.LineDrawingKnown;
  PenPieces* group = nullptr;
  for (PenPieces& g : byPen) {
    if (g.Left > 0 && penInHand && g.Pen == state.Pen.Pen) group = &g;
  }
  if (group != nullptr) return *group;
  for (PenPieces& g : byPen) {
    if (g.Left == 0) continue;
    if (group == nullptr || g.Left > group->Left ||
        (g.Left == group->Left && g.Pieces[g.Next] < group->Pieces[group->Next])) {
      group = &g;
    }
  }
  return *group;
}

std::size_t UpdatePlanner::NearestPiece(const TerminalState& state,
                                        const std::vector<Piece>& pieces, const PenPieces& group,
                                        const std::vector<bool>& done) const {
  // The first left in reading order, or one on the cursor's row or the next (a move within a
  // row or to the next is the short kind).
  std::size_t best = pieces.size();
  std::size_t bestMove = 0;
  for (std::size_t k = group.Next; k < group.Pieces.size(); ++k) {
    const std::size_t i = group.Pieces[k];
    if (done[i]) continue;
    const bool near =
        state.Row >= 0 && (pieces[i].Row == state.Row || pieces[i].Row == state.Row + 1);
    if (best != pieces.size() && !near) {
      if (pieces[i].Row > state.Row + 1) break;  // the rest lie further down
      continue;
    }
    TerminalState moved = state;
    std::string move;
    writer_.MoveTo(move, moved, pieces[i].Row, pieces[i].From, !pieces[i].Erase);
    if (best == pieces.size() || move.size() < bestMove) {
      best = i;
      bestMove = move.size();
    }
  }
  return best;
}

void UpdatePlanner::WritePiece(Draft& draft, const Piece& piece) const {
  std::vector<Cell>& cells = draft.Shown[piece.Slot];
  if (!piece.Erase) {
    writer_.WriteRun(draft.Bytes, draft.State, cells, piece.Row, piece.From, piece.To);
    return;
  }
  writer_.MoveTo(draft.Bytes, draft.State, piece.Row, piece.From);
  writer_.SetPen(draft.Bytes, draft.State, piece.Pen);
  draft.Bytes += writer_.Get(Control::kClearToEndOfLine);
  for (int c = piece.From; c < writer_.Columns(); ++c) {
    cells[static_cast<std::size_t>(c)] = writer_.Wanted(piece.Row, c);
  }
}

}  // namespace pc::terminal
