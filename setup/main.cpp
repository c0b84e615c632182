// moxsetup: the full-screen editor of MOXEL.CFG, on the user's terminal.
#include <cstdio>
#include <string_view>

#include "setup/main_flow.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  return 0;
}
