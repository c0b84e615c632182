/*
 * Digits build up the last number and each ';' opens another at 0, so "5;" gives 5 and 0.
 */
#include "pc/terminal_core/sequence_numbers.h"

#include <algorithm>

namespace pc::terminal {

std::optional<std::vector<int>> SequenceNumbers(std::string_view s) {
  std::vector<int> numbers(1, 0);
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      // Cut at every digit, so a long number cannot overflow.
      n = std::min(n * 10 + (c - '0'), kLargestParameter);
    } else if (c == ';' && numbers.size() < 8) {
      numbers.push_back(0);
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

}  // namespace pc::terminal
