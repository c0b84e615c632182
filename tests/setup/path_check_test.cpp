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
    setup::AssignDefaults(state_.ConfigPages);
    screen::FillScreen("1F", 176);
    start_ = sim_.Now();
  }

  // Runs the check up to its question, where the script runs out with the box still shown.
  void RunToQuestion() {
    EXPECT_THROW(setup::CheckPaths(state_.ConfigPages, SharedBox()), pc::SimulationStalled);
  }

  pc::Milliseconds Waited() const { return sim_.Now() - start_; }

  pc::Milliseconds start_{};
};

TEST_F(PathCheckTest, EverythingInPlaceSavesWithoutAQuestion) {
  const std::string before = sim_.ScreenText();
  EXPECT_FALSE(setup::CheckPaths(state_.ConfigPages, SharedBox()));
  EXPECT_TRUE(folder_.IsFolder("c/bbs/BAD")) << "made under its DOS name in the folder bbs";
  EXPECT_EQ(Waited(), pc::Milliseconds(3000));
  EXPECT_EQ(sim_.ScreenText(), before) << "the box is closed again";
  EXPECT_EQ((pc::TextAttribute() >> 4) & 7, 1) << "blue background for the page loop";
}

TEST_F(PathCheckTest, BoxShowsEachSearchAndTheQuestion) {
  folder_.MakeFolder("c/work");  // the work folder exists: one problem
  RunToQuestion();
  // The frame, white on cyan, with its title between tee brackets.
  EXPECT_EQ(Cells(sim_, 9, 10, 70), "\xDA" + std::string(20, '\xC4') + "\xB4" +
                                        "Checking Paths..." + "\xC3" + std::string(20, '\xC4') +
                                        "\xBF");
  EXPECT_EQ(sim_.AttrAt(10, 9), 0x3F);
  EXPECT_EQ(sim_.CharAt(10, 21), 0xC0);
  EXPECT_EQ(BoxLines(sim_), (std::vector<std::string>{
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
  EXPECT_EQ(sim_.AttrAt(11, 10), 0xB4);
  EXPECT_EQ(sim_.AttrAt(52, 10), 0xB4);
  EXPECT_EQ(sim_.AttrAt(11, 11), 0x3F);
  EXPECT_EQ(Waited(), pc::Milliseconds(3000));
}

TEST_F(PathCheckTest, RootWorkFolderAndMissingProgramsAreProblems) {
  SlotValue(state_.ConfigPages, setup::kWorkPath) = "C:";
  SlotValue(state_.ConfigPages, setup::kArj) = "";                    // an empty path
  SlotValue(state_.ConfigPages, setup::kLha) = "C:\\BBS\\LHARC.EXE";  // not there
  folder_.MakeFolder("c/bbs/bad");
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim_), (std::vector<std::string>{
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
  SlotValue(state_.ConfigPages, setup::kWorkPath) = "";
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim_)[0], "WARNING!!!! WORK DIRECTORY IS A ROOT DIRECTORY!! ()");
  EXPECT_EQ(BoxLines(sim_)[1], "Searching for C:\\BBS\\BAD...Not Found!  Creating...");
}

TEST_F(PathCheckTest, ExtraScannersAreSearchedOnlyWhenGiven) {
  struct Case {
    const char* Second;
    const char* Third;
    std::vector<std::string> ExtraLines;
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
    SlotValue(state_.ConfigPages, setup::kFileScanner2) = c.Second;
    SlotValue(state_.ConfigPages, setup::kFileScanner3) = c.Third;
    SlotValue(state_.ConfigPages, setup::kLha) =
        "";  // LHA missing: a question at the end every time
    screen::FillScreen("1F", 176);
    const pc::Milliseconds before = sim_.Now();
    RunToQuestion();
    std::vector<std::string> lines = BoxLines(sim_);
    ASSERT_GE(lines.size(), 3u);
    std::vector<std::string> extra(lines.begin() + 2, lines.end() - 6);
    EXPECT_EQ(extra, c.ExtraLines) << "scanners " << c.Second << " / " << c.Third;
    EXPECT_EQ(sim_.Now() - before, pc::Milliseconds(500 * (6 + c.ExtraLines.size())));
  }
}

TEST_F(PathCheckTest, AnswerDecidesAndOtherKeysChangeNothing) {
  SlotValue(state_.ConfigPages, setup::kPkzip) = "C:\\NOWHERE\\PKZIP.EXE";
  struct Case {
    std::vector<pc::KeyStroke> Keys;
    bool Result;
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
    for (const pc::KeyStroke& k : c.Keys) sim_.Key(k.Character, k.Scan);
    const std::string before = sim_.ScreenText();
    EXPECT_EQ(setup::CheckPaths(state_.ConfigPages, SharedBox()), c.Result);
    EXPECT_TRUE(sim_.ScriptDone());
    EXPECT_EQ(sim_.ScreenText(), before);
  }
}

TEST_F(PathCheckTest, AReadOnlyProgramCountsAsFound) {
  folder_.WriteFile("c/bbs/scan.exe", "MZ", 0444);
  folder_.MakeFolder("c/work");
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim_)[2], "Searching for C:\\BBS\\SCAN.EXE...Found!");
}

