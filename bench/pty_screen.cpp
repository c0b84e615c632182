/*
 * Models a terminal's screen in memory from the bytes a program writes to it. Bytes go in one at a
 * time through a state machine that keeps its state between calls, so a sequence may be split
 * anywhere. Finished characters are printed at the cursor, and finished sequences move the cursor,
 * shift or blank cells, change the pen or queue a reply. Characters and renditions sit in two
 * parallel row-major arrays that must be updated together. Each byte is also charged to a screen
 * row, which gives a cost per row.
 */
#include "pty_screen.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "pc/code_page.h"

namespace bench {

// Both grids start blank, and the scroll region starts as the whole screen, since bottom_ is an
// inclusive row index.
PtyScreen::PtyScreen(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns * rows), U' '),
      renditions_(static_cast<std::size_t>(columns * rows)),
      rowBytes_(static_cast<std::size_t>(rows), 0),
      bottom_(rows - 1) {}

// Unchecked, unlike Cell: callers pass positions already clamped to the grid.
char32_t& PtyScreen::At(int column, int row) {
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

// Positions off the grid read as blanks, so callers may probe past the edges.
char32_t PtyScreen::Cell(int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return U' ';
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

Rendition PtyScreen::CellRendition(int column, int row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return Rendition{};
  return renditions_[static_cast<std::size_t>(row * columns_ + column)];
}

// The rendition a blanked cell receives. Only the pen's background carries over, and only with
// backgroundErase_ set; underline, reverse and the rest never stick to erased cells.
Rendition PtyScreen::Erased() const {
  Rendition blank;
  if (backgroundErase_) blank.Background = pen_.Background;
  return blank;
}

void PtyScreen::ClearAll() {
  std::fill(cells_.begin(), cells_.end(), U' ');
  std::fill(renditions_.begin(), renditions_.end(), Erased());
}

std::string PtyScreen::Row(int row) const {
  std::string out;
  for (int column = 0; column < columns_; ++column) pc::AppendUtf8(out, Cell(column, row));
  return out;
}

std::string PtyScreen::Dump() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    std::string number = std::to_string(row + 1);
    // Rows are numbered from 1 and right-aligned to three places, so the first line begins with
    // two spaces and "1|". Trailing blanks stay visible between the bars.
    out += std::string(3 - number.size(), ' ') + number + "|" + Row(row) + "|\n";
  }
  return out;
}

// Clamping here lets callers pass any computed target, such as row_ - n below zero. An explicit
// move also cancels a wrap that was waiting.
void PtyScreen::MoveTo(int column, int row) {
  column_ = std::clamp(column, 0, columns_ - 1);
  row_ = std::clamp(row, 0, rows_ - 1);
  pendingWrap_ = false;
}

// Blanks the half-open range from..to in one row. Both ends are clamped to the row, so a count
// running past the right edge is harmless.
void PtyScreen::ClearCells(int row, int from, int to) {
  from = std::clamp(from, 0, columns_);
  to = std::clamp(to, 0, columns_);
  const Rendition blank = Erased();
  for (int column = from; column < to; ++column) {
    At(column, row) = U' ';
    renditions_[static_cast<std::size_t>(row * columns_ + column)] = blank;
  }
}

// Moves the inclusive rows top..bottom up by count. With top 2, bottom 5 and count 1, rows 2 to 4
// take rows 3 to 5 and row 5 is blanked. Going from the top down reads each source row before it
// is overwritten. Rows pushed out are lost, and rowBytes_ stays with the screen position instead
// of following the text.
void PtyScreen::ScrollUp(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  for (int row = top; row <= bottom; ++row) {
    if (row + count > bottom) {
      ClearCells(row, 0, columns_);
      continue;
    }
    for (int column = 0; column < columns_; ++column) {
      At(column, row) = At(column, row + count);
      renditions_[static_cast<std::size_t>(row * columns_ + column)] =
          renditions_[static_cast<std::size_t>((row + count) * columns_ + column)];
    }
  }
}

