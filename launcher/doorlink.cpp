#include "launcher/doorlink.h"

#include <charconv>

#include "host/dos_errors.h"
#include "host/dos_exec.h"
#include "host/dos_paths.h"
#include "host/host_clock.h"
#include "host/line_console.h"
#include "host/program_params.h"
#include "host/visible_text.h"
#include "launcher/command_line.h"

namespace launcher {

namespace {

void WriteBanner() {
  host::WriteConsoleLine(kBanner);
}

// The line after the old three of a failed start: where MOXEL.EXE was looked for and what to
// do, so that a sysop need not know the launcher's rule for its folder. A folder named by a
// caller's path shows its control characters as stand-ins, as the announcement does.
void WriteWhatToDo(std::string_view folder, int error) {
  host::WriteConsoleText("MOXEL.EXE was looked for in ");
  if (folder.empty()) {
    host::WriteConsoleText("the current folder");
  } else {
    if (folder.size() > 1) folder.remove_suffix(1);  // the '/' that ends it, but for the root
    host::WriteVisible(folder, host::VisibleForm::kMetaCarets, host::WriteConsoleText);
  }
  if (error == host::kDosFileNotFound || error == host::kDosPathNotFound) {
    host::WriteConsoleLine(
        ": put it there, or start doorlink by a link to it in the folder of MOXEL.EXE");
  } else {
    host::WriteConsoleLine(": it is there but could not be started; doorlink(1) says why");
  }
}

}  // namespace

std::string_view LauncherDirectory(std::string_view ownPath) {
  std::size_t slash = ownPath.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : ownPath.substr(0, slash + 1);
}

void LocateProgram(std::string_view folder, host::HostPath& program) {
  program.Assign(folder.empty() ? std::string_view(".") : folder);
  host::AppendEntryName(program, kProgramName);
}

void RunLauncher() {
  WriteBanner();
  host::HostSleep(kPauseLength);

  const bool debugCall = IsDebugCall(host::ParamStr(1));
  const CommandLine commandLine = BuildCommandLine(host::ParamCount(), host::ParamStr);
  // The debug call leaves the launcher's own path alone: MOXEL.EXE from the current folder.
  const std::string_view folder =
      debugCall ? std::string_view() : LauncherDirectory(host::ParamStr(0));

  host::WriteConsoleText(kAnnouncement);
  // The parameters come from callers (an uploaded file's name among them): on the screen
  // each control character shows as a stand-in; the program started gets the bytes.
  host::WriteVisible(commandLine.View(), host::VisibleForm::kMetaCarets, host::WriteConsoleText);
  host::EndConsoleLine();
  host::HostSleep(kPauseLength);

  // The old launcher handed the interrupt vectors back to the system around the start; here
  // the program start gives the child every signal at its default action, and the launcher
  // ignores Ctrl-C and quit while it waits.
  host::HostPath program;
  LocateProgram(folder, program);
  const int error = host::StartProgram(program, commandLine);
  if (error != 0) {
    host::EndConsoleLine();
    host::WriteConsoleLine("Error Accessing MOXEL!");
    host::WriteConsoleLine("Maybe DOORLINK.EXE is not in the MOXEL Directory?");
    char digits[12];
    auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, error);
    host::WriteConsoleText("Error Number: ");
    host::WriteConsoleLine(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    WriteWhatToDo(folder, error);
  }

  WriteBanner();
}

}  // namespace launcher