TEST_F(PathCheckTest, AFolderIsNoProgram) {
  SlotValue(state_.ConfigPages, setup::kVirusScanner) = "C:\\BBS";
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim_)[1], "Searching for C:\\BBS...Not Found!");
}

// Making the BAD-files folder can fail; that is told in the box but is no problem by
// itself, and the check goes on as usual.
TEST_F(PathCheckTest, AFolderThatCannotBeMadeIsToldAndTheCheckGoesOn) {
  struct Case {
    const char* Path;
    const char* Warning;
  };
  const Case cases[] = {
      {"C:\\NOPE\\BAD", "WARNING!!!! COULD NOT CREATE IT: Path not found."},
      {"Q:\\BAD", "WARNING!!!! COULD NOT CREATE IT: Path not found."},  // no mapping
      {"", "WARNING!!!! COULD NOT CREATE IT: Path not found."},
  };
  for (const Case& c : cases) {
    SlotValue(state_.ConfigPages, setup::kBadFilesPath) = c.Path;
    screen::FillScreen("1F", 176);
    const pc::Milliseconds before = sim_.Now();
    EXPECT_FALSE(setup::CheckPaths(state_.ConfigPages, SharedBox())) << c.Path;
    EXPECT_EQ(sim_.Now() - before, pc::Milliseconds(3000));
    SlotValue(state_.ConfigPages, setup::kLha) =
        "";  // now a problem, to see the box at the question
    RunToQuestion();
    SlotValue(state_.ConfigPages, setup::kLha) = "C:\\BBS\\LHA.EXE";
    std::vector<std::string> lines = BoxLines(sim_);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Searching for " + std::string(c.Path) + "...Not Found!  Creating...");
    EXPECT_EQ(lines[1], c.Warning);
    EXPECT_EQ(sim_.AttrAt(11, 11), 0xB4);
    EXPECT_EQ(lines[2], "Searching for C:\\BBS\\SCAN.EXE...Found!");
  }
  EXPECT_FALSE(folder_.Exists("c/NOPE"));
}

TEST_F(PathCheckTest, AFolderMadeByTheFirstCheckIsFoundByTheNext) {
  SlotValue(state_.ConfigPages, setup::kPkunzip) = "";
  sim_.Type("y");
  EXPECT_TRUE(setup::CheckPaths(state_.ConfigPages, SharedBox()));
  EXPECT_TRUE(folder_.IsFolder("c/bbs/BAD")) << "the answer does not undo the creation";
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim_)[0], "Searching for C:\\BBS\\BAD...Found!");
}

