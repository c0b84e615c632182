// Arbitrary bytes as moxsetup's command line: the words of argv after the program's name,
// each ended by a NUL byte. The parser's promises: nothing it does is undefined or out of
// bounds (the sanitizers watch); argv is left as it was; a usage error says what is wrong;
// the folder and the emulator's configuration are words of the command line, the latter
// never empty; and a second parse gives the same answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "setup/command_line.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Kept from one input to the next, as the fuzzer runs millions of them.
std::vector<std::string> words;
std::vector<char*> argv;

bool IsWord(std::string_view s) {
  for (const std::string& w : words) {
    if (w.find(s) != std::string::npos) return true;
  }
  return false;
}

bool Same(const setup::CommandLine& a, const setup::CommandLine& b) {
  return a.mode == b.mode && a.folder == b.folder && a.emulatorConfig == b.emulatorConfig &&
         a.error == b.error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  words.assign(1, "moxsetup");
  while (!rest.empty() && words.size() < 64) {
    const std::size_t end = rest.find('\0');
    words.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  argv.clear();
  for (std::string& w : words) argv.push_back(w.data());
  const std::vector<char*> given = argv;
  argv.push_back(nullptr);

  const int argc = static_cast<int>(words.size());
  const setup::CommandLine line = setup::ParseCommandLine(argc, argv.data());
  Check(std::vector<char*>(argv.begin(), argv.end() - 1) == given);
  using Mode = setup::CommandLine::Mode;
  if (line.mode == Mode::kWrong) {
    Check(!line.error.empty());
  } else {
    Check(line.error.empty());
    if (line.folder) Check(IsWord(*line.folder));
    if (!line.emulatorConfig.empty()) Check(IsWord(line.emulatorConfig));
  }
  Check(Same(setup::ParseCommandLine(argc, argv.data()), line));
  return 0;
}
