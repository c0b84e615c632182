#include "pc/terminal/terminal_screen.h"

#include <curses.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "pc/terminal/terminal_output.h"
#include "pc/terminal/terminal_type.h"
#include "pc/terminal_core/glyph_table.h"

namespace pc::terminal {

namespace {

constexpr int kRowBytes = static_cast<int>(kCellBytes) * kScreenColumns;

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

// The row of a cell index, -1 for none.
int RowOfCell(int cell) {
  return cell < 0 ? -1 : cell / kScreenColumns;
}

// The library's cell for a PC cell.
void SetCell(cchar_t& cell, wchar_t character, bool lineDrawing, std::uint8_t attribute, bool blink,
             ColourDepth depth) {
  CellStyle style = StyleOfAttribute(attribute, blink, depth);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.reverse) attrs |= A_REVERSE;
  if (lineDrawing) attrs |= A_ALTCHARSET;
  wchar_t text[2] = {character, L'\0'};
  // The pair goes as the short argument: COLOR_PAIR() in the attributes keeps 8 bits only.
  setcchar(&cell, text, attrs, style.pair, nullptr);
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
  direct_.Start(depth_, unicodeLocale);
  valid_ = false;
}

void TerminalScreen::DrawRow(int row, const std::uint8_t* wanted, bool all, bool blink) {
  std::uint8_t* shown = &front_[CellOffset(1, row + 1)];
  const std::optional<CellPosition> at = TerminalCellOf(placement_, 0, row);
  // Changed cells go out in runs, one library call for each run.
  cchar_t run[kScreenColumns];
  for (int column = 0; column < kScreenColumns;) {
    auto differs = [&](int c) {
      return all || wanted[CellOffset(c)] != shown[CellOffset(c)] ||
             wanted[CellOffset(c) + 1] != shown[CellOffset(c) + 1];
    };
    if (!differs(column)) {
      ++column;
      continue;
    }
    const int first = column;
    for (; column < kScreenColumns && differs(column); ++column) {
      const Glyph& glyph = glyphs_[wanted[CellOffset(column)]];
      SetCell(run[column - first], glyph.character, glyph.lineDrawing,
              wanted[CellOffset(column) + 1], blink, depth_);
    }
    // No wrapping and no cursor move, so the last cell of the terminal is safe too.
    if (at) mvadd_wchnstr(at->row, at->column + first, run, column - first);
  }
  std::copy_n(wanted, kRowBytes, shown);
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
  ShapeCursor(machine);
  if (std::optional<CellPosition> at =
          TerminalCellOf(placement_, CursorColumn(machine), CursorRow(machine))) {
    move(at->row, at->column);
  }
  cursorColumn_ = CursorColumn(machine);
  cursorRow_ = CursorRow(machine);
}

void TerminalScreen::ShapeCursor(const Machine& machine) {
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
}

void TerminalScreen::WriteRow(int row, const std::uint8_t* wanted, bool blink) {
  std::uint8_t* shown = &front_[CellOffset(1, row + 1)];
  const std::optional<CellPosition> at = TerminalCellOf(placement_, 0, row);
  for (int column = 0; column < kScreenColumns;) {
    auto differs = [&](int c) {
      return wanted[CellOffset(c)] != shown[CellOffset(c)] ||
             wanted[CellOffset(c) + 1] != shown[CellOffset(c) + 1];
    };
    if (!differs(column)) {
      ++column;
      continue;
    }
    if (at) direct_.MoveTo(at->row, at->column + column);
    for (; column < kScreenColumns && differs(column); ++column) {
      if (at) {
        direct_.Put(static_cast<char32_t>(glyphs_[wanted[CellOffset(column)]].character),
                    wanted[CellOffset(column) + 1], blink);
      }
    }
  }
  std::copy_n(wanted, kRowBytes, shown);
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
  // The driver's text pointer: the cell's attribute XOR 77h, its character kept. It lives
  // only here, never in the video memory.
  const MouseDriverState& mouse = machine.mouse;
  int pointer = -1;
  if (mouse.installed && mouse.active && mouse.showCounter == 0) {
    int column = mouse.x / 8 < kScreenColumns ? mouse.x / 8 : kScreenColumns - 1;
    int row = mouse.y / 8 < kScreenRows ? mouse.y / 8 : kScreenRows - 1;
    pointer = row * kScreenColumns + column;
  }
  const bool blink = machine.bios.blink;
  const bool all = !valid_ || blink != frontBlink_;
  if (all) {
    attrset(A_NORMAL);
    erase();
    clearok(curscr, TRUE);
    shapeKnown_ = false;
  }
  // After a full redraw by the library, the updates that follow are written directly.
  const bool direct = !all && direct_.Usable();
  bool drawn = all;
  for (int row = 0; row < kScreenRows; ++row) {
    const std::uint8_t* video = &machine.video[CellOffset(1, row + 1)];
    const std::uint8_t* shown = &front_[CellOffset(1, row + 1)];
    const bool pointerHere = RowOfCell(pointer) == row;
    // Most updates change a row or two (the marquee, a typed character): the other rows are
    // told apart from what the terminal shows in one comparison each.
    if (!all && !pointerHere && RowOfCell(pointerShown_) != row &&
        std::memcmp(video, shown, kRowBytes) == 0) {
      continue;
    }
    std::uint8_t wanted[kRowBytes];
    std::copy_n(video, kRowBytes, wanted);
    if (pointerHere) wanted[CellOffset(pointer % kScreenColumns) + 1] ^= 0x77;
    if (!all && std::memcmp(wanted, shown, kRowBytes) == 0) continue;
    if (direct) {
      WriteRow(row, wanted, blink);
    } else {
      DrawRow(row, wanted, all, blink);
    }
    drawn = true;
  }
  pointerShown_ = pointer;
  frontBlink_ = blink;
  valid_ = true;
  bool cursorMoved = CursorColumn(machine) != cursorColumn_ || CursorRow(machine) != cursorRow_ ||
                     !shapeKnown_ || ShownCursorShape(machine) != shape_;
  if (!drawn && !cursorMoved) return false;
  if (direct) {
    ShapeCursor(machine);
    // The cells written have moved the terminal's cursor: it goes back where it is shown.
    if (shape_ != CursorShape::kHidden) {
      if (std::optional<CellPosition> at =
              TerminalCellOf(placement_, CursorColumn(machine), CursorRow(machine))) {
        direct_.MoveTo(at->row, at->column);
      }
    }
    cursorColumn_ = CursorColumn(machine);
    cursorRow_ = CursorRow(machine);
    direct_.Send();
    return true;
  }
  PlaceCursor(machine);
  refresh();
  return true;
}

void TerminalScreen::RestoreCursor() {
  if (shapeChanged_) SendCursorStyle(0);
  curs_set(1);
}

}  // namespace pc::terminal
