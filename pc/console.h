// The old run-time's text console, kept in the video memory with the BIOS cursor.
//
// The window is a rectangle of the screen; the cursor is counted from its top-left corner
// (1, 1). Text is written in the text attribute at the cursor; the cursor advances, wraps at
// the window's right edge and, past the bottom row, the window scrolls up one row and the new
// row is blank in the text attribute. CR goes to column 1, LF one row down (scrolling the
// same way), BS one column left but not out of the window, BEL beeps; every other code is
// shown as its glyph.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/machine.h"

namespace pc {

// Sets the window (1-based screen coordinates) and puts the cursor at its top-left. Corners
// off the screen or inverted are ignored.
void SetWindow(int left, int top, int right, int bottom);
int WindowLeft();
int WindowTop();
int WindowRight();
int WindowBottom();

// Moves the cursor to (column, row) of the window; a position outside the window leaves the
// cursor where it is.
void MoveCursor(int column, int row);
int WhereColumn();  // cursor column within the window, from 1
int WhereRow();     // cursor row within the window, from 1

// The text attribute. A foreground c keeps the background bits and takes c & 8Fh (so 132 is
// red with bit 7); a background b keeps the foreground and blink bits and takes (b & 7) << 4.
void SetTextColour(int colour);
void SetTextBackground(int colour);
std::uint8_t TextAttribute();
void SetTextAttribute(std::uint8_t attribute);

void WriteText(std::string_view text);
void WriteChar(std::uint8_t character);
void EndLine();  // CR LF
void WriteLine(std::string_view text);
void ClearWindow();      // blank in the text attribute, cursor to (1, 1)
void ClearToEndOfRow();  // from the cursor to the window's right edge

// The key-waiting test and the key read: an ordinary key reads as its character code, a
// special key as 0 and then its scan code, which is waiting as soon as the 0 has been read.
bool KeyWaiting();
std::uint8_t ReadKey();  // waits for a key when none is waiting

// With the Ctrl-Break check on, reading Ctrl-C (code 3) ends the program with exit code 255.
void SetBreakCheck(bool on);
bool BreakCheck();

}  // namespace pc
