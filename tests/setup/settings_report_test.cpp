/*
 * Pins down, as literal text, the two reports that the setup code builds from its pages in memory:
 * the listing of the settings and the result of the path check. The fixture fills the pages with
 * the defaults under a UTF-8 locale; a test then overwrites single slots, calls the report
 * function directly and compares the string it returns. The locale matters because the reports
 * turn the pages' DOS characters into its encoding.
 */
#include "setup/settings_report.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "setup_test_support.h"

namespace {

using setup::SlotValue;

// The character-type locale for the life of the object.
class ScopedCharacterLocale {
 public:
  // The name is copied into a string before the body runs, since the pointer that setlocale
  // returns may be invalidated by the next setlocale call.
  explicit ScopedCharacterLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    std::setlocale(LC_CTYPE, name);
  }
  ~ScopedCharacterLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  // A copy would put the saved locale back at the end of its own life, possibly while the
  // original's scope still relies on the new one.
  ScopedCharacterLocale(const ScopedCharacterLocale&) = delete;
  ScopedCharacterLocale& operator=(const ScopedCharacterLocale&) = delete;

 private:
  std::string saved_;
};

// The pages start out empty, so the constructor assigns the defaults; the locale member holds
// C.UTF-8 through each test body and restores the earlier one afterwards.
class SettingsReportTest : public setup_test::SetupTest {
 protected:
  SettingsReportTest() { setup::AssignDefaults(state_.ConfigPages); }
  ScopedCharacterLocale utf8_{"C.UTF-8"};
};

TEST_F(SettingsReportTest, TheListingOfTheDefaults) {
  EXPECT_EQ(setup::SettingsListing(state_.ConfigPages),
            "1 COM Port of your modem\t1\n"
            "2 Work Drive\\Path\tC:\\WORK\n"
            "3 Complete Path to Banner File\tC:\\BBS\\BANNER.TXT\n"
            "4 Complete Path to Comment File\tC:\\BBS\\COMMENT.TXT\n"
            "5 Complete Path to Virus Scanner\tC:\\BBS\\SCAN.EXE\n"
            "6 Parameter String for Virus Scanner\t/A /NOMEM /NOEXPIRE /SUB\n"
            "7 Path to send BAD files\tC:\\BBS\\BAD\n"
            "8 Path to DOOR.SYS (optional)\tC:\\BBS\\DOOR.SYS\n"
            "9 Complete Path to PKZIP.EXE\tC:\\BBS\\PKZIP.EXE\n"
            "10 Complete Path to PKUNZIP.EXE\tC:\\BBS\\PKUNZIP.EXE\n"
            "11 Parameters for Zipping\t-m -q -r -p\n"
            "12 Complete Path to ARJ.EXE\tC:\\BBS\\ARJ.EXE\n"
            "13 Parameters for ARJ'ing\tm -r\n"
            "14 Complete Path to LHA or LHARC\tC:\\BBS\\LHA.EXE\n"
            "15 Parameters for LZH'ing\tm -r\n"
            "16 Use GIF Resolution checking?\tY\n"
            "17 Minimum Horizontal (X) Resolution\t640\n"
            "18 Minimum Vertical (Y) Resolution\t480\n"
            "19 Minimum Number of Colors in GIF\t256\n"
            "20 Allow GIF'lited Compressed GIFs?\tY\n"
            "21 Age Constraint (MM/DD/YY)\t01\n"
            "22 Age Constraint (MM/DD/YY)\t01\n"
            "23 Age Constraint (MM/DD/YY)\t1993\n"
            "24 Test Files against Age Constraint?\tY\n"
            "25 Reboot Computer if Virus Found?\tY\n"
            "26 Make compressed file date, latest date in archive?\tY\n"
            "27 Use Fossil Driver Support? (FOSSIL DRIVER REQUIRED)\tN\n"
            "28 Add Uploader's name to FILE_ID.DIZ? (If using DOOR.SYS)\tY\n"
            "29 Use Internal FILE_ID.DIZ Modification/Creation?\tY\n"
            "30 Number of lines to create in FILE_ID.DIZ (10 max)\t10\n"
            "31 Complete Path to File Scanner #2\t\n"
            "32 Parameter String for File Scanner\t\n"
            "33 Complete Path to File Scanner #3\t\n"
            "34 Parameter String for File Scanner\t\n"
            "35 Use 'Personal' ANSI?\tN\n"
            "36 Name of ANSI File to Use\t\n");
}

