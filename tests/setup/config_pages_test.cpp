/*
 * Checks the configuration pages mostly by running the whole setup program on a simulated machine.
 * A test first queues its keys, clicks or idle passes, then starts the run, so the input must be
 * complete before RunWholeProgram is called. A run ends either because the script leaves the
 * program, or because the script runs out and the machine throws SimulationStalled with the screen
 * still there to be read. Results are then read from the screen cells, from the values left in
 * state_.ConfigPages, or from the MOXEL.CFG that was written. The page-end rules are the
 * exception: they are tested by calling ApplyPageEnd directly on a small state.
 */
#include "setup/config_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen/ticker.h"
#include "setup_test_support.h"

namespace {

using setup::SlotValue;
using setup_test::kCharEsc;
using setup_test::kScanPgDn;
using setup_test::LineOf;

// One row of the page area, columns 6 to 74: its characters, and its attributes as letters:
// A light green on blue (labels, title, the cleared area), M light magenta on blue (the
// current field's label), W white on black (values and bracket cells), Y yellow on black
// (empty cells and the word of a switch that is not chosen), H white on light blue (the
// chosen word of a switch).
struct AreaRow {
  // Screen row counted from 1; the page area spans rows 9 to 19.
  int Row;
  // Exactly 69 characters, one for each column from 6 to 74, so trailing blanks count. An
  // underscore stands for an empty cell of a value.
  const char* Text;
  // One letter per character of Text, at the same index: index 0 is column 6.
  const char* Colours;
};

// The high hex digit of an attribute is the background and the low one the foreground: 0x1A is
// light green (A) on blue (1). An unlisted letter gives 0xFF, which equals none of the five listed
// attributes.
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

// Turns the attributes of columns 6 to 74 back into letters, so that a failed comparison shows
// which cell has the wrong colour in the same notation as the table.
std::string ColourLetters(const pc::SimulatedMachine& sim, int row) {
  std::string s;
  for (int column = 6; column <= 74; ++column) {
    const std::uint8_t attr = sim.AttrAt(column, row);
    char letter = '?';
    // The five attributes differ from one another, so at most one letter matches. A colour outside
    // the set stays '?', which no expected row contains, and the comparison fails there.
    for (char c : std::string("AMWYH")) {
      if (AttrOfLetter(c) == attr) letter = c;
    }
    s += letter;
  }
  // The string has 69 letters, the same length as AreaRow::Colours.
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

// The page-end rules on the page loop's state, whatever it held before: the page moves
// within 1 to 5, only "QUIT" and "SAVE" end the pages, only "SAVE" asks for the save.
TEST(PageEnd, TheCommandWordSetsThePageLoopsState) {
  // One command word given on page Page, and the whole state expected afterwards. A word that is
  // none of the four commands, such as "ENTER", must leave the page number alone and both flags
  // false.
  struct Case {
    std::int16_t Page;
    const char* Command;
    std::int16_t NextPage;
    bool Done, Save;
  };
  // clang-format off
  const Case cases[] = {
      {1, "NEXT",     2, false, false},
      {4, "NEXT",     5, false, false},
      {5, "NEXT",     5, false, false},
      {2, "PREVIOUS", 1, false, false},
      {1, "PREVIOUS", 1, false, false},
      {3, "QUIT",     3, true,  false},
      {3, "SAVE",     3, true,  true},
      {3, "ENTER",    3, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case runs with both flags false and again with both true. The second run shows that the
    // flags are written every time: "NEXT" must turn a leftover true into false, and "QUIT" must
    // clear an earlier request to save.
    for (bool before : {false, true}) {
      setup::PageLoopState loop{
          .CurrentPage = c.Page, .PagesDone = before, .SaveRequested = before};
      // Changes the loop state in place. At the ends the page number stays put: "NEXT" on page 5
      // gives 5 and "PREVIOUS" on page 1 gives 1.
      setup::ApplyPageEnd(c.Command, loop);
      EXPECT_EQ(loop.CurrentPage, c.NextPage) << c.Command << " on page " << c.Page;
      EXPECT_EQ(loop.PagesDone, c.Done) << c.Command << " on page " << c.Page;
      EXPECT_EQ(loop.SaveRequested, c.Save) << c.Command << " on page " << c.Page;
    }
  }
}

// Base for the tests that drive the pages through the complete program, using the simulated
// machine, program state and folder of SetupTest.
class ConfigPagesTest : public setup_test::SetupTest {
 protected:
  // Runs the program from the start, turns to the page with PgDn and lets it wait there
  // until the script has run out.
  void ShowPage(int page) {
    // The program starts on page 1, so page - 1 presses are queued: none for page 1, four for page
    // 5.
    for (int i = 1; i < page; ++i) sim_.Extended(kScanPgDn);
    // No key here ends the program. It keeps waiting for input until the simulated machine gives
    // up and throws, which is the expected outcome and leaves the page on screen for the checks.
    EXPECT_THROW(RunWholeProgram(), pc::SimulationStalled);
  }
};

// The parameter is the page number, 1 to 5.
class PageDrawingTest : public ConfigPagesTest, public ::testing::WithParamInterface<int> {};

// Compares text and colours separately, because a wrong attribute does not show in the characters
// and a wrong character does not show in the attributes.
TEST_P(PageDrawingTest, IsDrawnWhereAndAsPlaced) {
  const int page = GetParam();
  ShowPage(page);
  // The table's entry 0 is an empty placeholder, so the page number serves as the index without
  // subtracting one.
  for (const AreaRow& expected : kPagesWithDefaults[static_cast<std::size_t>(page)]) {
    EXPECT_EQ(setup_test::Cells(sim_, expected.Row, 6, 74), expected.Text)
        << "row " << expected.Row;
    EXPECT_EQ(ColourLetters(sim_, expected.Row), expected.Colours) << "row " << expected.Row;
    // The page frame's sides are not touched.
    EXPECT_EQ(sim_.CharAt(5, expected.Row), 0xBA);
    // Columns 5 and 75 lie just outside the area. 0xBA is the double vertical line of code page
    // 437, so a page that cleared or wrote one column too far would fail here.
    EXPECT_EQ(sim_.CharAt(75, expected.Row), 0xBA);
  }
  // The indicator over the frame's bottom line, columns 35 to 47.
  EXPECT_EQ(setup_test::Cells(sim_, 20, 34, 48),
            "\xCD Page " + std::to_string(page) + " of 5 \xCD");
  // RowAttributes gives three characters per cell, two hex digits and a space, so offset 34 * 3 is
  // column 35 and 13 * 3 - 1 characters cover 13 cells without the last space. The page number at
  // column 41 is light green on blue, as are the final 5 and the blank after it in columns 46 and
  // 47; the rest is white.
  EXPECT_EQ(sim_.RowAttributes(20).substr(34 * 3, 13 * 3 - 1),
            "1F 1F 1F 1F 1F 1F 1A 1F 1F 1F 1F 1A 1A");
}

// Range leaves out its end value, so this makes pages 1 to 5.
INSTANTIATE_TEST_SUITE_P(Pages, PageDrawingTest, ::testing::Range(1, 6));

// --- Editing on the pages, through the whole program ---

using setup_test::kCharBackspace;
using setup_test::kCharTab;
using setup_test::kScanAltS;
using setup_test::kScanDown;
using setup_test::kScanPgUp;
using setup_test::kScanRight;

// Moves down from field 1 to field k.
void ToField(pc::SimulatedMachine& sim, int k) {
  // Queues k - 1 presses of Down, so the result is field k only when field 1 is current. From
  // another field the move is relative: with k = 5 it goes from field 2 to field 6.
  for (int i = 1; i < k; ++i) sim.Extended(kScanDown);
}

// Leaves without saving: Esc, then "n" to the save question.
void QuitWithoutSaving(pc::SimulatedMachine& sim) {
  // The "n" has to follow at once, since Esc alone leaves the program waiting at its question.
  sim.Key(kCharEsc).Type("n");
}

// Types a small letter into fields of both kinds and looks at how it was stored. Typed characters
// are added after the existing value, so "x" on the work path gives C:\WORKX, while "-x" on the
// zip parameters keeps its small x.
TEST_F(ConfigPagesTest, PathsAreUpperCasedArchiverParametersKeepTheirCase) {
  ToField(sim_, 2);
  sim_.Type("x");
  ToField(sim_, 5);  // from field 2 on to field 6
  sim_.Type("/q");
  sim_.Extended(kScanPgDn);
  // A page turned to with PgDn starts with its field 1 current, so no Down is needed here, and
  // ToField counts from field 1 again below.
  sim_.Type("a");  // page 2 field 1, PKZIP's path
  ToField(sim_, 3);
  sim_.Type("-x");
  // Three presses lead from page 2 to page 5.
  sim_.Extended(kScanPgDn).Extended(kScanPgDn).Extended(kScanPgDn);
  ToField(sim_, 2);
  sim_.Type("/p");  // page 5 field 2, a scanner's parameters
  QuitWithoutSaving(sim_);
  pc::ProgramOutcome outcome = RunWholeProgram();
  EXPECT_EQ(outcome.ExitCode, 0);
  // Quitting does not undo the edits in memory, so the values can be read from state_ after the
  // program has ended.
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kWorkPath), "C:\\WORKX");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kVirusScannerParameters),
            "/A /NOMEM /NOEXPIRE /SUB/Q");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kPkzip), "C:\\BBS\\PKZIP.EXEA");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kZipParameters), "-m -q -r -p-x");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kFileScanner2Parameters), "/P");
  // Answering "n" must not create the file.
  EXPECT_FALSE(folder_.Exists("MOXEL.CFG"));
}

