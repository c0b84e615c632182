#include "setup/path_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/console.h"
#include "setup_test_support.h"

namespace {

using setup::SlotValue;
using setup_test::Cells;

// The interior of the box, columns 11 to 69 of rows 10 to 20, trailing blanks dropped.
std::vector<std::string> BoxLines(const pc::SimulatedMachine& sim) {
  std::vector<std::string> lines;
  for (int row = 10; row <= 20; ++row) {
    std::string line = Cells(sim, row, 11, 69);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Drive C: is a prepared folder tree with every program of the defaults in it, the file
// names in lower case as a Linux user keeps them; the work folder and the BAD-files folder
// do not exist.
class PathCheckTest : public setup_test::SetupTest {
 protected:
  PathCheckTest() {
    MapDriveC("c");
    for (const char* name : {"scan.exe", "pkzip.exe", "pkunzip.exe", "arj.exe", "lha.exe"}) {
      folder_.WriteFile(std::string("c/bbs/") + name, "MZ");
    }
    StartServices();
    setup::AssignDefaults(state.ConfigPages);
    screen::FillScreen("1F", 176);
    start_ = sim.Now();
  }

  // Runs the check up to its question, where the script runs out with the box still shown.
  void RunToQuestion() {
    EXPECT_THROW(setup::CheckPaths(state.ConfigPages, SharedBox()), pc::SimulationStalled);
  }

  pc::Milliseconds Waited() const { return sim.Now() - start_; }

  pc::Milliseconds start_{};
};

TEST_F(PathCheckTest, EverythingInPlaceSavesWithoutAQuestion) {
  const std::string before = sim.ScreenText();
  EXPECT_FALSE(setup::CheckPaths(state.ConfigPages, SharedBox()));
  EXPECT_TRUE(folder_.IsFolder("c/bbs/BAD")) << "made under its DOS name in the folder bbs";
  EXPECT_EQ(Waited(), pc::Milliseconds(3000));
  EXPECT_EQ(sim.ScreenText(), before) << "the box is closed again";
  EXPECT_EQ((pc::TextAttribute() >> 4) & 7, 1) << "blue background for the page loop";
}

TEST_F(PathCheckTest, BoxShowsEachSearchAndTheQuestion) {
  folder_.MakeFolder("c/work");  // the work folder exists: one problem
  RunToQuestion();
  // The frame, white on cyan, with its title between tee brackets.
  EXPECT_EQ(Cells(sim, 9, 10, 70), "\xDA" + std::string(20, '\xC4') + "\xB4" + "Checking Paths..." +
                                       "\xC3" + std::string(20, '\xC4') + "\xBF");
  EXPECT_EQ(sim.AttrAt(10, 9), 0x3F);
  EXPECT_EQ(sim.CharAt(10, 21), 0xC0);
  EXPECT_EQ(BoxLines(sim), (std::vector<std::string>{
                               "WARNING!!!! WORK DIRECTORY FOUND (C:\\WORK)",
                               "Searching for C:\\BBS\\BAD...Not Found!  Creating...",
                               "Searching for C:\\BBS\\SCAN.EXE...Found!",
                               "Searching for C:\\BBS\\PKZIP.EXE...Found!",
                               "Searching for C:\\BBS\\PKUNZIP.EXE...Found!",
                               "Searching for C:\\BBS\\ARJ.EXE...Found!",
                               "Searching for C:\\BBS\\LHA.EXE...Found!",
                               "",
                               "Would you like to correct the problem(s)?",
                           }));
  // The warning in red with bit 7 on the cyan box: red on light cyan; the rest white.
  EXPECT_EQ(sim.AttrAt(11, 10), 0xB4);
  EXPECT_EQ(sim.AttrAt(52, 10), 0xB4);
  EXPECT_EQ(sim.AttrAt(11, 11), 0x3F);
  EXPECT_EQ(Waited(), pc::Milliseconds(3000));
}

TEST_F(PathCheckTest, RootWorkFolderAndMissingProgramsAreProblems) {
  SlotValue(state.ConfigPages, setup::kWorkPath) = "C:";
  SlotValue(state.ConfigPages, setup::kArj) = "";                    // an empty path
  SlotValue(state.ConfigPages, setup::kLha) = "C:\\BBS\\LHARC.EXE";  // not there
  folder_.MakeFolder("c/bbs/bad");
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim), (std::vector<std::string>{
                               "WARNING!!!! WORK DIRECTORY IS A ROOT DIRECTORY!! (C:)",
                               "Searching for C:\\BBS\\BAD...Found!",
                               "Searching for C:\\BBS\\SCAN.EXE...Found!",
                               "Searching for C:\\BBS\\PKZIP.EXE...Found!",
                               "Searching for C:\\BBS\\PKUNZIP.EXE...Found!",
                               "Searching for ...Not Found!",
                               "Searching for C:\\BBS\\LHARC.EXE...Not Found!",
                               "",
                               "Would you like to correct the problem(s)?",
                           }));
}

TEST_F(PathCheckTest, EmptyRootIsAWarningOfItsOwn) {
  SlotValue(state.ConfigPages, setup::kWorkPath) = "";
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim)[0], "WARNING!!!! WORK DIRECTORY IS A ROOT DIRECTORY!! ()");
  EXPECT_EQ(BoxLines(sim)[1], "Searching for C:\\BBS\\BAD...Not Found!  Creating...");
}

