// Code page 437, the PC's character set, against what a terminal can show and send.
//
// Every one of the 256 characters has one glyph in Unicode, including the ROM pictures of the
// control codes (0x01 is a smiling face, not a control), so a UTF-8 terminal shows the screen
// exactly. A terminal in any other locale gets the line-drawing set where it fits and ASCII
// stand-ins elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::terminal {

// The glyph of a character in Unicode.
char32_t UnicodeOfCp437(std::uint8_t character);

// The character that a character typed on the terminal stands for, or none when code page
// 437 lacks it. Only printable characters are looked up: the control codes' pictures are
// never typed, so a typed U+263A is not a Ctrl+A.
std::optional<std::uint8_t> Cp437OfTyped(char32_t typed);

// A stand-in for terminals without Unicode: the letter of the line-drawing character set
// (as in the ACS_ names of curses, 'q' a horizontal line) or 0 when no line-drawing
// character fits, and a printable ASCII character that always does.
struct GlyphStandIn {
  char lineDrawing = 0;
  char ascii = '?';
};
GlyphStandIn StandInOfCp437(std::uint8_t character);

void AppendUtf8(std::string& out, char32_t c);
// A text of code page 437 characters as UTF-8, or as its ASCII stand-ins.
std::string Cp437ToUtf8(std::string_view text);
std::string Cp437ToAscii(std::string_view text);

}  // namespace pc::terminal
