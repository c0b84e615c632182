#include "setup/path_check.h"

#include <string>
#include <string_view>

#include "forms/window_box.h"
#include "host/dos_errors.h"
#include "host/dos_files.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/video_memory.h"
#include "screen/error_report.h"
#include "setup/shared_box.h"

namespace setup {

namespace {

// Red with attribute bit 7: on the cyan box, with the bright backgrounds of the main screen
// in force, red on light cyan.
constexpr int kWarningColour = 132;
constexpr unsigned kLineWait = 500;

std::string Concat(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string s(a);
  s += b;
  s += c;
  return s;
}

void WarnAboutWorkFolder(std::string_view text, std::string_view path, int& problems,
                         PathCheckOutput& output) {
  output.Warn(Concat(text, path, ")"));
  ++problems;
}

// A program file counts as found when it opens for reading.
bool ProgramFound(std::string_view path) {
  if (path.empty()) return false;
  host::DosFile file;
  if (host::OpenForReading(file, path) != host::kDosOk) return false;
  host::CloseFile(file);
  return true;
}

// Not being able to make the folder is no problem by itself (the question is not asked for
// it), but the user is told, or the archive processor would fail later with no hint why.
void WarnFolderCannotBeMade(std::string_view warning, int code, PathCheckOutput& output) {
  std::string reason(screen::RunTimeErrorMessage(code));
  if (reason.empty()) reason = "DOS error " + std::to_string(code) + ".";
  output.Warn(std::string(warning) + reason);
}

void CheckBadFilesFolder(std::string_view path, BadFilesFolder badFiles, PathCheckOutput& output) {
  output.StartSearch(Concat("Searching for ", path, "..."));
  if (host::EntryExists(path)) {
    output.FinishSearch("Found!");
  } else if (badFiles == BadFilesFolder::kReportOnly) {
    // A promise only when the save could keep it.
    const int code = host::CheckMakeDirectory(path);
    if (code == host::kDosOk) {
      output.FinishSearch("Not Found! (it is created when the setup program saves)");
    } else {
      output.FinishSearch("Not Found!");
      WarnFolderCannotBeMade("WARNING!!!! IT CANNOT BE CREATED: ", code, output);
    }
  } else {
    output.FinishSearch("Not Found!  Creating...");
    int code = host::MakeDirectory(path);
    if (code != host::kDosOk)
      WarnFolderCannotBeMade("WARNING!!!! COULD NOT CREATE IT: ", code, output);
  }
  output.Pause();
}

void CheckProgram(std::string_view path, int& problems, PathCheckOutput& output) {
  output.StartSearch(Concat("Searching for ", path, "..."));
  if (ProgramFound(path)) {
    output.FinishSearch("Found!");
  } else {
    output.FinishSearch("Not Found!");
    ++problems;
  }
  output.Pause();
}

// The box's interior is the console window: lines wrap at its right edge and scroll it.
class BoxOutput final : public PathCheckOutput {
 public:
  void Warn(std::string_view line) override {
    pc::SetTextColour(kWarningColour);
    pc::WriteText(line);
    pc::EndLine();
    pc::SetTextColour(kWhite);
  }
  void StartSearch(std::string_view start) override {
    pc::WriteText(start);
    pc::ShowScreenNow();
  }
  void FinishSearch(std::string_view rest) override {
    pc::WriteText(rest);
    pc::EndLine();
  }
  void Pause() override { pc::Pause(kLineWait); }
};

}  // namespace

int RunPathChecks(const ConfigPageTable& pages, BadFilesFolder badFiles, PathCheckOutput& output) {
  int problems = 0;
  // The archive processor works in this folder: one that exists already, or a root, is
  // worth a warning.
  std::string_view work = SlotValue(pages, kWorkPath).View();
  if (host::EntryExists(work)) {
    WarnAboutWorkFolder("WARNING!!!! WORK DIRECTORY FOUND (", work, problems, output);
  }
  if (work.size() <= 2) {
    WarnAboutWorkFolder("WARNING!!!! WORK DIRECTORY IS A ROOT DIRECTORY!! (", work, problems,
                        output);
  }

  CheckBadFilesFolder(SlotValue(pages, kBadFilesPath).View(), badFiles, output);

  CheckProgram(SlotValue(pages, kVirusScanner).View(), problems, output);
  // The extra scanners are optional: an empty path is skipped, with no line and no wait.
  for (ConfigSlot scanner : {kFileScanner2, kFileScanner3}) {
    const forms::Value& path = SlotValue(pages, scanner);
    if (!path.Empty()) CheckProgram(path.View(), problems, output);
  }
  for (ConfigSlot archiver : {kPkzip, kPkunzip, kArj, kLha}) {
    CheckProgram(SlotValue(pages, archiver).View(), problems, output);
  }
  return problems;
}

bool CheckPaths(const ConfigPageTable& pages, forms::BoxRecord& sharedBox) {
  forms::DefineBox(kCheckBox, sharedBox);
  forms::OpenBox(sharedBox);
  forms::SetBoxWindow(forms::kBoxInterior, sharedBox);

  BoxOutput box;
  const int problems = RunPathChecks(pages, BadFilesFolder::kCreate, box);

  bool correct = false;
  if (problems > 0) {
    pc::EndLine();
    pc::WriteText("Would you like to correct the problem(s)? ");
    correct = ReadYesOrNo();
  }
  forms::CloseBox(sharedBox);
  // The page loop's background.
  pc::SetTextBackground(kBlue);
  return correct;
}

}  // namespace setup
