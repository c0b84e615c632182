// How the PC's video state looks on a terminal: the terminal's number for a PC colour (the
// pen of a whole attribute byte is pen.h's), and the cursor that shows the BIOS cursor
// type. Pure functions, so that the mapping is tested without a terminal.
#pragma once

#include <cstdint>

namespace pc::terminal {

// The ANSI colour number of a PC colour 0-15: ANSI counts red as 1 and blue as 4, the PC
// the other way round, so bits 0 and 2 swap; the bright bit stays.
int AnsiColourOfPc(int pcColour);

enum class CursorShape { kHidden, kNormal, kBlock };

// The BIOS cursor type holds the start line in its high byte and the end line in its low
// byte. Bit 5 of the start line switches the cursor off (2000h is the usual "off"), and so
// does a start below the end, which draws nothing on a colour adapter. A cursor that starts
// on the top line is the block that editors use for insert mode; anything else is the
// terminal's normal cursor.
CursorShape CursorShapeOf(std::uint16_t cursorType);

}  // namespace pc::terminal
