// The launcher's run, in this process on the host services themselves: its waits are noted
// in its lines instead of waited through, its lines go to a file of the test's own, and
// MOXEL.EXE is a real program that records how it was started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "host/line_console.h"
#include "host/program_params.h"
#include "launcher/doorlink.h"
#include "tests/launcher/heap_counter.h"
#include "tests/launcher/launcher_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

using launcher_test::ErrorReport;
using launcher_test::kBannerLine;

int consoleOutput = -1;

// Notes the wait among the lines, allocating nothing.
void NoteWait(std::chrono::milliseconds duration) {
  char note[32] = "(wait ";
  auto [end, ignored] = std::to_chars(note + 6, note + sizeof note - 5, duration.count());
  for (char c : std::string_view(" ms)\n")) *end++ = c;
  if (write(consoleOutput, note, static_cast<std::size_t>(end - note)) < 0) {
    ADD_FAILURE() << "the wait could not be noted";
  }
}

constexpr const char* kWait = "(wait 1000 ms)\n";
constexpr const char* kRan = "(MOXEL.EXE ran)\n";

// The lines of a run: the banner, a wait, the line announced, a wait, what came of the start,
// the banner again.
std::string Shows(const std::string& commandLine, const std::string& afterStart = kRan) {
  return kBannerLine + kWait + "INTERFACING... Parameters: " + commandLine + "\n" + kWait +
         afterStart + kBannerLine;
}

class LauncherRun : public launcher_test::DoorlinkFolders {
 protected:
  // Runs the launcher as if started as `program` with args in the folder cwd, and gives its
  // lines. With allocations, the heap allocations of the run itself are counted there.
  std::string Run(const std::string& program, const std::vector<std::string>& args,
                  const std::string& cwd, const char* mode = "", long* allocations = nullptr) {
    const std::string console = root_ / "console.txt";
    const std::string record = root_ / "record.txt";
    std::vector<std::string> held = {program};
    held.insert(held.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : held) argv.push_back(a.data());
    argv.push_back(nullptr);
    consoleOutput =
        open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    EXPECT_GE(consoleOutput, 0);
    {
      mox_test::ScopedCurrentFolder at(cwd);
      mox_test::ScopedEnv recordTo("MOXEL_RECORD", record.c_str());
      mox_test::ScopedEnv noteTo("MOXEL_CONSOLE", console.c_str());
      mox_test::ScopedEnv modeIs("MOXEL_MODE", mode);
      const int savedOutput = host::SetConsoleOutput(consoleOutput);
      const host::WaitCall savedWait = host::SetWaitCall(NoteWait);
      host::SetProgramParams(static_cast<int>(held.size()), argv.data());
      if (allocations != nullptr) launcher_test::StartCountingAllocations();
      launcher::RunLauncher();
      if (allocations != nullptr) *allocations = launcher_test::StopCountingAllocations();
      host::SetWaitCall(savedWait);
      host::SetConsoleOutput(savedOutput);
    }
    close(consoleOutput);
    consoleOutput = -1;
    std::string lines = root_.ReadFile("console.txt");
    std::filesystem::remove(console);
    return lines;
  }
};

TEST_F(LauncherRun, RunsMoxelFromItsOwnFolderWithTheRebuiltLine) {
  PutRecorder("bbs/MOXEL.EXE");
  PutRecorder("work/MOXEL.EXE");  // the current folder's is not the one
  EXPECT_EQ(Run(root_ / "bbs/doorlink", {"a", "b", "c", "d"}, root_ / "work"),
            Shows("/F:a /B:b c d SKIP"));
  EXPECT_EQ(Record(), "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" +
                          "\n[/F:a]\n[/B:b]\n[c]\n[d]\n[SKIP]\n");

  EXPECT_EQ(Run(root_ / "bbs/doorlink", {"d"}, root_ / "work"), Shows("/F:d /B: SKIP"));
  EXPECT_EQ(Record(), "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" +
                          "\n[/F:d]\n[/B:]\n[SKIP]\n");
}

