// The bytes that every family of a terminal's escape sequences is made of: the Esc that
// begins them, the parameter, intermediate and final bytes of a control sequence, the
// introducers of the strings, and how much of one sequence is kept.
#pragma once

#include <cstddef>

namespace pc::terminal {

inline constexpr unsigned char kEsc = 0x1B;

// Bytes kept of one sequence after its Esc; the longest key is 7, a mouse report on a
// terminal of 9,999 x 9,999 cells 17, and xterm's device attributes, which list all it
// can do, 36.
inline constexpr std::size_t kLongestSequence = 64;

constexpr bool IsParameterByte(unsigned char b) {
  return b >= 0x30 && b <= 0x3F;
}
constexpr bool IsIntermediateByte(unsigned char b) {
  return b >= 0x20 && b <= 0x2F;
}
constexpr bool IsFinalByte(unsigned char b) {
  return b >= 0x40 && b <= 0x7E;
}
// Esc ] (a system command), Esc P (device control), Esc _, Esc ^ and Esc X.
constexpr bool IsStringIntroducer(unsigned char b) {
  return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X';
}

}  // namespace pc::terminal
