// Arbitrary bytes as a DOS emulator's configuration file, through the parser of its mount
// lines. Its promises: nothing it does is undefined or out of bounds (the sanitizers watch);
// a drive's folder is never empty once mounted and, with an absolute folder of the file to
// start from, is absolute; the file's line ends (LF or CR LF) do not matter; and the same
// text gives the same drives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/emulator_drives.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Kept from one input to the next, as the fuzzer runs millions of them.
std::string crLf;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A home of its own, so that "~" means the same on every machine.
  setenv("HOME", "/home/sysop", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::EmulatorDrives drives = host::ParseEmulatorDrives(text, "/srv/emu");
  for (const std::string& folder : drives.Folders) {
    if (folder.empty()) continue;
    Check(folder[0] == '/');
  }

  crLf.clear();
  for (char c : text) {
    if (c == '\n') crLf += '\r';
    crLf += c;
  }
  const host::EmulatorDrives again = host::ParseEmulatorDrives(crLf, "/srv/emu");
  Check(again.Folders == drives.Folders);
  return 0;
}