TEST_F(PathCheckTest, ExtraScannersAreSearchedOnlyWhenGiven) {
  struct Case {
    const char* second;
    const char* third;
    std::vector<std::string> extraLines;
  };
  folder_.WriteFile("c/tools/fs2.exe", "MZ");
  folder_.WriteFile("c/tools/fs3.exe", "MZ");
  const Case cases[] = {
      {"", "", {}},
      {"", "C:\\TOOLS\\FS3.EXE", {"Searching for C:\\TOOLS\\FS3.EXE...Found!"}},
      {"C:\\TOOLS\\FS2.EXE",
       "C:\\TOOLS\\NONE.EXE",
       {"Searching for C:\\TOOLS\\FS2.EXE...Found!",
        "Searching for C:\\TOOLS\\NONE.EXE...Not Found!"}},
  };
  for (const Case& c : cases) {
    SlotValue(state.ConfigPages, setup::kFileScanner2) = c.second;
    SlotValue(state.ConfigPages, setup::kFileScanner3) = c.third;
    SlotValue(state.ConfigPages, setup::kLha) =
        "";  // LHA missing: a question at the end every time
    screen::FillScreen("1F", 176);
    const pc::Milliseconds before = sim.Now();
    RunToQuestion();
    std::vector<std::string> lines = BoxLines(sim);
    ASSERT_GE(lines.size(), 3u);
    std::vector<std::string> extra(lines.begin() + 2, lines.end() - 6);
    EXPECT_EQ(extra, c.extraLines) << "scanners " << c.second << " / " << c.third;
    EXPECT_EQ(sim.Now() - before, pc::Milliseconds(500 * (6 + c.extraLines.size())));
  }
}

TEST_F(PathCheckTest, AnswerDecidesAndOtherKeysChangeNothing) {
  SlotValue(state.ConfigPages, setup::kPkzip) = "C:\\NOWHERE\\PKZIP.EXE";
  struct Case {
    std::vector<pc::KeyStroke> keys;
    bool result;
  };
  const Case cases[] = {
      {{{'y', 0}}, true},
      {{{'N', 0}}, false},
      // F1, an arrow, Shift+F6 (its scan code is "Y") and Alt+F7 (its scan code is "n"),
      // Esc, Enter and other letters are all ignored.
      {{{0, setup_test::kScanF1},
        {0, setup_test::kScanLeft},
        {0, setup_test::kScanShiftF6},
        {0, setup_test::kScanAltF7},
        {setup_test::kCharEsc, 0},
        {setup_test::kCharEnter, 0},
        {'x', 0},
        {'n', 0}},
       false},
  };
  for (const Case& c : cases) {
    for (const pc::KeyStroke& k : c.keys) sim.Key(k.Character, k.Scan);
    const std::string before = sim.ScreenText();
    EXPECT_EQ(setup::CheckPaths(state.ConfigPages, SharedBox()), c.result);
    EXPECT_TRUE(sim.ScriptDone());
    EXPECT_EQ(sim.ScreenText(), before);
  }
}