// A value is shown, never acted on: a tab or a line end in it would break the one line a
// setting that scripts cut at the tab, an escape would reach the terminal.
TEST_F(SettingsReportTest, ValuesAreShownInTheLocalesEncoding) {
  // An Ä; a tab and an escape; CR, LF and NUL read as one value.
  SlotValue(state_.ConfigPages, setup::kBannerFile) =
      "C:\\BBS\\\x8E"
      "BER.TXT";
  SlotValue(state_.ConfigPages, setup::kVirusScannerParameters) = "/A\t/B\x1B[2J";
  // The length is given because the value ends in a NUL: END, CR, LF, X and NUL make 7 characters,
  // and a plain literal would stop at the X.
  SlotValue(state_.ConfigPages, setup::kAnsiFile) = std::string_view("END\r\nX\0", 7);
  std::string listing = setup::SettingsListing(state_.ConfigPages);
  EXPECT_NE(listing.find("\n3 Complete Path to Banner File\tC:\\BBS\\\u00C4BER.TXT\n"),
            std::string::npos);
  EXPECT_NE(listing.find("\n6 Parameter String for Virus Scanner\t/A\u25CB/B\u2190[2J\n"),
            std::string::npos);
  // CR shows as a note, LF as an inverse circle and NUL as a blank, so the setting stays on one
  // line.
  EXPECT_NE(listing.find("\n36 Name of ANSI File to Use\tEND\u266A\u25D9X \n"), std::string::npos)
      << listing;
  {
    // Nested scope: C.UTF-8 is back at the closing brace. The plain C locale has none of these
    // characters, so even the pictures for tab and escape come out as question marks.
    ScopedCharacterLocale plain("C");
    listing = setup::SettingsListing(state_.ConfigPages);
  }
  EXPECT_NE(listing.find("\n3 Complete Path to Banner File\tC:\\BBS\\?BER.TXT\n"),
            std::string::npos);
  EXPECT_NE(listing.find("\n6 Parameter String for Virus Scanner\t/A?/B?[2J\n"), std::string::npos);
  // A raw tab or LF from the values set above would push either count to 37.
  int lines = 0, tabs = 0;
  for (char c : listing) {
    lines += c == '\n';
    tabs += c == '\t';
  }
  EXPECT_EQ(lines, 36);
  EXPECT_EQ(tabs, 36);
}

TEST_F(SettingsReportTest, TheCheckReportCountsProblemsAndMakesNothing) {
  MapDriveC("c");
  // lha.exe is left out on purpose: it is the missing program of the second case.
  for (const char* name : {"scan.exe", "pkzip.exe", "pkunzip.exe", "arj.exe"}) {
    folder_.WriteFile(std::string("c/bbs/") + name, "MZ");
  }
  struct Case {
    const char* Lha;
    const char* BadFiles;
    int Problems;
    std::string Text;
  };
  folder_.MakeFolder("c/bbs/old");
  // The first case points the LHA slot at ARJ.EXE, hence the repeated line. The second has two
  // lines that say Not Found but one problem: a missing BAD-files folder is reported without being
  // counted.
  const Case cases[] = {
      {"C:\\BBS\\ARJ.EXE", "C:\\BBS\\OLD", 0,
       "Searching for C:\\BBS\\OLD...Found!\n"
       "Searching for C:\\BBS\\SCAN.EXE...Found!\n"
       "Searching for C:\\BBS\\PKZIP.EXE...Found!\n"
       "Searching for C:\\BBS\\PKUNZIP.EXE...Found!\n"
       "Searching for C:\\BBS\\ARJ.EXE...Found!\n"
       "Searching for C:\\BBS\\ARJ.EXE...Found!\n"
       "No problems found.\n"},
      {"C:\\BBS\\LHA.EXE", "C:\\BBS\\BAD", 1,
       "Searching for C:\\BBS\\BAD...Not Found! (it is created when the setup program saves)\n"
       "Searching for C:\\BBS\\SCAN.EXE...Found!\n"
       "Searching for C:\\BBS\\PKZIP.EXE...Found!\n"
       "Searching for C:\\BBS\\PKUNZIP.EXE...Found!\n"
       "Searching for C:\\BBS\\ARJ.EXE...Found!\n"
       "Searching for C:\\BBS\\LHA.EXE...Not Found!\n"
       "1 problem found.\n"},
  };
  for (const Case& c : cases) {
    SlotValue(state_.ConfigPages, setup::kLha) = c.Lha;
    SlotValue(state_.ConfigPages, setup::kBadFilesPath) = c.BadFiles;
    const setup::PathCheckReport report = setup::CheckReport(state_.ConfigPages);
    EXPECT_EQ(report.Problems, c.Problems);
    EXPECT_EQ(report.Text, c.Text);
  }
  // The second case's values are still in the pages, so the 3 problems are the root work
  // directory, PKZIP and the still missing LHA.EXE.
  SlotValue(state_.ConfigPages, setup::kWorkPath) = "C:";
  SlotValue(state_.ConfigPages, setup::kPkzip) = "C:\\BBS\\\x8E.EXE";
  const setup::PathCheckReport report = setup::CheckReport(state_.ConfigPages);
  EXPECT_EQ(report.Problems, 3);
  EXPECT_EQ(report.Text.substr(0, report.Text.find('\n')),
            "WARNING!!!! WORK DIRECTORY IS A ROOT DIRECTORY!! (C:)");
  EXPECT_NE(report.Text.find("\nSearching for C:\\BBS\\\u00C4.EXE...Not Found!\n"),
            std::string::npos);
  // The search starts at size - 2 to step over the final line end; it finds the one before, and
  // the text after that is the last line.
  EXPECT_EQ(report.Text.substr(report.Text.rfind('\n', report.Text.size() - 2) + 1),
            "3 problems found.\n");
  // The exact list shows that checking C:\BBS\BAD did not create it; "old" is the test's own
  // folder.
  EXPECT_EQ(folder_.List("c/bbs"),
            (std::vector<std::string>{"arj.exe", "old", "pkunzip.exe", "pkzip.exe", "scan.exe"}));
  EXPECT_EQ(sim_.Now(), pc::Milliseconds(0)) << "no waits";
}

}  // namespace
