// doorlink: the launcher that the BBS runs. Whatever happens to the archive processor, the
// BBS gets exit code 0.
//
// "--help" or "--version" as the one parameter is answered here, without starting
// MOXEL.EXE: a sysop trying the program in the BBS's folder must not set the archive
// processor off. With any other parameter beside it, it is one of the BBS's parameters,
// as the old launcher took it.
#include <string_view>

#include "host/program_params.h"
#include "launcher/doorlink.h"

#ifndef MOX_VERSION_TEXT
#error "MOX_VERSION_TEXT is defined by the build of the launcher"
#endif

namespace {

constexpr std::string_view kUsage =
    "Usage: doorlink [FIRST [SECOND [PARAMETER]...]]\n"
    "       doorlink D\n"
    "\n"
    "The BBS door launcher of the MOXEL upload archive processor: writes a\n"
    "banner, rebuilds the BBS's parameters into the command line\n"
    "  /F:FIRST /B:SECOND PARAMETER... SKIP\n"
    "(DEBUG SKIP when the first parameter is D alone), starts MOXEL.EXE from\n"
    "the folder of the path doorlink was started by (the current folder for\n"
    "D), waits for it, and reports a failed start with its DOS error number.\n"
    "\n"
    "Put a symbolic link to doorlink in the folder of MOXEL.EXE and have the\n"
    "BBS run it by that full path. Exit status: always 0.\n"
    "\n"
    "--help or --version alone shows this help or the version and starts\n"
    "nothing; beside other parameters they are parameters for MOXEL.EXE.\n"
    "See doorlink(1).\n";

constexpr std::string_view kVersionLine = "doorlink " MOX_VERSION_TEXT "\n";

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramParams(argc, argv);
  if (host::ParamCount() == 1) {
    if (host::ParamStr(1) == "--help") return host::WriteAnswer(kUsage);
    if (host::ParamStr(1) == "--version") return host::WriteAnswer(kVersionLine);
  }
  launcher::RunLauncher();
  return 0;
}
