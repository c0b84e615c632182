/*
 * Runs the setup program's main flow on a simulated PC and checks what it leaves on the screen, in
 * a temporary folder and in the program's state. Two tests call the drawing and the save question
 * directly; the others run the whole program. Keys are queued before the run, because the program
 * reads them from that script once it has started. When the script ends while the program still
 * waits for a key, the simulation throws SimulationStalled, so tests that stop in mid-edit expect
 * that exception and then inspect the page left on the screen.
 */
#include "setup/main_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/config_pages.h"
#include "setup_test_support.h"

namespace {

using setup::SlotValue;
using setup_test::Cells;
using setup_test::DefaultFileBytes;
using setup_test::kCharEsc;
using setup_test::kScanAltS;
using setup_test::kScanDown;
using setup_test::kScanPgDn;
using setup_test::kScanPgUp;

const std::string kShade(1, '\xB0');
// 0xB0 is the light shade character of code page 437, the pattern that covers the screen around
// the boxes.
std::string Shade(std::size_t n) {
  return std::string(n, '\xB0');
}
std::string Repeat(char c, std::size_t n) {
  return std::string(n, c);
}

class MainFlowTest : public setup_test::SetupTest {
 protected:
  // Drive C: holds every program of the defaults except those named.
  void PrepareDriveC(const std::vector<std::string>& missing = {}) {
    MapDriveC("c");
    for (const char* name : {"SCAN.EXE", "PKZIP.EXE", "PKUNZIP.EXE", "ARJ.EXE", "LHA.EXE"}) {
      bool skip = false;
      // The comparison is exact, so a name in missing has to be spelled in capitals as in the list
      // above; one that matches nothing leaves the drive complete.
      for (const std::string& m : missing) skip = skip || m == name;
      if (!skip) folder_.WriteFile(std::string("c/BBS/") + name, "MZ");
    }
  }

  // Text is compared over the full 80 columns of every row, but colours are sampled at the first
  // and last column.
  void ExpectWipedScreen() {
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(sim_.RowText(row), std::string(80, ' ')) << "row " << row;
      EXPECT_EQ(sim_.AttrAt(1, row), 0x0F);
      EXPECT_EQ(sim_.AttrAt(80, row), 0x0F);
    }
  }
};

