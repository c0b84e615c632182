// Code page 437, the PC's character set, in Unicode and in the host's own encodings.
//
// Every one of the 256 characters has one glyph in Unicode, including the ROM pictures of the
// control codes (0x01 is a smiling face, not a control), so a text of the old programs shows
// exactly, and a control code in a value can never reach the host's output as a control.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The glyph of a character in Unicode.
char32_t UnicodeOfCp437(std::uint8_t character);
// The character that a typed (or otherwise given) Unicode character stands for, or none when
// code page 437 lacks it. Only printable characters are looked up: the control codes'
// pictures are never typed, so a typed U+263A is not a Ctrl+A.
std::optional<std::uint8_t> Cp437OfTyped(char32_t typed);

void AppendUtf8(std::string& out, char32_t c);
// A text of code page 437 characters as UTF-8.
std::string Cp437ToUtf8(std::string_view text);
// A text of code page 437 characters in the encoding of the current C locale's character
// type (UTF-8 under a UTF-8 locale); a glyph that the encoding lacks is written as '?'.
std::string Cp437ToLocale(std::string_view text);

}  // namespace pc
