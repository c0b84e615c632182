// The real doorlink program, copied into a folder of its own with a MOXEL.EXE that records
// how it was started, and run as a BBS would run it, with its real one-second waits. Only
// what needs the program itself is tested here: its exit status, the lines on standard
// output without a terminal, and its own path when it was started by name alone. The run's
// sequence is tested in this process (doorlink_run_test.cpp).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/launcher/launcher_test_support.h"

namespace {

using launcher_test::kBannerLine;

struct Outcome {
  int ExitCode = -1;  // -1: ended by a signal
  std::string Output;
};

std::string Shows(const std::string& commandLine) {
  return kBannerLine + "INTERFACING... Parameters: " + commandLine + "\n" + kBannerLine;
}

class DoorlinkProcess : public launcher_test::DoorlinkFolders {
 protected:
  // Starts `program` with args in the folder cwd, as a BBS would: in a session of its own
  // (no controlling terminal, so the lines come out on standard output). With searchPath,
  // program is a name looked up along PATH.
  Outcome Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& cwd, const char* mode = "", bool searchPath = false) {
    int out[2];
    if (pipe(out) != 0) return {};
    std::vector<std::string> held = {program};
    held.insert(held.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : held) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string record = root_ / "record.txt";
    const std::string path = root_ / "bbs" + ":/usr/bin:/bin";
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      if (chdir(cwd.c_str()) != 0) _exit(120);
      setenv("MOXEL_RECORD", record.c_str(), 1);
      setenv("MOXEL_MODE", mode, 1);
      unsetenv("MOXEL_CONSOLE");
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
      outcome.Output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }
};

TEST_F(DoorlinkProcess, ExitCodeIsZeroWhateverBecomesOfMoxel) {
  PutRecorder("bbs/MOXEL.EXE");
  for (const char* mode : {"fail", "die"}) {
    Outcome run = Run(root_ / "bbs/doorlink", {"a", "b"}, root_ / "work", mode);
    EXPECT_EQ(run.ExitCode, 0) << mode;
    EXPECT_EQ(run.Output, Shows("/F:a /B:b SKIP")) << mode;
    EXPECT_EQ(Record(), "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" +
                            "\n[/F:a]\n[/B:b]\n[SKIP]\n")
        << mode;
  }
}

TEST_F(DoorlinkProcess, StartedByNameAloneItsFolderIsThatOfTheExecutable) {
  PutRecorder("bbs/MOXEL.EXE");
  PutRecorder("work/MOXEL.EXE");
  // Found along PATH: the executable's own folder, not the current one.
  Outcome run = Run("doorlink", {"a"}, root_ / "work", "", true);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, Shows("/F:a /B: SKIP"));
  EXPECT_EQ(Record().substr(0, 8 + (root_ / "bbs/MOXEL.EXE").size()),
            "program=" + root_ / "bbs/MOXEL.EXE");
}

// Alone, --help and --version are answered and nothing is started, with no waits; beside
// anything else they are the BBS's parameters.
TEST_F(DoorlinkProcess, HelpAndVersionAloneStartNothing) {
  PutRecorder("bbs/MOXEL.EXE");
  Outcome run = Run(root_ / "bbs/doorlink", {"--version"}, root_ / "work");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, "doorlink 1.8 beta\n");
  run = Run(root_ / "bbs/doorlink", {"--help"}, root_ / "work");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output.substr(0, 47), "Usage: doorlink [FIRST [SECOND [PARAMETER]...]]");
  EXPECT_NE(run.Output.find("See doorlink(1).\n"), std::string::npos) << run.Output;
  EXPECT_EQ(Record(), "");

  struct Case {
    std::vector<std::string> Args;
    std::string CommandLine;
    std::string Record;
  };
  const Case cases[] = {
      {{"--help", "x"}, "/F:--help /B:x SKIP", "[/F:--help]\n[/B:x]\n[SKIP]\n"},
      {{"a", "--version"}, "/F:a /B:--version SKIP", "[/F:a]\n[/B:--version]\n[SKIP]\n"},
      {{"--help="}, "/F:--help= /B: SKIP", "[/F:--help=]\n[/B:]\n[SKIP]\n"},
      {{"-h"}, "/F:-h /B: SKIP", "[/F:-h]\n[/B:]\n[SKIP]\n"},
  };
  for (const Case& c : cases) {
    run = Run(root_ / "bbs/doorlink", c.Args, root_ / "work");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Shows(c.CommandLine));
    EXPECT_EQ(Record(),
              "program=" + root_ / "bbs/MOXEL.EXE" + "\nfolder=" + root_ / "work" + "\n" + c.Record)
        << c.CommandLine;
  }
}

}  // namespace