// A refused character must leave the value unchanged and must not stop the next digit from being
// accepted.
TEST_F(ConfigPagesTest, DigitFieldsRefuseOtherCharactersWithTheBeep) {
  // The default "1" is removed first; otherwise the later "3" would not stand alone in the field.
  sim_.Key(kCharBackspace).Type("a");  // COM port emptied, then a letter
  sim_.Type("3");
  sim_.Extended(kScanPgDn).Extended(kScanPgDn);
  ToField(sim_, 2);
  // The "x" is refused and the "1" is added to "640", giving "6401".
  sim_.Type("x1");  // page 3, horizontal resolution "640"
  QuitWithoutSaving(sim_);
  RunWholeProgram();
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kComPort), "3");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kMinimumXResolution), "6401");
  int beeps = 0;
  // Counts the tones with the beep's pitch and length, so that other sounds of the run would not
  // disturb the result. Two characters were refused, the "a" and the "x", hence two beeps.
  for (const pc::ToneRecord& tone : sim_.Tones()) {
    if (tone.Frequency == 1000 && tone.Duration == pc::Milliseconds(100)) ++beeps;
  }
  EXPECT_EQ(beeps, 2);
}

// The pages check that a character is a digit but not that the number makes sense: month 13, day
// 00 and 99 lines are stored as typed, although the label of the last field names 10 as the
// maximum.
TEST_F(ConfigPagesTest, DateAndLineCountTakeAnyDigits) {
  sim_.Extended(kScanPgDn).Extended(kScanPgDn).Extended(kScanPgDn);
  // Month, day and year are three separate fields, 1 to 3. Each is emptied with one Backspace per
  // digit before new digits are typed, and Tab goes on to the next.
  sim_.Key(kCharBackspace).Key(kCharBackspace).Type("13").Key(kCharTab);
  sim_.Key(kCharBackspace).Key(kCharBackspace).Type("00").Key(kCharTab);
  for (int i = 0; i < 4; ++i) sim_.Key(kCharBackspace);
  sim_.Type("2024");
  // Seven presses of Down from the year, field 3, reach field 10, the line count on row 18.
  ToField(sim_, 8);  // from field 3 on to field 10
  sim_.Key(kCharBackspace).Key(kCharBackspace).Type("99");
  QuitWithoutSaving(sim_);
  RunWholeProgram();
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kAgeMonth), "13");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kAgeDay), "00");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kAgeYear), "2024");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kFileIdLines), "99");
}

