// What the announcement line makes of the bytes of the BBS's parameters.
#include "launcher/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Visible(std::string_view text) {
  std::string out;
  launcher::WriteVisible(text, [&](std::string_view piece) { out += piece; });
  return out;
}

TEST(VisibleText, ControlCharactersBecomeCaretStandIns) {
  struct Case {
    std::string in;
    std::string shown;
  } const cases[] = {
      {"plain /F:a.zip", "plain /F:a.zip"},
      {"", ""},
      {std::string("\0", 1), "^@"},
      {"\x01\x07\x08\x09\x0a\x0d", "^A^G^H^I^J^M"},
      {"\x1b[2J", "^[[2J"},
      {"\x1c\x1d\x1e\x1f", "^\\^]^^^_"},
      {"\x7f", "^?"},
      {"~ !", "~ !"},  // the printable edges stay
      // C1 controls, which 8-bit terminals obey as raw bytes and UTF-8 terminals in their
      // two-byte form: the CSI of "\x9b?25l" hides the cursor as surely as ESC [ does.
      {"\x9b?25l", "M-^[?25l"},
      {"\x80\x9f", "M-^@M-^_"},
      {"\xc2\x9b?25l", "M-^[?25l"},
      {"\xc2\x80", "M-^@"},
  };
  for (const Case& c : cases) EXPECT_EQ(Visible(c.in), c.shown) << testing::PrintToString(c.in);
}

TEST(VisibleText, TextInUtf8OrAnEightBitCodeStaysReadable) {
  struct Case {
    std::string in;
    std::string shown;
  } const cases[] = {
      // Whole UTF-8 characters pass, also those with continuation bytes of 80-9F.
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xe2\x82\xac", "\xe2\x82\xac"},          // the euro sign, E2 82 AC
      {"\xc8\x9b", "\xc8\x9b"},                  // t with comma below, C8 9B
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // four bytes
      {"\xc2\xa0\xc2\xbf", "\xc2\xa0\xc2\xbf"},  // no-break space and inverted question mark
      // Bytes of A0-FF outside UTF-8 (Latin-1, code page 437 names) are printable there.
      {"\xe9t\xe9", "\xe9t\xe9"},
      {"\xff", "\xff"},
      // A lead byte that its continuation does not follow protects nothing behind it.
      {"\xe2\x82", "\xe2M-^B"},
      {"\xc3\x1b", "\xc3^["},
      // Overlong forms and surrogates are no UTF-8: their bytes are judged one by one.
      {"\xc0\x9b", "\xc0M-^["},
      {"\xe0\x82\x9b", "\xe0M-^BM-^["},
      {"\xed\xa0\x80", "\xed\xa0M-^@"},
  };
  for (const Case& c : cases) EXPECT_EQ(Visible(c.in), c.shown) << testing::PrintToString(c.in);
}

}  // namespace
