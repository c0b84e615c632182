// moxsetup: the full-screen editor of MOXEL.CFG, on the user's terminal.
//
// "--help" and "--version" are answered before the terminal is taken over, so that they
// work from scripts and pipes and touch no file; every other argument is ignored, as the
// old program read no command line at all.
#include <cstdio>
#include <string_view>

#include "pc/exit_chain.h"
#include "pc/program_params.h"
#include "pc/terminal/terminal_machine.h"
#include "setup/config_folder.h"
#include "setup/main_flow.h"

namespace {

constexpr const char* kUsage =
    "Usage: moxsetup [--help | --version]\n"
    "\n"
    "Full-screen editor of MOXEL.CFG, the configuration of the MOXEL upload archive\n"
    "processor. It works on MOXEL.CFG in the current folder (built-in defaults when there\n"
    "is none) over five pages: general paths, archivers, GIF tests, other/misc options and\n"
    "extended features. Before saving it checks the configured paths.\n"
    "\n"
    "Keys:\n"
    "  PgDn / PgUp        next / previous page\n"
    "  Alt+S              check the paths and save\n"
    "  Esc                leave (asks whether to save)\n"
    "  Tab, Enter, Up, Down, Shift+Tab, a mouse click\n"
    "                     move between fields\n"
    "  Left, Right, Home, End, Ins, Del, Backspace\n"
    "                     edit a field; Left/Right choose YES or NO in a switch\n"
    "\n"
    "DOS drives: the paths in MOXEL.CFG are DOS paths such as C:\\BBS\\SCAN.EXE. Drive X is\n"
    "the folder named by the environment variable MOXSETUP_DRIVE_X, for example\n"
    "MOXSETUP_DRIVE_C=/srv/bbs/c; names are matched without regard to case. A drive\n"
    "without a variable holds nothing.\n"
    "\n"
    "Needs a terminal of at least 80 columns and 25 rows. See moxsetup(1).\n";

// Answers --help or --version; false when neither was asked for.
bool AnsweredOption() {
  for (int i = 1; i <= pc::ParamCount(); ++i) {
    const std::string_view param = pc::ParamStr(i);
    if (param == "--help") {
      std::fputs(kUsage, stdout);
      return true;
    }
    if (param == "--version") {
      std::fputs("moxsetup " MOX_VERSION " beta\n", stdout);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  pc::SetProgramParams(argc, argv);
  if (AnsweredOption()) return std::fflush(stdout) == 0 ? 0 : 1;
  // Before the terminal is taken over, so that a refusal is one plain line on stderr.
  pc::FolderLock folder;
  if (!setup::ClaimConfigFolder(folder)) return 1;
  auto machine = pc::terminal::StartTerminalMachine("moxsetup");
  const pc::ProgramOutcome outcome = pc::RunProgram(setup::RunSetupProgram);
  return machine->Finish(outcome);
}
