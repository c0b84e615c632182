// The launcher's run: announce, rebuild the BBS's parameters into the archive processor's
// command line, start MOXEL.EXE, report a failed start, end with exit code 0.
#pragma once

#include <chrono>
#include <string_view>

#include "host/host_path.h"

namespace launcher {

inline constexpr std::string_view kProgramName = "MOXEL.EXE";
inline constexpr std::string_view kBanner =
    "DOORLINK - BBS door launcher for the MOXEL upload archive processor";
inline constexpr std::string_view kAnnouncement = "INTERFACING... Parameters: ";
inline constexpr std::chrono::milliseconds kPauseLength{1000};

// Only the test suite sets this, to run the launcher without its two one-second pauses.
inline constexpr const char* kTestPauseVariable = "DOORLINK_TEST_PAUSE_MS";

// What the run needs of the host, so that a test can watch the sequence without waiting.
struct LauncherServices {
  void (*pause)(std::chrono::milliseconds duration);
  void (*writeText)(std::string_view text);
  void (*endLine)();
  // Starts the program with the command line, waits for it, gives the DOS code of the start.
  int (*startProgram)(const host::HostPath& program, std::string_view commandLine);
  std::chrono::milliseconds pauseLength = kPauseLength;
};

// The services of the real host: real waits, the line console, the DOS program start.
LauncherServices HostServices();

// The pause length: 1000 ms unless the test variable holds a whole number of 0 to 1000.
std::chrono::milliseconds PauseLength(const char* testOverride);

// The folder part of the launcher's own path, up to and including the last '/'; empty
// when the path has none.
std::string_view LauncherDirectory(std::string_view ownPath);

// The program to start: MOXEL.EXE in the folder (empty: the current folder), or a file
// there whose name differs only in letter case when none has exactly that name.
void LocateProgram(std::string_view folder, host::HostPath& program);

// One run, with the parameters of host/program_params.h.
void RunLauncher(const LauncherServices& services);

}  // namespace launcher
