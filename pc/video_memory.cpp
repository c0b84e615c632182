/*
 * Reads and stores single cells in the current machine's video memory, looking the machine up on
 * each call; OnScreen is asked before an offset is formed, so a refused position reads 0 or stores
 * nothing.
 */
#include "pc/video_memory.h"

namespace pc {

std::uint8_t* VideoMemoryStart() {
  return Machine::Current().Video.data();
}

std::uint8_t CellCharacter(int column, int row) {
  return OnScreen(column, row) ? Machine::Current().Video[CellOffset(column, row)] : 0;
}

std::uint8_t CellAttribute(int column, int row) {
  return OnScreen(column, row) ? Machine::Current().Video[CellOffset(column, row) + 1] : 0;
}

void StoreCell(int column, int row, std::uint8_t character, std::uint8_t attribute) {
  if (!OnScreen(column, row)) return;
  auto& video = Machine::Current().Video;
  video[CellOffset(column, row)] = character;
  video[CellOffset(column, row) + 1] = attribute;
}

void ShowScreenNow() {
  Machine::Current().Refresh();
}

}  // namespace pc
