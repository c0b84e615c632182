// The one writer of the terminal's screen: it holds the screen that the terminal should
// show and the screen that it shows, and turns the difference into the fewest bytes it
// finds. Pure: the terminal's control strings come through ControlStrings, so that the
// writer is tested against any terminfo entry (or none) without a terminal.
//
// What it weighs, per row: the changed cells written in runs, with the gaps between runs
// either crossed by a cursor move or written over, whichever is shorter; a run of one
// character as `rep`; blanks to the end of the row as one erase where the terminal keeps
// the background (`bce`) or the blanks are in the terminal's own colours; and a row that
// moved by one cell (a marquee) shifted with `dch1`/`ich1`, leaving only the new cell to
// write. An update of several rows is also written pen by pen across the rows (a page's
// labels, then its values: one colour change each instead of one each per row). Each
// candidate is written out and the shortest wins, so the cost model is the bytes
// themselves. The pen (colours, flags, line drawing) and the cursor carry over from one
// update to the next: only what changes is sent, colours and flags in one SGR where the
// terminal's strings are SGRs.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "pc/terminal_core/cell_style.h"
#include "pc/terminal_core/pen.h"
#include "pc/terminal_core/screen_placement.h"
#include "pc/terminal_core/terminal_strings.h"

namespace pc::terminal {

// One cell as the terminal shows it: a character (Unicode in UTF-8, otherwise the byte
// to send, a letter of the line-drawing set when the pen says so) and its pen.
struct Cell {
  char32_t glyph = U' ';
  Pen pen;
  // At once, as the pen's (see Pen).
  friend bool operator==(const Cell& a, const Cell& b) {
    return std::memcmp(&a, &b, sizeof(Cell)) == 0;
  }
};
static_assert(std::has_unique_object_representations_v<Cell>);

// Where the cursor stands and how it looks; no position hides it as well.
struct CursorState {
  std::optional<CellPosition> at;
  CursorShape shape = CursorShape::kHidden;
  // The PC's cursor takes the foreground colour of its cell (0xRRGGBB); -1 for none. It
  // goes out only to a terminal that needs a cursor colour of its own (kCursorColour).
  std::int32_t colour = -1;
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
    wanted_[at] = cell;
    blankTail_[static_cast<std::size_t>(row)] = kTailUnknown;
    if (shown_[at] != cell) rowChanged_[static_cast<std::size_t>(row)] = 1;
  }
  void WantCursor(const CursorState& cursor) { wantedCursor_ = cursor; }
  const Cell& Wanted(int row, int column) const { return wanted_[Index(row, column)]; }

  // The bytes that bring the terminal to what is wanted; empty when it shows it already.
  // From then on the writer takes the terminal to show what is wanted.
  std::string Update();

  // Whether a cursor style has been sent (the terminal's own goes back at the end).
  bool CursorStyled() const { return styled_; }

