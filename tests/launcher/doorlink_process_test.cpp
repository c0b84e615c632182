// The real doorlink program, copied into a folder of its own with a MOXEL.EXE that records
// how it was started, and run as a BBS would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/doorlink.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::TempFolder;

// Records its path, its current folder and its arguments, then ends as MOXEL_MODE asks.
const char kRecorder[] =
    "#!/bin/sh\n"
    "{ printf 'program=%s\\n' \"$0\"; printf 'folder=%s\\n' \"$(pwd)\";\n"
    "  for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$MOXEL_RECORD\"\n"
    "case \"$MOXEL_MODE\" in\n"
    "  fail) exit 7 ;;\n"
    "  die) kill -KILL $$ ;;\n"
    "esac\n";

const std::string kBanner = std::string(launcher::kBanner) + "\n";

struct Outcome {
  int exitCode = -1;  // -1: ended by a signal
  std::string output;
};

class DoorlinkProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    root.MakeFolder("bbs");
    root.MakeFolder("work");
    std::filesystem::copy_file(DOORLINK_BINARY, root / "bbs/doorlink");
  }

  void PutRecorder(const std::string& relative, mode_t mode = 0755) {
    root.WriteFile(relative, kRecorder, mode);
  }

  // Starts `program` with args in the folder cwd, as a BBS would: in a session of its own
  // (no controlling terminal, so the lines come out on standard output), with the pauses
  // shortened for the test. With searchPath, program is a name looked up along PATH.
  Outcome Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& cwd, const char* mode = "", bool searchPath = false) {
    int out[2];
    if (pipe(out) != 0) return {};
    std::vector<std::string> held = {program};
    held.insert(held.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : held) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string record = root / "record.txt";
    const std::string path = root / "bbs" + ":/usr/bin:/bin";
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      if (chdir(cwd.c_str()) != 0) _exit(120);
      setenv(launcher::kTestPauseVariable, "0", 1);
      setenv("MOXEL_RECORD", record.c_str(), 1);
      setenv("MOXEL_MODE", mode, 1);
      if (searchPath) {
        setenv("PATH", path.c_str(), 1);
        execvp(program.c_str(), argv.data());
      } else {
        execv(program.c_str(), argv.data());
      }
      _exit(121);
    }
    close(out[1]);
    Outcome outcome;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
      outcome.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  std::string Record() const {
    std::string r = root.ReadFile("record.txt");
    std::filesystem::remove(root / "record.txt");
    return r;
  }

  static std::string Shows(const std::string& commandLine, const std::string& report = "") {
    return kBanner + "INTERFACING... Parameters: " + commandLine + "\n" + report + kBanner;
  }
  static std::string ErrorReport(int code) {
    return "\nError Accessing MOXEL!\nMaybe DOORLINK.EXE is not in the MOXEL Directory?\n"
           "Error Number: " +
           std::to_string(code) + "\n";
  }

  TempFolder root;
};

TEST_F(DoorlinkProcess, RunsMoxelFromItsOwnFolderWithTheRebuiltLine) {
  PutRecorder("bbs/MOXEL.EXE");
  PutRecorder("work/MOXEL.EXE");  // the current folder's is not the one
  Outcome run = Run(root / "bbs/doorlink", {"a", "b", "c", "d"}, root / "work");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Shows("/F:a /B:b c d SKIP"));
  EXPECT_EQ(Record(), "program=" + root / "bbs/MOXEL.EXE" + "\nfolder=" + root / "work" +
                          "\n[/F:a]\n[/B:b]\n[c]\n[d]\n[SKIP]\n");

  run = Run(root / "bbs/doorlink", {"d"}, root / "work");
  EXPECT_EQ(run.output, Shows("/F:d /B: SKIP"));
  EXPECT_EQ(Record(), "program=" + root / "bbs/MOXEL.EXE" + "\nfolder=" + root / "work" +
                          "\n[/F:d]\n[/B:]\n[SKIP]\n");
}

TEST_F(DoorlinkProcess, TheDebugCallRunsMoxelFromTheCurrentFolder) {
  PutRecorder("bbs/MOXEL.EXE");
  PutRecorder("work/MOXEL.EXE");
  Outcome run = Run(root / "bbs/doorlink", {"D", "a", "b"}, root / "work");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Shows("DEBUG SKIP"));
  EXPECT_EQ(Record(), "program=./MOXEL.EXE\nfolder=" + root / "work" + "\n[DEBUG]\n[SKIP]\n");
}

