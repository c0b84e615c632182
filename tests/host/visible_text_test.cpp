// The stand-ins of control characters in a text from outside: in the form of the messages,
// and in the form of the launcher's screen, which shows the BBS's parameters as `cat -v`
// would.
#include "host/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string AsCatV(std::string_view text) {
  std::string out;
  host::WriteVisible(text, host::VisibleForm::kMetaCarets,
                     [&](std::string_view piece) { out += piece; });
  return out;
}

TEST(VisibleText, ControlsAreShownAndEverythingElseStays) {
  struct Case {
    std::string Text;
    std::string Shown;
  };
  // clang-format off
  const Case cases[] = {
      {"xterm-256color",                               "xterm-256color"},
      {"/srv/bbs/gr\xC3\xBC\xC3\x9F" "e \xE2\x95\x94", "/srv/bbs/gr\xC3\xBC\xC3\x9F" "e \xE2\x95\x94"},
      {"xterm\x1B]0;owned\x07",                        "xterm^[]0;owned^G"},
      {"a\tb\nc\rd",                                   "a^Ib^Jc^Md"},
      {std::string("nul\0del\x7F", 8),                 "nul^@del^?"},
      // U+009B, a C1 control that some terminals act on as ESC [
      {"x\xC2\x9B" "31m",                              "x\\xC2\\x9B31m"},
      {"x\x9B" "31m",                                  "x\\x9B31m"},  // the same as a lone 8-bit byte
      {"\xFF\xFE",                                     "\\xFF\\xFE"},
      {"cut \xE2\x95",                                 "cut \\xE2\\x95"},
      {"overlong \xC0\xAF",                            "overlong \\xC0\\xAF"},
      {"surrogate \xED\xA0\x80",                       "surrogate \\xED\\xA0\\x80"},
      {"\xF0\x9F\x98\x80",                             "\xF0\x9F\x98\x80"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(host::VisibleText(c.Text), c.Shown) << c.Shown;
}

TEST(VisibleTextAsCatV, ControlCharactersBecomeCaretStandIns) {
  struct Case {
    std::string In;
    std::string Shown;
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
  for (const Case& c : cases) EXPECT_EQ(AsCatV(c.In), c.Shown) << testing::PrintToString(c.In);
}

TEST(VisibleTextAsCatV, TextInUtf8OrAnEightBitCodeStaysReadable) {
  struct Case {
    std::string In;
    std::string Shown;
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
  for (const Case& c : cases) EXPECT_EQ(AsCatV(c.In), c.Shown) << testing::PrintToString(c.In);
}

TEST(VisibleText, TheTwoFormsDifferOnlyOnC1ControlsAndBytesOutsideUtf8) {
  struct Case {
    std::string Text;
    std::string Message;
    std::string CatV;
  };
  // clang-format off
  const Case cases[] = {
      {"\x1b[2J", "^[[2J", "^[[2J"},
      {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"\x9b", "\\x9B", "M-^["},
      {"\xc2\x9b", "\\xC2\\x9B", "M-^["},
      {"\xe9t\xe9", "\\xE9t\\xE9", "\xe9t\xe9"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(host::VisibleText(c.Text), c.Message) << testing::PrintToString(c.Text);
    EXPECT_EQ(AsCatV(c.Text), c.CatV) << testing::PrintToString(c.Text);
  }
}

}  // namespace
