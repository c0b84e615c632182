#include "pc/terminal/terminal_screen.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include "pc/terminal_core/glyph_table.h"

namespace pc::terminal {

namespace {

constexpr int kRowBytes = static_cast<int>(kCellBytes) * kScreenColumns;

int CursorColumn(const Machine& m) {
  return m.Bios.CursorColumn < kScreenColumns ? m.Bios.CursorColumn : kScreenColumns - 1;
}
int CursorRow(const Machine& m) {
  return m.Bios.CursorRow < kScreenRows ? m.Bios.CursorRow : kScreenRows - 1;
}

// The row of a cell index, -1 for none.
int RowOfCell(int cell) {
  return cell < 0 ? -1 : cell / kScreenColumns;
}

// A character of another locale as its one byte there, when it has one.
std::optional<char32_t> ByteInLocale(char32_t u) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  if (std::wcrtomb(bytes, static_cast<wchar_t>(u), &state) != 1) return std::nullopt;
  return static_cast<char32_t>(static_cast<unsigned char>(bytes[0]));
}

}  // namespace

void TerminalScreen::Start(const ControlStrings& strings, const TerminalTraits& traits,
                           ColourMode mode, std::string_view lineDrawing) {
  writer_ = std::make_unique<ScreenWriter>(strings, traits);
  strings_ = &strings;
  lineDrawing_ = lineDrawing;
  mode_ = mode;
  for (int blink = 0; blink < 2; ++blink) {
    for (int attribute = 0; attribute < 256; ++attribute) {
      pens_[static_cast<std::size_t>(256 * blink + attribute)] =
          PenOfAttribute(static_cast<std::uint8_t>(attribute), blink != 0, mode);
    }
  }
  MakeGlyphs(traits.Utf8, strings.Get(Control::kEnterLineDrawing).empty() ? "" : lineDrawing);
  writer_->Resize(columns_, rows_);
  composed_ = false;
}

void TerminalScreen::ChangeColours(const TerminalTraits& traits, ColourMode mode) {
  if (!writer_ || mode == mode_) return;
  styledBefore_ = CursorStyled();
  const std::string lineDrawing = lineDrawing_;
  Start(*strings_, traits, mode, lineDrawing);
  noticeShown_ = false;
}

void TerminalScreen::MakeGlyphs(bool utf8, std::string_view lineDrawing) {
  for (int c = 0; c < 256; ++c) {
    Cell& g = glyphs_[static_cast<std::size_t>(c)];
    const char32_t u = UnicodeOfCp437(static_cast<std::uint8_t>(c));
    g = Cell{};
    if (utf8 || (u >= 0x20 && u < 0x7F)) {
      g.Glyph = u;
      continue;
    }
    // Another locale may still hold the character (Latin-1 has the accented letters).
    if (u >= 0xA0) {
      if (std::optional<char32_t> byte = ByteInLocale(u)) {
        g.Glyph = *byte;
        continue;
      }
    }
    // A line-drawing letter that the terminal's set has, else the ASCII stand-in.
    const GlyphStandIn standIn = StandInOfCp437(static_cast<std::uint8_t>(c));
    g.Glyph = static_cast<unsigned char>(standIn.Ascii);
    for (std::size_t i = 0; standIn.LineDrawing != 0 && i + 1 < lineDrawing.size(); i += 2) {
      if (lineDrawing[i] == standIn.LineDrawing) {
        g.Glyph = static_cast<unsigned char>(lineDrawing[i + 1]);
        g.Pen.LineDrawing = true;
        break;
      }
    }
  }
}

void TerminalScreen::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  placement_ = PlaceScreen(columns, rows);
  if (writer_) writer_->Resize(columns, rows);
  composed_ = false;
  noticeShown_ = false;
}

void TerminalScreen::Invalidate() {
  if (writer_) writer_->Forget();
  noticeShown_ = false;
}

void TerminalScreen::OfferQuit(bool offer) {
  if (offer == offerQuit_) return;
  offerQuit_ = offer;
  noticeShown_ = false;
}

std::string TerminalScreen::Update(const Machine& machine) {
  if (!writer_) return std::string();
  if (!placement_.Fits) return ShowNotice();
  if (noticeShown_) {
    // What the notice left is blanked by the redraw.
    noticeShown_ = false;
    writer_->Resize(columns_, rows_);
    composed_ = false;
  }
  ComposeRows(machine);
  writer_->WantCursor(CursorOf(machine));
  return writer_->Update();
}

std::string TerminalScreen::ShowNotice() {
  if (noticeShown_) return std::string();
  noticeShown_ = true;
  composed_ = false;
  writer_->Resize(columns_, rows_);
  const std::vector<std::string> lines = SizeNoticeLines(columns_, rows_, offerQuit_);
  // A terminal of a line or two shows what fits of the notice.
  for (int row = 0; row < static_cast<int>(lines.size()) && row < rows_; ++row) {
    const std::string& line = lines[static_cast<std::size_t>(row)];
    for (int c = 0; c < static_cast<int>(line.size()) && c < columns_; ++c) {
      writer_->Want(row, c,
                    Cell{static_cast<unsigned char>(line[static_cast<std::size_t>(c)]), Pen{}});
    }
  }
  writer_->WantCursor(CursorState{});
  return writer_->Update();
}