// Page 1 removes one trailing backslash from the work path and the scanner's parameters
// whatever key ended it; the BAD-files path keeps its backslash.
TEST_F(ConfigPagesTest, PageOneRemovesOneTrailingBackslashFromWorkPathAndScannerParameters) {
  // Typed is added to the default value of Slot, the key in EndScan ends page 1, and Stored is the
  // value expected once the program has ended.
  struct Case {
    const char* Name;
    setup::ConfigSlot Slot;
    const char* Typed;
    // Zero can mark Esc because Esc is sent as a character, not as an extended scan code.
    std::uint8_t EndScan;  // 0: Esc
    const char* Stored;
  };
  // clang-format off
  const Case cases[] = {
      {"one backslash, PgDn",      setup::kWorkPath, "\\",     kScanPgDn, "C:\\WORK"},
      {"two backslashes lose one", setup::kWorkPath, "\\\\", kScanPgDn, "C:\\WORK\\"},
      {"PgUp shows page 1 again, which removes one more",
                                   setup::kWorkPath, "\\\\", kScanPgUp, "C:\\WORK"},
      {"Esc",                      setup::kWorkPath, "\\",     0,         "C:\\WORK"},
      {"scanner parameters", setup::kVirusScannerParameters,
                                                     " \\",    kScanPgDn, "/A /NOMEM /NOEXPIRE /SUB "},
      {"BAD-files path keeps it",  setup::kBadFilesPath, "\\", kScanPgDn, "C:\\BBS\\BAD\\"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case needs a key script of its own. RunWholeProgram takes no machine as an argument, so
    // the test relies on the run using the one created here instead of sim_.
    pc::SimulatedMachine machine;
    machine.SetMouseDriverInstalled(false);
    machine.StallLimit = 2000;
    // state_ is shared by the cases. Without clearing, a value edited in one case would still be
    // there in the next, and the expected results all start from the defaults.
    setup::ClearPages(state_.ConfigPages);
    // The slots in the table are all on page 1, where the program starts, so the field number
    // alone is enough to get there.
    ToField(machine, setup::PlaceOfLine(c.Slot).Field);
    machine.Type(c.Typed);
    if (c.EndScan == 0) {
      machine.Key(kCharEsc);
    } else {
      // After PgDn, Esc is pressed on page 2, so page 1 has ended once: C:\WORK with two
      // backslashes typed keeps one. PgUp on page 1 stays there, so Esc ends page 1 a second time
      // and the other backslash goes too.
      machine.Extended(c.EndScan).Key(kCharEsc);
    }
    // Answers the save question. As no file is written, the next case finds no saved values
    // either.
    machine.Type("n");
    RunWholeProgram();
    EXPECT_EQ(SlotValue(state_.ConfigPages, c.Slot), c.Stored) << c.Name;
  }
}

// The removal also applies to values that came from the file and were never touched on screen,
// because it happens when page 1 ends and not when a character is typed.
TEST_F(ConfigPagesTest, LoadedTrailingBackslashesGoFromWorkPathAndScannerParametersOnly) {
  std::vector<std::string> lines;
  // Lines are numbered from 1 to 36 and the vector is filled in that order, which LineOf depends
  // on.
  for (int line = 1; line <= 36; ++line) lines.emplace_back(setup::DefaultValue(line));
  LineOf(lines, setup::kWorkPath) = "C:\\TEMP\\";
  LineOf(lines, setup::kVirusScannerParameters) = "/X\\";
  LineOf(lines, setup::kBadFilesPath) = "C:\\BAD\\";
  folder_.WriteFile("MOXEL.CFG", setup_test::CrLfLines(lines));
  // This "n" does not refuse the save: Alt-S has already asked for it, and declining to correct
  // the reported problems lets the file be written.
  sim_.Extended(kScanAltS).Type("n");  // save; "n" to correcting the problems
  RunWholeProgram();
  // The loaded lines are reused as the expectation with two of them changed. The BAD-files path
  // keeps its backslash, and a change to any other line would fail the comparison as well.
  LineOf(lines, setup::kWorkPath) = "C:\\TEMP";
  LineOf(lines, setup::kVirusScannerParameters) = "/X";
  EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), setup_test::CrLfLines(lines));
}

