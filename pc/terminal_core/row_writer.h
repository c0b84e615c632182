// The cost of one row: the fewest bytes that the writer finds to bring a row of the terminal
// from the cells it shows to the cells wanted there, with the moves and the pen on the way.
//
// What it weighs: the changed cells written in runs, with the gaps between runs either
// crossed by a cursor move or written over, whichever is shorter; a run of one character as
// `rep`; blanks to the end of the row as one erase where the terminal keeps the background
// (`bce`) or the blanks are in the terminal's own colours; and a row that moved by one cell
// (a marquee) shifted with `dch1`/`ich1`, leaving only the new cell to write. Each way is
// written out and the shortest wins, so the cost model is the bytes themselves.
//
// It holds the screen wanted, as the screen writer was told it: a row's unchanged cells are
// weighed too (a gap written over is written with them, an erase must leave them, a shifted
// row is compared with them), and the size notice has no video memory to read them from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "pc/terminal_core/pen.h"
#include "pc/terminal_core/terminal_strings.h"

namespace pc::terminal {

// One cell as the terminal shows it: a character (Unicode in UTF-8, otherwise the byte
// to send, a letter of the line-drawing set when the pen says so) and its pen.
struct Cell {
  char32_t Glyph = U' ';
  terminal::Pen Pen;
  // At once, as the pen's (see Pen).
  friend bool operator==(const Cell& a, const Cell& b) {
    return std::memcmp(&a, &b, sizeof(Cell)) == 0;
  }
};
static_assert(std::has_unique_object_representations_v<Cell>);

// A cell that matches nothing wanted: what the terminal shows there is not known.
inline constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;
inline constexpr Cell kUnknownCell{kUnknownGlyph, Pen{}};

// The terminal's state as far as the bytes so far have set it.
struct TerminalState {
  // -1: unknown; at the right margin the column is the row's width where a wrap waits for
  // the next glyph (WrapWaits), and unknown otherwise.
  int Row = -1, Column = -1;
  PenState Pen;
};

class RowWriter {
 public:
  RowWriter(const ControlStrings& strings, const TerminalTraits& traits);

