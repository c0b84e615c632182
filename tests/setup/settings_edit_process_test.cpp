// The real moxsetup run with --set as a configuration-management script would run it: what
// lands in MOXEL.CFG, what a refusal leaves, the folder's lock and the path check first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include <string>
#include <utility>
#include <vector>

#include "host/folder_lock.h"
#include "setup_test_support.h"
#include "tests/support/child_process.h"

namespace {

using mox_test::ProgramRun;
using mox_test::TempFolder;

// A BBS tree as in the other process tests: drive C with the defaults' programs, bbs with
// the default MOXEL.CFG, and elsewhere to start in.
class SetProcess : public ::testing::Test {
 protected:
  SetProcess() {
    for (const char* name : {"scan.exe", "pkzip.exe", "pkunzip.exe", "arj.exe", "lha.exe"}) {
      root_.WriteFile(std::string("c/bbs/") + name, "MZ");
    }
    root_.MakeFolder("elsewhere");
    root_.WriteFile("bbs/MOXEL.CFG", setup_test::DefaultFileBytes());
  }

  ProgramRun Run(const std::vector<std::string>& args) {
    const std::string driveC = root_ / "c";
    return mox_test::RunProgramFile(MOXSETUP_BINARY, args, root_ / "elsewhere",
                                    {{"LC_ALL", "C.UTF-8"},
                                     {"MOXSETUP_DRIVE_C", driveC.c_str()},
                                     {"MOXSETUP_DOSBOX_CONF", nullptr}});
  }

  // The default file with some of its lines (1-36) replaced.
  static std::string DefaultsWith(const std::vector<std::pair<int, std::string>>& changes) {
    std::vector<std::string> lines;
    const std::string file = setup_test::DefaultFileBytes();
    for (std::size_t at = 0; at < file.size();) {
      const std::size_t end = file.find("\r\n", at);
      lines.push_back(file.substr(at, end - at));
      at = end + 2;
    }
    for (const auto& [line, value] : changes) lines.at(static_cast<std::size_t>(line - 1)) = value;
    return setup_test::CrLfLines(lines);
  }

