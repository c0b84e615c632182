// What the terminal should show of a PC screen, worked out from the machine alone (its video
// memory, blink switch, cursor and mouse pointer), independently of the terminal screen and
// its writer, and compared with what libvterm shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pc/code_page.h"
#include "pc/machine.h"
#include "pc/terminal/terminal_screen.h"
#include "pc/terminal_core/cell_style.h"
#include "pc/terminal_core/glyph_table.h"
#include "pc/terminal_core/screen_placement.h"
#include "tests/terminal/emulated_terminal.h"

namespace pc::terminal::testing {

// The look of the PC's cell (0-based) on the terminal.
inline Look ExpectedPcCell(const Machine& m, int column, int row, const TerminalUnderTest& t) {
  const std::uint8_t character = m.Video[CellOffset(column + 1, row + 1)];
  std::uint8_t attribute = m.Video[CellOffset(column + 1, row + 1) + 1];
  // The mouse driver's text pointer: its cell's colours inverted.
  const MouseDriverState& mouse = m.Mouse;
  if (mouse.Installed && mouse.Active && mouse.ShowCounter == 0 && mouse.X / 8 == column &&
      mouse.Y / 8 == row) {
    attribute ^= 0x77;
  }
  const Pen pen = PenOfAttribute(attribute, m.Bios.Blink, t.Mode);
  Look look;
  const char32_t u = UnicodeOfCp437(character);
  if (t.Utf8 || (u >= 0x20 && u < 0x7F)) {
    look.Glyph = u;
  } else {
    const GlyphStandIn standIn = StandInOfCp437(character);
    look.Glyph = static_cast<unsigned char>(standIn.Ascii);
    for (std::size_t i = 0;
         t.LineDrawingSet && standIn.LineDrawing != 0 && i + 1 < t.LineDrawing.size(); i += 2) {
      if (t.LineDrawing[i] == standIn.LineDrawing) {
        look.Glyph = LineDrawingGlyph(static_cast<unsigned char>(t.LineDrawing[i + 1]));
        break;
      }
    }
  }
  look.Foreground = pen.Foreground;
  look.Background = pen.Background;
  look.Bold = pen.Bold && t.Bold;
  look.Blink = pen.Blink && t.Blink;
  look.Reverse = pen.Reverse && t.Reverse;
  return look;
}

// The cells and cursor in which libvterm differs from what the terminal screen should show
// of the machine (the size notice while the terminal is too small); empty when they agree.
inline std::string ScreenDifferences(const EmulatedTerminal& vt, const TerminalUnderTest& t,
                                     const TerminalScreen& screen, const Machine& machine,
                                     bool offerQuit) {
  CursorState cursor;
  if (screen.ShowsNotice()) {
    const std::vector<std::string> lines = SizeNoticeLines(vt.Columns(), vt.Rows(), offerQuit);
    return Differences(
        vt, t,
        [&](int row, int column) {
          Look look;
          if (row < static_cast<int>(lines.size()) &&
              column < static_cast<int>(lines[static_cast<std::size_t>(row)].size())) {
            look.Glyph = static_cast<unsigned char>(
                lines[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
          }
          return look;
        },
        cursor);
  }
  const ScreenPlacement& placement = screen.Placement();
  cursor.At = TerminalCellOf(placement, machine.Bios.CursorColumn, machine.Bios.CursorRow);
  cursor.Shape = cursor.At ? CursorShapeOf(machine.Bios.CursorType) : CursorShape::kHidden;
  return Differences(
      vt, t,
      [&](int row, int column) {
        const std::optional<CellPosition> pc = PcCellAt(placement, column, row);
        return pc ? ExpectedPcCell(machine, pc->Column, pc->Row, t) : Look{};
      },
      cursor);
}

}  // namespace pc::terminal::testing