// The two pages store their switches differently: page 3 saves the words YES and NO, page 4 the
// letters Y and N. Both a switch that was moved and one that was merely loaded are covered on each
// page.
TEST_F(ConfigPagesTest, SwitchesMovedOnScreenAreSavedAsWordsOrLetters) {
  std::vector<std::string> lines;
  for (int line = 1; line <= 36; ++line) lines.emplace_back(setup::DefaultValue(line));
  // The same word is loaded for a switch of each page: it must come back as "YES" from page 3 but
  // as "Y" from page 4.
  LineOf(lines, setup::kGifResolutionCheck) = "YES";
  LineOf(lines, setup::kRebootOnVirus) = "YES";
  folder_.WriteFile("MOXEL.CFG", setup_test::CrLfLines(lines));
  sim_.Extended(kScanPgDn).Extended(kScanPgDn);
  // PlaceOfLine gives the field number within the page; the page itself has to be reached first,
  // here by the two PgDn.
  ToField(sim_, setup::PlaceOfLine(setup::kAllowGifLited).Field);
  sim_.Extended(kScanRight);  // to NO
  sim_.Extended(kScanPgDn);
  ToField(sim_, setup::PlaceOfLine(setup::kTestAgainstAge).Field);
  sim_.Extended(kScanRight);  // to NO
  // Saves directly from page 4, without going back to page 1, and declines to correct the
  // problems.
  sim_.Extended(kScanAltS).Type("n");
  RunWholeProgram();
  LineOf(lines, setup::kAllowGifLited) = "NO";
  LineOf(lines, setup::kTestAgainstAge) = "N";
  LineOf(lines, setup::kRebootOnVirus) = "Y";  // "YES" as loaded, cut to its first character
  EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), setup_test::CrLfLines(lines));
}