TEST_F(LauncherRun, TheDebugCallRunsMoxelFromTheCurrentFolder) {
  PutRecorder("bbs/MOXEL.EXE");
  PutRecorder("work/MOXEL.EXE");
  EXPECT_EQ(Run(root_ / "bbs/doorlink", {"D", "a", "b"}, root_ / "work"), Shows("DEBUG SKIP"));
  EXPECT_EQ(Record(), "program=./MOXEL.EXE\nfolder=" + root_ / "work" + "\n[DEBUG]\n[SKIP]\n");
}

TEST_F(LauncherRun, AFailedStartIsReportedWithItsCode) {
  EXPECT_EQ(Run(root_ / "bbs/doorlink", {"a", "b"}, root_ / "work"),
            Shows("/F:a /B:b SKIP", ErrorReport(2, root_ / "bbs")));
  // The debug call looks in the current folder.
  EXPECT_EQ(Run(root_ / "bbs/doorlink", {"D"}, root_ / "work"),
            Shows("DEBUG SKIP", ErrorReport(2, "the current folder")));

  PutRecorder("bbs/MOXEL.EXE", 0644);
  EXPECT_EQ(Run(root_ / "bbs/doorlink", {"a", "b"}, root_ / "work"),
            Shows("/F:a /B:b SKIP", ErrorReport(5, root_ / "bbs")));
  // A script whose "#!" does not open its first line (indented when it was copied).
  root_.WriteFile("bbs/MOXEL.EXE", "  #!/bin/sh\n  exit 0\n", 0755);
  EXPECT_EQ(Run(root_ / "bbs/doorlink", {"a", "b"}, root_ / "work"),
            Shows("/F:a /B:b SKIP", ErrorReport(11, root_ / "bbs")));
  EXPECT_FALSE(std::filesystem::exists(root_ / "record.txt"));

  // Started from the root folder, the root is named as it is.
  EXPECT_EQ(Run("/doorlink", {"a"}, root_ / "work"), Shows("/F:a /B: SKIP", ErrorReport(2, "/")));
}

TEST_F(LauncherRun, ANameInAnotherCaseIsFoundAndAnExactOneIsPreferred) {
  PutRecorder("bbs/Moxel.Exe");
  Run(root_ / "bbs/doorlink", {"a"}, root_ / "work");
  EXPECT_EQ(Record().substr(0, 8 + (root_ / "bbs/Moxel.Exe").size()),
            "program=" + root_ / "bbs/Moxel.Exe");
  PutRecorder("bbs/MOXEL.EXE");
  Run(root_ / "bbs/doorlink", {"a"}, root_ / "work");
  EXPECT_EQ(Record().substr(0, 8 + (root_ / "bbs/MOXEL.EXE").size()),
            "program=" + root_ / "bbs/MOXEL.EXE");
}

// The BBS's parameters are a DOS command tail: the arguments joined by single spaces and split
// again at every blank and control character, with no quoting.
TEST_F(LauncherRun, TheWordsComeFromTheJoinedCommandTail) {
  PutRecorder("bbs/MOXEL.EXE");
  PutRecorder("work/MOXEL.EXE");  // for the debug call
  // clang-format off
  struct Case {
    std::vector<std::string> Args;
    std::string Line;
  } const cases[] = {
      {{"a b", "c"},         "/F:a /B:b c SKIP"},
      {{"a", "", "", "c"},   "/F:a /B:c SKIP"},
      {{" D ", "x"},         "DEBUG SKIP"},
      {{"a\tb\nc"},          "/F:a /B:b c SKIP"},
      {{"", ""},             "/F: /B: SKIP"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.Args) shown += "<" + a + ">";
    EXPECT_EQ(Run(root_ / "bbs/doorlink", c.Args, root_ / "work"), Shows(c.Line)) << shown;
    Record();
  }
}

