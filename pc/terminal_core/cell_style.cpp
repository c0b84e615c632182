/*
 * Masks its inputs, so bits beyond those used never matter.
 */
#include "pc/terminal_core/cell_style.h"

namespace pc::terminal {

int AnsiColourOfPc(int pcColour) {
  // 12 gives 1 + 8 = 9.
  static constexpr int kSwapRedBlue[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kSwapRedBlue[pcColour & 7] + (pcColour & 8);
}

CursorShape CursorShapeOf(std::uint16_t cursorType) {
  // 0x3F keeps bit 5, the off switch tested below.
  int start = (cursorType >> 8) & 0x3F;
  int end = cursorType & 0x1F;
  if ((start & 0x20) != 0 || start > end) return CursorShape::kHidden;
  return start == 0 ? CursorShape::kBlock : CursorShape::kNormal;
}

}  // namespace pc::terminal