// The small letters show that case does not matter when a loaded switch is read. The default of
// this switch is NO, so YES can be the chosen word only because of the file.
TEST_F(ConfigPagesTest, ASwitchLoadedAsYesShowsYesChosen) {
  std::vector<std::string> lines;
  for (int line = 1; line <= 36; ++line) lines.emplace_back(setup::DefaultValue(line));
  LineOf(lines, setup::kFossilDriver) = "yes";  // default N
  folder_.WriteFile("MOXEL.CFG", setup_test::CrLfLines(lines));
  ShowPage(4);
  EXPECT_EQ(setup_test::Cells(sim_, 15, 67, 72), "YES/NO");
  // Offset 66 * 3 is column 67, and 17 characters cover the six cells of "YES/NO". YES is
  // highlighted, the slash is white and NO is yellow on black.
  EXPECT_EQ(sim_.RowAttributes(15).substr(66 * 3, 17), "9F 9F 9F 0F 0E 0E");
}

// Checks the start of the marquee loosely, since the program may go through further idle passes
// after the scripted 1600 before the machine stalls.
TEST_F(ConfigPagesTest, PageOneStartsTheMarqueeOnRowOne) {
  sim_.Idle(1600);
  ShowPage(1);
  // The step comes on the pass after the interval has been used up, so 500 here means one step
  // every 501 passes.
  EXPECT_EQ(screen::TickerInterval, 500);
  // A step every 501 idle passes: the message has come in at column 80 by a few columns.
  const std::string row = sim_.RowText(1);
  // The message begins with a character that is not blank, so the first such position is where the
  // message starts. The index counts from 0.
  const std::size_t first = row.find_first_not_of(' ');
  // Must stop the test when the row is blank, because the subtraction below would otherwise work
  // on npos.
  ASSERT_NE(first, std::string::npos) << row;
  // With the text starting at index 77, in column 78, three characters have come in.
  const std::size_t shown = 80 - first;
  // The 1600 scripted passes alone make three steps, as 3 * 501 is 1503; the upper bound leaves
  // room for the passes before the stall.
  EXPECT_GE(shown, 3u);
  EXPECT_LE(shown, 8u);
  EXPECT_EQ(row.substr(first), std::string("\xC4\xCD Vorla Software").substr(0, shown));
  EXPECT_EQ(sim_.AttrAt(80, 1), 0x1F);
}