TEST_F(MainFlowTest, MainScreenIsLaidOutAsPlaced) {
  StartServices();
  setup::DrawMainScreen(SharedBox());
  const std::string help = "ESC-Quit  ALT+S-Save  PAGEDOWN-Next Screen  PAGEUP-Prev Screen";
  // Rows 1 to 8, with widths that have to add up to 80: the title box takes 19 + 1 + 39 + 1 + 20,
  // the page frame 4 + 1 + 69 + 1 + 5. The version text is split after \xE1 because the e of "eta"
  // is a hex digit and would be read as part of the escape.
  const std::vector<std::string> expected = {
      std::string(80, ' '),
      Shade(19) + "\xDA" + Repeat('\xC4', 39) + "\xBF" + Shade(20),
      Shade(19) + "\xB3" + Repeat(' ', 10) + "Moxel Setup Utility" + Repeat(' ', 10) + "\xB3" +
          Shade(20),
      Shade(19) + "\xB3" + Repeat(' ', 12) + "Version 1.8 \xE1" + "eta" + Repeat(' ', 11) + "\xB3" +
          Shade(20),
      Shade(19) + "\xB3" + Repeat(' ', 39) + "\xB3" + Shade(20),
      Shade(19) + "\xC0" + Repeat('\xC4', 39) + "\xD9" + Shade(20),
      Shade(80),
      Shade(4) + "\xC9" + Repeat('\xCD', 69) + "\xBB" + Shade(5),
  };
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(sim_.RowText(row), expected[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }
  for (int row = 9; row <= 19; ++row) {
    EXPECT_EQ(sim_.RowText(row), Shade(4) + "\xBA" + Repeat(' ', 69) + "\xBA" + Shade(5))
        << "row " << row;
  }
  EXPECT_EQ(sim_.RowText(20), Shade(4) + "\xC8" + Repeat('\xCD', 69) + "\xBC" + Shade(5));
  EXPECT_EQ(sim_.RowText(21), Shade(80));
  EXPECT_EQ(sim_.RowText(22), Shade(80));
  EXPECT_EQ(sim_.RowText(23), Shade(4) + "\xDA" + Repeat('\xC4', 69) + "\xBF" + Shade(5));
  // The help text is 62 characters long, so 4 blanks before it and 3 after fill the 69 columns
  // inside the frame.
  EXPECT_EQ(sim_.RowText(24),
            Shade(4) + "\xB3" + Repeat(' ', 4) + help + Repeat(' ', 3) + "\xB3" + Shade(5));
  EXPECT_EQ(sim_.RowText(25), Shade(4) + "\xC0" + Repeat('\xC4', 69) + "\xD9" + Shade(5));

  struct Colour {
    int Column, Row;
    std::uint8_t Attr;
    const char* What;
  };
  // An attribute holds the background in its high digit and the foreground in its low one: 0x1F is
  // white on blue, 0x07 grey on black. The points sit on both sides of the shadow edges. The title
  // box covers columns 20 to 60 and rows 2 to 6; its shadow lies two columns to the right (61 and
  // 62) from row 3, and one row below (7) from column 22. Hence 21, 7 and 63, 3 keep the
  // background colour.
  const Colour colours[] = {
      {1, 1, 0x1F, "blank ticker row"},
      {80, 1, 0x1F, "blank ticker row"},
      {1, 22, 0x1F, "shaded background"},
      {20, 2, 0x1F, "title box frame"},
      {31, 3, 0x1F, "title"},
      {33, 4, 0x1F, "version"},
      {61, 3, 0x07, "title box shadow"},
      {62, 6, 0x07, "title box shadow"},
      {22, 7, 0x07, "title box shadow row"},
      {62, 7, 0x07, "title box shadow row"},
      {21, 7, 0x1F, "left of the shadow row"},
      {63, 3, 0x1F, "right of the shadow"},
      {5, 8, 0x1E, "page frame"},
      {75, 20, 0x1E, "page frame corner"},
      {40, 14, 0x1E, "page frame interior"},
      {76, 9, 0x07, "page frame shadow"},
      {77, 21, 0x07, "page frame shadow row"},
      {7, 21, 0x07, "page frame shadow row"},
      {6, 21, 0x1F, "left of the shadow row"},
      {76, 8, 0x1F, "above the shadow"},
      {5, 23, 0x13, "help bar frame"},
      {75, 25, 0x13, "help bar corner"},
      {10, 24, 0x1F, "help text"},
      {76, 24, 0x1F, "help bar has no shadow"},
  };
  for (const Colour& c : colours) {
    EXPECT_EQ(sim_.AttrAt(c.Column, c.Row), c.Attr)
        << c.What << " at " << c.Column << ", " << c.Row;
  }
  // With blinking off, the top bit of an attribute selects a bright background instead of flashing
  // text.
  EXPECT_FALSE(sim_.Bios.Blink) << "bright backgrounds from the main screen on";
}

TEST_F(MainFlowTest, SaveQuestionIsAskedInABoxThatCloses) {
  StartServices();
  setup::DrawMainScreen(SharedBox());
  const std::string before = sim_.ScreenText();
  // No key is queued, so the question stalls while its box is still open, which lets the checks
  // below read the box from the screen.
  EXPECT_THROW(setup::AskSaveConfig(SharedBox()), pc::SimulationStalled);
  // No shadow beside the top row: the page area shows there.
  EXPECT_EQ(Cells(sim_, 10, 20, 62), "\xD6" + Repeat('\xC4', 39) + "\xB7" + Repeat(' ', 2));
  EXPECT_EQ(Cells(sim_, 12, 20, 60),
            "\xBA" + Repeat(' ', 4) + "Would you like to save config? " + Repeat(' ', 4) + "\xBA");
  EXPECT_EQ(Cells(sim_, 14, 20, 60), "\xD3" + Repeat('\xC4', 39) + "\xBD");
  EXPECT_EQ(sim_.AttrAt(20, 10), 0x3F);
  EXPECT_EQ(sim_.AttrAt(25, 12), 0x3F);
  EXPECT_EQ(sim_.AttrAt(61, 12), 0x07);
  // The BIOS counts columns and rows from 0, the screen helpers from 1. The question starts at
  // column 25 and is 31 characters long with its trailing blank, so the cursor stands at 25 + 31 =
  // 56.
  EXPECT_EQ(sim_.Bios.CursorColumn + 1, 56) << "the cursor waits behind the question";
  EXPECT_EQ(sim_.Bios.CursorRow + 1, 12);

  struct Case {
    std::vector<pc::KeyStroke> Keys;
    bool Answer;
  };
  // The last case shows that Enter and Esc are neither a default answer nor a way out: they are
  // skipped like the function keys until N arrives.
  const Case cases[] = {
      {{{'y', 0}}, true},
      {{{'Y', 0}}, true},
      {{{'n', 0}}, false},
      {{{0, setup_test::kScanF1},
        {0, setup_test::kScanRight},
        {0, setup_test::kScanShiftF6},
        {0, setup_test::kScanAltF7},
        {'x', 0},
        {setup_test::kCharEnter, 0},
        {setup_test::kCharEsc, 0},
        {'N', 0}},
       false},
  };
  for (const Case& c : cases) {
    // Drawn anew because the stalled call above left its box on the screen; without this the first
    // case would restore that box and not match the text saved in before.
    setup::DrawMainScreen(SharedBox());
    for (const pc::KeyStroke& k : c.Keys) sim_.Key(k.Character, k.Scan);
    EXPECT_EQ(setup::AskSaveConfig(SharedBox()), c.Answer);
    EXPECT_TRUE(sim_.ScriptDone()) << "every key up to the answer was read";
    EXPECT_EQ(sim_.ScreenText(), before) << "the screen under the box is back";
  }
}

TEST_F(MainFlowTest, EscThenNoEndsWithoutWritingEvenAfterChanges) {
  // Down goes from the first field to the work path, and typing appends in capitals, so C:\WORK
  // becomes C:\WORKX in memory.
  sim_.Extended(kScanDown).Type("x");
  sim_.Key(kCharEsc).Type("n");
  const pc::ProgramOutcome outcome = RunWholeProgram();
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_FALSE(outcome.RunTimeError);
  EXPECT_TRUE(folder_.List().empty()) << "no file written";
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kWorkPath), "C:\\WORKX");
  ExpectWipedScreen();
  EXPECT_EQ(state_.SharedBox, nullptr);
  EXPECT_EQ(sim_.Mouse.ShowCounter, -1) << "the mouse driver was reset at the end";
  EXPECT_EQ(sim_.Bios.CursorType, 0x0A0B) << "cursor shown after the wipe";
}

