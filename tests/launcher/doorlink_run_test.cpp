// The launcher's sequence, driven in this process with recording services.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "host/dos_exec.h"
#include "host/host_clock.h"
#include "host/line_console.h"
#include "host/program_params.h"
#include "launcher/doorlink.h"
#include "tests/launcher/heap_counter.h"
#include "tests/support/temp_folder.h"

namespace {

// What the services were asked to do, in order, kept in fixed storage so that recording
// allocates nothing.
struct Recording {
  std::array<host::HostPath, 24> events;
  std::size_t count = 0;
  host::HostPath line;
  int startResult = 0;
  void Push(std::string_view kind, std::string_view text) {
    if (count == events.size()) return;
    events[count].Assign(kind);
    events[count].Append(text);
    ++count;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.emplace_back(events[i].view());
    return out;
  }
};
Recording recording;

void RecordPause(std::chrono::milliseconds duration) {
  char digits[24];
  auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, duration.count());
  recording.Push("pause ", std::string_view(digits, static_cast<std::size_t>(end - digits)));
}
void RecordText(std::string_view text) {
  recording.line.Append(text);
}
void RecordEndLine() {
  recording.Push("line ", recording.line.view());
  recording.line.Clear();
}
int RecordStart(const host::HostPath& program, std::string_view commandLine) {
  host::HostPath what(program.view());
  what.Append(" | ");
  what.Append(commandLine);
  recording.Push("start ", what.view());
  return recording.startResult;
}
int RecordAndStart(const host::HostPath& program, std::string_view commandLine) {
  RecordStart(program, commandLine);
  return host::StartProgram(program, commandLine);
}

launcher::LauncherServices Recorder() {
  launcher::LauncherServices services{};
  services.pause = RecordPause;
  services.writeText = RecordText;
  services.endLine = RecordEndLine;
  services.startProgram = RecordStart;
  return services;
}

class LauncherRun : public ::testing::Test {
 protected:
  void SetUp() override { recording = Recording{}; }
  // Runs the launcher as if started as `args[0]` with the other args.
  std::vector<std::string> Run(std::vector<std::string> args,
                               const launcher::LauncherServices& services = Recorder()) {
    argv_.clear();
    for (auto& a : args) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    held_ = std::move(args);
    host::SetProgramParams(static_cast<int>(held_.size()), argv_.data());
    launcher::RunLauncher(services);
    return recording.Events();
  }
  std::vector<std::string> held_;
  std::vector<char*> argv_;
};

const std::string kBannerLine = "line " + std::string(launcher::kBanner);

TEST_F(LauncherRun, NormalCallStartsFromTheLaunchersFolder) {
  EXPECT_EQ(Run({"/srv/nowhere/doorlink", "a", "b", "c", "d"}),
            (std::vector<std::string>{
                kBannerLine,
                "pause 1000",
                "line INTERFACING... Parameters: /F:a /B:b c d SKIP",
                "pause 1000",
                "start /srv/nowhere/MOXEL.EXE | /F:a /B:b c d SKIP",
                kBannerLine,
            }));
}

TEST_F(LauncherRun, DebugCallStartsFromTheCurrentFolder) {
  EXPECT_EQ(Run({"/srv/nowhere/doorlink", "D", "x", "y"}),
            (std::vector<std::string>{
                kBannerLine,
                "pause 1000",
                "line INTERFACING... Parameters: DEBUG SKIP",
                "pause 1000",
                "start ./MOXEL.EXE | DEBUG SKIP",
                kBannerLine,
            }));
}

TEST_F(LauncherRun, AFailedStartIsReportedWithItsCode) {
  recording.startResult = 8;
  EXPECT_EQ(Run({"/srv/nowhere/doorlink"}),
            (std::vector<std::string>{
                kBannerLine,
                "pause 1000",
                "line INTERFACING... Parameters: /F: /B: SKIP",
                "pause 1000",
                "start /srv/nowhere/MOXEL.EXE | /F: /B: SKIP",
                "line ",
                "line Error Accessing MOXEL!",
                "line Maybe DOORLINK.EXE is not in the MOXEL Directory?",
                "line Error Number: 8",
                kBannerLine,
            }));
}

TEST_F(LauncherRun, TheAnnouncementShowsTheWholeLine) {
  const std::string p1(300, 'p');
  const std::string line = ("/F:" + p1).substr(0, 255);
  std::vector<std::string> events = Run({"/x/doorlink", p1, "b"});
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[2], "line INTERFACING... Parameters: " + line);
  EXPECT_EQ(events[4], "start /x/MOXEL.EXE | " + line);
}

TEST_F(LauncherRun, ControlCharactersShowAsStandInsAndReachTheProgramUnchanged) {
  // An uploaded file's name that would clear the sysop's screen and retitle the window.
  const std::string name = "x\x1b[2J\x1b]0;owned\x07.zip";
  std::vector<std::string> events = Run({"/x/doorlink", name, "b\x7f\x9b"});
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[2], "line INTERFACING... Parameters: /F:x^[[2J^[]0;owned^G.zip /B:b^?M-^[ SKIP");
  EXPECT_EQ(events[4], "start /x/MOXEL.EXE | /F:" + name + " /B:b\x7f\x9b SKIP");
}

TEST_F(LauncherRun, ARunUsesNoHeap) {
  // The real program start and the real search for the file, which here has another case.
  mox_test::TempFolder folder;
  folder.WriteFile("moxel.exe", "#!/bin/sh\ntouch \"$0.ran\"\n", 0755);
  launcher::LauncherServices services = Recorder();
  services.startProgram = RecordAndStart;
  std::vector<std::string> args = {folder / "doorlink", "a", "b", "c"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  host::SetProgramParams(4, argv.data());

  launcher_test::StartCountingAllocations();
  launcher::RunLauncher(services);
  EXPECT_EQ(launcher_test::StopCountingAllocations(), 0);
  std::vector<std::string> events = recording.Events();
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[4], "start " + folder / "moxel.exe" + " | /F:a /B:b c SKIP");
  EXPECT_TRUE(std::filesystem::exists(folder / "moxel.exe.ran"));
}

TEST(LauncherPause, OneSecondUnlessTheTestVariableSaysOtherwise) {
  using std::chrono::milliseconds;
  struct Case {
    const char* value;
    long ms;
  } const cases[] = {
      {nullptr, 1000}, {"0", 0},   {"250", 250}, {"1000", 1000}, {"1001", 1000},
      {"-1", 1000},    {"", 1000}, {" 5", 1000}, {"5ms", 1000},  {"99999999999", 1000},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(launcher::PauseLength(k.value), milliseconds(k.ms))
        << (k.value ? k.value : "(unset)");
  }
}

TEST(LauncherPause, HostServicesAreTheRealOnes) {
  {
    mox_test::ScopedEnv unset(launcher::kTestPauseVariable, nullptr);
    launcher::LauncherServices services = launcher::HostServices();
    EXPECT_EQ(services.pauseLength, std::chrono::milliseconds(1000));
    EXPECT_EQ(services.pause, &host::HostSleep);
    EXPECT_EQ(services.writeText, &host::WriteConsoleText);
    EXPECT_EQ(services.endLine, &host::EndConsoleLine);
    EXPECT_EQ(services.startProgram, &host::StartProgram);
  }
  mox_test::ScopedEnv quick(launcher::kTestPauseVariable, "0");
  EXPECT_EQ(launcher::HostServices().pauseLength, std::chrono::milliseconds(0));
}

}  // namespace