TEST_F(DoorlinkProcess, ExitCodeIsZeroWhateverBecomesOfMoxel) {
  PutRecorder("bbs/MOXEL.EXE");
  for (const char* mode : {"fail", "die"}) {
    Outcome run = Run(root / "bbs/doorlink", {"a", "b"}, root / "work", mode);
    EXPECT_EQ(run.exitCode, 0) << mode;
    EXPECT_EQ(run.output, Shows("/F:a /B:b SKIP")) << mode;
    EXPECT_EQ(Record(), "program=" + root / "bbs/MOXEL.EXE" + "\nfolder=" + root / "work" +
                            "\n[/F:a]\n[/B:b]\n[SKIP]\n")
        << mode;
  }
}

TEST_F(DoorlinkProcess, AFailedStartIsReportedAndStillEndsWithZero) {
  Outcome run = Run(root / "bbs/doorlink", {"a", "b"}, root / "work");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Shows("/F:a /B:b SKIP", ErrorReport(2)));

  PutRecorder("bbs/MOXEL.EXE", 0644);
  run = Run(root / "bbs/doorlink", {"a", "b"}, root / "work");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Shows("/F:a /B:b SKIP", ErrorReport(5)));
  EXPECT_FALSE(std::filesystem::exists(root / "record.txt"));
}

TEST_F(DoorlinkProcess, ANameInAnotherCaseIsFoundAndAnExactOneIsPreferred) {
  PutRecorder("bbs/Moxel.Exe");
  Run(root / "bbs/doorlink", {"a"}, root / "work");
  EXPECT_EQ(Record().substr(0, 8 + (root / "bbs/Moxel.Exe").size()),
            "program=" + root / "bbs/Moxel.Exe");
  PutRecorder("bbs/MOXEL.EXE");
  Run(root / "bbs/doorlink", {"a"}, root / "work");
  EXPECT_EQ(Record().substr(0, 8 + (root / "bbs/MOXEL.EXE").size()),
            "program=" + root / "bbs/MOXEL.EXE");
}

TEST_F(DoorlinkProcess, ShellCharactersArriveUnchangedAndRunNothing) {
  PutRecorder("bbs/MOXEL.EXE");
  Outcome run =
      Run(root / "bbs/doorlink",
          {"a;touch pwned", "$(touch pwned)", "'q'", "\"x\"", "*", "`touch pwned`", "|", ">out"},
          root / "work");
  const std::string line =
      "/F:a;touch pwned /B:$(touch pwned) 'q' \"x\" * `touch pwned` | >out SKIP";
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Shows(line));
  EXPECT_EQ(Record(), "program=" + root / "bbs/MOXEL.EXE" + "\nfolder=" + root / "work" +
                          "\n[/F:a;touch]\n[pwned]\n[/B:$(touch]\n[pwned)]\n['q']\n[\"x\"]\n[*]\n"
                          "[`touch]\n[pwned`]\n[|]\n[>out]\n[SKIP]\n");
  EXPECT_TRUE(root.List("work").empty());
  EXPECT_EQ(root.List("bbs"), (std::vector<std::string>{"MOXEL.EXE", "doorlink"}));
}

TEST_F(DoorlinkProcess, ControlCharactersReachTheScreenOnlyAsStandIns) {
  PutRecorder("bbs/MOXEL.EXE");
  Outcome run = Run(root / "bbs/doorlink", {"up\x1b[2Jload.zip", "\x9b?25l"}, root / "work");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Shows("/F:up^[[2Jload.zip /B:M-^[?25l SKIP"));
  // The program gets the bytes; ESC separates words, as a DOS program's run-time splits them.
  EXPECT_EQ(Record(), "program=" + root / "bbs/MOXEL.EXE" + "\nfolder=" + root / "work" +
                          "\n[/F:up]\n[[2Jload.zip]\n[/B:\x9b?25l]\n[SKIP]\n");
}