TEST_F(PathCheckTest, AReadOnlyProgramCountsAsFound) {
  folder_.WriteFile("c/bbs/scan.exe", "MZ", 0444);
  folder_.MakeFolder("c/work");
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim)[2], "Searching for C:\\BBS\\SCAN.EXE...Found!");
}

TEST_F(PathCheckTest, AFolderIsNoProgram) {
  SlotValue(state.ConfigPages, setup::kVirusScanner) = "C:\\BBS";
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim)[1], "Searching for C:\\BBS...Not Found!");
}

// Making the BAD-files folder can fail; that is told in the box but is no problem by
// itself, and the check goes on as usual.
TEST_F(PathCheckTest, AFolderThatCannotBeMadeIsToldAndTheCheckGoesOn) {
  struct Case {
    const char* path;
    const char* warning;
  };
  const Case cases[] = {
      {"C:\\NOPE\\BAD", "WARNING!!!! COULD NOT CREATE IT: Path not found."},
      {"Q:\\BAD", "WARNING!!!! COULD NOT CREATE IT: Path not found."},  // no mapping
      {"", "WARNING!!!! COULD NOT CREATE IT: Path not found."},
  };
  for (const Case& c : cases) {
    SlotValue(state.ConfigPages, setup::kBadFilesPath) = c.path;
    screen::FillScreen("1F", 176);
    const pc::Milliseconds before = sim.Now();
    EXPECT_FALSE(setup::CheckPaths(state.ConfigPages, SharedBox())) << c.path;
    EXPECT_EQ(sim.Now() - before, pc::Milliseconds(3000));
    SlotValue(state.ConfigPages, setup::kLha) =
        "";  // now a problem, to see the box at the question
    RunToQuestion();
    SlotValue(state.ConfigPages, setup::kLha) = "C:\\BBS\\LHA.EXE";
    std::vector<std::string> lines = BoxLines(sim);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Searching for " + std::string(c.path) + "...Not Found!  Creating...");
    EXPECT_EQ(lines[1], c.warning);
    EXPECT_EQ(sim.AttrAt(11, 11), 0xB4);
    EXPECT_EQ(lines[2], "Searching for C:\\BBS\\SCAN.EXE...Found!");
  }
  EXPECT_FALSE(folder_.Exists("c/NOPE"));
}

TEST_F(PathCheckTest, AFolderMadeByTheFirstCheckIsFoundByTheNext) {
  SlotValue(state.ConfigPages, setup::kPkunzip) = "";
  sim.Type("y");
  EXPECT_TRUE(setup::CheckPaths(state.ConfigPages, SharedBox()));
  EXPECT_TRUE(folder_.IsFolder("c/bbs/BAD")) << "the answer does not undo the creation";
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim)[0], "Searching for C:\\BBS\\BAD...Found!");
}

TEST_F(PathCheckTest, WithoutADriveMappingNothingIsFound) {
  setup_test::ScopedEnv unmapped("MOXSETUP_DRIVE_C", nullptr);
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim), (std::vector<std::string>{
                               "Searching for C:\\BBS\\BAD...Not Found!  Creating...",
                               "WARNING!!!! COULD NOT CREATE IT: Path not found.",
                               "Searching for C:\\BBS\\SCAN.EXE...Not Found!",
                               "Searching for C:\\BBS\\PKZIP.EXE...Not Found!",
                               "Searching for C:\\BBS\\PKUNZIP.EXE...Not Found!",
                               "Searching for C:\\BBS\\ARJ.EXE...Not Found!",
                               "Searching for C:\\BBS\\LHA.EXE...Not Found!",
                               "",
                               "Would you like to correct the problem(s)?",
                           }));
}

