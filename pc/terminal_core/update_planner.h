// The choice between the ways of writing an update of several rows: row by row, each row the
// shortest way that the row writer finds, or pen by pen across the rows (a page's labels,
// then its values: one colour change each instead of one each per row). Each way is written
// into a draft of its own, from the same terminal state and the same cells shown, and the
// shorter draft is the one that the screen writer commits: nothing is written twice into
// the screen shown, and nothing is put back by hand.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pc/terminal_core/row_writer.h"

namespace pc::terminal {

// A way of writing an update: its bytes, and the terminal's state and the rows' cells after
// them.
struct Draft {
  std::string Bytes;
  TerminalState State;
  // The rows it wrote, each once; `shown[i]` is the row `rows[i]` as the terminal then shows
  // it. The buffers are kept from update to update (only the first rows.size() count).
  std::vector<int> Rows;
  std::vector<std::vector<Cell>> Shown;
};

class UpdatePlanner {
 public:
  explicit UpdatePlanner(RowWriter& writer, bool boldSmears);

  // The draft that brings these rows (in order, each once) to what is wanted; `shown` is the
  // whole screen as the terminal shows it, a row after another, and `cleared` says that it
  // was cleared just before. It stays valid until the next call.
  const Draft& Plan(const std::vector<Cell>& shown, const TerminalState& state,
                    const std::vector<int>& rows, bool cleared);

 private:
  struct Piece;
  struct PenPieces;
  // Each row as RowWriter writes it.
  void ByRow(Draft& draft, const std::vector<Cell>& shown, const TerminalState& state,
             const std::vector<int>& rows);
  // The changes of these rows written pen by pen: all that one pen writes, nearest first,
  // before the next pen; a row that may have moved by a cell goes as RowWriter writes it.
  void ByPen(Draft& draft, const std::vector<Cell>& shown, const TerminalState& state,
             const std::vector<int>& rows);
  // The draft's next row, `rows[slot]`, its cells as `shown` has them.
  std::vector<Cell>& AddRow(Draft& draft, const std::vector<Cell>& shown, int row) const;
  // Cuts the row's changes into pieces; nothing to add where nothing changed, or where it went
  // out shifted by a cell.
  void CutRow(Draft& draft, std::size_t slot, int row, std::vector<Piece>& pieces);
  // A row that may have moved by a cell at its first change, `first`, written as RowWriter
  // writes it when that shifts it; otherwise nothing is written and nothing changes.
  bool WroteShifted(Draft& draft, std::vector<Cell>& cells, int row, int first);
  // The erase to the row's end as a piece, where it takes fewer bytes than the changed cells
  // that it covers; gives the column that the runs stop at (the row's width without one).
  int CutErase(std::size_t slot, int row, const std::vector<unsigned char>& change,
               std::vector<Piece>& pieces) const;
  // Runs of one pen up to `end`.
  void CutRuns(std::size_t slot, int row, const std::vector<unsigned char>& change, int end,
               std::vector<Piece>& pieces) const;
  // Where the run of one pen from `from` ends, the small gaps inside it written over.
  int RunEnd(int row, const std::vector<unsigned char>& change, int from, int end) const;
  static std::vector<PenPieces> GroupByPen(const std::vector<Piece>& pieces);
  // The pen to write next (its pieces' next brought past those done).
  static PenPieces& NextPen(const TerminalState& state, std::vector<PenPieces>& byPen,
                            const std::vector<bool>& done);
  // Of the pen's pieces still to write, the one nearest the cursor.
  std::size_t NearestPiece(const TerminalState& state, const std::vector<Piece>& pieces,
                           const PenPieces& group, const std::vector<bool>& done) const;
  void WritePiece(Draft& draft, const Piece& piece) const;

  RowWriter& writer_;
  bool boldSmears_;
  Draft byRow_, byPen_;
};

}  // namespace pc::terminal
