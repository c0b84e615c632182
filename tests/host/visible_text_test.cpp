#include "host/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VisibleText, ControlsAreShownAndEverythingElseStays) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"xterm-256color", "xterm-256color"},
      {"/srv/bbs/gr\xC3\xBC\xC3\x9F"
       "e \xE2\x95\x94",
       "/srv/bbs/gr\xC3\xBC\xC3\x9F"
       "e \xE2\x95\x94"},
      {"xterm\x1B]0;owned\x07", "xterm^[]0;owned^G"},
      {"a\tb\nc\rd", "a^Ib^Jc^Md"},
      {std::string("nul\0del\x7F", 8), "nul^@del^?"},
      // U+009B, a C1 control that some terminals act on as ESC [
      {"x\xC2\x9B"
       "31m",
       "x\\xC2\\x9B31m"},
      {"x\x9B"
       "31m",
       "x\\x9B31m"},  // the same as a lone 8-bit byte
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"cut \xE2\x95", "cut \\xE2\\x95"},
      {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
      {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::VisibleText(c.text), c.shown) << c.shown;
}

}  // namespace
