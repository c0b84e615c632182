/*
 * Runs a small shell script through host::StartProgram and checks what reached it and what came
 * back. The script writes its path, arguments, one environment variable and its signal masks to a
 * file beside itself, and the tests compare that file with an expected text. The return value is
 * checked separately: 0 once a program has started, a DOS error code when it could not.
 */
#include "host/dos_exec.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "host/dos_errors.h"
#include "tests/support/temp_folder.h"

namespace {

using mox_test::ScopedEnv;
using mox_test::TempFolder;

// A program that records its path, its arguments (one to a line, bracketed) and what its
// signals look like, into <its path>.out.
const char kRecorder[] =
    "#!/bin/sh\n"
    "{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done;\n"
    "  printf 'env=%s\\n' \"$MOX_EXEC_TEST\";\n"
    "  grep -E '^Sig(Ign|Blk)' /proc/self/status; } > \"$0.out\"\n"
    "case \"$1\" in\n"
    "  fail) exit 3 ;;\n"
    "  die) kill -KILL $$ ;;\n"
    "  interrupt) kill -INT $PPID; kill -QUIT $PPID ;;\n"
    "esac\n"
    "exit 0\n";

class DosExecTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.WriteFile("prog", kRecorder, 0755); }
  // The script opens its record with ">", so this gives the latest run only and must be read
  // before the next start.
  std::string Output() const { return folder_.ReadFile("prog.out"); }
  host::HostPath Program() const { return host::HostPath(folder_ / "prog"); }
  // The caller passes the bracketed words, one to a line. The zero masks at the end demand that no
  // signal is blocked or ignored in the program.
  std::string Args(const std::string& words) const {
    return folder_ / "prog" + "\n" + words +
           "env=\nSigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n";
  }
  TempFolder folder_;
  ScopedEnv env_{"MOX_EXEC_TEST", nullptr};
};

TEST_F(DosExecTest, TheTailArrivesAsWordsAndNothingInItIsInterpreted) {
  EXPECT_EQ(host::StartProgram(Program(), "/F:a  /B:b\tc SKIP"), 0);
  EXPECT_EQ(Output(), Args("[/F:a]\n[/B:b]\n[c]\n[SKIP]\n"));

  EXPECT_EQ(host::StartProgram(Program(), "; $(touch pwned) `touch pwned` 'q' \"d\" * > x |"), 0);
  EXPECT_EQ(Output(), Args("[;]\n[$(touch]\n[pwned)]\n[`touch]\n[pwned`]\n['q']\n[\"d\"]\n"
                           "[*]\n[>]\n[x]\n[|]\n"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "x"));

  // An empty tail gives no argument at all, not one empty argument.
  EXPECT_EQ(host::StartProgram(Program(), ""), 0);
  EXPECT_EQ(Output(), Args(""));
}

TEST_F(DosExecTest, TheTailIsCutTo126Characters) {
  // 124 x's, the space and the "y" make 126 characters, so the cut falls inside "yz", and "z SKIP"
  // is lost.
  const std::string first(124, 'x');
  EXPECT_EQ(host::StartProgram(Program(), first + " yz SKIP"), 0);
  EXPECT_EQ(Output(), Args("[" + first + "]\n[y]\n"));
}

TEST_F(DosExecTest, AStartedProgramCountsWhateverItsEnd) {
  EXPECT_EQ(host::StartProgram(Program(), "fail"), 0);
  EXPECT_EQ(Output(), Args("[fail]\n"));
  // The record is written before the script kills itself, so it is complete even here.
  EXPECT_EQ(host::StartProgram(Program(), "die"), 0);
  EXPECT_EQ(Output(), Args("[die]\n"));
}

volatile sig_atomic_t caught = 0;
void Catch(int) {
  caught = 1;
}

TEST_F(DosExecTest, TheProgramGetsDefaultSignalsAndTheCallerIgnoresCtrlCMeanwhile) {
  ScopedEnv marked("MOX_EXEC_TEST", "inherited");
  struct sigaction catcher {};
  catcher.sa_handler = Catch;
  sigemptyset(&catcher.sa_mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInt {
  }, oldQuit{}, oldPipe{}, oldTerm{};
  // Exec resets caught signals to their default but passes ignored and blocked ones on. SIGPIPE,
  // SIGTERM and SIGUSR1 would therefore show in the recorded masks if they were not reset for the
  // program.
  sigaction(SIGINT, &catcher, &oldInt);
  sigaction(SIGQUIT, &catcher, &oldQuit);
  sigaction(SIGPIPE, &ignore, &oldPipe);
  sigaction(SIGTERM, &ignore, &oldTerm);
  sigset_t blocked, oldMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  sigprocmask(SIG_BLOCK, &blocked, &oldMask);

  caught = 0;
  // The script signals its parent while it still runs, so the signals arrive during the wait.
  int code = host::StartProgram(Program(), "interrupt");
  int caughtDuringWait = caught;
  // The handlers are back once the program has ended.
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  bool intRestored = now.sa_handler == Catch;
  sigaction(SIGQUIT, nullptr, &now);
  bool quitRestored = now.sa_handler == Catch;

  // Mask and handlers are put back before the checks, since later tests share this process.
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);

  EXPECT_EQ(code, 0);
  EXPECT_EQ(caughtDuringWait, 0);
  EXPECT_TRUE(intRestored);
  EXPECT_TRUE(quitRestored);
  std::string expected = Args("[interrupt]\n");
  // Inserts the value right after the four characters of "env=", replacing nothing.
  expected.replace(expected.find("env=") + 4, 0, "inherited");
  EXPECT_EQ(Output(), expected);
}

TEST_F(DosExecTest, FailedStartsGiveTheirDosCodes) {
  // Lacks the execute bit; the ".ran" file would betray a run.
  folder_.WriteFile("plain", "#!/bin/sh\ntouch \"$0.ran\"\n", 0644);
  folder_.WriteFile("noscript", "touch " + folder_ / "ran" + "\n", 0755);
  folder_.MakeFolder("dir");
  struct Case {
    std::string Path;
    int Code;
  } const cases[] = {
      {folder_ / "missing", host::kDosFileNotFound},
      {folder_ / "plain/x", host::kDosPathNotFound},
      {folder_ / "plain", host::kDosAccessDenied},
      {folder_ / "dir", host::kDosAccessDenied},
      // Without a "#!" line only a shell would run it; nothing here does.
      {folder_ / "noscript", host::kDosBadFormat},
      {"", host::kDosPathNotFound},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(host::StartProgram(host::HostPath(k.Path), "a b"), k.Code) << k.Path;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "plain.ran"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "ran"));
  // Longer than the 4096 bytes Linux allows for a path.
  host::HostPath tooLong(std::string(5000, 'a'));
  EXPECT_EQ(host::StartProgram(tooLong, ""), host::kDosPathNotFound);
}

}  // namespace