// Mirror of ScrollUp: it runs from the bottom up, so that a source row is still intact when it is
// copied down.
void PtyScreen::ScrollDown(int top, int bottom, int count) {
  count = std::min(count, bottom - top + 1);
  for (int row = bottom; row >= top; --row) {
    if (row - count < top) {
      ClearCells(row, 0, columns_);
      continue;
    }
    for (int column = 0; column < columns_; ++column) {
      At(column, row) = At(column, row - count);
      renditions_[static_cast<std::size_t>(row * columns_ + column)] =
          renditions_[static_cast<std::size_t>((row - count) * columns_ + column)];
    }
  }
}

// Scrolls only when the cursor is exactly on the bottom margin. Below the region the cursor just
// steps down and stops at the last screen row.
void PtyScreen::LineFeed() {
  pendingWrap_ = false;
  if (row_ == bottom_) {
    ScrollUp(top_, bottom_, 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void PtyScreen::ReverseLineFeed() {
  pendingWrap_ = false;
  if (row_ == top_) {
    ScrollDown(top_, bottom_, 1);
  } else if (row_ > 0) {
    --row_;
  }
}

// Filling the last column leaves the cursor there and only sets pendingWrap_; the wrap happens
// when another character arrives. With 80 columns, the 80th character followed by CR LF therefore
// advances one row, not two.
void PtyScreen::Print(char32_t c) {
  if (lineDrawing_[shifted_] && c >= 0x5F && c <= 0x7E) c = kLineDrawing[c - 0x5F];
  if (pendingWrap_) {
    column_ = 0;
    LineFeed();
  }
  At(column_, row_) = c;
  renditions_[static_cast<std::size_t>(row_ * columns_ + column_)] = pen_;
  // Kept after the line-drawing translation, so a repeat prints the glyph that was shown.
  last_ = c;
  if (column_ == columns_ - 1) {
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

void PtyScreen::Control(unsigned char c) {
  switch (c) {
    case '\b':
      if (column_ > 0) --column_;
      pendingWrap_ = false;
      break;
    case '\t':
      // Tab stops are fixed at every eighth column: from column 3 to 8, from 8 to 16. With 80
      // columns, column 75 would give 80 and is held at 79.
      column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
      pendingWrap_ = false;
      break;
    case '\n':
    case '\v':
    case '\f':
      LineFeed();
      break;
    case '\r':
      column_ = 0;
      pendingWrap_ = false;
      break;
    case 0x0E:  // Shift Out: G1
      shifted_ = 1;
      break;
    case 0x0F:  // Shift In: G0
      shifted_ = 0;
      break;
    default:
      break;
  }
}

void PtyScreen::Escape(unsigned char c) {
  // Ground is the default outcome; the cases that need further bytes override it.
  state_ = State::kGround;
  switch (c) {
    case '[':
      state_ = State::kCsi;
      parameters_.clear();
      private_ = 0;
      intermediate_ = 0;
      break;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      state_ = State::kString;
      break;
    case '(':
      designating_ = 0;
      state_ = State::kCharset;
      break;
    case ')':
      designating_ = 1;
      state_ = State::kCharset;
      break;
    case '*':
    case '+':
      // The -1 makes the Consume step swallow the designator byte without touching lineDrawing_,
      // which is indexed by this value.
      designating_ = -1;  // G2 and G3, which nothing measured shifts to
      state_ = State::kCharset;
      break;
    case '#':
    case ' ':
      state_ = State::kSkipOne;
      break;
    case '7':
      savedColumn_ = column_;
      savedRow_ = row_;
      break;
    case '8':
      MoveTo(savedColumn_, savedRow_);
      break;
    case 'D':
      LineFeed();
      break;
    case 'E':
      column_ = 0;
      LineFeed();
      break;
    case 'M':
      ReverseLineFeed();
      break;
    case 'c':
      // The pen is reset before clearing, because ClearAll takes the blank's background from the
      // pen.
      pen_ = Rendition{};
      ClearAll();
      lineDrawing_[0] = lineDrawing_[1] = false;
      shifted_ = 0;
      top_ = 0;
      bottom_ = rows_ - 1;
      MoveTo(0, 0);
      break;
    default:
      break;  // keypad modes and the like
  }
}

// Returns the index-th number of a semicolon-separated list. Missing, empty and zero entries all
// give the fallback: in "5;;7", index 1 falls back and index 2 is 7. The cap of 10000 keeps later
// sums such as row_ + n from overflowing and bounds the repeat loop.
int PtyScreen::Parameter(std::size_t index, int fallback) const {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    start = parameters_.find(';', start);
    if (start == std::string::npos) return fallback;
    ++start;
  }
  if (start >= parameters_.size() || parameters_[start] == ';') return fallback;
  int value = std::atoi(parameters_.c_str() + start);
  return value == 0 ? fallback : std::min(value, 10000);
}

void PtyScreen::Answer(std::string deviceAttributes, bool reportsModes) {
  deviceAttributes_ = std::move(deviceAttributes);
  reportsModes_ = reportsModes;
}

// Empties the queue as it returns it, so each reply is handed out once.
std::string PtyScreen::TakeReplies() {
  return std::exchange(replies_, std::string());
}

void PtyScreen::Csi(unsigned char final) {
  // Both queries are matched before the general checks below, which return early on a private
  // marker or an intermediate byte and would drop the mode query.
  if (private_ == '?' && intermediate_ == '$' && final == 'p') {
    // DECRQM: the mode is reported as reset.
    if (reportsModes_) replies_ += "\033[?" + std::to_string(Parameter(0, 0)) + ";2$y";
    return;
  }
  if (private_ == 0 && intermediate_ == 0 && final == 'c' && Parameter(0, 0) == 0) {
    replies_ += deviceAttributes_;
    return;
  }
  if (private_ != 0) {
    // DECSET and DECRST: only the alternate screen touches the cells; the cursor keys'
    // form is kept for whoever types.
    if (private_ == '?' && (final == 'h' || final == 'l')) {
      // The added semicolons make each search match a whole number: ";1;" is found in ";25;1;" but
      // not in ";1049;".
      std::string p = ";" + parameters_ + ";";
      if (p.find(";1;") != std::string::npos) applicationCursorKeys_ = final == 'h';
      if (p.find(";1049;") != std::string::npos || p.find(";47;") != std::string::npos ||
          p.find(";1047;") != std::string::npos) {
        // There is a single grid, so both entering and leaving the alternate screen simply blank
        // it.
        ClearAll();
      }
    }
    return;
  }
  if (intermediate_ != 0) return;  // the cursor style and the like
  const int n = Parameter(0, 1);
  switch (final) {
    case '@': {
      int count = std::min(n, columns_ - column_);
      // Copies from the right edge leftwards so sources are read before being overwritten. With 10
      // columns, the cursor at 3 and n of 2, columns 9 to 5 take 7 to 3, then 3 and 4 are blanked.
      for (int column = columns_ - 1; column >= column_ + count; --column) {
        At(column, row_) = At(column - count, row_);
        renditions_[static_cast<std::size_t>(row_ * columns_ + column)] =
            renditions_[static_cast<std::size_t>(row_ * columns_ + column - count)];
      }
      ClearCells(row_, column_, column_ + count);
      pendingWrap_ = false;
      break;
    }
    case 'A':
      // The top margin stops the cursor only if it starts at or below it; from above the region it
      // can go up to row 0.
      MoveTo(column_, row_ >= top_ ? std::max(top_, row_ - n) : row_ - n);
      break;
    case 'B':
    case 'e':
      MoveTo(column_, row_ <= bottom_ ? std::min(bottom_, row_ + n) : row_ + n);
      break;
    case 'C':
    case 'a':
      MoveTo(column_ + n, row_);
      break;
    case 'D':
      MoveTo(column_ - n, row_);
      break;
    case 'E':
      MoveTo(0, row_ + n);
      break;
    case 'F':
      MoveTo(0, row_ - n);
      break;
    case 'G':
    case '`':
      MoveTo(n - 1, row_);
      break;
    case 'H':
    case 'f':
      // The sequence gives row first, counted from 1: "5;10" becomes MoveTo(9, 4).
      MoveTo(Parameter(1, 1) - 1, n - 1);
      break;
    case 'J': {
      // Read again with fallback 0, because n turns a missing or zero parameter into 1, which is a
      // different erase mode here.
      int mode = Parameter(0, 0);
      if (mode == 0) {
        ClearCells(row_, column_, columns_);
        for (int row = row_ + 1; row < rows_; ++row) ClearCells(row, 0, columns_);
      } else if (mode == 1) {
        for (int row = 0; row < row_; ++row) ClearCells(row, 0, columns_);
        ClearCells(row_, 0, column_ + 1);
      } else {
        ClearAll();
      }
      break;
    }
    case 'K': {
      int mode = Parameter(0, 0);
      if (mode == 0) {
        ClearCells(row_, column_, columns_);
      } else if (mode == 1) {
        ClearCells(row_, 0, column_ + 1);
      } else {
        ClearCells(row_, 0, columns_);
      }
      break;
    }
    case 'L':
      // Scrolling just the part from the cursor row to the bottom margin leaves the rows above in
      // place. Outside the region no rows move, but the cursor still returns to column 0.
      if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, n);
      column_ = 0;
      pendingWrap_ = false;
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, n);
      column_ = 0;
      pendingWrap_ = false;
      break;
    case 'P': {
      int count = std::min(n, columns_ - column_);
      for (int column = column_; column < columns_ - count; ++column) {
        At(column, row_) = At(column + count, row_);
        renditions_[static_cast<std::size_t>(row_ * columns_ + column)] =
            renditions_[static_cast<std::size_t>(row_ * columns_ + column + count)];
      }
      ClearCells(row_, columns_ - count, columns_);
      pendingWrap_ = false;
      break;
    }
    case 'S':
      ScrollUp(top_, bottom_, n);
      break;
    case 'T':
      ScrollDown(top_, bottom_, n);
      break;
    case 'X':
      ClearCells(row_, column_, column_ + n);
      pendingWrap_ = false;
      break;
    case 'b':
      for (int i = 0; i < n; ++i) Print(last_);
      break;
    case 'd':
      MoveTo(column_, n - 1);
      break;
    case 'm':
      Sgr();
      break;
    case 'r': {
      // Without parameters this selects the full screen. A region of fewer than two rows, or one
      // past the last row, leaves the margins alone, yet the cursor goes home either way.
      int top = Parameter(0, 1) - 1, bottom = Parameter(1, rows_) - 1;
      if (top < bottom && bottom < rows_) {
        top_ = top;
        bottom_ = bottom;
      }
      MoveTo(0, 0);
      break;
    }
    case 's':
      savedColumn_ = column_;
      savedRow_ = row_;
      break;
    case 'u':
      MoveTo(savedColumn_, savedRow_);
      break;
    default:
      break;  // modes, reports
  }
}

void PtyScreen::Sgr() {
  std::vector<int> p;
  for (std::size_t start = 0;;) {
    const std::size_t end = parameters_.find_first_of(";:", start);
    // An empty field converts to 0, so a bare "m" yields one zero and resets the pen. Splitting at
    // colons too lets "38:5:9" read like "38;5;9".
    p.push_back(std::atoi(parameters_.substr(start, end - start).c_str()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      pen_ = Rendition{};
    } else if (v == 1) {
      pen_.Bold = true;
    } else if (v == 2) {
      pen_.Dim = true;
    } else if (v == 3) {
      pen_.Italic = true;
    } else if (v == 4) {
      pen_.Underline = true;
    } else if (v == 5) {
      pen_.Blink = true;
    } else if (v == 7) {
      pen_.Reverse = true;
    } else if (v == 8) {
      pen_.Invisible = true;
    } else if (v == 22) {
      pen_.Bold = pen_.Dim = false;
    } else if (v == 23) {
      pen_.Italic = false;
    } else if (v == 24) {
      pen_.Underline = false;
    } else if (v == 25) {
      pen_.Blink = false;
    } else if (v == 27) {
      pen_.Reverse = false;
    } else if (v == 28) {
      pen_.Invisible = false;
    } else if (v >= 30 && v <= 37) {
      pen_.Foreground = v - 30;
    } else if (v == 39) {
      pen_.Foreground = Rendition::kDefaultColour;
    } else if (v >= 40 && v <= 47) {
      pen_.Background = v - 40;
    } else if (v == 49) {
      pen_.Background = Rendition::kDefaultColour;
    } else if (v >= 90 && v <= 97) {
      // Bright colours follow the basic eight: 90 to 97 become 8 to 15.
      pen_.Foreground = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      pen_.Background = v - 100 + 8;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen_.Foreground : pen_.Background) = p[i + 2];
      // Skips the arguments so they aren't taken as attributes; otherwise "38;5;1" would also
      // switch on blink and bold.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      // Direct colour: kept apart from the palette's numbers.
      (v == 38 ? pen_.Foreground : pen_.Background) =
          1000 + p[i + 2] * 65536 + p[i + 3] * 256 + p[i + 4];
      i += 4;
    }
  }
}

// Bytes collect in unaccounted_ until the parser is back in ground state with no partial
// character, then all go to the row where the cursor ended up. The six bytes of "\033[5;1H" are
// charged to row index 4, the destination. The count carries over between calls when a sequence is
// split.
void PtyScreen::Feed(std::string_view bytes) {
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    ++unaccounted_;
    Consume(b);
    if (state_ == State::kGround && utf8Left_ == 0) {
      rowBytes_[static_cast<std::size_t>(row_)] += unaccounted_;
      unaccounted_ = 0;
    }
  }
}

void PtyScreen::Consume(unsigned char b) {
  switch (state_) {
    case State::kGround:
      if (utf8Left_ > 0) {
        if ((b & 0xC0) == 0x80) {
          utf8_ = (utf8_ << 6) | (b & 0x3F);
          if (--utf8Left_ == 0) Print(utf8_);
          return;
        }
        // A byte that doesn't continue the character drops the partial one and is then handled in
        // its own right below.
        utf8Left_ = 0;
      }
      if (b == 0x1B) {
        state_ = State::kEscape;
      } else if (b < 0x20) {
        Control(b);
      } else if (b < 0x7F) {
        Print(b);
      } else if ((b & 0xE0) == 0xC0) {
        // The lead byte supplies the top bits and the number of bytes to follow. E2 82 AC starts
        // as 2, becomes 130, then 8364, which is U+20AC. Stray continuation bytes and 0x7F match
        // no branch and are ignored.
        utf8_ = b & 0x1F, utf8Left_ = 1;
      } else if ((b & 0xF0) == 0xE0) {
        utf8_ = b & 0x0F, utf8Left_ = 2;
      } else if ((b & 0xF8) == 0xF0) {
        utf8_ = b & 0x07, utf8Left_ = 3;
      }
      break;
    case State::kEscape:
      Escape(b);
      break;
    case State::kCharset:
      if (designating_ >= 0) lineDrawing_[designating_] = b == '0';
      state_ = State::kGround;
      break;
    case State::kSkipOne:
      state_ = State::kGround;
      break;
    case State::kCsi:
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::kGround;
        Csi(b);
      } else if (b >= '<' && b <= '?' && parameters_.empty() && private_ == 0) {
        private_ = static_cast<char>(b);
      } else if ((b >= '0' && b <= '9') || b == ';' || b == ':') {
        parameters_ += static_cast<char>(b);
      } else if (b >= 0x20 && b <= 0x2F) {
        intermediate_ = static_cast<char>(b);
      } else if (b == 0x1B) {
        state_ = State::kEscape;
      } else if (b < 0x20) {
        // Control characters inside a sequence act at once, and the sequence then carries on with
        // its parameters intact.
        Control(b);
      }
      break;
    case State::kString:
      // String contents such as window titles are discarded, so they never reach the cells, though
      // their bytes still count towards a row. BEL or ESC backslash ends the string.
      if (b == 0x07) {
        state_ = State::kGround;
      } else if (b == 0x1B) {
        state_ = State::kStringEscape;
      }
      break;
    case State::kStringEscape:
      state_ = b == '\\' ? State::kGround : State::kString;
      break;
  }
}

}  // namespace bench