// The whole message as row 1 shows it, read off the screen rather than from the program's
// own constant: the maker's name between code page 437 lines (196, 205), 80 blanks, then the
// program's name with the beta sign (225). A step comes every 501 idle passes.
TEST_F(ConfigPagesTest, TheMarqueeShowsTheMessageInFull) {
  // Steps is the number of characters that have come in at column 80, and Row is the complete
  // 80-character row at that moment.
  struct Case {
    unsigned Steps;
    std::string Row;
  };
  // The message is 20 characters, 80 blanks and 39 characters, 139 in all. After 139 steps the
  // first 59 have left the row, so 41 blanks and the last 39 characters remain. The beta sign is a
  // literal of its own because the "e" after it would be read as another hex digit of the escape.
  const Case cases[] = {
      // The first 80 characters of the message, whole row.
      {80, "\xC4\xCD Vorla Software \xCD\xC4" + std::string(60, ' ')},
      // Every character of the message has come in, and then its trailing space.
      {139, std::string(41, ' ') + "Moxel Setup Program - Version 1.8 \xE1" + "eta "},
  };
  for (const Case& c : cases) {
    pc::SimulatedMachine machine;
    machine.SetMouseDriverInstalled(false);
    machine.StallLimit = 1;  // no more idle passes than the script gives
    // The extra 250 passes put the end of the script about halfway between two steps, so a few
    // passes more or less at the start or end do not change the row. For 80 steps that is 40330
    // passes, with the next step due near 40581.
    machine.Idle(501 * c.Steps + 250);
    EXPECT_THROW(RunWholeProgram(), pc::SimulationStalled);
    EXPECT_EQ(machine.RowText(1), c.Row) << "after " << c.Steps << " steps";
    // The blank cells count too: the whole row keeps white on blue, not just the cells under the
    // text.
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(machine.AttrAt(column, 1), 0x1F) << "column " << column;
    }
  }
}

// A click selects the field on its row, whether it lands on the value or on the label, and does
// not place the cursor inside the value.
TEST_F(ConfigPagesTest, AClickOnAnotherFieldMakesItCurrent) {
  // Has to come before the run, as the program would otherwise find no mouse to take clicks from.
  sim_.SetMouseDriverInstalled(true);
  // On page 1, fields 1 to 8 are on rows 11 to 18, so row 15 is field 5.
  sim_.ClickCell(50, 15);  // in the value cells of page 1 field 5
  sim_.Type("x");
  sim_.Extended(kScanPgDn);
  // The fields of page 2 start one row lower, on row 12, so row 16 is field 5 there.
  sim_.ClickCell(10, 16);  // on the label of page 2 field 5
  sim_.Type("y");
  QuitWithoutSaving(sim_);
  RunWholeProgram();
  // Column 50 is the "S" of SCAN.EXE, yet the typed letter ends up behind the whole value, in
  // capitals because it is a path.
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kVirusScanner), "C:\\BBS\\SCAN.EXEX");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kArjParameters), "m -ry");
  EXPECT_TRUE(state_.PageForm.MouseActive);
}

}  // namespace
