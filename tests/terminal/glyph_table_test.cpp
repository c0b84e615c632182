#include "pc/terminal_core/glyph_table.h"

#include <gtest/gtest.h>

#include <set>

namespace pc::terminal {
namespace {

TEST(CodePage, GlyphsOfTheRomFontAndTheUpperHalf) {
  EXPECT_EQ(UnicodeOfCp437(0x00), U' ');
  EXPECT_EQ(UnicodeOfCp437(0x01), U'☺');
  EXPECT_EQ(UnicodeOfCp437(0x10), U'►');
  EXPECT_EQ(UnicodeOfCp437('A'), U'A');
  EXPECT_EQ(UnicodeOfCp437(0x7F), U'⌂');
  EXPECT_EQ(UnicodeOfCp437(0x82), U'é');
  EXPECT_EQ(UnicodeOfCp437(0xB0), U'░');
  EXPECT_EQ(UnicodeOfCp437(0xC9), U'╔');
  EXPECT_EQ(UnicodeOfCp437(0xE1), U'ß');
  EXPECT_EQ(UnicodeOfCp437(0xFE), U'■');
  EXPECT_EQ(UnicodeOfCp437(0xFF), U'\u00A0');
  // A glyph of its own for each character; 0x00 draws the blank of 0x20.
  std::set<char32_t> glyphs;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int c = 0; c < 256; ++c) glyphs.insert(UnicodeOfCp437(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(glyphs.size(), 255u);
}

TEST(CodePage, TypedCharactersMapBackOnlyWhenPrintable) {
  for (int c = 0x20; c < 0x7F; ++c) EXPECT_EQ(Cp437OfTyped(static_cast<char32_t>(c)), c);
  // Byte 0x7F is left out, as its glyph ⌂ has no way back; 0x82 gives é, which must give 0x82
  // again.
  for (int c = 0x80; c < 0x100; ++c) {
    EXPECT_EQ(Cp437OfTyped(UnicodeOfCp437(static_cast<std::uint8_t>(c))), c) << c;
  }
  EXPECT_EQ(Cp437OfTyped(U'☺'), std::nullopt);  // a picture of a control code
  EXPECT_EQ(Cp437OfTyped(U'⌂'), std::nullopt);
  EXPECT_EQ(Cp437OfTyped(U'€'), std::nullopt);
  EXPECT_EQ(Cp437OfTyped(0x7F), std::nullopt);
}

TEST(CodePage, StandInsForOtherLocales) {
  struct Case {
    std::uint8_t C;
    char LineDrawing, Ascii;
  };
  // clang-format off
  const Case cases[] = {
      {0xC4, 'q', '-'},
      {0xCD, 'q', '-'},
      {0xB3, 'x', '|'},
      {0xBA, 'x', '|'},
      {0xDA, 'l', '+'},
      {0xBB, 'k', '+'},
      {0xC0, 'm', '+'},
      {0xBC, 'j', '+'},
      {0xC5, 'n', '+'},
      {0xB0, 'a', '#'},
      {0xDB, '0', '#'},
      {0x82, 0,   'e'},
      {'A',  0,   'A'},
      {0x00, 0,   ' '},
      {0xE3, '{', 'p'},
      {0x1A, '+', '>'},
      {0x19, '.', 'v'},
      {0x03, 0,   '*'},
  };
  // clang-format on
  for (const Case& c : cases) {
    GlyphStandIn s = StandInOfCp437(c.C);
    EXPECT_EQ(s.LineDrawing, c.LineDrawing) << int{c.C};
    EXPECT_EQ(s.Ascii, c.Ascii) << int{c.C};
  }
  for (int c = 0; c < 256; ++c) {
    char a = StandInOfCp437(static_cast<std::uint8_t>(c)).Ascii;
    // The lower bound also catches a 0, so no character may lack an ASCII form.
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << c;
  }
}

TEST(CodePage, TextsForStandardError) {
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB caf\x82"), "╔═╗ café");
  EXPECT_EQ(Cp437ToAscii("\xC9\xCD\xBB caf\x82"), "+-+ cafe");
}

}  // namespace
}  // namespace pc::terminal
