// Where a mouse report from the terminal lands on the PC screen.
#pragma once

#include <cstdint>

#include "pc/terminal/key_decoder.h"

namespace pc::terminal {

// A cell of the PC screen, 0-based, and whether the terminal cell it came from lies on the
// PC screen at all (a terminal larger than the PC screen has cells beyond it; those map to
// the nearest cell of the edge).
struct PointerCell {
  int column = 0, row = 0;
  bool onScreen = false;
};

// The PC cell under a terminal cell (0-based); the PC screen stands at the terminal's
// top-left corner.
PointerCell PcCellOfTerminalCell(int column, int row);

// The buttons held after a mouse report. A press off the PC screen is not taken: it would
// land on the edge cell, which the user did not click. A release always is, so that no
// button stays held.
std::uint16_t ButtonsAfterReport(std::uint16_t held, const InputEvent& report, bool onScreen);

}  // namespace pc::terminal
