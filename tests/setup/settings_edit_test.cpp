// The rules of --set LINE=VALUE: what each kind of field takes and stores, and how a refusal
// reads.
#include "setup/settings_edit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "setup_test_support.h"

namespace {

class SettingEditTest : public ::testing::Test {
 protected:
  SettingEditTest() : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  ~SettingEditTest() override { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

// What the field of the line stores for a value it takes.
TEST_F(SettingEditTest, EachFieldStoresWhatItsPageWouldStore) {
  struct Case {
    const char* Argument;
    int Line;
    const char* Stored;
  };
  // clang-format off
  const Case cases[] = {
      {"1=3",                              1,  "3"},                  // digits, width 1
      {"2=c:\\work\\",                     2,  "C:\\WORK"},           // upper case, one backslash goes
      {"2=c:\\work\\\\",                   2,  "C:\\WORK\\"},         // only one
      {"6=/a /sub\\",                      6,  "/A /SUB"},            // page 1 strips this one too
      {"7=c:\\bbs\\bad\\",                 7,  "C:\\BBS\\BAD\\"},     // and not this one
      {"3=c:\\bbs\\\xC3\xA4" "ber.txt",      3,  "C:\\BBS\\\x84" "BER.TXT"},  // a lower-case umlaut stays so
      {"11=-m -Q",                         11, "-m -Q"},              // archivers' parameters keep their case
      {"3=",                               3,  ""},                   // a field may be emptied
      {"5=123456789012345678901234567890", 5,  "123456789012345678901234567890"},
      {"17=0640",                          17, "0640"},
      {"21=13",                            21, "13"},                 // no range: as typed on the page
      {"16=yes",                           16, "YES"},                // a switch as the page stores a choice
      {"16=n",                             16, "NO"},
      {"24=No",                            24, "NO"},                 // the file keeps "N" on page 4
      {"35=Y",                             35, "YES"},
      {"007=x",                            7,  "X"},
      {"3=a=b",                            3,  "A=B"},                // the first = ends the number
  };
  // clang-format on
  for (const Case& c : cases) {
    const setup::SettingEditResult result = setup::ReadSettingEdit(c.Argument);
    EXPECT_EQ(result.Error, "") << c.Argument;
    EXPECT_EQ(result.Edit.Line, c.Line) << c.Argument;
    EXPECT_EQ(result.Edit.Value.View(), c.Stored) << c.Argument;
  }
}

TEST_F(SettingEditTest, ARefusalNamesTheLineItsLabelAndWhy) {
  struct Case {
    const char* Argument;
    const char* Error;
  };
  // clang-format off
  const Case cases[] = {
      {"17=64x",  "--set line 17 (Minimum Horizontal (X) Resolution): takes only the digits 0-9, not '64x'"},
      {"1=12",    "--set line 1 (COM Port of your modem): takes at most 1 character, not 2: '12'"},
      {"19=1000", "--set line 19 (Minimum Number of Colors in GIF): takes at most 3 characters, not 4: '1000'"},
      {"3=1234567890123456789012345678901",
                  "--set line 3 (Complete Path to Banner File): takes at most 30 characters, not 31: '1234567890123456789012345678901'"},
      {"16=true", "--set line 16 (Use GIF Resolution checking?): is a yes/no switch: Y, N, YES or NO, not 'true'"},
      {"27=",     "--set line 27 (Use Fossil Driver Support? (FOSSIL DRIVER REQUIRED)): is a yes/no switch: Y, N, YES or NO, not ''"},
      {"22=1 ",   "--set line 22 (Age Constraint (MM/DD/YY)): takes only the digits 0-9, not '1 '"},
      {"3=a\tb",  "--set line 3 (Complete Path to Banner File): the value holds a control character, which no field takes"},
      {"3=\x1a",  "--set line 3 (Complete Path to Banner File): the value holds a control character, which no field takes"},
      {"3=\xE2\x82\xAC",
                  "--set line 3 (Complete Path to Banner File): the value holds '\xE2\x82\xAC', which the DOS character set lacks"},
      {"3=\xFF",  "--set line 3 (Complete Path to Banner File): the value is not text in this locale's encoding"},
      {"0=1",     "--set '0=1': there is no line 0; MOXEL.CFG has the lines 1 to 36"},
      {"37=1",    "--set '37=1': there is no line 37; MOXEL.CFG has the lines 1 to 36"},
      {"2",       "--set '2': expected LINE=VALUE, LINE a number from 1 to 36"},
      {"=x",      "--set '=x': expected LINE=VALUE, LINE a number from 1 to 36"},
      {"+2=x",    "--set '+2=x': expected LINE=VALUE, LINE a number from 1 to 36"},
      {"99999999999=x",
                  "--set '99999999999=x': expected LINE=VALUE, LINE a number from 1 to 36"},
      {"\x1b[2J=x", "--set '^[[2J=x': expected LINE=VALUE, LINE a number from 1 to 36"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const setup::SettingEditResult result = setup::ReadSettingEdit(c.Argument);
    EXPECT_EQ(result.Error, c.Error) << c.Argument;
    EXPECT_EQ(result.Edit.Line, 0) << c.Argument;
  }
}

// A refused value of any length is quoted no further than its first 40 characters (not
// bytes), so that the line stays readable; the count that a width refusal gives is the
// whole value's.
TEST_F(SettingEditTest, ALongRefusedValueIsQuotedCut) {
  const std::string forty(40, 'a');
  std::string umlauts;
  for (int i = 0; i < 50; ++i) umlauts += "\xC3\xA4";
  struct Case {
    std::string Argument;
    std::string Error;
  };
  // clang-format off
  const Case cases[] = {
      {"3=" + std::string(100000, 'a'), "--set line 3 (Complete Path to Banner File): takes at most 30 characters, not 100000: '" + forty + "'..."},
      {"3=" + std::string(41, 'a'),     "--set line 3 (Complete Path to Banner File): takes at most 30 characters, not 41: '" + forty + "'..."},
      {"3=" + std::string(40, 'a'),     "--set line 3 (Complete Path to Banner File): takes at most 30 characters, not 40: '" + forty + "'"},
      {"3=" + umlauts,                  "--set line 3 (Complete Path to Banner File): takes at most 30 characters, not 50: '" + umlauts.substr(0, 80) + "'..."},
      {"17=" + std::string(100000, 'a'), "--set line 17 (Minimum Horizontal (X) Resolution): takes at most 4 characters, not 100000: '" + forty + "'..."},
      {"16=" + std::string(100000, 'a'), "--set line 16 (Use GIF Resolution checking?): is a yes/no switch: Y, N, YES or NO, not '" + forty + "'..."},
      {"2" + std::string(100000, 'a'),   "--set '2" + std::string(39, 'a') + "'...: expected LINE=VALUE, LINE a number from 1 to 36"},
      {"99=" + std::string(100000, 'a'), "--set '99=" + std::string(37, 'a') + "'...: there is no line 99; MOXEL.CFG has the lines 1 to 36"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const setup::SettingEditResult result = setup::ReadSettingEdit(c.Argument);
    EXPECT_EQ(result.Error, c.Error) << c.Argument.substr(0, 60);
  }
}

// The pages hold the word; the file's page-4 lines keep its first letter, as after an edit
// on screen.
TEST_F(SettingEditTest, TheEditedPagesAreSavedAsTheEditorSavesThem) {
  setup::ConfigPageTable pages;
  setup::AssignDefaults(pages);
  std::vector<setup::SettingEdit> edits;
  for (const char* argument : {"16=no", "24=no", "2=d:\\tmp\\", "2=e:\\tmp"}) {
    edits.push_back(setup::ReadSettingEdit(argument).Edit);
  }
  setup::ApplySettingEdits(edits, pages);
  std::vector<std::string> lines;
  const std::string file(setup::FormatConfig(pages).View());
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[1], "E:\\TMP");  // the later edit of a line wins
  EXPECT_EQ(lines[15], "NO");
  EXPECT_EQ(lines[23], "N");
  EXPECT_EQ(lines[26], "N");  // untouched lines keep their values
}

}  // namespace