  // Everything wanted is blank in the terminal's own colours until set.
  void Resize(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // Inline: the terminal's screen gives each of a changed row's cells. `at` is the cell's
  // place, row after row, which the screen writer has worked out already.
  void Want(std::size_t at, int row, const Cell& cell) {
    wanted_[at] = cell;
    blankTail_[static_cast<std::size_t>(row)] = kTailUnknown;
  }
  const Cell& Wanted(int row, int column) const { return wanted_[Index(row, column)]; }

  // A way to write a row: its bytes, and the terminal's state and the row's cells after them.
  struct Candidate {
    std::string Bytes;
    TerminalState State;
    std::vector<Cell> Shown;
  };
  // The shortest way found to write the row's changes from `state`, `shown` being the row's
  // cells as the terminal shows them; null where none differs. `shifted` says whether it
  // moves the row by a cell. It stays valid until the next call, and its buffers may be
  // taken (swapped for others): each call writes them afresh.
  Candidate* Weigh(const TerminalState& state, const std::vector<Cell>& shown, int row,
                   bool& shifted);

  // The first of the row's cells that `shown` does not show as wanted; the row's width for
  // none.
  int FirstChange(const std::vector<Cell>& shown, int row) const;
  // Which of the row's cells differ (1) or not (0), settled before any is written. One
  // byte a cell, not a packed vector<bool>: the marquee's every step weighs its row this
  // way twice, and the bit arithmetic of a packed vector cost more than all the rest.
  // The cells before `first` are as wanted, and count as unchanged unless bold smears (where
  // guarding may redraw them).
  std::vector<unsigned char> Changes(const std::vector<Cell>& shown, int row, bool guardAll,
                                     int first = 0) const;
  bool ErasesToEnd(int row, int from) const;
  void WriteRun(std::string& out, TerminalState& state, std::vector<Cell>& shown, int row, int from,
                int to) const;
  // `glyphFollows`: a glyph is written there next, which is what takes a waiting wrap.
  void MoveTo(std::string& out, TerminalState& state, int row, int column,
              bool glyphFollows = false) const;
  void SetPen(std::string& out, TerminalState& state, const Pen& pen) const {
    pens_.Set(out, state.Pen, pen);
  }
  void PutGlyph(std::string& out, char32_t glyph) const;
  const std::string& Get(Control c) const { return strings_.Get(c); }

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }
  // The row shifted by one cell at its first change, to the left or the right, and then its
  // changes written; none where the terminal cannot shift.
  bool Shifted(const TerminalState& state, const std::vector<Cell>& shown, int row, int first,
               bool left, Candidate& shift) const;
  // The fewest bytes that can write the row's changes from `first` as it stands, or more
  // than `enough` once it is clear that they take more.
  std::size_t FewestBytesAsItStands(const std::vector<Cell>& shown, int row, int first,
                                    std::size_t enough) const;
  void FindChanges(const std::vector<Cell>& shown, int row, bool guardAll, int first,
                   std::vector<unsigned char>& change) const;
  // Whether the cell must be written. Asked for every cell of a row several times for each
  // change weighed, so the common answer (the cells differ, or are alike on a terminal
  // where bold does not smear) is decided here, inline; only the bold neighbour's case is
  // worked out in SmearDiffers.
  bool Differs(const std::vector<Cell>& shown, int row, int column, bool guardAll) const {
    if (Wanted(row, column) != shown[static_cast<std::size_t>(column)]) return true;
    return traits_.BoldSmears && SmearDiffers(shown, row, column, guardAll);
  }
  bool SmearDiffers(const std::vector<Cell>& shown, int row, int column, bool guardAll) const;
  // The row's changes from `shown` on, written into out; the state and shown follow. The
  // cells before `first` are as wanted.
  void WriteChanges(std::string& out, TerminalState& state, std::vector<Cell>& shown, int row,
                    bool guardAll, int first) const;
  // Blanks to the end of the row from `column`: one erase, or the changed cells written,
  // whichever is shorter.
  void EraseOrWriteToEnd(std::string& out, TerminalState& state, std::vector<Cell>& shown, int row,
                         int column, const std::vector<unsigned char>& change) const;
  // The run from `from` to `end` and the gap of unchanged cells after it up to `next` written
  // in one, where that is shorter than the run and a move across; false (nothing written)
  // otherwise.
  bool WroteOverGap(std::string& out, TerminalState& state, std::vector<Cell>& shown, int row,
                    int from, int end, int next) const;
  // `count` cells of one glyph, in the pen in hand: the glyphs themselves, or `rep` where that
  // is shorter.
  void PutLikeCells(std::string& out, char32_t glyph, int count) const;
  // The bottom-right cell of a terminal that wraps as soon as its last column is written.
  void WriteLastCell(std::string& out, TerminalState& state, std::vector<Cell>& shown,
                     int row) const;
  // Where the blanks that one erase can leave begin, to the row's end (the row's width for
  // none): asked for nearly every changed cell that is weighed, and worked out once a row.
  int BlankTail(int row) const;
  // The shortest move from the state's place to a cell, as MoveTo weighs it.
  std::string ShortestMove(const TerminalState& state, int row, int column) const;

  const ControlStrings& strings_;
  TerminalTraits traits_;
  PenWriter pens_;
  int columns_ = 0, rows_ = 0;
  std::vector<Cell> wanted_;
  static constexpr int kTailUnknown = -1;
  mutable std::vector<int> blankTail_;  // BlankTail of each row, once known
  // The moves weighed so far, by where from and where to: the marquee's and a page's moves
  // come again and again, and weighing one formats up to seven strings.
  mutable std::unordered_map<std::uint64_t, std::string> moves_;
  // The candidates of the row being weighed (shifted left, right, as it stands), kept from
  // row to row: a marquee step weighs three ways of writing its row, fifteen times a second.
  Candidate candidates_[3];
  // What WriteChanges and WroteOverGap weigh, kept from call to call.
  mutable std::vector<unsigned char> changes_;
  mutable std::string gapBytes_, moveBytes_;
};

}  // namespace pc::terminal
