#include "pc/terminal_core/cell_style.h"

namespace pc::terminal {

int CursesColourOfPc(int pcColour) {
  static constexpr int kSwapRedBlue[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwapRedBlue[pcColour & 7] + (pcColour & 8);
}

short PairOfColours(int cursesForeground, int cursesBackground, ColourDepth depth) {
  if (depth == ColourDepth::kSixteen) {
    return static_cast<short>(1 + 16 * (cursesBackground & 15) + (cursesForeground & 15));
  }
  return static_cast<short>((8 * (cursesBackground & 7) + (cursesForeground & 7)) ^ 7);
}

CellStyle StyleOfAttribute(std::uint8_t attribute, bool blinkSwitch, ColourDepth depth) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  CellStyle style;
  if (attribute & 0x80) {
    if (blinkSwitch) {
      style.blink = true;
    } else {
      background |= 8;
    }
  }
  switch (depth) {
    case ColourDepth::kSixteen:
      style.pair = PairOfColours(CursesColourOfPc(foreground), CursesColourOfPc(background), depth);
      break;
    case ColourDepth::kEight:
      style.pair = PairOfColours(CursesColourOfPc(foreground), CursesColourOfPc(background), depth);
      style.bold = (foreground & 8) != 0;
      break;
    case ColourDepth::kNone:
      style.bold = (foreground & 8) != 0;
      style.reverse = (background & 7) != 0;
      break;
  }
  return style;
}

CursorShape CursorShapeOf(std::uint16_t cursorType) {
  int start = (cursorType >> 8) & 0x3F;
  int end = cursorType & 0x1F;
  if ((start & 0x20) != 0 || start > end) return CursorShape::kHidden;
  return start == 0 ? CursorShape::kBlock : CursorShape::kNormal;
}

}  // namespace pc::terminal
