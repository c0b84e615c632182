#include "pc/code_page.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// The character-type locale for the life of the object.
class ScopedCharacterLocale {
 public:
  explicit ScopedCharacterLocale(const char* name) {
    saved_ = std::setlocale(LC_CTYPE, nullptr);
    available_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~ScopedCharacterLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  ScopedCharacterLocale(const ScopedCharacterLocale&) = delete;
  ScopedCharacterLocale& operator=(const ScopedCharacterLocale&) = delete;
  bool Available() const { return available_; }

 private:
  std::string saved_;
  bool available_ = false;
};

TEST(CodePage, UnderAUtf8LocaleEveryCharacterIsItsGlyph) {
  ScopedCharacterLocale utf8("C.UTF-8");
  ASSERT_TRUE(utf8.Available());
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(pc::Cp437ToLocale(all), pc::Cp437ToUtf8(all));
  EXPECT_EQ(pc::Cp437ToLocale("Version 1.8 \xE1"
                              "eta"),
            "Version 1.8 \u00DF"
            "eta");
  // A tab or an escape in a value comes out as its picture, never as a control.
  EXPECT_EQ(pc::Cp437ToLocale("A\tB\x1B[2J"), "A\u25CBB\u2190[2J");
}

TEST(CodePage, UnderTheCLocaleWhatAsciiLacksIsAQuestionMark) {
  ScopedCharacterLocale plain("C");
  ASSERT_TRUE(plain.Available());
  struct Case {
    std::string Cp437;
    std::string Shown;
  };
  // clang-format off
  const Case cases[] = {
      {"C:\\BBS\\SCAN.EXE",              "C:\\BBS\\SCAN.EXE"},
      {"1.8 \xE1" "eta",                 "1.8 ?eta"},
      {std::string("\x01\t\x1B\x7F", 4), "????"},
      {std::string("\0", 1),             " "},  // the ROM draws the blank of 0x20
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(pc::Cp437ToLocale(c.Cp437), c.Shown) << c.Shown;
}

}  // namespace