TEST_F(MainFlowTest, EscThenYesChecksAndCorrectingGoesBackToPageOne) {
  PrepareDriveC({"LHA.EXE"});
  sim_.Extended(kScanPgDn).Type("q");  // page 2, PKZIP's path
  sim_.Key(kCharEsc).Type("y");        // save: the check finds LHA missing
  sim_.Type("y");                      // correct the problems: page 1 again
  // After the y the program waits on page one with the script used up, so it stalls instead of
  // ending, and the save has not taken place.
  EXPECT_THROW(RunWholeProgram(), pc::SimulationStalled);
  EXPECT_TRUE(folder_.IsFolder("c/BBS/BAD")) << "the check ran";
  EXPECT_FALSE(folder_.Exists("MOXEL.CFG"));
  EXPECT_EQ(Cells(sim_, 9, 30, 50), "General Configuration");
  EXPECT_EQ(Cells(sim_, 20, 35, 47), " Page 1 of 5 ");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kPkzip), "C:\\BBS\\PKZIP.EXEQ")
      << "edits kept, nothing reloaded";
}

TEST_F(MainFlowTest, EscThenYesWithNoProblemsSaves) {
  PrepareDriveC();
  sim_.Key(kCharEsc).Type("Y");
  const pc::ProgramOutcome outcome = RunWholeProgram();
  EXPECT_EQ(outcome.ExitCode, 0);
  // Saving without an edit has to reproduce the default file byte for byte.
  EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), DefaultFileBytes());
  ExpectWipedScreen();
}

TEST_F(MainFlowTest, AltSChecksAtOnceAndNoSavesInSpiteOfProblems) {
  // Without a drive mapping nothing is found. Had the save question been asked, "n" would
  // have answered it and nothing would be written.
  sim_.Extended(kScanPgDn).Extended(kScanPgDn).Extended(kScanAltS).Type("n");
  const pc::ProgramOutcome outcome = RunWholeProgram();
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), DefaultFileBytes());
  // The n was read by the question about correcting the problems, where it means to save as things
  // are.
  EXPECT_TRUE(sim_.ScriptDone());
}

