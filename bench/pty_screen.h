// A small terminal of our own for the benchmarks: the cells and the cursor of a screen as the
// bytes a program writes to its pseudo-terminal move them. It knows what the terminal
// library sends for xterm-256color (cursor addressing and relative moves, erasing, inserting
// and deleting characters and lines, scroll regions, repeats, the alternate screen, the
// line-drawing character set and UTF-8) and ignores colours and modes, which no figure of
// the benchmarks needs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bench {

class PtyScreen {
 public:
  PtyScreen(int columns, int rows);

  void Feed(std::string_view bytes);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  char32_t Cell(int column, int row) const;  // 0-based
  std::string Row(int row) const;            // UTF-8, trailing blanks kept
  std::string Dump() const;                  // every row, numbered from 1
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

 private:
  enum class State { kGround, kEscape, kCharset, kSkipOne, kCsi, kString, kStringEscape };

  void Print(char32_t c);
  void Control(unsigned char c);
  void Escape(unsigned char c);
  void Csi(unsigned char final);
  int Parameter(std::size_t index, int fallback) const;
  void LineFeed();
  void ReverseLineFeed();
  void ScrollUp(int top, int bottom, int count);
  void ScrollDown(int top, int bottom, int count);
  void ClearCells(int row, int from, int to);  // [from, to)
  void MoveTo(int column, int row);
  char32_t& At(int column, int row);

  int columns_, rows_;
  std::vector<char32_t> cells_;
  int column_ = 0, row_ = 0;
  bool pendingWrap_ = false;
  int top_ = 0, bottom_;
  int savedColumn_ = 0, savedRow_ = 0;
  bool lineDrawing_ = false;  // G0 is the DEC special graphics set
  bool designateG0_ = false;
  char32_t last_ = U' ';

  State state_ = State::kGround;
  std::string parameters_;
  char private_ = 0;
  char intermediate_ = 0;
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
};

}  // namespace bench