  TempFolder root_;
};

TEST_F(SetProcess, TheValuesAreStoredAsTheirFieldsWouldStoreThem) {
  const ProgramRun run = Run({"--set", "2=c:\\temp\\", "--set", "11=-m -Q", "--set", "16=no",
                              "--set", "24=No", "--set", "35=y", "../bbs"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(root_.ReadFile("bbs/MOXEL.CFG"),
            DefaultsWith({{2, "C:\\TEMP"}, {11, "-m -Q"}, {16, "NO"}, {24, "N"}, {35, "YES"}}));
  EXPECT_EQ(root_.List("bbs"), std::vector<std::string>{"MOXEL.CFG"});
}

// One refused value among good ones: the file stays as it was, byte for byte, and the one
// line says which and why.
TEST_F(SetProcess, ARefusalChangesNothingAndSaysWhichLineAndWhy) {
  struct Case {
    std::vector<std::string> Args;
    std::string Said;
  };
  const Case cases[] = {
      {{"--set", "2=D:\\", "--set", "17=64O"},
       "moxsetup: --set line 17 (Minimum Horizontal (X) Resolution): takes only the digits "
       "0-9, not '64O'; nothing changed\n"},
      {{"--set", "37=x", "--set", "2=D:\\"},
       "moxsetup: --set '37=x': there is no line 37; MOXEL.CFG has the lines 1 to 36; "
       "nothing changed\n"},
      {{"--set", "2=D:\\", "--set", "work=D:\\"},
       "moxsetup: --set 'work=D:\\': expected LINE=VALUE, LINE a number from 1 to 36; "
       "nothing changed\n"},
      {{"--set", "16=maybe"},
       "moxsetup: --set line 16 (Use GIF Resolution checking?): is a yes/no switch: Y, N, "
       "YES or NO, not 'maybe'; nothing changed\n"},
  };
  const std::string before = DefaultsWith({{3, "c:\\lower.txt"}});
  root_.WriteFile("bbs/MOXEL.CFG", before);
  for (const Case& c : cases) {
    std::vector<std::string> args = c.Args;
    args.push_back("../bbs");
    const ProgramRun run = Run(args);
    EXPECT_EQ(run.ExitCode, 2) << c.Said;
    EXPECT_EQ(run.Err, c.Said);
    EXPECT_EQ(root_.ReadFile("bbs/MOXEL.CFG"), before);
    EXPECT_EQ(root_.List("bbs"), std::vector<std::string>{"MOXEL.CFG"});
  }
  const ProgramRun run = Run({"--set", "2=x", "--print", "../bbs"});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_EQ(run.Err,
            "moxsetup: --print and --set cannot be used together\n"
            "Try 'moxsetup --help' for more information.\n");
}

TEST_F(SetProcess, AnotherEditorOfTheFolderRefusesTheSave) {
  host::FolderLock editor;
  ASSERT_EQ(host::LockFolder(editor, (root_ / "bbs").c_str()), host::FolderLockResult::kLocked);
  const ProgramRun run = Run({"--set", "2=D:\\WORK", "../bbs"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "moxsetup: MOXEL.CFG in " + (root_ / "bbs") +
                         " is being edited by another moxsetup (process " +
                         std::to_string(getpid()) + ")\n");
  EXPECT_EQ(root_.ReadFile("bbs/MOXEL.CFG"), setup_test::DefaultFileBytes());
}

// With --check the report is --check's, and the file is saved only when it found nothing.
TEST_F(SetProcess, WithCheckTheFileIsSavedOnlyWhenThePathsAreFound) {
  ProgramRun run = Run({"--check", "--set", "5=C:\\BBS\\NOSCAN.EXE", "../bbs"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Out.find("NOSCAN.EXE"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("1 problem found.\n"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err, "moxsetup: the path check found problems; MOXEL.CFG not saved\n");
  EXPECT_EQ(root_.ReadFile("bbs/MOXEL.CFG"), setup_test::DefaultFileBytes());

  run = Run({"--set", "5=c:\\bbs\\pkzip.exe", "--check", "../bbs"});
  EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("No problems found.\n"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(root_.ReadFile("bbs/MOXEL.CFG"), DefaultsWith({{5, "C:\\BBS\\PKZIP.EXE"}}));
  // The check creates nothing, not even the BAD-files folder.
  EXPECT_EQ(root_.List("c/bbs").size(), 5u);
}

// A run that finds every value in place writes nothing; a folder without MOXEL.CFG gets the
// defaults with the values, and a note says so.
TEST_F(SetProcess, NothingToChangeWritesNothingAndNoFileStartsFromTheDefaults) {
  const std::string path = root_ / "bbs/MOXEL.CFG";
  // The defaults with LF line ends: the same values in bytes that a save would change.
  std::string lfLines = setup_test::DefaultFileBytes();
  for (std::size_t at = 0; (at = lfLines.find("\r\n", at)) != std::string::npos;) {
    lfLines.erase(at, 1);
  }
  for (const std::string& bytes : {setup_test::DefaultFileBytes(), lfLines}) {
    root_.WriteFile("bbs/MOXEL.CFG", bytes);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // An hour ago, so that a rewrite within the same second shows.
    const timespec past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ProgramRun run = Run({"--set", "2=c:\\work", "--set", "24=yes", "../bbs"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);                  // not replaced
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);  // not rewritten
    EXPECT_EQ(root_.ReadFile("bbs/MOXEL.CFG"), bytes);
    EXPECT_EQ(root_.List("bbs"), std::vector<std::string>{"MOXEL.CFG"});
  }
  ProgramRun run;

  root_.MakeFolder("new");
  run = Run({"--set", "1=2", "../new"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "moxsetup: no MOXEL.CFG in " + (root_ / "new") +
                         " before: the other settings are the built-in defaults\n");
  EXPECT_EQ(root_.ReadFile("new/MOXEL.CFG"), DefaultsWith({{1, "2"}}));

  // A value that the defaults hold already still makes the file: the folder had none.
  root_.MakeFolder("fresh");
  run = Run({"--set", "1=1", "../fresh"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "moxsetup: no MOXEL.CFG in " + (root_ / "fresh") +
                         " before: the other settings are the built-in defaults\n");
  EXPECT_EQ(root_.ReadFile("fresh/MOXEL.CFG"), setup_test::DefaultFileBytes());
}

}  // namespace
