#include "pc/terminal_core/utf8_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace pc::terminal {
namespace {

// What the reader hands out for some bytes, as "U+00E9" for a character and "stray C3" for
// a stray byte; `afterEsc` marks the first byte as following an Esc, `cut` ends with quiet.
std::string Read(const std::string& bytes, bool afterEsc = false, bool cut = false) {
  Utf8Reader reader;
  std::string out;
  char text[16];
  auto stray = [&](unsigned char b) {
    std::snprintf(text, sizeof text, "stray %02X ", b);
    out += text;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const Utf8Reader::Step step = reader.Byte(static_cast<unsigned char>(bytes[i]));
    if (step.Stray) stray(*step.Stray);
    if (step.Character) {
      std::snprintf(text, sizeof text, "U+%04X ", static_cast<unsigned>(*step.Character));
      out += text;
    }
    if (i == 0 && afterEsc) reader.FollowsEsc();
  }
  if (cut) {
    if (const auto lead = reader.Cut()) stray(*lead);
    if (reader.Unfinished()) out += "unfinished";
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct Case {
  std::string Bytes;
  std::string Expected;
};

TEST(Utf8Reader, TheShortestFormOfEachCodePointAndNothingElse) {
  // clang-format off
  const std::vector<Case> cases = {
      {"a\xc3\xa9",                 "U+0061 U+00E9"},
      // Each range's edges: the shortest forms on one side, overlong forms, surrogates and
      // code points past U+10FFFF on the other, dropped whole and without a stray byte.
      {"\xc2\x80",                  "U+0080"},
      {"\xc1\xbf" "a",              "U+0061"},
      {"\xe0\xa0\x80",              "U+0800"},
      {"\xe0\x9f\xbf" "a",          "U+0061"},
      {"\xed\x9f\xbf",              "U+D7FF"},
      {"\xed\xa0\x80" "a",          "U+0061"},
      {"\xee\x80\x80",              "U+E000"},
      {"\xf0\x90\x80\x80",          "U+10000"},
      {"\xf0\x8f\xbf\xbf" "a",      "U+0061"},
      {"\xf4\x8f\xbf\xbf",          "U+10FFFF"},
      {"\xf4\x90\x80\x80" "a",      "U+0061"},
      {"\xf5\x80\x80\x80" "a",      "U+0061"},
      // Every continuation byte behind an ill-formed start goes with it.
      {"\xc0\x80\x80\xbf" "a",      "U+0061"},
      // A continuation byte with nothing before it is stray, each of them.
      {"\x80\xbf",                  "stray 80 stray BF"},
      // A lead byte cut off before any continuation byte is stray; the byte that cut it
      // counts alone, and an Esc begins a sequence, no character.
      {"\xc3" "a",                  "stray C3 U+0061"},
      {"\xc3\xc3\xa9",              "stray C3 U+00E9"},
      {"\xc3\x1b",                  "stray C3"},
      {"\xe2\x95" "a",              "U+0061"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(Read(c.Bytes), c.Expected) << c.Expected;
}

TEST(Utf8Reader, QuietAndAnEscBeforeCutOrSilenceACharacter) {
  EXPECT_EQ(Read("\xc3", false, true), "stray C3");
  EXPECT_EQ(Read("\xe2\x95", false, true), "");
  // Alt with a character beyond ASCII: no PC key, so neither a character nor a stray byte.
  EXPECT_EQ(Read("\xc3\xa9", true), "");
  EXPECT_EQ(Read("\xc3", true, true), "");
  // The next character is typed again.
  EXPECT_EQ(Read("\xc3\xa9\xc3\xa9", true), "U+00E9");
}

}  // namespace
}  // namespace pc::terminal