TEST_F(LauncherRun, ShellCharactersArriveUnchangedAndRunNothing) {
  PutRecorder("bbs/MOXEL.EXE");
  const std::string lines =
      Run(root_ / "bbs/doorlink",
          {"a;touch pwned", "$(touch pwned)", "'q'", "\"x\"", "*", "`touch pwned`", "|", ">out"},
          root_ / "work");
  EXPECT_EQ(lines,
            Shows("/F:a;touch /B:pwned $(touch pwned) 'q' \"x\" * `touch pwned` | >out SKIP"));
  EXPECT_EQ(Record(), "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" +
                          "\n[/F:a;touch]\n[/B:pwned]\n[$(touch]\n[pwned)]\n['q']\n[\"x\"]\n[*]\n"
                          "[`touch]\n[pwned`]\n[|]\n[>out]\n[SKIP]\n");
  EXPECT_TRUE(root_.List("work").empty());
  EXPECT_EQ(root_.List("bbs"), (std::vector<std::string>{"MOXEL.EXE", "doorlink"}));
}

TEST_F(LauncherRun, ControlCharactersNeverReachTheScreen) {
  PutRecorder("bbs/MOXEL.EXE");
  // An uploaded file's name that would clear the sysop's screen and retitle the window: the
  // C0 controls separate words, and Delete and the 8-bit controls show as stand-ins, while
  // the program gets their bytes.
  EXPECT_EQ(
      Run(root_ / "bbs/doorlink", {"x\x1b[2J\x1b]0;owned\x07.zip", "b\x7f\x9b"}, root_ / "work"),
      Shows("/F:x /B:[2J ]0;owned .zip b^?M-^[ SKIP"));
  EXPECT_EQ(Record(), "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" +
                          "\n[/F:x]\n[/B:[2J]\n[]0;owned]\n[.zip]\n[b\x7f\x9b]\n[SKIP]\n");

  EXPECT_EQ(Run(root_ / "bbs/doorlink", {"up\x1b[2Jload.zip", "\x9b?25l"}, root_ / "work"),
            Shows("/F:up /B:[2Jload.zip M-^[?25l SKIP"));
  EXPECT_EQ(Record(), "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" +
                          "\n[/F:up]\n[/B:[2Jload.zip]\n[\x9b?25l]\n[SKIP]\n");
}

TEST_F(LauncherRun, TheAnnouncementShowsTheWholeLineAndMoxelGetsItsFirst126Characters) {
  PutRecorder("bbs/MOXEL.EXE");
  const std::string p1(300, 'p');
  EXPECT_EQ(Run(root_ / "bbs/doorlink", {p1, "b"}, root_ / "work"),
            Shows(("/F:" + p1).substr(0, 255)));
  EXPECT_EQ(Record(), "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" +
                          "\n[/F:" + std::string(123, 'p') + "]\n");

  const std::string q1(100, '1'), q2(40, '2'), q3(150, '3');
  EXPECT_EQ(Run(root_ / "bbs/doorlink", {q1, q2, q3}, root_ / "work"),
            Shows(("/F:" + q1 + " /B:" + q2 + " " + q3 + " SKIP").substr(0, 255)));
  // "/F:" and 100 characters, a space, then the first 22 characters of "/B:22...".
  EXPECT_EQ(Record(), "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" +
                          "\n[/F:" + q1 + "]\n[/B:" + std::string(19, '2') + "]\n");
}

TEST_F(LauncherRun, WhateverBecomesOfMoxelTheRunEndsWithTheBanner) {
  PutRecorder("bbs/MOXEL.EXE");
  for (const char* mode : {"fail", "die"}) {
    EXPECT_EQ(Run(root_ / "bbs/doorlink", {"a", "b"}, root_ / "work", mode),
              Shows("/F:a /B:b SKIP"))
        << mode;
    EXPECT_EQ(Record(), "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" +
                            "\n[/F:a]\n[/B:b]\n[SKIP]\n")
        << mode;
  }
}

