// Direct video output: text and colour stored straight into the cells of the 80 x 25 colour
// text screen, the colour-code convention, the console-side centring writers, the full-screen
// fill and the closing wipe, the cursor shape, the blink switch, and the start-up settings of
// the screen and keyboard services.
//
// Two kinds of output meet here. The direct writers and readers (WriteAt, WriteAttrAt,
// SetAttrRun, FillAttrRect, ReadCell, CharAt, AttrAt, FillScreen's cells, WipeScreen's rows)
// address whole-screen columns and rows from 1, never look at or move the console cursor and
// ignore the console window. WriteCentred and WriteCentredLine are console output.
//
// The text writers do not clip: a text that runs past column 80 goes on at column 1 of the
// next row. They never touch memory outside the 4000 bytes of the screen, though: a cell
// that would lie before the first cell (a column or row of 0) is skipped, and a write that
// would run past the last cell of row 25 stops there. The readers answer 0 for such a cell.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

// Every operation of the screen layer works with rows of this many cells.
inline constexpr int kRowLength = 80;

// Start of the colour text screen memory: the current machine's video memory. It is looked
// up on every call instead of being kept in a variable, so that a write can never go through
// the address of a machine that no longer exists (each test builds a fresh machine).
std::uint8_t* VideoBase();

// The attribute byte of a colour code: the code read as a hexadecimal number (one or more of
// 0-9, A-F, a-f and nothing else), its lowest 8 bits. Anything else gives 0, black on black.
std::uint8_t ColourToAttr(std::string_view code);

// --- Low-level cell access ---
// Stores each character of text with the attribute in consecutive cells from (column, row).
void VideoWrite(std::uint8_t* screen, int rowLength, int column, int row, std::uint8_t attribute,
                std::string_view text);
// Stores the attribute into the attribute byte of count consecutive cells from (column, row).
void VideoSetAttr(std::uint8_t* screen, int rowLength, int column, int row, std::uint8_t attribute,
                  std::uint16_t count);
// Copies count cells (character, attribute) from firstCell into destination (2 bytes per
// cell). Only cells inside the screen memory are copied; the rest of destination is left.
void VideoRead(const std::uint8_t* firstCell, std::uint8_t* destination, std::uint16_t count);

// --- Direct writers and readers ---
void WriteAt(int column, int row, std::string_view colour, std::string_view text);
void WriteAttrAt(int column, int row, std::uint8_t attribute, std::string_view text);
// Sets the console window to the whole screen (the console cursor goes to (1, 1)), then
// recolours count cells of one row, clipped at column 80; a column beyond 80 or a row beyond
// 25 recolours nothing.
void SetAttrRun(int column, int row, std::uint8_t attribute, int count);
// SetAttrRun on each row from top to bottom; top greater than bottom does nothing at all.
void FillAttrRect(int left, int top, int right, int bottom, std::uint8_t attribute);
void ReadCell(int column, int row, std::uint8_t& attribute, std::uint8_t& character);
std::uint8_t CharAt(int column, int row);
std::uint8_t AttrAt(int column, int row);

// --- Console-side writers ---
// Writes text in the console colour from column (width - length) / 2 + 1 of the cursor row;
// when that column lies outside the console window the text goes where the cursor stands.
void WriteCentred(std::uint16_t width, std::string_view text);
// WriteCentred, then the cursor to column 1 of the next row (ignored on the window's last row).
void WriteCentredLine(std::uint16_t width, std::string_view text);

// --- Whole screen ---
// Every cell gets the character in the colour code's attribute; bit 7 is switched to bright
// backgrounds (SetBlink(0)) and the console cursor goes to (1, 1) of the window.
void FillScreen(std::string_view colour, std::uint8_t character);
// The closing wipe: row pairs blanked white on black from the edges inwards, 50 ms apart
// (about 650 ms), then the whole-screen window, the cursor at (1, 1), white on black, and the
// cursor shown.
void WipeScreen();

// --- Cursor and blink ---
// The hardware cursor's start and end scan lines; (0, 0) switches the cursor off.
void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);
void HideCursor();  // SetCursorShape(0, 0)
void ShowCursor();  // SetCursorShape(10, 11)
// 1: attribute bit 7 blinks; 0: bit 7 selects the bright background colours 8-15.
void SetBlink(std::uint8_t flag);

// Start-up of the screen and keyboard services, once per machine, after the console is set
// up: Ctrl-Break check off, console foreground white, the screen memory, the ticker reset,
// the run-time error report in the exit chain, blink on.
void InitScreenServices();

}  // namespace screen
