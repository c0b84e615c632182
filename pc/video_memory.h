// The colour text video memory: 25 rows of 80 cells, character then attribute, row after
// row. The screen services address it through a pointer to its start; whoever writes keeps
// within kVideoMemorySize bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/machine.h"

namespace pc {

// Start of the current machine's video memory (the colour text segment).
std::uint8_t* VideoMemoryStart();

// Reads one cell (1-based); a cell off the screen reads as 0, 0.
std::uint8_t CellCharacter(int column, int row);
std::uint8_t CellAttribute(int column, int row);
// Stores one cell (1-based); a cell off the screen is not stored.
void StoreCell(int column, int row, std::uint8_t character, std::uint8_t attribute);

// Shows the screen as the video memory holds it now. On the PC every store was seen at once;
// a backend that draws only while the program waits for a key or pauses needs this where the
// program writes a line and then works a while before either (the path check's search).
void ShowScreenNow();

}  // namespace pc
