// The video BIOS (interrupt 10h) and the BIOS equipment word (interrupt 11h), as far as the
// programs call them:
//   AH=01h        set cursor type: CH start line, CL end line; CX = 2000h switches it off
//   AH=02h        set cursor position: DH row, DL column (0-based), BH page 0
//   AH=03h        read cursor position and type: DH, DL; CH, CL
//   AH=0Fh        current video mode: AL mode, AH columns, BH page
//   AX=1003h      blink/intensity toggle: BL 1 blink, 0 bright backgrounds
//   AX=1130h      font information: CL character height in scan lines
//   AH=12h BL=10h EGA information: BH 0 colour / 1 mono; BX unchanged without an EGA
//   AX=1A00h      display combination code: AL = 1Ah when supported, BL active display
// Any other function leaves the registers as they were.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc {

void VideoInterrupt(Registers& regs);
std::uint16_t EquipmentInterrupt();

}  // namespace pc
