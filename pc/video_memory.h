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

// Byte offset of the cell at 1-based (column, row) in an 80-column screen.
constexpr std::size_t CellOffset(int column, int row) {
  return static_cast<std::size_t>(2 * (kScreenColumns * (row - 1) + (column - 1)));
}

// Reads one cell (1-based); a cell off the screen reads as 0, 0.
std::uint8_t CellCharacter(int column, int row);
std::uint8_t CellAttribute(int column, int row);
// Stores one cell (1-based); a cell off the screen is not stored.
void StoreCell(int column, int row, std::uint8_t character, std::uint8_t attribute);

}  // namespace pc