 private:
  // The terminal's state as far as the bytes so far have set it.
  struct State {
    // -1: unknown; at the right margin the column is the row's width where a wrap waits for
    // the next glyph (wrapWaits), and unknown otherwise.
    int row = -1, column = -1;
    PenState pen;
  };

  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }
  void ClearAll(std::string& out);
  // Whether the row went out shifted by a cell.
  bool UpdateRow(std::string& out, int row);
  // A way to write a row: its bytes, and the terminal's state and the row's cells after them.
  struct Candidate {
    std::string bytes;
    State state;
    std::vector<Cell> shown;
  };
  // The first of the row's cells that `shown` does not show as wanted; the row's width for
  // none.
  int FirstChange(const std::vector<Cell>& shown, int row) const;
  // The row shifted by one cell at its first change, to the left or the right, and then its
  // changes written; none where the terminal cannot shift.
  bool Shifted(const std::vector<Cell>& shown, int row, int first, bool left,
               Candidate& shift) const;
  // The fewest bytes that can write the row's changes from `first` as it stands, or more
  // than `enough` once it is clear that they take more.
  std::size_t FewestBytesAsItStands(const std::vector<Cell>& shown, int row, int first,
                                    std::size_t enough) const;
  // The changes of these rows written pen by pen: all that one pen writes, nearest first,
  // before the next pen; a row that may have moved by a cell goes as UpdateRow writes it.
  void WriteByPen(std::string& out, const std::vector<int>& rows);
  struct Piece;
  struct PenPieces;
  // Cuts the row's changes into pieces; false when it has none to add: nothing changed, or
  // it went out shifted by a cell.
  bool CutRow(std::string& out, int row, const std::vector<Cell>& shown,
              std::vector<Piece>& pieces);
  // A row that may have moved by a cell at its first change, `first`, written as UpdateRow
  // writes it when that shifts it; otherwise nothing is written and nothing changes.
  bool WroteShifted(std::string& out, int row, const std::vector<Cell>& shown, int first);
  // The erase to the row's end as a piece, where it takes fewer bytes than the changed cells
  // that it covers; gives the column that the runs stop at (the row's width without one).
  int CutErase(int row, const std::vector<unsigned char>& change, std::vector<Piece>& pieces) const;
  // Runs of one pen up to `end`.
  void CutRuns(int row, const std::vector<unsigned char>& change, int end,
               std::vector<Piece>& pieces) const;
  // Where the run of one pen from `from` ends, the small gaps inside it written over.
  int RunEnd(int row, const std::vector<unsigned char>& change, int from, int end) const;
  static std::vector<PenPieces> GroupByPen(const std::vector<Piece>& pieces);
  // The pen to write next (its pieces' next brought past those done).
  PenPieces& NextPen(std::vector<PenPieces>& byPen, const std::vector<bool>& done) const;
  // Of the pen's pieces still to write, the one nearest the cursor.
  std::size_t NearestPiece(const std::vector<Piece>& pieces, const PenPieces& group,
                           const std::vector<bool>& done) const;
  void WritePiece(std::string& out, const Piece& piece, std::vector<Cell>& shown);
  // The rows' shown cells, written pen by pen into copies, back into the shown screen.
  void HandBackRows(const std::vector<int>& rows, const std::vector<int>& slot,
                    const std::vector<std::vector<Cell>>& shownRows);
  // The row's changes from `shown` on, written into out; the state and shown follow. The
  // cells before `first` are as wanted.
  void WriteChanges(std::string& out, State& state, std::vector<Cell>& shown, int row,
                    bool guardAll, int first) const;
  // Blanks to the end of the row from `column`: one erase, or the changed cells written,
  // whichever is shorter.
  void EraseOrWriteToEnd(std::string& out, State& state, std::vector<Cell>& shown, int row,
                         int column, const std::vector<unsigned char>& change) const;
  // The run from `from` to `end` and the gap of unchanged cells after it up to `next` written
  // in one, where that is shorter than the run and a move across; false (nothing written)
  // otherwise.
  bool WroteOverGap(std::string& out, State& state, std::vector<Cell>& shown, int row, int from,
                    int end, int next) const;
  // Which of the row's cells differ (1) or not (0), settled before any is written. One
  // byte a cell, not a packed vector<bool>: the marquee's every step weighs its row this
  // way twice, and the bit arithmetic of a packed vector cost more than all the rest.
  // The cells before `first` are as wanted, and count as unchanged unless bold smears (where
  // guarding may redraw them).
  std::vector<unsigned char> Changes(const std::vector<Cell>& shown, int row, bool guardAll,
                                     int first = 0) const;
  void FindChanges(const std::vector<Cell>& shown, int row, bool guardAll, int first,
                   std::vector<unsigned char>& change) const;
  // Whether the cell must be written. Asked for every cell of a row several times for each
  // change weighed, so the common answer (the cells differ, or are alike on a terminal
  // where bold does not smear) is decided here, inline; only the bold neighbour's case is
  // worked out in SmearDiffers.
  bool Differs(const std::vector<Cell>& shown, int row, int column, bool guardAll) const {
    if (Wanted(row, column) != shown[static_cast<std::size_t>(column)]) return true;
    return traits_.boldSmears && SmearDiffers(shown, row, column, guardAll);
  }
  bool SmearDiffers(const std::vector<Cell>& shown, int row, int column, bool guardAll) const;
  void WriteRun(std::string& out, State& state, std::vector<Cell>& shown, int row, int from,
                int to) const;
  // The bottom-right cell of a terminal that wraps as soon as its last column is written.
  void WriteLastCell(std::string& out, State& state, std::vector<Cell>& shown, int row) const;
  bool ErasesToEnd(int row, int from) const;
  // Where the blanks that one erase can leave begin, to the row's end (the row's width for
  // none): asked for nearly every changed cell that is weighed, and worked out once a row.
  int BlankTail(int row) const;
  // `glyphFollows`: a glyph is written there next, which is what takes a waiting wrap.
  void MoveTo(std::string& out, State& state, int row, int column, bool glyphFollows = false) const;
  // The shortest move from the state's place to a cell, as MoveTo weighs it.
  std::string ShortestMove(const State& state, int row, int column) const;
  void SetPen(std::string& out, State& state, const Pen& pen) const;
  void PutGlyph(std::string& out, char32_t glyph) const;
  void ShowCursor(std::string& out);
  const std::string& Get(Control c) const { return strings_.Get(c); }

  const ControlStrings& strings_;
  TerminalTraits traits_;
  PenWriter pens_;
  int columns_ = 0, rows_ = 0;
  std::vector<Cell> wanted_, shown_;
  std::vector<unsigned char> rowChanged_;  // one byte a row: set for each changed cell
  static constexpr int kTailUnknown = -1;
  mutable std::vector<int> blankTail_;  // BlankTail of each row, once known
  bool known_ = false;
  State state_;
  CursorState wantedCursor_;
  std::optional<CursorShape> shownShape_;  // what the terminal's cursor shows, once known
  std::int32_t shownColour_ = -1;          // the cursor colour sent last, -1 for none known
  bool styled_ = false;
  // The moves weighed so far, by where from and where to: the marquee's and a page's moves
  // come again and again, and weighing one formats up to seven strings.
  mutable std::unordered_map<std::uint64_t, std::string> moves_;
  // The row being weighed, and its candidates (shifted left, right, as it stands).
  std::vector<Cell> rowShown_;
  Candidate candidates_[3];
  // What WriteChanges and WroteOverGap weigh, kept from call to call.
  mutable std::vector<unsigned char> changes_;
  mutable std::string gapBytes_, moveBytes_;
};

// A cell that matches nothing wanted: what the terminal shows there is not known.
inline constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;

}  // namespace pc::terminal
