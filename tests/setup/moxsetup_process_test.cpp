// The real moxsetup program run as a script or cron would run it: no terminal, the
// command line, --print and --check, the folder to work in and the emulator's drives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "setup_test_support.h"
#include "tests/support/child_process.h"

namespace {

using mox_test::ProgramRun;
using mox_test::TempFolder;

const char kHint[] = "Try 'moxsetup --help' for more information.\n";
const char kNoDriveC[] =
    "moxsetup: drive C has no folder: give it one with MOXSETUP_DRIVE_C=FOLDER or with "
    "--dosbox-conf FILE\n";

// A BBS tree: drive C with the programs of the defaults (lower-case names), the folder bbs
// with its MOXEL.CFG, and a folder elsewhere that the program is started in.
class MoxsetupProcess : public ::testing::Test {
 protected:
  MoxsetupProcess() {
    for (const char* name : {"scan.exe", "pkzip.exe", "pkunzip.exe", "arj.exe", "lha.exe"}) {
      root_.WriteFile(std::string("c/bbs/") + name, "MZ");
    }
    root_.MakeFolder("elsewhere");
    root_.WriteFile("bbs/MOXEL.CFG", setup_test::DefaultFileBytes());
  }

  ProgramRun Run(const std::vector<std::string>& args,
                 std::vector<std::pair<std::string, const char*>> env = {}) {
    // A home of the test's own: the runner's ~/.dosbox is not the test's.
    std::vector<std::pair<std::string, const char*>> all = {
        {"LC_ALL", "C.UTF-8"},
        {"MOXSETUP_DRIVE_C", nullptr},
        {"MOXSETUP_DOSBOX_CONF", nullptr},
        {"HOME", testHome_.c_str()},
    };
    all.insert(all.end(), env.begin(), env.end());
    return mox_test::RunProgramFile(MOXSETUP_BINARY, args, root_ / "elsewhere", all);
  }

  // Splits at line feeds and drops them; a CR stays on its line. "a\nb\n" gives two lines, not
  // three, and a last line without a line feed is kept.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }

