#include "launcher/doorlink.h"

#include <charconv>
#include <cstdlib>

#include "host/dos_exec.h"
#include "host/dos_paths.h"
#include "host/host_clock.h"
#include "host/line_console.h"
#include "host/program_params.h"
#include "launcher/command_line.h"
#include "launcher/visible_text.h"

namespace launcher {

namespace {

void WriteLine(const LauncherServices& services, std::string_view text) {
  services.writeText(text);
  services.endLine();
}

void WriteBanner(const LauncherServices& services) {
  WriteLine(services, kBanner);
}

}  // namespace

LauncherServices HostServices() {
  LauncherServices services{};
  services.pause = host::HostSleep;
  services.writeText = host::WriteConsoleText;
  services.endLine = host::EndConsoleLine;
  services.startProgram = host::StartProgram;
  services.pauseLength = PauseLength(std::getenv(kTestPauseVariable));
  return services;
}

std::chrono::milliseconds PauseLength(const char* testOverride) {
  if (testOverride == nullptr) return kPauseLength;
  std::string_view text(testOverride);
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      value > kPauseLength.count()) {
    return kPauseLength;
  }
  return std::chrono::milliseconds(value);
}

std::string_view LauncherDirectory(std::string_view ownPath) {
  std::size_t slash = ownPath.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : ownPath.substr(0, slash + 1);
}

void LocateProgram(std::string_view folder, host::HostPath& program) {
  program.Assign(folder.empty() ? std::string_view(".") : folder);
  host::AppendEntryName(program, kProgramName);
}

void RunLauncher(const LauncherServices& services) {
  WriteBanner(services);
  services.pause(services.pauseLength);

  const bool debugCall = IsDebugCall(host::ParamStr(1));
  const CommandLine commandLine = BuildCommandLine(host::ParamCount(), host::ParamStr);
  // The debug call leaves the launcher's own path alone: MOXEL.EXE from the current folder.
  const std::string_view folder =
      debugCall ? std::string_view() : LauncherDirectory(host::ParamStr(0));

  services.writeText(kAnnouncement);
  WriteVisible(commandLine.view(), services.writeText);
  services.endLine();
  services.pause(services.pauseLength);

  // The old launcher handed the interrupt vectors back to the system around the start; here
  // the program start gives the child every signal at its default action, and the launcher
  // ignores Ctrl-C and quit while it waits.
  host::HostPath program;
  LocateProgram(folder, program);
  const int error = services.startProgram(program, commandLine);
  if (error != 0) {
    services.endLine();
    WriteLine(services, "Error Accessing MOXEL!");
    WriteLine(services, "Maybe DOORLINK.EXE is not in the MOXEL Directory?");
    char digits[12];
    auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, error);
    services.writeText("Error Number: ");
    WriteLine(services, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }

  WriteBanner(services);
}

}  // namespace launcher