TEST_F(PathCheckTest, LongPathsWrapAndTheBoxScrolls) {
  SlotValue(state.ConfigPages, setup::kFileScanner2) = "C:\\" + std::string(70, 'D');
  SlotValue(state.ConfigPages, setup::kFileScanner3) = "C:\\" + std::string(70, 'E');
  folder_.MakeFolder("c/work");
  RunToQuestion();
  std::vector<std::string> lines = BoxLines(sim);
  // 1 warning, BAD, 7 programs (two of them on two rows), the empty line and the question:
  // 13 rows, so the first two scrolled off the top of the 11.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines.back(), "Would you like to correct the problem(s)?");
  EXPECT_EQ(lines[0], "Searching for C:\\BBS\\SCAN.EXE...Found!");
  EXPECT_EQ(lines[1], "Searching for C:\\" + std::string(42, 'D'));
  EXPECT_EQ(lines[2], std::string(28, 'D') + "...Not Found!");
  // The frame stays where it was.
  EXPECT_EQ(sim.CharAt(10, 10), 0xB3);
  EXPECT_EQ(sim.CharAt(70, 20), 0xB3);
}

// The checks told to plain lines: warnings marked "!", pauses counted.
class RecordedOutput final : public setup::PathCheckOutput {
 public:
  void Warn(std::string_view line) override { lines.push_back("! " + std::string(line)); }
  void StartSearch(std::string_view start) override { open = std::string(start); }
  void FinishSearch(std::string_view rest) override {
    lines.push_back(open + std::string(rest));
    open.clear();
  }
  void Pause() override { ++pauses; }

  std::vector<std::string> lines;
  std::string open;
  int pauses = 0;
};

TEST_F(PathCheckTest, AReportOnlyCheckCountsTheProblemsAndMakesNothing) {
  struct Case {
    const char* what;
    const char* work;
    const char* scanner3;
    int problems;
    std::vector<std::string> lines;
  };
  folder_.MakeFolder("c/work");
  const Case cases[] = {
      {"work folder found, missing third scanner",
       "C:\\WORK",
       "C:\\BBS\\FS3.EXE",
       2,
       {"! WARNING!!!! WORK DIRECTORY FOUND (C:\\WORK)",
        "Searching for C:\\BBS\\BAD...Not Found! (it is created when the setup program saves)",
        "Searching for C:\\BBS\\SCAN.EXE...Found!", "Searching for C:\\BBS\\FS3.EXE...Not Found!",
        "Searching for C:\\BBS\\PKZIP.EXE...Found!", "Searching for C:\\BBS\\PKUNZIP.EXE...Found!",
        "Searching for C:\\BBS\\ARJ.EXE...Found!", "Searching for C:\\BBS\\LHA.EXE...Found!"}},
      {"root work folder",
       "C:",
       "",
       1,
       {"! WARNING!!!! WORK DIRECTORY IS A ROOT DIRECTORY!! (C:)",
        "Searching for C:\\BBS\\BAD...Not Found! (it is created when the setup program saves)",
        "Searching for C:\\BBS\\SCAN.EXE...Found!", "Searching for C:\\BBS\\PKZIP.EXE...Found!",
        "Searching for C:\\BBS\\PKUNZIP.EXE...Found!", "Searching for C:\\BBS\\ARJ.EXE...Found!",
        "Searching for C:\\BBS\\LHA.EXE...Found!"}},
  };
  for (const Case& c : cases) {
    SlotValue(state.ConfigPages, setup::kWorkPath) = c.work;
    SlotValue(state.ConfigPages, setup::kFileScanner3) = c.scanner3;
    const std::string screenBefore = sim.ScreenText();
    RecordedOutput out;
    EXPECT_EQ(setup::RunPathChecks(state.ConfigPages, setup::BadFilesFolder::kReportOnly, out),
              c.problems)
        << c.what;
    EXPECT_EQ(out.lines, c.lines) << c.what;
    EXPECT_EQ(out.pauses, static_cast<int>(c.lines.size()) - 1) << "one after each search";
    EXPECT_FALSE(folder_.Exists("c/bbs/BAD")) << c.what;
    EXPECT_EQ(sim.ScreenText(), screenBefore) << "nothing on the screen";
    EXPECT_EQ(sim.Now(), start_) << "no wait of its own";
  }
}

