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

// The folder part of the launcher's own path, up to and including the last '/'; empty
// when the path has none.
std::string_view LauncherDirectory(std::string_view ownPath);

// The program to start: MOXEL.EXE in the folder (empty: the current folder), or a file
// there whose name differs only in letter case when none has exactly that name.
void LocateProgram(std::string_view folder, host::HostPath& program);

// One run, with the parameters of host/program_params.h, on the host services: the line
// console, the host clock's waits and the DOS program start.
void RunLauncher();

}  // namespace launcher
