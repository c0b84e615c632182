#include "pc/terminal_core/cell_style.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pc::terminal {
namespace {

// PC colour numbers against the ANSI order curses uses, written out independently.
int Ansi(int pc) {
  static const int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kAnsi[pc];
}

TEST(CellStyle, CursesColoursSwapRedAndBlue) {
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CursesColourOfPc(pc), Ansi(pc)) << pc;
}

// With 16 colours every attribute gets the pair of its own two colours; bit 7 blinks or
// brightens the background.
TEST(CellStyle, SixteenColoursKeepEveryCombination) {
  for (bool blink : {true, false}) {
    std::set<short> pairs;
    for (int a = 0; a < 256; ++a) {
      CellStyle s = StyleOfAttribute(static_cast<std::uint8_t>(a), blink, ColourDepth::kSixteen);
      int bg = ((a >> 4) & 7) | ((a & 0x80) && !blink ? 8 : 0);
      EXPECT_EQ(s.pair, 1 + 16 * Ansi(bg) + Ansi(a & 15)) << "attribute " << a;
      EXPECT_EQ(s.blink, blink && (a & 0x80)) << "attribute " << a;
      EXPECT_FALSE(s.bold) << "attribute " << a;
      pairs.insert(s.pair);
    }
    EXPECT_EQ(pairs.size(), blink ? 128u : 256u);
    EXPECT_GT(*pairs.begin(), 0);
    EXPECT_LE(*pairs.rbegin(), 256);  // beyond COLOR_PAIR()'s 8 bits: passed as a short
  }
}

TEST(CellStyle, EightColoursUseBoldForBrightForegrounds) {
  std::set<short> pairs;
  for (int a = 0; a < 256; ++a) {
    CellStyle s = StyleOfAttribute(static_cast<std::uint8_t>(a), false, ColourDepth::kEight);
    EXPECT_EQ(s.bold, (a & 8) != 0) << "attribute " << a;
    EXPECT_FALSE(s.blink) << "attribute " << a;
    // Bright backgrounds fall back to the plain ones.
    EXPECT_EQ(
        s.pair,
        StyleOfAttribute(static_cast<std::uint8_t>(a & 0x7F), false, ColourDepth::kEight).pair);
    EXPECT_GE(s.pair, 0);
    EXPECT_LT(s.pair, 64) << "attribute " << a;
    if ((a & 0x80) == 0) {
      EXPECT_EQ(s.pair, PairOfColours(Ansi(a & 7), Ansi((a >> 4) & 7), ColourDepth::kEight));
    }
    pairs.insert(s.pair);
  }
  EXPECT_EQ(pairs.size(), 64u);
  // Pair 0 is the one curses paints light grey on black unasked.
  EXPECT_EQ(StyleOfAttribute(0x07, false, ColourDepth::kEight).pair, 0);
  EXPECT_EQ(PairOfColours(7, 0, ColourDepth::kEight), 0);
}

TEST(CellStyle, WithoutColoursLightBackgroundsAreReversed) {
  EXPECT_FALSE(StyleOfAttribute(0x07, false, ColourDepth::kNone).reverse);
  EXPECT_TRUE(StyleOfAttribute(0x70, false, ColourDepth::kNone).reverse);
  EXPECT_TRUE(StyleOfAttribute(0x0F, false, ColourDepth::kNone).bold);
  EXPECT_TRUE(StyleOfAttribute(0x87, true, ColourDepth::kNone).blink);
}

TEST(CellStyle, CursorShapes) {
  struct Case {
    std::uint16_t type;
    CursorShape shape;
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
    EXPECT_EQ(CursorShapeOf(c.type), c.shape) << std::hex << c.type;
  }
}

}  // namespace
}  // namespace pc::terminal