TEST_F(PathCheckTest, WithoutADriveMappingNothingIsFound) {
  setup_test::ScopedEnv unmapped("MOXSETUP_DRIVE_C", nullptr);
  RunToQuestion();
  EXPECT_EQ(BoxLines(sim_), (std::vector<std::string>{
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
  SlotValue(state_.ConfigPages, setup::kFileScanner2) = "C:\\" + std::string(70, 'D');
  SlotValue(state_.ConfigPages, setup::kFileScanner3) = "C:\\" + std::string(70, 'E');
  folder_.MakeFolder("c/work");
  RunToQuestion();
  std::vector<std::string> lines = BoxLines(sim_);
  // 1 warning, BAD, 7 programs (two of them on two rows), the empty line and the question:
  // 13 rows, so the first two scrolled off the top of the 11.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines.back(), "Would you like to correct the problem(s)?");
  EXPECT_EQ(lines[0], "Searching for C:\\BBS\\SCAN.EXE...Found!");
  EXPECT_EQ(lines[1], "Searching for C:\\" + std::string(42, 'D'));
  EXPECT_EQ(lines[2], std::string(28, 'D') + "...Not Found!");
  // The frame stays where it was.
  EXPECT_EQ(sim_.CharAt(10, 10), 0xB3);
  EXPECT_EQ(sim_.CharAt(70, 20), 0xB3);
}

// The checks told to plain lines: warnings marked "!", pauses counted.
class RecordedOutput final : public setup::PathCheckOutput {
 public:
  void Warn(std::string_view line) override { Lines.push_back("! " + std::string(line)); }
  void StartSearch(std::string_view start) override { Open = std::string(start); }
  void FinishSearch(std::string_view rest) override {
    Lines.push_back(Open + std::string(rest));
    Open.clear();
  }
  void Pause() override { ++Pauses; }

  std::vector<std::string> Lines;
  std::string Open;
  int Pauses = 0;
};

TEST_F(PathCheckTest, AReportOnlyCheckCountsTheProblemsAndMakesNothing) {
  struct Case {
    const char* What;
    const char* Work;
    const char* Scanner3;
    int Problems;
    std::vector<std::string> Lines;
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
    SlotValue(state_.ConfigPages, setup::kWorkPath) = c.Work;
    SlotValue(state_.ConfigPages, setup::kFileScanner3) = c.Scanner3;
    const std::string screenBefore = sim_.ScreenText();
    RecordedOutput out;
    EXPECT_EQ(setup::RunPathChecks(state_.ConfigPages, setup::BadFilesFolder::kReportOnly, out),
              c.Problems)
        << c.What;
    EXPECT_EQ(out.Lines, c.Lines) << c.What;
    EXPECT_EQ(out.Pauses, static_cast<int>(c.Lines.size()) - 1) << "one after each search";
    EXPECT_FALSE(folder_.Exists("c/bbs/BAD")) << c.What;
    EXPECT_EQ(sim_.ScreenText(), screenBefore) << "nothing on the screen";
    EXPECT_EQ(sim_.Now(), start_) << "no wait of its own";
  }
}

// What the save could not make is not promised.
TEST_F(PathCheckTest, AReportOnlyCheckTellsAFolderThatTheSaveCouldNotMake) {
  struct Case {
    const char* Path;
    std::vector<std::string> Lines;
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
    SlotValue(state_.ConfigPages, setup::kBadFilesPath) = c.Path;
    RecordedOutput out;
    EXPECT_EQ(setup::RunPathChecks(state_.ConfigPages, setup::BadFilesFolder::kReportOnly, out), 0);
    ASSERT_GT(out.Lines.size(), c.Lines.size());
    EXPECT_EQ(
        std::vector<std::string>(out.Lines.begin(),
                                 out.Lines.begin() + static_cast<std::ptrdiff_t>(c.Lines.size())),
        c.Lines);
    EXPECT_EQ(out.Lines[c.Lines.size()], "Searching for C:\\BBS\\SCAN.EXE...Found!");
  }
  EXPECT_FALSE(folder_.Exists("c/bbs/BAD"));
}

TEST_F(PathCheckTest, BothWorkFolderWarningsCountAndAFolderThatCannotBeMadeDoesNot) {
  // Two characters, and present in the current folder.
  SlotValue(state_.ConfigPages, setup::kWorkPath) = "WK";
  SlotValue(state_.ConfigPages, setup::kBadFilesPath) = "Q:\\BAD";  // a drive without a folder
  folder_.MakeFolder("WK");
  RecordedOutput out;
  EXPECT_EQ(setup::RunPathChecks(state_.ConfigPages, setup::BadFilesFolder::kCreate, out), 2);
  ASSERT_GE(out.Lines.size(), 4u);
  EXPECT_EQ(out.Lines[0], "! WARNING!!!! WORK DIRECTORY FOUND (WK)");
  EXPECT_EQ(out.Lines[1], "! WARNING!!!! WORK DIRECTORY IS A ROOT DIRECTORY!! (WK)");
  EXPECT_EQ(out.Lines[2], "Searching for Q:\\BAD...Not Found!  Creating...");
  EXPECT_EQ(out.Lines[3], "! WARNING!!!! COULD NOT CREATE IT: Path not found.");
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
    std::string Where;  // the folder the check runs in, below the fixture's root
    std::string BadFiles, Scanner;
    std::string Made;  // the bad-files folder as made, below the fixture's root
  };
  const Case cases[] = {
      {"", outside / "bad", outside / "scan.exe", ""},
      {"", "..\\..\\..\\X", escape + "\\scan.exe", "X"},
      {"c/bbs", "\\..\\..\\Y", escape + "\\scan.exe", "c/Y"},
      {"c/bbs", "/Z", outside / "scan.exe", "c/Z"},
  };
  for (const Case& c : cases) {
    setup_test::ScopedCurrentFolder here(folder_ / c.Where);
    SlotValue(state_.ConfigPages, setup::kBadFilesPath) = c.BadFiles;
    SlotValue(state_.ConfigPages, setup::kVirusScanner) = c.Scanner;
    RecordedOutput output;
    setup::RunPathChecks(state_.ConfigPages, setup::BadFilesFolder::kCreate, output);
    EXPECT_THAT(output.Lines, testing::Contains("Searching for " + c.Scanner + "...Not Found!"));
    if (!c.Made.empty()) {
      EXPECT_TRUE(folder_.IsFolder(c.Made)) << c.BadFiles;
    }
    EXPECT_EQ(outside.List(), std::vector<std::string>{"scan.exe"}) << c.BadFiles;
  }
}

}  // namespace
