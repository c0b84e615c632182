// How the PC's video state looks on a terminal: the colours and attributes that show one
// attribute byte, and the cursor that shows the BIOS cursor type. Pure functions, so that
// the mapping is tested without a terminal.
#pragma once

#include <cstdint>

namespace pc::terminal {

// What the terminal can colour.
enum class ColourDepth {
  kNone,     // no colours: light backgrounds become reverse video
  kEight,    // 8 colours: bright foregrounds become bold, bright backgrounds plain
  kSixteen,  // 16 colours or more: every PC colour has its own
};

// The curses colour number of a PC colour 0-15: curses counts red as 1 and blue as 4, the PC
// the other way round, so bits 0 and 2 swap; the bright bit stays.
int CursesColourOfPc(int pcColour);

// Colour pairs: with 16 colours pair 1 + 16 * background + foreground (curses colours), so
// all 256 combinations fit beside the reserved pair 0; with 8 colours the terminals offer
// only pairs 0-63, so pair (8 * background + foreground) XOR 7, which puts light grey on
// black on pair 0, the pair that curses paints light grey on black without being told.
short PairOfColours(int cursesForeground, int cursesBackground, ColourDepth depth);

struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

// The look of an attribute byte. Bit 7 blinks while the blink switch is on and selects the
// bright backgrounds while it is off.
CellStyle StyleOfAttribute(std::uint8_t attribute, bool blinkSwitch, ColourDepth depth);

enum class CursorShape { kHidden, kNormal, kBlock };

// The BIOS cursor type holds the start line in its high byte and the end line in its low
// byte. Bit 5 of the start line switches the cursor off (2000h is the usual "off"), and so
// does a start below the end, which draws nothing on a colour adapter. A cursor that starts
// on the top line is the block that editors use for insert mode; anything else is the
// terminal's normal cursor.
CursorShape CursorShapeOf(std::uint16_t cursorType);

}  // namespace pc::terminal