TEST_F(MainFlowTest, TheCheckRunsAgainOnEverySave) {
  PrepareDriveC({"ARJ.EXE"});
  sim_.Extended(kScanAltS).Type("y");  // problems: correct them
  sim_.Extended(kScanPgDn).Extended(kScanDown).Extended(kScanDown).Extended(kScanDown);
  // The path is 14 characters long, so 14 backspaces empty the field before the new one is typed.
  for (int i = 0; i < 14; ++i) sim_.Key(setup_test::kCharBackspace);  // "C:\BBS\ARJ.EXE"
  sim_.Type("c:\\bbs\\lha.exe");
  sim_.Extended(kScanAltS);  // no problems now: saved
  // Taken before the run, on the simulated clock, so the difference at the end is exact: 6000 +
  // 200 + 650 = 6850 ms, with no time added by the keys.
  const pc::Milliseconds start = sim_.Now();
  const pc::ProgramOutcome outcome = RunWholeProgram();
  EXPECT_EQ(outcome.ExitCode, 0);
  std::string expected = DefaultFileBytes();
  // Both paths have 14 characters. The typed path was in small letters, yet capitals are expected
  // in the file. Were the old path absent from the defaults, replace would throw instead of
  // letting the test pass.
  expected.replace(expected.find("C:\\BBS\\ARJ.EXE"), 14, "C:\\BBS\\LHA.EXE");
  EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), expected);
  // Two checks of six waits, the 200 ms of the confirmation and the 650 ms wipe.
  EXPECT_EQ(sim_.Now() - start, pc::Milliseconds(2 * 3000 + 200 + 650));
}

TEST_F(MainFlowTest, PgDnOnPageFiveShowsPageFiveAgainWithItsEdits) {
  for (int i = 0; i < 4; ++i) sim_.Extended(kScanPgDn);
  // Showing the page again puts the input back in its first field, behind the text already there,
  // so y joins x to give XY.
  sim_.Type("x").Extended(kScanPgDn).Type("y");
  EXPECT_THROW(RunWholeProgram(), pc::SimulationStalled);
  EXPECT_EQ(Cells(sim_, 20, 35, 47), " Page 5 of 5 ");
  EXPECT_EQ(Cells(sim_, 9, 32, 48), "Extended Features");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kFileScanner2), "XY");
  EXPECT_EQ(Cells(sim_, 11, 43, 46), "XY__");
}

TEST_F(MainFlowTest, PgUpOnPageOneShowsPageOneAgain) {
  sim_.Extended(kScanPgUp).Extended(kScanDown).Type("z");
  EXPECT_THROW(RunWholeProgram(), pc::SimulationStalled);
  EXPECT_EQ(Cells(sim_, 20, 35, 47), " Page 1 of 5 ");
  EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kWorkPath), "C:\\WORKZ");
}

TEST_F(MainFlowTest, ValuesStayWhenTheUserMovesBetweenPages) {
  // Page 3, second field: backspace removes the last digit and the 1 typed next takes its place.
  // Leaving for page 2 and returning forces the page to be redrawn from the stored value.
  sim_.Extended(kScanPgDn).Extended(kScanPgDn).Extended(kScanDown).Key(setup_test::kCharBackspace);
  sim_.Type("1").Extended(kScanPgUp).Extended(kScanPgDn);
  EXPECT_THROW(RunWholeProgram(), pc::SimulationStalled);
  EXPECT_EQ(Cells(sim_, 20, 35, 47), " Page 3 of 5 ");
  EXPECT_EQ(Cells(sim_, 12, 67, 70), "641_") << "page 3 drawn anew from the edited value";
}