TEST_F(DoorlinkProcess, MoxelGetsTheFirst126CharactersOfALongLine) {
  PutRecorder("bbs/MOXEL.EXE");
  const std::string p1(100, '1'), p2(40, '2'), p3(150, '3');
  Outcome run = Run(root / "bbs/doorlink", {p1, p2, p3}, root / "work");
  const std::string whole = ("/F:" + p1 + " /B:" + p2 + " " + p3 + " SKIP").substr(0, 255);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, Shows(whole));
  // "/F:" and 100 characters, a space, then the first 22 characters of "/B:22...".
  EXPECT_EQ(Record(), "program=" + root / "bbs/MOXEL.EXE" + "\nfolder=" + root / "work" +
                          "\n[/F:" + p1 + "]\n[/B:" + std::string(19, '2') + "]\n");
}

TEST_F(DoorlinkProcess, ItsFolderIsThatOfThePathItWasStartedBy) {
  PutRecorder("bbs/MOXEL.EXE");
  PutRecorder("link/MOXEL.EXE");
  // A relative path, against the current folder.
  Outcome run = Run("./doorlink", {"a"}, root / "bbs");
  EXPECT_EQ(run.output, Shows("/F:a /B: SKIP"));
  EXPECT_EQ(Record().substr(0, 8 + (root / "bbs/MOXEL.EXE").size()),
            "program=" + root / "bbs/MOXEL.EXE");
  // A link elsewhere is not followed: its own folder counts.
  ASSERT_EQ(symlink((root / "bbs/doorlink").c_str(), (root / "link/doorlink").c_str()), 0);
  run = Run(root / "link/doorlink", {"a"}, root / "work");
  EXPECT_EQ(Record().substr(0, 8 + (root / "link/MOXEL.EXE").size()),
            "program=" + root / "link/MOXEL.EXE");
  // Started by name alone, found along PATH: the executable's own folder.
  run = Run("doorlink", {"a"}, root / "work", "", true);
  EXPECT_EQ(run.output, Shows("/F:a /B: SKIP"));
  EXPECT_EQ(Record().substr(0, 8 + (root / "bbs/MOXEL.EXE").size()),
            "program=" + root / "bbs/MOXEL.EXE");
}

}  // namespace

namespace {

// Installed as doorlink(1) tells: the program in a folder of its own with no MOXEL.EXE
// (as PREFIX/bin), a symbolic link to it beside MOXEL.EXE. However the BBS names the link,
// the MOXEL.EXE beside the link runs.
TEST_F(DoorlinkProcess, ALinkBesideMoxelStartsThatMoxel) {
  root.MakeFolder("door");
  root.MakeFolder("chain");
  PutRecorder("door/MOXEL.EXE");
  ASSERT_EQ(symlink((root / "bbs/doorlink").c_str(), (root / "door/doorlink").c_str()), 0);
  // A link to the link, in a folder of its own without MOXEL.EXE: only its own folder counts.
  ASSERT_EQ(symlink((root / "door/doorlink").c_str(), (root / "chain/doorlink").c_str()), 0);
  // The BBS's folder reached through a linked folder.
  ASSERT_EQ(symlink((root / "door").c_str(), (root / "linked").c_str()), 0);
  struct Case {
    std::string program;
    std::string cwd;
    std::string moxel;  // the MOXEL.EXE expected to run
  } const cases[] = {
      {root / "door/doorlink", root / "work", root / "door/MOXEL.EXE"},
      {"./doorlink", root / "door", root / "door/MOXEL.EXE"},
      // ".." is kept, not resolved by hand, which would be wrong behind a linked folder.
      {"../door/doorlink", root / "work", root / "work/../door/MOXEL.EXE"},
      {root / "linked/doorlink", root / "work", root / "linked/MOXEL.EXE"},
      {root / "chain/doorlink", root / "work", ""},
  };
  for (const Case& c : cases) {
    Outcome run = Run(c.program, {"a"}, c.cwd);
    EXPECT_EQ(run.exitCode, 0) << c.program;
    if (c.moxel.empty()) {
      EXPECT_EQ(run.output, Shows("/F:a /B: SKIP", ErrorReport(2))) << c.program;
      continue;
    }
    EXPECT_EQ(run.output, Shows("/F:a /B: SKIP")) << c.program;
    EXPECT_EQ(Record(), "program=" + c.moxel + "\nfolder=" + c.cwd + "\n[/F:a]\n[/B:]\n[SKIP]\n")
        << c.program;
  }
}

}  // namespace
