// Display detection: how many text columns and rows the screen has.
//
// The adapter is classified through the video BIOS, the character cell height is measured
// where the adapter can change it, and the row count is looked up in a fixed table rather
// than read from the BIOS, as the old program did. StartDisplay stores the result once at
// program start; the mouse sizes its range from it.
#pragma once

#include <array>
#include <cstdint>

namespace devices {

// The adapter classes keep their established names (NoDisplay, Mda, Cga, ...) rather than the
// k prefix of the tree's other enumerators: they are the names every table of adapters uses.
enum class AdapterClass : std::uint8_t {
  NoDisplay = 0,
  Mda = 1,
  Cga = 2,  // also what an unrecognised display code counts as
  EgaMono = 3,
  EgaColour = 4,
  VgaMono = 5,
  VgaColour = 6,
  McgaMono = 7,
  McgaColour = 8,
};

// Character cell height: 8 lines, 14 lines, or 16 lines and every other height.
enum class FontHeightClass : std::uint8_t {
  kEightLines = 0,
  kFourteenLines = 1,
  kSixteenOrOther = 2,
};

// Marks a combination of adapter and cell height that has no row count.
inline constexpr std::uint8_t kNoRowCount = 255;

// Rows by adapter class (row of the table) and font height class (column).
inline constexpr std::array<std::array<std::uint8_t, 3>, 9> ScreenRowsTable{{
    {25, 25, 25},                    // NoDisplay
    {kNoRowCount, 25, kNoRowCount},  // Mda
    {25, kNoRowCount, kNoRowCount},  // Cga
    {43, 25, kNoRowCount},           // EgaMono
    {43, 25, kNoRowCount},           // EgaColour
    {50, 28, 25},                    // VgaMono
    {50, 28, 25},                    // VgaColour
    {kNoRowCount, kNoRowCount, 25},  // McgaMono
    {kNoRowCount, kNoRowCount, 25},  // McgaColour
}};

struct ScreenSize {
  std::uint8_t Columns = 80;
  std::uint8_t Rows = 25;
};

// The class of the active display, from the display combination code, the EGA information
// or the equipment word, in that order.
AdapterClass DetectAdapter();
// The cell height class of the current screen (asks the BIOS only for EGA and VGA).
FontHeightClass DetectFontHeight();
// Columns from the current video mode, rows from ScreenRowsTable. A combination without a
// row count (an EGA reporting a height other than 8 or 14) gives 25 rows.
ScreenSize GetScreenSize();

// Runs once at program start, before StartMouse: stores GetScreenSize's answer.
void StartDisplay();
// The stored screen size; 80 by 25 until StartDisplay has run.
std::uint8_t ScreenColumns();
std::uint8_t ScreenRows();

}  // namespace devices
