#include "pc/terminal_core/remembered_strings.h"

namespace pc::terminal {

namespace {

// Far more than a screen's cells, counts, characters and colours make.
constexpr std::size_t kMostKept = 1 << 16;

}  // namespace

std::string RememberedStrings::Format(Parameterised control, int first, int second) const {
  // One key for each string and pair of parameters: the first up to 32 bits (a character),
  // the second up to 16 (a column, a count).
  if (first < 0 || second < 0 || second > 0xFFFF) return strings_.Format(control, first, second);
  const std::uint64_t key = static_cast<std::uint64_t>(control) << 48 |
                            static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 16 |
                            static_cast<std::uint64_t>(second);
  if (auto known = formatted_.find(key); known != formatted_.end()) return known->second;
  std::string formatted = strings_.Format(control, first, second);
  if (formatted_.size() < kMostKept) formatted_.emplace(key, formatted);
  return formatted;
}

}  // namespace pc::terminal