// A MOXEL.CFG that the save would refuse is said before anything is edited, in plain text on
// the cleared screen: Enter edits anyway, Esc or Ctrl+C ends the program with nothing drawn
// or written; other keys wait. A file without write permission is refused to every user.
class UnsavableFileTest : public MainFlowTest {
 protected:
  // Queues some keys that the notice must ignore, then the given key; edits tells whether that key
  // should lead to page one or end the program.
  void AnswerTheNotice(std::uint8_t key, bool edits) {
    const std::string path = folder_ / "MOXEL.CFG";
    folder_.WriteFile("MOXEL.CFG", DefaultFileBytes(), 0444);
    // Keys before the answer change nothing.
    sim_.Type("x2").Extended(kScanAltS).Extended(kScanDown).Key(key);
    if (edits) sim_.Extended(kScanDown).Type("z");
    // Whether the run stalls depends on the key, so the exception is caught and noted here rather
    // than expected outright. After a stall outcome keeps its initial value, and the branch for
    // edits does not read it.
    bool stalled = false;
    pc::ProgramOutcome outcome;
    try {
      outcome = RunWholeProgram();
    } catch (const pc::SimulationStalled&) {
      stalled = true;
    }
    EXPECT_EQ(state_.SaveRefusal, path + ": Permission denied");
    EXPECT_EQ(folder_.ReadFile("MOXEL.CFG"), DefaultFileBytes());
    if (edits) {
      EXPECT_TRUE(stalled);
      EXPECT_FALSE(state_.LeftAtNotice);
      EXPECT_EQ(Cells(sim_, 20, 35, 47), " Page 1 of 5 ");
      EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kWorkPath), "C:\\WORKZ");
      // Still 1: the x and 2 typed at the notice were dropped there and did not reach the first
      // field of page one.
      EXPECT_EQ(SlotValue(state_.ConfigPages, setup::kComPort), "1");
      return;
    }
    EXPECT_FALSE(stalled);
    EXPECT_TRUE(state_.LeftAtNotice);
    EXPECT_EQ(outcome.ExitCode, 0);
    EXPECT_TRUE(sim_.ScriptDone());
    // The notice is what the screen last showed: no page was drawn.
    std::vector<std::string> notice = {
        "MOXEL.CFG cannot be saved: " + path + ": Permission denied.",
        "Edits made now would be lost at the save.",
        "Enter edits it anyway; Esc or Ctrl+C ends the program."};
    EXPECT_EQ(sim_.RowText(1), std::string(80, ' '));
    for (std::size_t i = 0; i < notice.size(); ++i) {
      const int row = static_cast<int>(i) + 2;
      // Pads the line with blanks to the screen width, and would cut a longer one. The first line
      // has 47 characters besides the path, so a path of up to 33 fits whole.
      notice[i].resize(80, ' ');
      EXPECT_EQ(sim_.RowText(row), notice[i]) << "row " << row;
      EXPECT_EQ(sim_.AttrAt(1, row), 0x07) << "row " << row;
    }
    EXPECT_EQ(sim_.RowText(5), std::string(80, ' '));
  }
};

TEST_F(UnsavableFileTest, EnterEditsAnyway) {
  AnswerTheNotice(setup_test::kCharEnter, true);
}
TEST_F(UnsavableFileTest, EscEnds) {
  AnswerTheNotice(kCharEsc, false);
}
TEST_F(UnsavableFileTest, CtrlCEnds) {
  // 3 is the character code that Ctrl+C sends.
  AnswerTheNotice(3, false);
}

// A file that the save takes shows no notice, nor does a folder without one.
TEST_F(MainFlowTest, ASavableFileGoesStraightToTheFirstPage) {
  folder_.WriteFile("MOXEL.CFG", DefaultFileBytes(), 0644);
  EXPECT_THROW(RunWholeProgram(), pc::SimulationStalled);
  EXPECT_EQ(state_.SaveRefusal, "");
  EXPECT_EQ(Cells(sim_, 20, 35, 47), " Page 1 of 5 ");
}

TEST_F(MainFlowTest, AFailedSaveIsReportedAndLeavesTheOldFile) {
  folder_.MakeFolder("MOXEL.CFG");  // a folder where the file should go
  // Said first; edited anyway.
  sim_.Key(setup_test::kCharEnter);
  // No drive is mapped, so the check reports problems; n saves in spite of them, and that save
  // then fails on the folder.
  sim_.Extended(kScanAltS).Type("n");
  const pc::ProgramOutcome outcome = RunWholeProgram();
  EXPECT_TRUE(outcome.RunTimeError);
  EXPECT_EQ(outcome.ExitCode, 5);
  EXPECT_TRUE(setup_test::RowStartsWith(sim_.RowText(2), "Runtime Error 5: File access denied."))
      << sim_.RowText(2);
  EXPECT_TRUE(setup_test::RowStartsWith(
      sim_.RowText(4), "If this really pisses you off, contact Vorla Software at:"));
  EXPECT_TRUE(folder_.IsFolder("MOXEL.CFG"));
  // The failed save leaves no partly written or temporary file beside the folder.
  EXPECT_EQ(folder_.List(), std::vector<std::string>{"MOXEL.CFG"});
  EXPECT_EQ(state_.SharedBox, nullptr);
  EXPECT_EQ(sim_.Mouse.ShowCounter, -1) << "the mouse's exit hook ran too";
}

TEST_F(MainFlowTest, StartsWithTheFileOfTheCurrentFolder) {
  std::string file = DefaultFileBytes();
  // Old and new path both have 7 characters, and the file has to be in place before the run
  // because it is loaded at the start.
  file.replace(file.find("C:\\WORK"), 7, "D:\\TEMP");
  folder_.WriteFile("MOXEL.CFG", file);
  EXPECT_THROW(RunWholeProgram(), pc::SimulationStalled);
  EXPECT_EQ(Cells(sim_, 12, 43, 50), "D:\\TEMP_");
}

}  // namespace
