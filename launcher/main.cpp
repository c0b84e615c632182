// doorlink: the launcher that the BBS runs. Whatever happens to the archive processor, the
// BBS gets exit code 0.
#include "launcher/doorlink.h"
#include "pc/program_params.h"

int main(int argc, char** argv) {
  pc::SetProgramParams(argc, argv);
  launcher::RunLauncher(launcher::HostServices());
  return 0;
}
