// The numbers that a terminal's sequences carry (a mouse report's cell, an answer's mode
// and state), read one way for every sequence that has them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace pc::terminal {

// A number in a sequence is cut to this.
inline constexpr int kLargestParameter = 9999;

// The numbers of "n;n;n" (at most 8; an empty one is 0), each cut to kLargestParameter;
// none when anything else is there.
std::optional<std::vector<int>> SequenceNumbers(std::string_view s);

}  // namespace pc::terminal
