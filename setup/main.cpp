// moxsetup: the full-screen editor of MOXEL.CFG, on the user's terminal, and its reports for
// scripts.
//
// The command line is dealt with before the terminal is taken over: help, version, usage
// errors and the --print and --check reports work from scripts, pipes and cron, and touch
// no terminal.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host/dos_paths.h"
#include "host/emulator_drives.h"
#include "host/file_failure.h"
#include "host/program_params.h"
#include "host/visible_text.h"
#include "host/working_folder.h"
#include "pc/exit_chain.h"
#include "pc/terminal/terminal_machine.h"
#include "setup/command_line.h"
#include "setup/config_file.h"
#include "setup/config_folder.h"
#include "setup/main_flow.h"
#include "setup/settings_edit.h"
#include "setup/settings_report.h"
#include "setup/settings_table.h"
#include "setup/version.h"

namespace {

// The help text. Its number of settings and the line numbers in it come from the settings
// table; the pages' summaries are written out, one for each page.
static_assert(setup::kPageCount == 5, "the help text sums up five pages");

std::string Usage() {
  const std::string lines = std::to_string(setup::kConfigLines);
  const std::string workLine = std::to_string(setup::kWorkPath);
  const std::string switchLine = std::to_string(setup::kFossilDriver);
  return "Usage: moxsetup [OPTION]... [FOLDER]\n"
         "\n"
         "Full-screen editor of MOXEL.CFG, the configuration of the MOXEL upload\n"
         "archive processor, in FOLDER or else in the current folder (built-in\n"
         "defaults when there is no such file), over five pages: general paths,\n"
         "archivers, GIF tests, other/misc options and extended features. Before\n"
         "saving it checks the configured paths.\n"
         "\n"
         "Options:\n"
         "  --print             write the " +
         lines +
         " stored settings to standard output, one\n"
         "                      a line: line number, label, a tab, the value\n"
         "  --check             check the stored settings' paths as a save would,\n"
         "                      creating nothing; exit status 0 when no problem is\n"
         "                      found, 1 when some are\n"
         "  --set LINE=VALUE    store VALUE on line LINE (the numbers --print shows),\n"
         "                      as its field on the page would take it: its width and\n"
         "                      characters, upper case where the page makes it, Y, N,\n"
         "                      YES or NO for a switch; may be repeated; all the values\n"
         "                      are saved or none; with --check, only when the path\n"
         "                      check finds no problem\n"
         "  --dosbox-conf FILE  take the DOS drives from the mount lines of the\n"
         "                      [autoexec] section of this DOS emulator configuration\n"
         "  --dosbox            the same with the configuration that DOSBox itself reads,\n"
         "                      ~/.dosbox/dosbox-VERSION.conf (--check names it)\n"
         "  -h, --help          show this help and exit\n"
         "  -V, --version       show the version and exit\n"
         "--print, --check and --set need no terminal; only --set writes MOXEL.CFG.\n"
         "For example, from a configuration-management script:\n"
         "  moxsetup --check --set " +
         workLine + "='C:\\WORK' --set " + switchLine +
         "=yes /srv/bbs\n"
         "\n"
         "Keys:\n"
         "  PgDn / PgUp        next / previous page\n"
         "  Alt+S              check the paths, save and end the program\n"
         "  Esc                leave (asks whether to save: Y or N)\n"
         "  Tab, Enter, Up, Down, Shift+Tab, a mouse click\n"
         "                     move between fields\n"
         "  Left, Right, Home, End, Ins, Del, Backspace\n"
         "                     edit a field; Left/Right choose YES or NO in a switch\n"
         "\n"
         "DOS drives: the paths in MOXEL.CFG are DOS paths such as C:\\BBS\\SCAN.EXE.\n"
         "Drive X is the folder named by the environment variable MOXSETUP_DRIVE_X,\n"
         "for example MOXSETUP_DRIVE_C=/srv/bbs/c, or else the folder that the\n"
         "emulator configuration (--dosbox-conf, --dosbox, or the variable\n"
         "MOXSETUP_DOSBOX_CONF; without them DOSBox's own when one of its drives\n"
         "holds FOLDER) mounts as X; names are matched without regard to case. A\n"
         "relative folder is taken from where moxsetup is started. A drive without\n"
         "either holds nothing.\n"
         "\n"
         "An existing work folder (line " +
         workLine +
         ") is reported as a problem on purpose: the\n"
         "archive processor does its work in it, so a folder that is there already\n"
         "may hold files of something else.\n"
         "\n"
         "Exit status: 0 done (--check: no problem found); 1 problems found by\n"
         "--check, a folder or file that cannot be used, another moxsetup editing\n"
         "the folder, or no usable terminal; 2 a wrong command line or a --set\n"
         "value refused (nothing changed); other values a fatal file error, its DOS\n"
         "error number.\n"
         "\n"
         "Colours: on a terminal that shows 256 colours or more (its TERM says so, it\n"
         "answers for its palette at the start, or COLORTERM is truecolor or 24bit)\n"
         "the PC's 16 colours come from the palette entries nearest them, so that the\n"
         "screen looks the same whatever the terminal's theme;\n"
         "MOXSETUP_COLOURS=terminal keeps the terminal's own 16 colours instead.\n"
         "\n"
         "Mouse: on, except inside GNU screen, where mouse reports make screen hold a\n"
         "lone Esc until the next key; MOXSETUP_MOUSE=on turns it on there too (Esc\n"
         "then needs pressing twice), MOXSETUP_MOUSE=off turns it off anywhere.\n"
         "\n"
         "Alt+S inside tmux, in an xterm as it comes: tmux keeps to itself the\n"
         "program's request that Alt send Esc and the key (unless its option\n"
         "allow-passthrough is on), and xterm sends Alt+S as an accented letter. Set\n"
         "xterm's metaSendsEscape resource (XTerm*metaSendsEscape: true), or save\n"
         "with Esc and then Y. Inside GNU screen Alt+S saves.\n"
         "\n"
         "Needs a terminal of at least 80 columns and 24 rows. See moxsetup(1).\n";
}

constexpr const char* kHint = "Try 'moxsetup --help' for more information.\n";
constexpr const char* kAltHint =
    "inside tmux or GNU screen, xterm sends Alt+S as an accented letter (\"o\" with an "
    "acute) unless its metaSendsEscape resource is true (XTerm*metaSendsEscape: true); "
    "Esc and then Y saves there too";

void Say(const std::string& text) {
  std::fprintf(stderr, "moxsetup: %s\n", text.c_str());
}

// The emulator configuration whose drives are used, and what --check says of it.
struct EmulatorConfigUse {
  std::string Path;    // absolute; empty: none is used
  std::string Unused;  // a configuration found on its own and left unused, and why
};

// DOSBox's own configuration, found without being named: it is this BBS's only when the
// folder of MOXEL.CFG lies on one of its drives. A DOSBox kept for something else (games,
// another BBS) must not decide where this one's paths lead, nor where the path check makes
// the bad-files folder.
void TakeDosboxConfigFound(const setup::CommandLine& line, EmulatorConfigUse& use) {
  std::string found;
  if (host::FindDosboxConfig(found) != 0) return;
  const std::string named = host::VisibleText(found);
  if (int error = host::LoadEmulatorDrives(found); error != 0) {
    use.Unused = "DOSBox's configuration " + named + " not used: " + host::HostReason(error);
    return;
  }
  const std::string folder = line.Folder ? *line.Folder : std::string(".");
  if (!host::EmulatorDrivesHold(folder)) {
    host::SetEmulatorDrives({});
    use.Unused = "DOSBox's configuration " + named + " not used: " + host::VisibleText(folder) +
                 " is on none of its drives";
    return;
  }
  use.Path = found;
}

// The DOS drives of the emulator configuration (--dosbox-conf FILE, else the variable
// MOXSETUP_DOSBOX_CONF, else DOSBox's own when it mounts the folder of MOXEL.CFG) and of the
// MOXSETUP_DRIVE_X variables, taken where the user stands so that a relative FILE or folder
// means what the shell meant; then FOLDER becomes the working folder; --dosbox insists on
// the configuration that DOSBox reads. True when all could be done; a refusal is said on
// stderr.
bool EnterDrivesAndFolder(const setup::CommandLine& line, EmulatorConfigUse& use) {
  std::string& emulatorConfig = use.Path;
  emulatorConfig = line.EmulatorConfig;
  bool named = true;
  if (line.FindEmulatorConfig) {
    if (host::FindDosboxConfig(emulatorConfig) != 0) {
      Say("no DOSBox configuration in " + host::VisibleText(emulatorConfig) +
          ": DOSBox writes its dosbox-VERSION.conf there when it first starts as this user; "
          "start it once, or name the file with --dosbox-conf FILE");
      return false;
    }
  } else if (emulatorConfig.empty()) {
    // An empty variable asks for no configuration at all, not even DOSBox's own.
    if (const char* variable = std::getenv("MOXSETUP_DOSBOX_CONF"); variable != nullptr) {
      emulatorConfig = variable;
    } else {
      TakeDosboxConfigFound(line, use);
      named = false;
    }
  }
  if (named && !emulatorConfig.empty()) {
    if (int error = host::LoadEmulatorDrives(emulatorConfig); error != 0) {
      // DOSBox's own file is named for its version; the name people guess is not it.
      const char* hint = error == ENOENT && !line.FindEmulatorConfig
                             ? " (--dosbox takes the one DOSBox reads)"
                             : "";
      Say("cannot read the emulator configuration " + host::VisibleText(emulatorConfig) + ": " +
          host::HostReason(error) + hint);
      return false;
    }
  }
  // Named later from FOLDER, the file is named as the shell's folder makes it.
  if (!emulatorConfig.empty() && emulatorConfig.front() != '/')
    emulatorConfig = host::WorkingFolder() + "/" + emulatorConfig;
  host::AnchorDriveFolders();
  if (line.Folder) {
    if (int error = host::ChangeWorkingFolder(*line.Folder); error != 0) {
      Say("cannot work in " + host::VisibleText(*line.Folder) + ": " + std::strerror(error));
      return false;
    }
  }
  return true;
}

// A drive whose folder is a file or missing finds nothing, and its paths all read "Not
// Found!": said once, where paths are checked.
void SayUnusableDriveFolders() {
  for (const std::string& line : host::UnusableDriveFolders()) Say(line);
}

// Said where paths are checked: the emulator configuration whose drives the check uses, so
// that a sysop sees which one was found, and once each drive whose folder is a file or
// missing, which finds nothing and whose paths all read "Not Found!".
void SayDrivesOfTheCheck(const EmulatorConfigUse& use) {
  if (!use.Path.empty()) {
    Say("drives from the emulator configuration " + host::VisibleText(use.Path));
  }
  if (!use.Unused.empty()) Say(use.Unused);
  SayUnusableDriveFolders();
}

// The full-screen editor on the user's terminal, with the folder claimed first, so that a
// refusal is one plain line on stderr before the terminal is taken over. Afterwards, on the
// terminal given back, the file behind a fatal file error and the drives without a folder
// are told. Returns the exit status.
int RunEditor() {
  host::FolderLock folder, fileFolder, file;
  if (!setup::ClaimConfigFolder(folder, fileFolder, file)) return 1;
  auto machine = pc::terminal::StartTerminalMachine(
      "moxsetup", host::VisibleText, "--print, --check and --set need none (see moxsetup --help)");
  setup::SetupState state;
  const pc::ProgramOutcome outcome = pc::RunProgram([&state] { setup::RunSetupProgram(state); });
  machine->HandBack(outcome);
  if (state.LeftAtNotice) {
    Say(std::string(setup::ConfigFileName) + " cannot be saved: " + state.SaveRefusal +
        "; ended before editing");
    const int status = machine->ExitStatus(outcome);
    return status == 0 ? 1 : status;
  }
  if (outcome.RunTimeError) {
    // The report can give only the DOS error; which file and the host's reason tell the
    // user what to mend.
    const host::FileFailure& failure = host::LastFileFailure();
    if (failure.DosCode != 0 && failure.DosCode == outcome.ExitCode) {
      Say(host::DescribeFileFailure(failure));
    }
  }
  // Every path on a drive without a folder read "Not Found!" in the path check's box: the one
  // line that tells why, once the terminal is the user's again. Without a check there was
  // nothing to explain.
  if (state.PathsChecked) {
    SayUnusableDriveFolders();
    if (const std::string note = setup::DrivesWithoutFolderNote(state.ConfigPages); !note.empty()) {
      Say(note);
    }
  }
  // The box that said so went with the alternate screen: the one line that stays.
  if (state.Saved && !outcome.RunTimeError) {
    std::string saved = host::WorkingFolder();
    if (!saved.empty() && saved.back() != '/') saved += '/';
    std::printf("moxsetup: saved %s%s\n", host::VisibleText(saved).c_str(),
                std::string(setup::ConfigFileName).c_str());
    std::fflush(stdout);
  }
  // Inside tmux or GNU screen, xterm with its defaults sends Alt+S as a letter of its own,
  // which no program can tell from that letter typed.
  if (machine->AltMayHaveComeAsCharacters()) Say(kAltHint);
  return machine->ExitStatus(outcome);
}

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramParams(argc, argv);
  const setup::CommandLine line = setup::ParseCommandLine(argc, argv);
  using Mode = setup::CommandLine::Mode;
  switch (line.RunMode) {
    case Mode::kWrong:
      Say(host::VisibleText(line.Error));
      std::fputs(kHint, stderr);
      return 2;
    case Mode::kHelp:
      return host::WriteAnswer(Usage());
    case Mode::kVersion:
      return host::WriteAnswer(setup::kVersionLine);
    default:
      break;
  }
  // From here on the program works as if started in FOLDER.
  EmulatorConfigUse emulatorConfig;
  if (!EnterDrivesAndFolder(line, emulatorConfig)) return 1;
  switch (line.RunMode) {
    case Mode::kPrint:
      std::setlocale(LC_CTYPE, "");
      return setup::PrintStoredSettings();
    case Mode::kCheck:
      std::setlocale(LC_CTYPE, "");
      SayDrivesOfTheCheck(emulatorConfig);
      return setup::CheckStoredSettings();
    case Mode::kSet:
      std::setlocale(LC_CTYPE, "");
      if (line.CheckFirst) SayDrivesOfTheCheck(emulatorConfig);
      return setup::EditStoredSettings(line.Settings, line.CheckFirst);
    default:
      return RunEditor();
  }
}
