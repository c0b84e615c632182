// The format of MOXEL.CFG, the one interface between this program and the archive
// processor, which reads the same bytes: 36 lines, one value a line, turned into the five
// pages of values and back by pure functions that touch no file and no screen.
//
// The format is kept to the byte: every line ends in CR LF, the last one too; line i is
// value i in page order; the switches whose rows keep their first letter (settings_table.h:
// those of page 4) are written as their first character only, every other value exactly as
// stored. The reader takes at most 80
// characters a line, ends the line at CR LF or CR alone, treats Ctrl-Z as the end of the
// content, and validates nothing. The file's first line end decides what an LF alone is:
// where it is CR (CR LF or CR alone) an LF alone is a character of the value, as the archive
// processor reads it; where it is an LF alone, the file ends its lines in LF and every LF
// ends a line.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "forms/form_definition.h"
#include "setup/settings_table.h"

namespace setup {

inline constexpr std::size_t kValueCapacity = forms::Value::kCapacity;

// The built-in value of line 1-36 (its row's), used when there is no file.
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
  enum class State { kValue, kAfterCr, kEnded };
  // How the file ends its lines, from its first line end.
  enum class LineEnds { kUnknown, kCr, kLf };
  void EndLine();

  ConfigPageTable& pages_;
  State state_ = State::kValue;
  LineEnds lineEnds_ = LineEnds::kUnknown;
  int line_ = 1;
};

// The whole file's content read into freshly emptied pages.
void ParseConfig(std::string_view bytes, ConfigPageTable& pages);

// The file as the save writes it: 36 lines of at most 80 characters plus CR LF.
struct ConfigFileImage {
  static constexpr std::size_t kCapacity = kConfigLines * (kValueCapacity + 2);
  std::array<char, kCapacity> Bytes{};
  std::size_t Length = 0;

  std::string_view View() const { return std::string_view(Bytes.data(), Length); }
};
ConfigFileImage FormatConfig(const ConfigPageTable& pages);

}  // namespace setup
