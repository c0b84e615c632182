// A small terminal of our own for the benchmarks: the cells and the cursor of a screen as the
// bytes a program writes to its pseudo-terminal move them. It knows what the terminal
// library sends for xterm-256color and tmux-256color (cursor addressing and relative moves,
// erasing, inserting and deleting characters and lines, scroll regions, repeats, the
// alternate screen, the line-drawing character set in G0 or in G1 through Shift Out and Shift
// In, and UTF-8) and each cell's rendition as SGR sets it (colours and flags; an erase paints
// the background where the terminal does), so that the benchmark can tell which cells an
// update changed; other modes it ignores.
// Like the terminal it stands for, it answers the questions a program asks at start (the
// device attributes, and where that terminal reports them, the state of a private mode):
// a program that waits for an answer is timed as it would be in that terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The DEC special graphics set for 0x5F-0x7E, as terminals draw it.
inline constexpr char32_t kLineDrawing[32] = {
    U' ',      U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
    U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
    U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
    U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7',
};

// A cell's rendition: the colours (0-255, or kDefaultColour for the terminal's own) and the
// flags of SGR.
struct Rendition {
  static constexpr int kDefaultColour = -1;
  int Foreground = kDefaultColour, Background = kDefaultColour;
  bool Bold = false, Dim = false, Italic = false, Underline = false, Blink = false, Reverse = false,
       Invisible = false;
  friend bool operator==(const Rendition&, const Rendition&) = default;
};

class PtyScreen {
 public:
  PtyScreen(int columns, int rows);

  void Feed(std::string_view bytes);
  // Whether an erase paints the current background (bce); otherwise the terminal's own.
  void SetBackgroundErase(bool on) { backgroundErase_ = on; }

  // How it answers: `deviceAttributes` is the reply to a request for the primary device
  // attributes (empty: none), and `reportsModes` whether a private mode's state is reported
  // (as reset: xterm's own default for the modes a program asks about at start).
  void Answer(std::string deviceAttributes, bool reportsModes);
  // The replies to what the bytes fed so far asked, which the terminal sends back as input.
  std::string TakeReplies();

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  char32_t Cell(int column, int row) const;  // 0-based
  Rendition CellRendition(int column, int row) const;
  // The rendition that the next character is drawn in.
  const Rendition& Pen() const { return pen_; }
  std::string Row(int row) const;  // UTF-8, trailing blanks kept
  std::string Dump() const;        // every row, numbered from 1
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  // Whether the program asked for the cursor keys' application form (DECCKM), in which a
  // terminal sends ESC O A instead of ESC [ A.
  bool ApplicationCursorKeys() const { return applicationCursorKeys_; }
  // The bytes fed so far that fell on a row: each character, control or sequence counts for
  // the row the cursor is on once it has been carried out (a cursor move for the row it
  // moves to).
  std::size_t BytesOnRow(int row) const { return rowBytes_[static_cast<std::size_t>(row)]; }

 private:
  enum class State { kGround, kEscape, kCharset, kSkipOne, kCsi, kString, kStringEscape };

  void Consume(unsigned char b);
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
  void ClearAll();
  void Sgr();
  Rendition Erased() const;
  void MoveTo(int column, int row);
  char32_t& At(int column, int row);

  int columns_, rows_;
  std::vector<char32_t> cells_;
  std::vector<Rendition> renditions_;
  Rendition pen_;
  bool backgroundErase_ = false;
  std::vector<std::size_t> rowBytes_;
  std::size_t unaccounted_ = 0;  // bytes of the sequence under way
  int column_ = 0, row_ = 0;
  bool pendingWrap_ = false;
  int top_ = 0, bottom_;
  int savedColumn_ = 0, savedRow_ = 0;
  bool lineDrawing_[2] = {false, false};  // G0, G1: the DEC special graphics set
  int designating_ = 0;                   // the set that ESC ( or ESC ) names
  int shifted_ = 0;                       // the set in use: 0 after Shift In, 1 after Shift Out
  char32_t last_ = U' ';
  bool applicationCursorKeys_ = false;
  std::string deviceAttributes_;
  bool reportsModes_ = false;
  std::string replies_;

  State state_ = State::kGround;
  std::string parameters_;
  char private_ = 0;
  char intermediate_ = 0;
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
};

}  // namespace bench
