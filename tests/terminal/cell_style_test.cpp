#include "pc/terminal_core/cell_style.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::terminal {
namespace {

// PC colour numbers against the ANSI order, written out independently.
int Ansi(int pc) {
  static const int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kAnsi[pc];
}

TEST(CellStyle, AnsiColoursSwapRedAndBlue) {
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColourOfPc(pc), Ansi(pc)) << pc;
}

TEST(CellStyle, CursorShapes) {
  struct Case {
    std::uint16_t Type;
    CursorShape Shape;
  };
  const Case cases[] = {
      {0x2000, CursorShape::kHidden},  // the usual "off"
      {0x2607, CursorShape::kHidden},  // bit 5 of the start line
      {0x0B0A, CursorShape::kHidden},  // starts below its end
      {0x0607, CursorShape::kNormal},  // the BIOS default
      {0x0A0B, CursorShape::kNormal},  // the field editor's overwrite shape
      {0x000B, CursorShape::kBlock},   // the field editor's insert shape
      {0x0000, CursorShape::kBlock},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CursorShapeOf(c.Type), c.Shape) << std::hex << c.Type;
  }
}

}  // namespace
}  // namespace pc::terminal
