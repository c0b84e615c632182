#include "setup/config_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen/ticker.h"
#include "setup_test_support.h"

namespace {

using setup::ConfigPages;
using setup_test::kEsc;
using setup_test::kScanPgDn;

// One row of the page area, columns 6 to 74: its characters, and its attributes as letters:
// A light green on blue (labels, title, the cleared area), M light magenta on blue (the
// current field's label), W white on black (values and bracket cells), Y yellow on black
// (empty cells and the word of a switch that is not chosen), H white on light blue (the
// chosen word of a switch).
struct AreaRow {
  int row;
  const char* text;
  const char* colours;
};

std::uint8_t AttrOfLetter(char letter) {
  switch (letter) {
    case 'A':
      return 0x1A;
    case 'M':
      return 0x1D;
    case 'W':
      return 0x0F;
    case 'Y':
      return 0x0E;
    case 'H':
      return 0x9F;
    default:
      return 0xFF;
  }
}

std::string ColourLetters(const pc::SimulatedMachine& sim, int row) {
  std::string s;
  for (int column = 6; column <= 74; ++column) {
    const std::uint8_t attr = sim.AttrAt(column, row);
    char letter = '?';
    for (char c : std::string("AMWYH")) {
      if (AttrOfLetter(c) == attr) letter = c;
    }
    s += letter;
  }
  return s;
}

// Each page as it first shows with the defaults, field 1 current.
const std::array<std::array<AreaRow, 11>, 6> kPagesWithDefaults = {{
    {},
    // Page 1
    {{
        {9, "                        General Configuration                        ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {10, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {11, " COM Port of your modem.......................................... 1  ",
         "AMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMWWWA"},
        {12, " Work Drive\\Path.................... C:\\WORK_______________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWYYYYYYYYYYYYYYYYYYYYYYYWA"},
        {13, " Complete Path to Banner File....... C:\\BBS\\BANNER.TXT_____________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYWA"},
        {14, " Complete Path to Comment File...... C:\\BBS\\COMMENT.TXT____________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYWA"},
        {15, " Complete Path to Virus Scanner..... C:\\BBS\\SCAN.EXE_______________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYWA"},
        {16, " Parameter String for Virus Scanner. /A /NOMEM /NOEXPIRE /SUB______  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWWWWWWWWWWWWWWWYYYYYYWA"},
        {17, " Path to send BAD files............. C:\\BBS\\BAD____________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWYYYYYYYYYYYYYYYYYYYYWA"},
        {18, " Path to DOOR.SYS (optional)........ C:\\BBS\\DOOR.SYS_______________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYWA"},
        {19, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    }},
    // Page 2
    {{
        {9, "                        Archive Configuration                        ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {10, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {11, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {12, " Complete Path to PKZIP.EXE......... C:\\BBS\\PKZIP.EXE______________  ",
         "AMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMWWWWWWWWWWWWWWWWWYYYYYYYYYYYYYYWA"},
        {13, " Complete Path to PKUNZIP.EXE....... C:\\BBS\\PKUNZIP.EXE____________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWWWWWWWWWYYYYYYYYYYYYWA"},
        {14, " Parameters for Zipping............. -m -q -r -p___________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWWYYYYYYYYYYYYYYYYYYYWA"},
        {15, " Complete Path to ARJ.EXE........... C:\\BBS\\ARJ.EXE________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYWA"},
        {16, " Parameters for ARJ'ing............. m -r__________________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWYYYYYYYYYYYYYYYYYYYYYYYYYYWA"},
        {17, " Complete Path to LHA or LHARC...... C:\\BBS\\LHA.EXE________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWWWWWWWWWWWYYYYYYYYYYYYYYYYWA"},
        {18, " Parameters for LZH'ing............. m -r__________________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWYYYYYYYYYYYYYYYYYYYYYYYYYYWA"},
        {19, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    }},
    // Page 3
    {{
        {9, "                        GIF Test Configuration                       ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {10, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {11, " Use GIF Resolution checking?............................... YES/NO  ",
         "AMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMWHHHWYYWA"},
        {12, " Minimum Horizontal (X) Resolution.......................... 640_    ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWYWAAA"},
        {13, " Minimum Vertical (Y) Resolution............................ 480_    ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWYWAAA"},
        {14, " Minimum Number of Colors in GIF............................ 256     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWWAAAA"},
        {15, " Allow GIF'lited Compressed GIFs?........................... YES/NO  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWHHHWYYWA"},
        {16, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {17, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {18, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {19, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    }},
    // Page 4
    {{
        {9, "                       Other/Misc Configuration                      ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {10, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {11, " Age Constraint (MM/DD/YY).......................... 01 / 01 / 1993  ",
         "AMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMWWWWAWWWWAWWWWWWA"},
        {12, " Test Files against Age Constraint?......................... YES/NO  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWHHHWYYWA"},
        {13, " Reboot Computer if Virus Found?............................ YES/NO  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWHHHWYYWA"},
        {14, " Make compressed file date, latest date in archive?......... YES/NO  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWHHHWYYWA"},
        {15, " Use Fossil Driver Support? (FOSSIL DRIVER REQUIRED)........ YES/NO  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWYYYWHHWA"},
        {16, " Add Uploader's name to FILE_ID.DIZ? (If using DOOR.SYS).... YES/NO  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWHHHWYYWA"},
        {17, " Use Internal FILE_ID.DIZ Modification/Creation?............ YES/NO  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWHHHWYYWA"},
        {18, " Number of lines to create in FILE_ID.DIZ (10 max).......... 10      ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWWWWAAAAA"},
        {19, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    }},
    // Page 5
    {{
        {9, "                          Extended Features                          ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {10, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {11, " Complete Path to File Scanner #2... ______________________________  ",
         "AMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWA"},
        {12, " Parameter String for File Scanner.. ______________________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWA"},
        {13, " Complete Path to File Scanner #3... ______________________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWA"},
        {14, " Parameter String for File Scanner.. ______________________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWA"},
        {15, " Use 'Personal' ANSI?............... YES/NO                          ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWYYYWHHWAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {16, " Name of ANSI File to Use........... ______________________________  ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAWYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYWA"},
        {17, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {18, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {19, "                                                                     ",
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    }},
}};

class ConfigPagesTest : public setup_test::SetupTest {
 protected:
  // Runs the program from the start, turns to the page with PgDn and lets it wait there
  // until the script has run out.
  void ShowPage(int page) {
    for (int i = 1; i < page; ++i) sim.Extended(kScanPgDn);
    EXPECT_THROW(RunWholeProgram(), pc::SimulationStalled);
  }
};

class PageDrawingTest : public ConfigPagesTest, public ::testing::WithParamInterface<int> {};

TEST_P(PageDrawingTest, IsDrawnWhereAndAsPlaced) {
  const int page = GetParam();
  ShowPage(page);
  for (const AreaRow& expected : kPagesWithDefaults[page]) {
    EXPECT_EQ(setup_test::Cells(sim, expected.row, 6, 74), expected.text) << "row " << expected.row;
    EXPECT_EQ(ColourLetters(sim, expected.row), expected.colours) << "row " << expected.row;
    // The page frame's sides are not touched.
    EXPECT_EQ(sim.CharAt(5, expected.row), 0xBA);
    EXPECT_EQ(sim.CharAt(75, expected.row), 0xBA);
  }
  // The indicator over the frame's bottom line, columns 35 to 47.
  EXPECT_EQ(setup_test::Cells(sim, 20, 34, 48), "\xCD Page " + std::to_string(page) + " of 5 \xCD");
  EXPECT_EQ(sim.RowAttributes(20).substr(34 * 3, 13 * 3 - 1),
            "1F 1F 1F 1F 1F 1F 1A 1F 1F 1F 1F 1A 1A");
}

INSTANTIATE_TEST_SUITE_P(Pages, PageDrawingTest, ::testing::Range(1, 6));

}  // namespace
