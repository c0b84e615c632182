// The mouse driver, interrupt 33h, functions 0, 1, 2, 3, 4, 7 and 8:
//   0 reset: AX = FFFFh and BX = 2 (buttons) when a mouse is there, AX = 0 otherwise; the
//     pointer is hidden (show counter -1), range the whole 640 x 200 screen, pointer centred
//   1 show pointer (counter + 1, never above 0)   2 hide pointer (counter - 1)
//   3 read: BX buttons (bit 0 left, 1 right, 2 middle), CX x, DX y
//   4 set position: CX x, DX y, kept inside the range
//   7 horizontal range: CX min, DX max   8 vertical range: CX min, DX max
// Positions are virtual pixels, 8 per text cell in both directions.
#pragma once

#include "pc/machine.h"

namespace pc {

// Whether an interrupt 33h vector leads to a driver. Calling a missing driver is a fault of
// the caller: MouseInterrupt then does nothing and counts nothing.
inline bool MouseDriverInstalled() {
  return Machine::Current().Mouse.Installed;
}
// Every function but the read (3), for MouseInterrupt; the driver is installed and the
// call counted.
void MouseFunction(Registers& regs);
// Inline, and the read answered here: a program waiting for a key asks for the buttons on
// each of its thousands of passes a second, and the registers of an inline call never
// leave the processor's own.
inline void MouseInterrupt(Registers& regs) {
  MouseDriverState& d = Machine::Current().Mouse;
  if (!d.Installed) return;
  ++d.Calls;
  if (regs.ax != 3) {
    MouseFunction(regs);
    return;
  }
  regs.bx = d.Active ? d.Buttons : 0;
  regs.cx = d.X;
  regs.dx = d.Y;
}

// For backends: move the pointer (kept inside the range) and set the buttons held.
void MoveMousePointer(int x, int y);
void SetMouseButtons(std::uint16_t buttons);
bool MousePointerVisible();

}  // namespace pc