int TerminalScreen::PointerCell(const Machine& machine) const {
  // The driver's text pointer: the cell's attribute XOR 77h, its character kept. It lives
  // only here, never in the video memory.
  const MouseDriverState& mouse = machine.Mouse;
  if (!mouse.Installed || !mouse.Active || mouse.ShowCounter != 0) return -1;
  const int column = mouse.X / 8 < kScreenColumns ? mouse.X / 8 : kScreenColumns - 1;
  const int row = mouse.Y / 8 < kScreenRows ? mouse.Y / 8 : kScreenRows - 1;
  return row * kScreenColumns + column;
}

void TerminalScreen::ComposeRows(const Machine& machine) {
  const int pointer = PointerCell(machine);
  const bool blink = machine.Bios.Blink;
  const bool all = !composed_ || blink != frontBlink_;
  for (int row = 0; row < kScreenRows; ++row) {
    const std::uint8_t* video = &machine.Video[CellOffset(1, row + 1)];
    std::uint8_t* shown = &front_[CellOffset(1, row + 1)];
    const bool pointerHere = RowOfCell(pointer) == row;
    const bool pointerWasHere = RowOfCell(pointerShown_) == row;
    // Most updates change a row or two (the marquee, a typed character): the rows up to the
    // next that the pointer is or was on are told apart from the last update's in one
    // comparison, and row by row only where they differ.
    if (!all && !pointerHere && !pointerWasHere) {
      int end = kScreenRows;
      for (int other : {RowOfCell(pointer), RowOfCell(pointerShown_)}) {
        if (other > row && other < end) end = other;
      }
      if (std::memcmp(video, shown, static_cast<std::size_t>(end - row) * kRowBytes) == 0) {
        row = end - 1;
        continue;
      }
      if (std::memcmp(video, shown, kRowBytes) == 0) continue;
    }
    std::uint8_t wanted[kRowBytes];
    std::copy_n(video, kRowBytes, wanted);
    if (pointerHere) wanted[CellOffset(pointer % kScreenColumns) + 1] ^= 0x77;
    if (!all && std::memcmp(wanted, shown, kRowBytes) == 0) continue;
    ComposeRow(row, wanted, all ? nullptr : shown, blink);
    std::copy_n(wanted, kRowBytes, shown);
  }
  pointerShown_ = pointer;
  frontBlink_ = blink;
  composed_ = true;
}

void TerminalScreen::ComposeRow(int row, const std::uint8_t* cells, const std::uint8_t* given,
                                bool blink) {
  const std::optional<CellPosition> at = TerminalCellOf(placement_, 0, row);
  if (!at) return;  // the row that a 24-row terminal leaves out
  for (int column = 0; column < kScreenColumns; ++column) {
    // A cell whose character and attribute the writer was given already is wanted as it was:
    // a marquee step or a typed character changes a few cells of a row, not 80. Four cells
    // alike are passed over at once.
    if (given != nullptr) {
      constexpr int kBlock = 8 / static_cast<int>(kCellBytes);
      if (column % kBlock == 0 && column + kBlock <= kScreenColumns &&
          std::memcmp(cells + CellOffset(column), given + CellOffset(column), 8) == 0) {
        column += kBlock - 1;
        continue;
      }
      if (cells[CellOffset(column)] == given[CellOffset(column)] &&
          cells[CellOffset(column) + 1] == given[CellOffset(column) + 1]) {
        continue;
      }
    }
    Cell cell = glyphs_[cells[CellOffset(column)]];
    const bool lineDrawing = cell.Pen.LineDrawing;
    cell.Pen = pens_[static_cast<std::size_t>((blink ? 256 : 0) + cells[CellOffset(column) + 1])];
    cell.Pen.LineDrawing = lineDrawing;
    writer_->Want(at->Row, at->Column + column, cell);
  }
}

CursorState TerminalScreen::CursorOf(const Machine& machine) const {
  CursorState cursor;
  // On the row that a 24-row terminal leaves out, the cursor has no cell to stand on.
  cursor.At = TerminalCellOf(placement_, CursorColumn(machine), CursorRow(machine));
  cursor.Shape = cursor.At ? CursorShapeOf(machine.Bios.CursorType) : CursorShape::kHidden;
  // The foreground of the cell as it is shown (the mouse pointer's cell inverted).
  const std::uint8_t attribute =
      front_[CellOffset(CursorColumn(machine) + 1, CursorRow(machine) + 1) + 1];
  cursor.Colour = RgbOfPc(attribute & 0x0F);
  return cursor;
}

}  // namespace pc::terminal