// What the save could not make is not promised.
TEST_F(PathCheckTest, AReportOnlyCheckTellsAFolderThatTheSaveCouldNotMake) {
  struct Case {
    const char* path;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"C:\\NOPE\\BAD",
       {"Searching for C:\\NOPE\\BAD...Not Found!",
        "! WARNING!!!! IT CANNOT BE CREATED: Path not found."}},
      {"Q:\\BAD",
       {"Searching for Q:\\BAD...Not Found!",
        "! WARNING!!!! IT CANNOT BE CREATED: Path not found."}},
      {"C:\\BBS\\BAD",
       {"Searching for C:\\BBS\\BAD...Not Found! (it is created when the setup program saves)"}},
  };
  for (const Case& c : cases) {
    SlotValue(state.ConfigPages, setup::kBadFilesPath) = c.path;
    RecordedOutput out;
    EXPECT_EQ(setup::RunPathChecks(state.ConfigPages, setup::BadFilesFolder::kReportOnly, out), 0);
    ASSERT_GT(out.lines.size(), c.lines.size());
    EXPECT_EQ(
        std::vector<std::string>(out.lines.begin(),
                                 out.lines.begin() + static_cast<std::ptrdiff_t>(c.lines.size())),
        c.lines);
    EXPECT_EQ(out.lines[c.lines.size()], "Searching for C:\\BBS\\SCAN.EXE...Found!");
  }
  EXPECT_FALSE(folder_.Exists("c/bbs/BAD"));
}

TEST_F(PathCheckTest, BothWorkFolderWarningsCountAndAFolderThatCannotBeMadeDoesNot) {
  // Two characters, and present in the current folder.
  SlotValue(state.ConfigPages, setup::kWorkPath) = "WK";
  SlotValue(state.ConfigPages, setup::kBadFilesPath) = "Q:\\BAD";  // a drive without a folder
  folder_.MakeFolder("WK");
  RecordedOutput out;
  EXPECT_EQ(setup::RunPathChecks(state.ConfigPages, setup::BadFilesFolder::kCreate, out), 2);
  ASSERT_GE(out.lines.size(), 4u);
  EXPECT_EQ(out.lines[0], "! WARNING!!!! WORK DIRECTORY FOUND (WK)");
  EXPECT_EQ(out.lines[1], "! WARNING!!!! WORK DIRECTORY IS A ROOT DIRECTORY!! (WK)");
  EXPECT_EQ(out.lines[2], "Searching for Q:\\BAD...Not Found!  Creating...");
  EXPECT_EQ(out.lines[3], "! WARNING!!!! COULD NOT CREATE IT: Path not found.");
}

// MOXEL.CFG may be writable by another user than the one whose save runs the check (often
// root): no value, an absolute host path or one ".." too many, makes the check create, find
// or name anything outside the drives and the configuration's folder, here the fixture's
// root (drive C is its folder c).
TEST_F(PathCheckTest, NoValueLeadsTheCheckOutOfTheDrivesAndTheFolder) {
  setup_test::TempFolder outside;
  outside.WriteFile("scan.exe", "MZ");
  const std::string escape = "..\\..\\..\\..\\..\\..\\..\\..\\" + outside.path().substr(1);
  struct Case {
    std::string where;  // the folder the check runs in, below the fixture's root
    std::string badFiles, scanner;
    std::string made;  // the bad-files folder as made, below the fixture's root
  };
  const Case cases[] = {
      {"", outside / "bad", outside / "scan.exe", ""},
      {"", "..\\..\\..\\X", escape + "\\scan.exe", "X"},
      {"c/bbs", "\\..\\..\\Y", escape + "\\scan.exe", "c/Y"},
      {"c/bbs", "/Z", outside / "scan.exe", "c/Z"},
  };
  for (const Case& c : cases) {
    setup_test::ScopedCurrentFolder here(folder_ / c.where);
    SlotValue(state.ConfigPages, setup::kBadFilesPath) = c.badFiles;
    SlotValue(state.ConfigPages, setup::kVirusScanner) = c.scanner;
    RecordedOutput output;
    setup::RunPathChecks(state.ConfigPages, setup::BadFilesFolder::kCreate, output);
    EXPECT_THAT(output.lines, testing::Contains("Searching for " + c.scanner + "...Not Found!"));
    if (!c.made.empty()) {
      EXPECT_TRUE(folder_.IsFolder(c.made)) << c.badFiles;
    }
    EXPECT_EQ(outside.List(), std::vector<std::string>{"scan.exe"}) << c.badFiles;
  }
}

}  // namespace
