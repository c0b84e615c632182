// The glyph table: code page 437, the PC's character set, against what a terminal can show
// and send.
//
// A UTF-8 terminal shows the screen exactly through the Unicode glyphs of pc/code_page.h. A
// terminal in any other locale gets the line-drawing set where it fits and ASCII stand-ins
// elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/code_page.h"

namespace pc::terminal {

using pc::AppendUtf8;
using pc::Cp437OfTyped;
using pc::Cp437ToUtf8;
using pc::UnicodeOfCp437;

// A stand-in for terminals without Unicode: the letter of the line-drawing character set
// (as in the ACS_ names of curses, 'q' a horizontal line) or 0 when no line-drawing
// character fits, and a printable ASCII character that always does.
struct GlyphStandIn {
  char LineDrawing = 0;
  char Ascii = '?';
};
GlyphStandIn StandInOfCp437(std::uint8_t character);

// A text of code page 437 characters as its ASCII stand-ins.
std::string Cp437ToAscii(std::string_view text);

}  // namespace pc::terminal
