// The configuration of the archive processor: five pages of text values in memory, and the
// file MOXEL.CFG in the current folder that holds them as 36 lines, one value a line.
//
// The file is the one interface between this program and the archive processor, which reads
// the same bytes, so the format is kept to the byte: every line ends in CR LF, the last one
// too; line i is value i in page order; the six switches of page 4 (lines 24-29) are written
// as their first character only, every other value exactly as stored. The reader takes at
// most 80 characters a line, stops the line at CR, treats Ctrl-Z as the end of the content,
// and validates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/form_definition.h"
#include "forms/window_box.h"
#include "setup/config_slots.h"

namespace setup {

inline constexpr std::size_t kValueCapacity = forms::Value::kCapacity;

// Without a drive or folder: always the file in the current folder.
inline constexpr std::string_view ConfigFileName = "MOXEL.CFG";

// The built-in value of line 1-36, used when there is no file.
std::string_view DefaultValue(int line);

// Empties every element of every page.
void ClearPages(ConfigPageTable& pages);
// Empties the pages, then gives the 36 values their defaults.
void AssignDefaults(ConfigPageTable& pages);

// Reads the file's bytes as they arrive, in pieces of any size, into the 36 values. The
// pages are expected empty at the start: values the content does not reach stay empty.
class ConfigReader {
 public:
  explicit ConfigReader(ConfigPageTable& pages) : pages_(pages) {}

  void Feed(std::string_view bytes);
  // Nothing more can change a value: all 36 lines are read, or the content has ended at a
  // Ctrl-Z. Bytes fed after that are ignored.
  bool Complete() const { return state_ == State::kEnded; }

 private:
  enum class State { kValue, kSkipping, kAfterCr, kEnded };
  void EndLine();

  ConfigPageTable& pages_;
  State state_ = State::kValue;
  int line_ = 1;
};

// The whole file's content read into freshly emptied pages.
void ParseConfig(std::string_view bytes, ConfigPageTable& pages);

// The file as SaveConfig writes it: 36 lines of at most 80 characters plus CR LF.
struct ConfigFileImage {
  static constexpr std::size_t kCapacity = kConfigLines * (kValueCapacity + 2);
  std::array<char, kCapacity> bytes{};
  std::size_t length = 0;

  std::string_view View() const { return std::string_view(bytes.data(), length); }
};
ConfigFileImage FormatConfig(const ConfigPageTable& pages);

// Fills pages from MOXEL.CFG, or with the defaults when the file cannot be opened (no file
// made; usedDefaults tells which). Returns 0, or the DOS code of a read or close error, with
// the pages as far as they were read; the file services note the failure.
int ReadConfigFile(ConfigPageTable& pages, bool& usedDefaults);

// Fills pages from MOXEL.CFG, or with the defaults when the file cannot be opened (no
// message, no file made). A read or close error ends the program with its run-time error.
void LoadConfig(ConfigPageTable& pages);

// Opens the confirmation box in the shared box and writes MOXEL.CFG from pages; the box
// says "Configuration Saved" once the file is in place. The file is replaced in one step
// once the new content is safely on the disk; any create, write or close error leaves the
// old file as it was and ends the program with its run-time error. The box is left open:
// the end of the program wipes the screen with it.
void SaveConfig(const ConfigPageTable& pages, forms::BoxRecord& sharedBox);

}  // namespace setup
