#include "setup/path_check.h"

#include <string>
#include <string_view>

#include "forms/window_box.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dos_errors.h"
#include "pc/dos_files.h"
#include "pc/machine.h"
#include "screen/error_report.h"
#include "setup/config_file.h"
#include "setup/main_flow.h"

namespace setup {

namespace {

constexpr int kTextWhite = 15;
// Red with attribute bit 7: on the cyan box, with the bright backgrounds of the main screen
// in force, red on light cyan.
constexpr int kWarningColour = 132;
constexpr int kPageLoopBackground = 1;
constexpr unsigned kLineWait = 500;

void WriteWarning(std::string_view text, std::string_view path) {
  pc::SetTextColour(kWarningColour);
  pc::WriteText(text);
  pc::WriteText(path);
  pc::WriteText(")");
  pc::EndLine();
  pc::SetTextColour(kTextWhite);
}

// The line goes to the screen before the search, which may be slow on a network drive.
void StartSearchLine(std::string_view path) {
  pc::WriteText("Searching for ");
  pc::WriteText(path);
  pc::WriteText("...");
  pc::Machine::Current().Refresh();
}

// A program file counts as found when it opens for reading.
bool ProgramFound(std::string_view path) {
  if (path.empty()) return false;
  pc::DosFile file;
  if (pc::OpenForReading(file, path) != pc::kDosOk) return false;
  pc::CloseFile(file);
  return true;
}

// Not being able to make the folder is no problem by itself (the question is not asked for
// it), but the user is told, or the archive processor would fail later with no hint why.
void ReportFolderNotCreated(int code) {
  std::string reason(screen::RunTimeErrorMessage(code));
  if (reason.empty()) reason = "DOS error " + std::to_string(code) + ".";
  pc::SetTextColour(kWarningColour);
  pc::WriteText("WARNING!!!! COULD NOT CREATE IT: ");
  pc::WriteText(reason);
  pc::EndLine();
  pc::SetTextColour(kTextWhite);
}

void CheckBadFilesFolder(std::string_view path) {
  StartSearchLine(path);
  if (pc::EntryExists(path)) {
    pc::WriteText("Found!");
    pc::EndLine();
  } else {
    pc::WriteText("Not Found!  Creating...");
    pc::EndLine();
    int code = pc::MakeDirectory(path);
    if (code != pc::kDosOk) ReportFolderNotCreated(code);
  }
  pc::Pause(kLineWait);
}

void CheckProgram(std::string_view path, bool& pathsOk) {
  StartSearchLine(path);
  if (ProgramFound(path)) {
    pc::WriteText("Found!");
  } else {
    pc::WriteText("Not Found!");
    pathsOk = false;
  }
  pc::EndLine();
  pc::Pause(kLineWait);
}

}  // namespace

bool CheckPaths() {
  bool pathsOk = true;
  forms::DefineBox(10, 9, 70, 21, 15, 3, 15, 1, 1, 0, "Checking Paths...", 1, *SharedBox);
  forms::OpenBox(*SharedBox);
  forms::SetBoxWindow(1, *SharedBox);

  // The archive processor works in this folder: one that exists already, or a root, is
  // worth a warning.
  std::string_view work = ConfigPages[1][2].view();
  if (pc::EntryExists(work)) {
    WriteWarning("WARNING!!!! WORK DIRECTORY FOUND (", work);
    pathsOk = false;
  }
  if (work.size() <= 2) {
    WriteWarning("WARNING!!!! WORK DIRECTORY IS A ROOT DIRECTORY!! (", work);
    pathsOk = false;
  }

  CheckBadFilesFolder(ConfigPages[1][7].view());

  CheckProgram(ConfigPages[1][5].view(), pathsOk);
  // The extra scanners are optional: an empty path is skipped, with no line and no wait.
  if (!ConfigPages[5][1].empty()) CheckProgram(ConfigPages[5][1].view(), pathsOk);
  if (!ConfigPages[5][3].empty()) CheckProgram(ConfigPages[5][3].view(), pathsOk);
  CheckProgram(ConfigPages[2][1].view(), pathsOk);
  CheckProgram(ConfigPages[2][2].view(), pathsOk);
  CheckProgram(ConfigPages[2][4].view(), pathsOk);
  CheckProgram(ConfigPages[2][6].view(), pathsOk);

  bool correct = false;
  if (!pathsOk) {
    pc::EndLine();
    pc::WriteText("Would you like to correct the problem(s)? ");
    correct = ReadYesOrNo();
  }
  forms::CloseBox(*SharedBox);
  pc::SetTextBackground(kPageLoopBackground);
  return correct;
}

}  // namespace setup
