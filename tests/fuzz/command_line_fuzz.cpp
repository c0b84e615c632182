// Arbitrary bytes as moxsetup's command line: the words of argv after the program's name,
// each ended by a NUL byte. The parser's promises: nothing it does is undefined or out of
// bounds (the sanitizers watch); argv is left as it was; a usage error says what is wrong;
// the folder, the emulator's configuration and each --set are words of the command line,
// the emulator's configuration never empty; and a second parse gives the same answer.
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
  return a.RunMode == b.RunMode && a.Folder == b.Folder && a.EmulatorConfig == b.EmulatorConfig &&
         a.Settings == b.Settings && a.CheckFirst == b.CheckFirst && a.Error == b.Error;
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
  if (line.RunMode == Mode::kWrong) {
    Check(!line.Error.empty());
  } else {
    Check(line.Error.empty());
    if (line.Folder) Check(IsWord(*line.Folder));
    if (!line.EmulatorConfig.empty()) Check(IsWord(line.EmulatorConfig));
    for (const std::string& setting : line.Settings) Check(IsWord(setting));
    // --set alone makes the scripted edit; --check beside it only makes it check first.
    Check((line.RunMode == Mode::kSet) == !line.Settings.empty() || line.RunMode == Mode::kHelp ||
          line.RunMode == Mode::kVersion);
    Check(!line.CheckFirst || line.RunMode == Mode::kSet);
  }
  Check(Same(setup::ParseCommandLine(argc, argv.data()), line));
  return 0;
}
