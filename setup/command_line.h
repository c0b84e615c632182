// The setup program's command line: moxsetup [OPTION]... [FOLDER], parsed in the usual way
// (options and the folder in any order, "--" ending the options, long options by any
// unambiguous beginning).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace setup {

struct CommandLine {
  enum class Mode {
    kEdit,     // the full-screen editor
    kPrint,    // --print: the stored settings on standard output
    kCheck,    // --check: the path check of the stored settings, as a report
    kSet,      // --set LINE=VALUE...: scripted edits of the stored settings (with --check:
               // saved only when the path check finds no problem)
    kHelp,     // -h, --help
    kVersion,  // -V, --version
    kWrong,    // a usage error: see `Error`
  };
  Mode RunMode = Mode::kEdit;
  std::optional<std::string> Folder;  // the folder to work in; none for the current one
  std::string EmulatorConfig;         // --dosbox-conf FILE; empty when not given
  bool FindEmulatorConfig = false;    // --dosbox: the configuration that DOSBox itself reads
  std::vector<std::string> Settings;  // the arguments of --set, in order
  bool CheckFirst = false;            // for kSet: --check was given too
  std::string Error;                  // for kWrong: what is wrong, without the program's name
};

// Reads the arguments after argv[0]; argv itself is left as it is. Help and version are
// answered as soon as they are met, so that "moxsetup --help --anything" still helps.
CommandLine ParseCommandLine(int argc, char** argv);

}  // namespace setup
