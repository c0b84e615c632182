// doorlink: the launcher that the BBS runs. Whatever happens to the archive processor, the
// BBS gets exit code 0.
#include "host/program_params.h"
#include "launcher/doorlink.h"

int main(int argc, char** argv) {
  host::SetProgramParams(argc, argv);
  launcher::RunLauncher();
  return 0;
}