  TempFolder root_;
  const std::string testHome_ = root_ / "elsewhere";
};

// Refused before any terminal is touched: with no terminal, a start would say so instead.
TEST_F(MoxsetupProcess, AWrongCommandLineIsRefusedWithAHint) {
  struct Case {
    std::vector<std::string> Args;
    std::string Said;
  };
  const Case cases[] = {
      {{"--foo"}, "moxsetup: unrecognized option '--foo'\n"},
      {{"-x", "../bbs"}, "moxsetup: invalid option -- 'x'\n"},
      {{"--print", "--dosbox-conf"}, "moxsetup: option '--dosbox-conf' requires an argument\n"},
      {{"--print", "--dosbox-conf", ""}, "moxsetup: option '--dosbox-conf' requires a file name\n"},
      {{"--check=yes"}, "moxsetup: option '--check' doesn't allow an argument\n"},
      {{"../bbs", "../c"}, "moxsetup: extra operand '../c'\n"},
      {{"--print", "--check"}, "moxsetup: --print and --check cannot be used together\n"},
      {{"--\x1b[2J"}, "moxsetup: unrecognized option '--^[[2J'\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Run(c.Args);
    EXPECT_EQ(run.ExitCode, 2) << c.Said;
    EXPECT_EQ(run.Err, c.Said + kHint);
    EXPECT_EQ(run.Out, "");
  }
}

// The help's count and its line numbers are those that --print shows.
TEST_F(MoxsetupProcess, HelpNumbersTheLinesAsPrintDoes) {
  const ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_NE(
      help.Out.find("  --print             write the 36 stored settings to standard output, one\n"),
      std::string::npos);
  EXPECT_NE(help.Out.find("  moxsetup --check --set 2='C:\\WORK' --set 27=yes /srv/bbs\n"),
            std::string::npos);
  EXPECT_NE(help.Out.find("An existing work folder (line 2) is reported"), std::string::npos);

  const ProgramRun print = Run({"--print", "../bbs"}, {{"MOXSETUP_DRIVE_C", "../c"}});
  EXPECT_EQ(print.ExitCode, 0) << print.Err;
  const std::vector<std::string> lines = Lines(print.Out);
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[1], "2 Work Drive\\Path\tC:\\WORK");
  EXPECT_EQ(lines[26].substr(0, 29), "27 Use Fossil Driver Support?");
}

TEST_F(MoxsetupProcess, AFolderThatCannotBeWorkedInIsOneLineAndStatusOne) {
  root_.WriteFile("file", "x");
  struct Case {
    std::vector<std::string> Args;
    std::string Said;
  };
  const Case cases[] = {
      {{"../nope"}, "moxsetup: cannot work in ../nope: No such file or directory\n"},
      {{"--print", "../file"}, "moxsetup: cannot work in ../file: Not a directory\n"},
      {{"--check", ""}, "moxsetup: cannot work in : No such file or directory\n"},
      // A good folder: the editor goes on to its start, which needs a terminal.
      // The line says what works without one.
      {{"../bbs"},
       "moxsetup: needs a terminal on standard input and standard output; --print, --check "
       "and --set need none (see moxsetup --help)\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Run(c.Args);
    EXPECT_EQ(run.ExitCode, 1) << c.Said;
    EXPECT_EQ(run.Err, c.Said);
    EXPECT_EQ(run.Out, "");
  }
  EXPECT_EQ(root_.List("bbs"), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(MoxsetupProcess, PrintListsTheFolderFileInTheLocalesEncoding) {
  std::vector<std::string> lines = Lines(setup_test::DefaultFileBytes());
  for (std::string& line : lines) line.pop_back();  // the CR
  setup_test::LineOf(lines, setup::kBannerFile) =
      "C:\\BBS\\\x8E"
      "BER.TXT";  // Ä in code page 437
  root_.WriteFile("bbs/MOXEL.CFG", setup_test::CrLfLines(lines));
  const std::string before = root_.ReadFile("bbs/MOXEL.CFG");

  const std::string driveC = root_ / "c";
  ProgramRun run = Run({"--print", "../bbs"}, {{"MOXSETUP_DRIVE_C", driveC.c_str()}});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");
  std::vector<std::string> printed = Lines(run.Out);
  ASSERT_EQ(printed.size(), 36u) << run.Out;
  EXPECT_EQ(printed[0], "1 COM Port of your modem\t1");
  EXPECT_EQ(printed[2], "3 Complete Path to Banner File\tC:\\BBS\\\u00C4BER.TXT");
  EXPECT_EQ(printed[35], "36 Name of ANSI File to Use\t");

  run = Run({"../bbs", "--print"}, {{"LC_ALL", "C"}});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(Lines(run.Out).at(2), "3 Complete Path to Banner File\tC:\\BBS\\?BER.TXT");

  EXPECT_EQ(root_.ReadFile("bbs/MOXEL.CFG"), before);
  EXPECT_EQ(root_.List("bbs"), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(MoxsetupProcess, WithoutAFileTheDefaultsAreReportedAndANoteSaysSo) {
  root_.MakeFolder("empty");
  ProgramRun run = Run({"--print", "../empty"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err,
            "moxsetup: no MOXEL.CFG in " + root_ / "empty" + "; these are the built-in defaults\n");
  EXPECT_EQ(Lines(run.Out).size(), 36u);
  EXPECT_EQ(Lines(run.Out).at(1), "2 Work Drive\\Path\tC:\\WORK");

  run = Run({"--check", "../empty"});
  EXPECT_EQ(run.ExitCode, 1) << "no drive C: nothing found";
  EXPECT_EQ(run.Err, "moxsetup: no MOXEL.CFG in " + root_ / "empty" +
                         "; checking the built-in defaults\n" + kNoDriveC);
  EXPECT_TRUE(root_.List("empty").empty());

  // A file that is there but cannot be opened: the note gives the reason.
  root_.MakeFolder("odd/MOXEL.CFG");
  run = Run({"--print", "../odd"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "moxsetup: could not read " + root_ / "odd/MOXEL.CFG" +
                         ": Is a directory; these are the built-in defaults\n");

  // A FIFO or a device is no file of settings, whatever its permissions say.
  root_.MakeFolder("fifo");
  ASSERT_EQ(mkfifo((root_ / "fifo/MOXEL.CFG").c_str(), 0666), 0);
  run = Run({"--print", "../fifo"});
  EXPECT_EQ(run.Err, "moxsetup: could not read " + root_ / "fifo/MOXEL.CFG" +
                         ": not a regular file; these are the built-in defaults\n");
}

// --check finds what the save would meet: a MOXEL.CFG that it could not save is one more
// problem, named with its reason; --print reports the settings as ever.
TEST_F(MoxsetupProcess, CheckNamesAFileThatCannotBeSaved) {
  const std::string driveC = root_ / "c";
  ASSERT_EQ(chmod((root_ / "bbs/MOXEL.CFG").c_str(), 0444), 0);
  ProgramRun run = Run({"--check", "../bbs"}, {{"MOXSETUP_DRIVE_C", driveC.c_str()}});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "");
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_GE(lines.size(), 2u) << run.Out;
  EXPECT_EQ(lines[lines.size() - 2],
            "MOXEL.CFG cannot be saved: " + root_ / "bbs/MOXEL.CFG" + ": Permission denied");
  EXPECT_EQ(lines.back(), "1 problem found.");

  run = Run({"--print", "../bbs"}, {{"MOXSETUP_DRIVE_C", driveC.c_str()}});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Lines(run.Out).size(), 36u);

  ASSERT_EQ(chmod((root_ / "bbs/MOXEL.CFG").c_str(), 0644), 0);
  run = Run({"--check", "../bbs"}, {{"MOXSETUP_DRIVE_C", driveC.c_str()}});
  EXPECT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(Lines(run.Out).back(), "No problems found.");
}

TEST_F(MoxsetupProcess, AReportThatCannotBeWrittenFails) {
  const std::string driveC = root_ / "c";
  for (const char* option : {"--print", "--check"}) {
    const ProgramRun run = mox_test::RunProgramFile(
        "/bin/sh",
        {"-c", std::string("exec \"$0\" ") + option + " ../bbs > /dev/full", MOXSETUP_BINARY},
        root_ / "elsewhere", {{"MOXSETUP_DRIVE_C", driveC.c_str()}});
    EXPECT_EQ(run.ExitCode, 1) << option;
    EXPECT_EQ(run.Err, "moxsetup: could not write the report: No space left on device\n");
  }
}

TEST_F(MoxsetupProcess, CheckReportsLikeTheBoxAndTellsByItsStatus) {
  const std::string driveC = root_ / "c";
  ProgramRun run = Run({"--check", "../bbs"}, {{"MOXSETUP_DRIVE_C", driveC.c_str()}});
  EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out,
            "Searching for C:\\BBS\\BAD...Not Found! (it is created when the setup program saves)\n"
            "Searching for C:\\BBS\\SCAN.EXE...Found!\n"
            "Searching for C:\\BBS\\PKZIP.EXE...Found!\n"
            "Searching for C:\\BBS\\PKUNZIP.EXE...Found!\n"
            "Searching for C:\\BBS\\ARJ.EXE...Found!\n"
            "Searching for C:\\BBS\\LHA.EXE...Found!\n"
            "No problems found.\n");
  EXPECT_FALSE(root_.Exists("c/bbs/BAD")) << "the check creates nothing";

  root_.MakeFolder("c/work");
  std::filesystem::remove(root_ / "c/bbs/arj.exe");
  run = Run({"--check", "../bbs"}, {{"MOXSETUP_DRIVE_C", driveC.c_str()}});
  EXPECT_EQ(run.ExitCode, 1);
  const std::vector<std::string> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 8u) << run.Out;
  EXPECT_EQ(lines[0], "WARNING!!!! WORK DIRECTORY FOUND (C:\\WORK)");
  EXPECT_EQ(lines[5], "Searching for C:\\BBS\\ARJ.EXE...Not Found!");
  EXPECT_EQ(lines[7], "2 problems found.");
  EXPECT_EQ(root_.List("bbs"), std::vector<std::string>{"MOXEL.CFG"});
}

TEST_F(MoxsetupProcess, DrivesComeFromTheEmulatorConfigurationUnlessAVariableNamesThem) {
  root_.WriteFile("elsewhere/dosbox.conf",
                  "[sdl]\nfullscreen=false\n[autoexec]\n# the BBS\nmount c \"" + root_ / "c" +
                      "\"\nmount d ../cd -t cdrom\nc:\n");
  root_.WriteFile("empty-c/bbs/scan.exe", "MZ");
  const std::string fromConf = "Searching for C:\\BBS\\PKZIP.EXE...Found!";
  const std::string notFound = "Searching for C:\\BBS\\PKZIP.EXE...Not Found!";
  const std::string emptyC = root_ / "empty-c";
  struct Case {
    const char* What;
    std::vector<std::string> Args;
    std::vector<std::pair<std::string, const char*>> Env;
    int Status;
    std::string PkzipLine;
  };
  const std::string confVariable = root_ / "elsewhere/dosbox.conf";
  const Case cases[] = {
      {"the option, a file relative to where the program starts",
       {"--dosbox-conf", "dosbox.conf", "--check", "../bbs"},
       {},
       0,
       fromConf},
      {"the variable",
       {"--check", "../bbs"},
       {{"MOXSETUP_DOSBOX_CONF", confVariable.c_str()}},
       0,
       fromConf},
      {"a drive variable wins",
       {"--dosbox-conf=dosbox.conf", "--check", "../bbs"},
       {{"MOXSETUP_DRIVE_C", emptyC.c_str()}},
       1,
       notFound},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Run(c.Args, c.Env);
    EXPECT_EQ(run.ExitCode, c.Status) << c.What << "\n" << run.Out << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 4u) << c.What;
    EXPECT_EQ(lines[2], c.PkzipLine) << c.What;
  }

  const ProgramRun run = Run({"--dosbox-conf", "missing.conf", "--print", "../bbs"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err,
            "moxsetup: cannot read the emulator configuration missing.conf: No such file or "
            "directory (--dosbox takes the one DOSBox reads)\n");
  EXPECT_EQ(run.Out, "");
}

// Named from outside, the emulator's configuration may be anything: a FIFO that nobody
// writes (which blocked the open for ever), a device without end, a file too large.
TEST_F(MoxsetupProcess, TheEmulatorConfigurationMustBeARegularFileOfAtMostOneMebibyte) {
  ASSERT_EQ(mkfifo((root_ / "elsewhere/fifo").c_str(), 0644), 0);
  root_.WriteFile("elsewhere/large.conf", std::string((1 << 20) + 1, '#'));
  struct Case {
    std::string File, Said;
  };
  const Case cases[] = {
      {"fifo", "moxsetup: cannot read the emulator configuration fifo: not a regular file\n"},
      {"/dev/zero",
       "moxsetup: cannot read the emulator configuration /dev/zero: not a regular file\n"},
      {"large.conf",
       "moxsetup: cannot read the emulator configuration large.conf: larger than 1 MiB\n"},
  };
  for (const Case& c : cases) {
    for (const bool variable : {false, true}) {
      const ProgramRun run =
          variable ? Run({"--print", "../bbs"}, {{"MOXSETUP_DOSBOX_CONF", c.File.c_str()}})
                   : Run({"--dosbox-conf", c.File, "--print", "../bbs"});
      EXPECT_EQ(run.ExitCode, 1) << c.File;
      EXPECT_EQ(run.Err, c.Said);
      EXPECT_EQ(run.Out, "");
    }
  }
}

// Without a folder for a drive every path on it reads "Not Found!" in the path check: a note
// says which drives the checked paths lie on that have none, and how to give them one. A
// report that checks no path (--print, --set without --check) says nothing of drives.
TEST_F(MoxsetupProcess, DrivesWithoutAFolderAreNamedWherePathsAreChecked) {
  std::vector<std::string> lines = Lines(setup_test::DefaultFileBytes());
  for (std::string& line : lines) line.pop_back();  // the CR
  setup_test::LineOf(lines, setup::kArj) = "e:\\ARJ.EXE";
  setup_test::LineOf(lines, setup::kLha) = "D:\\LHA.EXE";
  // The banner file is no path that the check looks at.
  setup_test::LineOf(lines, setup::kBannerFile) = "F:\\BANNER.TXT";
  root_.WriteFile("bbs/MOXEL.CFG", setup_test::CrLfLines(lines));
  const std::string driveC = root_ / "c";
  const std::string three =
      "moxsetup: drives C, D and E have no folder: give each one with MOXSETUP_DRIVE_C=FOLDER "
      "and so on, or with --dosbox-conf FILE\n";
  const std::string two =
      "moxsetup: drives D and E have no folder: give each one with MOXSETUP_DRIVE_D=FOLDER "
      "and so on, or with --dosbox-conf FILE\n";
  EXPECT_EQ(Run({"--check", "../bbs"}).Err, three);
  EXPECT_EQ(Run({"--print", "../bbs"}).Err, "");
  EXPECT_EQ(Run({"--set", "1=2", "../bbs"}).Err, "");
  EXPECT_EQ(Run({"--check", "--set", "1=3", "../bbs"}).Err,
            three + "moxsetup: the path check found problems; MOXEL.CFG not saved\n");
  EXPECT_EQ(Run({"--check", "../bbs"}, {{"MOXSETUP_DRIVE_C", driveC.c_str()}}).Err, two);
  root_.WriteFile("elsewhere/dosbox.conf", "[autoexec]\nmount d /srv\nmount e /srv\n");
  EXPECT_EQ(
      Run({"--check", "--dosbox-conf", "dosbox.conf", "../bbs"},
          {{"MOXSETUP_DRIVE_C", driveC.c_str()}})
          .Err,
      "moxsetup: drives from the emulator configuration " + root_ / "elsewhere/dosbox.conf" + "\n");
}

// A relative drive folder and a relative emulator configuration are both the shell's: taken
// from the folder the program is started in, not from FOLDER.
TEST_F(MoxsetupProcess, RelativeDriveFoldersAreTakenFromWhereTheProgramStarts) {
  const std::string found = "Searching for C:\\BBS\\PKZIP.EXE...Found!";
  for (const char* name : {"scan.exe", "pkzip.exe", "pkunzip.exe", "arj.exe", "lha.exe"}) {
    root_.WriteFile(std::string("elsewhere/c/bbs/") + name, "MZ");
  }
  root_.WriteFile("bbs/c/bbs/nothing-here", "");  // a c below FOLDER, without the programs
  root_.WriteFile("elsewhere/dosbox.conf", "[autoexec]\nmount c c\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--check", "../bbs"},
        std::vector<std::string>{"--dosbox-conf", "dosbox.conf", "--check", "../bbs"}}) {
    const bool variable = args.size() == 2;
    const ProgramRun run = Run(args, {{"MOXSETUP_DRIVE_C", variable ? "c" : nullptr}});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_GE(lines.size(), 4u) << run.Out;
    EXPECT_EQ(lines[2], found) << run.Out;
    EXPECT_EQ(run.Err, variable ? ""
                                : "moxsetup: drives from the emulator configuration " +
                                      root_ / "elsewhere/dosbox.conf" + "\n");
  }
}

// A drive folder that names a file or nothing is said once, with where it came from, beside
// the "Not Found!" lines of its paths; a report that checks no path says nothing of it.
TEST_F(MoxsetupProcess, ADriveFolderThatIsNoFolderIsSaidOnce) {
  root_.WriteFile("elsewhere/file", "x");
  const std::string file = root_ / "elsewhere/file";
  struct Case {
    const char* Folder;
    std::string Said;
  };
  const Case cases[] = {
      {"file", "moxsetup: drive C: MOXSETUP_DRIVE_C=" + file + ", which is not a folder\n"},
      {"../gone", "moxsetup: drive C: MOXSETUP_DRIVE_C=" + root_ / "elsewhere/../gone" +
                      ", which does not exist\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Run({"--check", "../bbs"}, {{"MOXSETUP_DRIVE_C", c.Folder}});
    EXPECT_EQ(run.ExitCode, 1) << c.Folder;
    EXPECT_EQ(run.Err, c.Said) << c.Folder;
    EXPECT_NE(run.Out.find("Searching for C:\\BBS\\PKZIP.EXE...Not Found!\n"), std::string::npos)
        << c.Folder << "\n"
        << run.Out;
    EXPECT_EQ(Run({"--print", "../bbs"}, {{"MOXSETUP_DRIVE_C", c.Folder}}).Err, "") << c.Folder;
  }
}

// --dosbox takes the configuration that DOSBox itself reads, named for its version in the
// user's ~/.dosbox, and --check names it; without one, it says where it looked and what to do.
TEST_F(MoxsetupProcess, DosboxFindsTheConfigurationDosboxReads) {
  const std::string home = root_ / "home";
  root_.WriteFile("home/.dosbox/dosbox-0.74-2.conf", "[autoexec]\nmount c /nowhere\n");
  root_.WriteFile("home/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount c " + root_ / "c" + "\n");
  ProgramRun run = Run({"--dosbox", "--check", "../bbs"}, {{"HOME", home.c_str()}});
  EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "moxsetup: drives from the emulator configuration " + home +
                         "/.dosbox/dosbox-0.74-3.conf\n");
  EXPECT_EQ(Lines(run.Out)[2], "Searching for C:\\BBS\\PKZIP.EXE...Found!") << run.Out;
  // A report that checks nothing does not name it.
  run = Run({"--dosbox", "--print", "../bbs"}, {{"HOME", home.c_str()}});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");

  const std::string empty = root_ / "empty";
  root_.MakeFolder("empty");
  run = Run({"--dosbox", "--check", "../bbs"}, {{"HOME", empty.c_str()}});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Err, "moxsetup: no DOSBox configuration in " + empty +
                         "/.dosbox: DOSBox writes its dosbox-VERSION.conf there when it first "
                         "starts as this user; start it once, or name the file with "
                         "--dosbox-conf FILE\n");
  EXPECT_EQ(run.Out, "");
}

// Without --dosbox-conf, --dosbox or MOXSETUP_DOSBOX_CONF, DOSBox's own configuration gives
// the drives when it mounts the folder of MOXEL.CFG; one that mounts elsewhere belongs to
// something else and is left alone, as is every one when the variable is set empty.
TEST_F(MoxsetupProcess, DosboxsOwnConfigurationIsTakenWhenItMountsTheFolder) {
  const std::string dosboxHome = root_ / "home";
  const std::string conf = dosboxHome + "/.dosbox/dosbox-0.74-3.conf";
  const auto withHome = [&](std::vector<std::pair<std::string, const char*>> more) {
    more.insert(more.begin(), {"HOME", dosboxHome.c_str()});
    return more;
  };
  root_.WriteFile("c/MOXEL/MOXEL.CFG", setup_test::DefaultFileBytes());
  root_.WriteFile("home/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount c " + root_ / "c" + "\n");

  ProgramRun run = Run({"--check", "../c/MOXEL"}, withHome({}));
  EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Err, "moxsetup: drives from the emulator configuration " + conf + "\n");
  EXPECT_EQ(Lines(run.Out)[2], "Searching for C:\\BBS\\PKZIP.EXE...Found!") << run.Out;
  run = Run({"--print", "../c/MOXEL"}, withHome({}));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Err, "");

  // ../bbs lies on none of its drives: drive C has no folder, and --check says why.
  run = Run({"--check", "../bbs"}, withHome({}));
  EXPECT_EQ(run.ExitCode, 1) << run.Out << run.Err;
  EXPECT_EQ(Lines(run.Err)[0], "moxsetup: DOSBox's configuration " + conf +
                                   " not used: ../bbs is on none of its drives")
      << run.Err;
  EXPECT_EQ(Lines(run.Out)[3], "Searching for C:\\BBS\\PKZIP.EXE...Not Found!") << run.Out;

  run = Run({"--check", "../c/MOXEL"}, withHome({{"MOXSETUP_DOSBOX_CONF", ""}}));
  EXPECT_EQ(run.ExitCode, 1) << run.Out << run.Err;
  EXPECT_EQ(run.Err.find("emulator configuration"), std::string::npos) << run.Err;
  EXPECT_EQ(Lines(run.Out)[3], "Searching for C:\\BBS\\PKZIP.EXE...Not Found!") << run.Out;
}

}  // namespace
