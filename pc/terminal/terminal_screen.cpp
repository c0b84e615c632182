#include "pc/terminal/terminal_screen.h"

#include <curses.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "pc/terminal/code_page.h"
#include "pc/terminal/terminal_output.h"
#include "pc/terminal/terminal_type.h"

namespace pc::terminal {

namespace {

constexpr int kCells = kScreenColumns * kScreenRows;

// DECSCUSR through terminfo's Ss: 2 is the steady block, 0 the terminal's own cursor.
const char* CursorStyleCapability() {
  return StringCapability("Ss");
}

void SendCursorStyle(int style) {
  if (const char* ss = CursorStyleCapability()) SendControl(tiparm(ss, style));
}

int CursorColumn(const Machine& m) {
  return m.bios.cursorColumn < kScreenColumns ? m.bios.cursorColumn : kScreenColumns - 1;
}
int CursorRow(const Machine& m) {
  return m.bios.cursorRow < kScreenRows ? m.bios.cursorRow : kScreenRows - 1;
}

}  // namespace

void TerminalScreen::Start(bool unicodeLocale) {
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > 256) {
      depth_ = ColourDepth::kSixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      depth_ = ColourDepth::kEight;
    }
  }
  // With 16 colours no cell uses pair 0, so it may stand for the terminal's own colours:
  // the library then ends each update with a plain attribute reset instead of an explicit
  // light grey on black, twenty bytes fewer each time.
  if (depth_ == ColourDepth::kSixteen) use_default_colors();
  if (depth_ != ColourDepth::kNone) {
    const int colours = depth_ == ColourDepth::kSixteen ? 16 : 8;
    for (int bg = 0; bg < colours; ++bg) {
      for (int fg = 0; fg < colours; ++fg) {
        short pair = PairOfColours(fg, bg, depth_);
        if (pair != 0) init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
      }
    }
  }
  for (int c = 0; c < 256; ++c) {
    Glyph& g = glyphs_[static_cast<std::size_t>(c)];
    char32_t u = UnicodeOfCp437(static_cast<std::uint8_t>(c));
    if (unicodeLocale || (u >= 0x20 && u < 0x7F)) {
      g.character = static_cast<wchar_t>(u);
      continue;
    }
    // Another locale may still hold the character (Latin-1 has the accented letters).
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    if (u >= 0xA0 &&
        std::wcrtomb(bytes, static_cast<wchar_t>(u), &state) != static_cast<std::size_t>(-1)) {
      g.character = static_cast<wchar_t>(u);
      continue;
    }
    GlyphStandIn standIn = StandInOfCp437(static_cast<std::uint8_t>(c));
    g.lineDrawing = standIn.lineDrawing != 0;
    g.character = static_cast<wchar_t>(g.lineDrawing ? standIn.lineDrawing : standIn.ascii);
  }
  valid_ = false;
}

void TerminalScreen::DrawCell(int index, std::uint8_t character, std::uint8_t attribute,
                              bool blink) {
  std::optional<CellPosition> at =
      TerminalCellOf(placement_, index % kScreenColumns, index / kScreenColumns);
  if (!at) return;
  CellStyle style = StyleOfAttribute(attribute, blink, depth_);
  const Glyph& glyph = glyphs_[character];
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.reverse) attrs |= A_REVERSE;
  if (glyph.lineDrawing) attrs |= A_ALTCHARSET;
  wchar_t text[2] = {glyph.character, L'\0'};
  cchar_t cell;
  // The pair goes as the short argument: COLOR_PAIR() in the attributes keeps 8 bits only.
  setcchar(&cell, text, attrs, style.pair, nullptr);
  // One cell, no wrapping and no cursor move, so the last cell of the terminal is safe too.
  mvadd_wchnstr(at->row, at->column, &cell, 1);
}

bool TerminalScreen::ShowNotice() {
  if (noticeShown_) return false;
  noticeShown_ = true;
  std::vector<std::string> lines = SizeNoticeLines(terminalColumns_, terminalRows_, offerQuit_);
  attrset(A_NORMAL);
  erase();
  clearok(curscr, TRUE);
  // A terminal of a line or two shows what fits of the notice.
  for (int row = 0; row < static_cast<int>(lines.size()) && row < terminalRows_; ++row) {
    const std::string& line = lines[static_cast<std::size_t>(row)];
    mvaddnstr(row, 0, line.c_str(), static_cast<int>(line.size()));
  }
  curs_set(0);
  shapeKnown_ = false;
  refresh();
  return true;
}