TEST_F(LauncherRun, ItsFolderIsThatOfThePathItWasStartedBy) {
  PutRecorder("bbs/MOXEL.EXE");
  root_.MakeFolder("link");
  PutRecorder("link/MOXEL.EXE");
  // A relative path, against the current folder.
  EXPECT_EQ(Run("./doorlink", {"a"}, root_ / "bbs"), Shows("/F:a /B: SKIP"));
  EXPECT_EQ(Record().substr(0, 8 + (root_ / "bbs/MOXEL.EXE").size()),
            "program=" + root_ / "bbs/MOXEL.EXE");
  // A link elsewhere is not followed: its own folder counts.
  ASSERT_EQ(symlink((root_ / "bbs/doorlink").c_str(), (root_ / "link/doorlink").c_str()), 0);
  Run(root_ / "link/doorlink", {"a"}, root_ / "work");
  EXPECT_EQ(Record().substr(0, 8 + (root_ / "link/MOXEL.EXE").size()),
            "program=" + root_ / "link/MOXEL.EXE");
}

// Installed as doorlink(1) tells: the program in a folder of its own with no MOXEL.EXE
// (as PREFIX/bin), a symbolic link to it beside MOXEL.EXE. However the BBS names the link,
// the MOXEL.EXE beside the link runs.
TEST_F(LauncherRun, ALinkBesideMoxelStartsThatMoxel) {
  root_.MakeFolder("door");
  root_.MakeFolder("chain");
  PutRecorder("door/MOXEL.EXE");
  ASSERT_EQ(symlink((root_ / "bbs/doorlink").c_str(), (root_ / "door/doorlink").c_str()), 0);
  // A link to the link, in a folder of its own without MOXEL.EXE: only its own folder counts.
  ASSERT_EQ(symlink((root_ / "door/doorlink").c_str(), (root_ / "chain/doorlink").c_str()), 0);
  // The BBS's folder reached through a linked folder.
  ASSERT_EQ(symlink((root_ / "door").c_str(), (root_ / "linked").c_str()), 0);
  struct Case {
    std::string Program;
    std::string Cwd;
    std::string Moxel;  // the MOXEL.EXE expected to run
  } const cases[] = {
      {root_ / "door/doorlink", root_ / "work", root_ / "door/MOXEL.EXE"},
      {"./doorlink", root_ / "door", root_ / "door/MOXEL.EXE"},
      // ".." is kept, not resolved by hand, which would be wrong behind a linked folder.
      {"../door/doorlink", root_ / "work", root_ / "work/../door/MOXEL.EXE"},
      {root_ / "linked/doorlink", root_ / "work", root_ / "linked/MOXEL.EXE"},
      {root_ / "chain/doorlink", root_ / "work", ""},
  };
  for (const Case& c : cases) {
    const std::string lines = Run(c.Program, {"a"}, c.Cwd);
    if (c.Moxel.empty()) {
      EXPECT_EQ(lines, Shows("/F:a /B: SKIP", ErrorReport(2, root_ / "chain"))) << c.Program;
      continue;
    }
    EXPECT_EQ(lines, Shows("/F:a /B: SKIP")) << c.Program;
    EXPECT_EQ(Record(), "program=" + c.Moxel + "\nfolder=" + c.Cwd + "\n[/F:a]\n[/B:]\n[SKIP]\n")
        << c.Program;
  }
}

TEST_F(LauncherRun, ARunUsesNoHeap) {
  // The real program start and the real search for the file, which here has another case.
  PutRecorder("bbs/moxel.exe");
  long allocations = -1;
  EXPECT_EQ(Run(root_ / "bbs/doorlink", {"a", "b", "c"}, root_ / "work", "", &allocations),
            Shows("/F:a /B:b c SKIP"));
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(Record().substr(0, 8 + (root_ / "bbs/moxel.exe").size()),
            "program=" + root_ / "bbs/moxel.exe");
}

}  // namespace
