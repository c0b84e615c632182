// The fewest bytes that an exact update of a terminal's screen can take: a lower bound,
// worked out from the cells that the update changed and the terminal's own strings, that
// the bytes a program sent for a key are weighed against.
//
// How the floor is counted (every part is a least cost, so the sum is one too):
// - glyphs: each changed cell at least its glyph's bytes: 1 for ASCII and, where the entry
//   has a line-drawing set, for a glyph that its acsc draws; otherwise its UTF-8 length (every
//   glyph is one byte in a locale without UTF-8). A run of like cells costs no more than its
//   glyph and the entry's `rep`, and a run of blanks that an erase could leave (no flags, the
//   terminal's own foreground, its own background or any where the entry has `bce`) no more
//   than the entry's shortest erase (`ech`, or `el` for a run to the row's end).
// - pens: each rendition that a changed cell (not such a blank) shows and that is not in
//   force already is set once at least, from the cheapest of the others: an SGR has its CSI,
//   each parameter that changes with its separator, and `m`; a return to the terminal's own
//   colour or the end of a flag at least one byte more.
// - moves: the cursor lands on the first cell of each run of changed cells in a row (a
//   landing is not needed only where the run is written on from the cell before, which is
//   then written over at its glyph's bytes), and ends where the update leaves it. A landing
//   costs the shortest way there over the entry's motion strings (cup, hpa, vpa, cuf, cub,
//   cud, cuu and their one-step forms, cr, nel, home, ht, cbt) and cells written over, from
//   wherever the cursor may stand before: where it stood, or right of any changed cell that
//   is not in this run (a run written in two goes is landed on twice, the second at least a
//   byte).
// - shifts: a row whose cells moved by one (a marquee step) is taken as shifted at its first
//   change, where the entry can delete or insert a character and that leaves fewer cells to
//   write than it changed: the shift's string, a landing where it is made, and the cells that
//   still differ after it. Wider shifts and rows moved (il, dl, scrolling) are not weighed:
//   nothing the benchmark measures moves text that way.
#pragma once

#include <array>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pty_screen.h"

namespace bench {

struct UpdateFloor {
  std::size_t ChangedCells = 0;
  std::size_t Bytes = 0;
};

class EntryCosts {
 public:
  // The strings of the terminfo entry `term`; `utf8`: the glyphs go as UTF-8.
  EntryCosts(const std::string& term, bool utf8);
  bool Known() const { return known_; }
  // The floor of an update that takes `before` to `after`, rows from `firstRow` (0-based) on.
  UpdateFloor Floor(const PtyScreen& before, const PtyScreen& after, int firstRow) const;

 private:
  std::size_t GlyphBytes(char32_t glyph) const;
  std::size_t RowGlyphBytes(const PtyScreen& after, int row, const std::vector<bool>& changed,
                            std::set<std::size_t>& penCells) const;
  // `landings`: places the cursor must stand on besides the runs' first cells (a shift's).
  std::size_t MoveBytes(const PtyScreen& before, const PtyScreen& after, int firstRow,
                        const std::vector<bool>& changed,
                        const std::vector<std::pair<int, int>>& landings) const;

  bool known_ = false;
  bool utf8_ = true;
  bool backgroundErase_ = false;
  int columns_ = 80, rows_ = 25;
  std::set<char32_t> lineDrawing_;  // the glyphs that the entry's acsc draws
  // Lengths of the strings, without their delays; 0: the entry has none.
  std::vector<std::size_t> cup_;  // row * columns + column
  std::vector<std::size_t> hpa_, vpa_, cuf_, cub_, cud_, cuu_, ech_, rep_;  // by argument
  std::size_t dch1_ = 0, ich1_ = 0;
  std::size_t cuf1_ = 0, cub1_ = 0, cud1_ = 0, cuu1_ = 0, cr_ = 0, nel_ = 0, home_ = 0, ht_ = 0,
              cbt_ = 0, el_ = 0;
};

}  // namespace bench