void TerminalScreen::OfferQuit(bool offer) {
  if (offer == offerQuit_) return;
  offerQuit_ = offer;
  noticeShown_ = false;
}

CursorShape TerminalScreen::ShownCursorShape(const Machine& machine) const {
  // On the row that a 24-row terminal leaves out, the cursor has no cell to stand on.
  if (!TerminalCellOf(placement_, CursorColumn(machine), CursorRow(machine))) {
    return CursorShape::kHidden;
  }
  return CursorShapeOf(machine.bios.cursorType);
}

void TerminalScreen::PlaceCursor(const Machine& machine) {
  CursorShape shape = ShownCursorShape(machine);
  if (!shapeKnown_ || shape != shape_) {
    if (shape == CursorShape::kHidden) {
      curs_set(0);
    } else if (CursorStyleCapability() != nullptr) {
      SendCursorStyle(shape == CursorShape::kBlock ? 2 : 0);
      shapeChanged_ = true;
      curs_set(1);
    } else {
      curs_set(shape == CursorShape::kBlock ? 2 : 1);
    }
    shape_ = shape;
    shapeKnown_ = true;
  }
  if (std::optional<CellPosition> at =
          TerminalCellOf(placement_, CursorColumn(machine), CursorRow(machine))) {
    move(at->row, at->column);
  }
  cursorColumn_ = CursorColumn(machine);
  cursorRow_ = CursorRow(machine);
}

bool TerminalScreen::Update(const Machine& machine) {
  if (COLS != terminalColumns_ || LINES != terminalRows_) {
    // A new size: the terminal has kept, cut or moved what it showed, so nothing of it is
    // known any more, and the screen may stand elsewhere now.
    terminalColumns_ = COLS;
    terminalRows_ = LINES;
    placement_ = PlaceScreen(COLS, LINES);
    valid_ = false;
    noticeShown_ = false;
  }
  if (!placement_.fits) {
    valid_ = false;
    return ShowNotice();
  }
  if (noticeShown_) {
    noticeShown_ = false;
    valid_ = false;
  }
  std::array<std::uint16_t, kCells> wanted;
  for (int i = 0; i < kCells; ++i) {
    const std::size_t at = CellOffset(i);
    wanted[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>(machine.video[at] | (machine.video[at + 1] << 8));
  }
  // The driver's text pointer: the cell's attribute XOR 77h, its character kept. It lives
  // only here, never in the video memory.
  const MouseDriverState& mouse = machine.mouse;
  if (mouse.installed && mouse.active && mouse.showCounter == 0) {
    int column = mouse.x / 8 < kScreenColumns ? mouse.x / 8 : kScreenColumns - 1;
    int row = mouse.y / 8 < kScreenRows ? mouse.y / 8 : kScreenRows - 1;
    wanted[static_cast<std::size_t>(row * kScreenColumns + column)] ^= 0x7700;
  }
  const bool blink = machine.bios.blink;
  bool drawn = false;
  if (!valid_ || blink != frontBlink_) {
    attrset(A_NORMAL);
    erase();
    clearok(curscr, TRUE);
    for (int i = 0; i < kCells; ++i) {
      std::uint16_t cell = wanted[static_cast<std::size_t>(i)];
      DrawCell(i, LowByte(cell), HighByte(cell), blink);
    }
    front_ = wanted;
    frontBlink_ = blink;
    valid_ = true;
    shapeKnown_ = false;
    drawn = true;
  } else if (wanted != front_) {
    for (int i = 0; i < kCells; ++i) {
      std::uint16_t cell = wanted[static_cast<std::size_t>(i)];
      if (cell != front_[static_cast<std::size_t>(i)]) {
        DrawCell(i, LowByte(cell), HighByte(cell), blink);
        front_[static_cast<std::size_t>(i)] = cell;
      }
    }
    drawn = true;
  }
  bool cursorMoved = CursorColumn(machine) != cursorColumn_ || CursorRow(machine) != cursorRow_ ||
                     !shapeKnown_ || ShownCursorShape(machine) != shape_;
  if (!drawn && !cursorMoved) return false;
  PlaceCursor(machine);
  refresh();
  return true;
}

void TerminalScreen::RestoreCursor() {
  if (shapeChanged_) SendCursorStyle(0);
  curs_set(1);
}

}  // namespace pc::terminal
