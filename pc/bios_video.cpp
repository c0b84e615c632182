/*
 * Answers the programs' video calls out of the machine's state: AH picks the function, cursor and
 * blink settings are kept in the BIOS state, and what the adapter is like comes from its Answers.
 * The cursor stored here is the same one that pc/console.cpp writes at.
 */
#include "pc/bios_video.h"

namespace pc {

void VideoInterrupt(Registers& regs) {
  BiosVideoState& bios = Machine::Current().Bios;
  const BiosAnswers& answers = bios.Answers;
  switch (regs.ah()) {
    case 0x01:
      bios.CursorType = regs.cx;
      break;
    case 0x02:
      // A position off the screen is dropped whole, changing neither row nor column.
      if (regs.dh() < kScreenRows && regs.dl() < kScreenColumns) {
        bios.CursorRow = regs.dh();
        bios.CursorColumn = regs.dl();
      }
      break;
    case 0x03:
      regs.set_ch(static_cast<std::uint8_t>(bios.CursorType >> 8));
      regs.set_cl(static_cast<std::uint8_t>(bios.CursorType & 0xFF));
      // Row in the high byte, column in the low: row 2, column 5 reads as 0205h.
      regs.dx = static_cast<std::uint16_t>((bios.CursorRow << 8) | bios.CursorColumn);
      break;
    case 0x0F:
      regs.set_al(0x03);
      regs.set_ah(answers.Columns);
      regs.set_bh(0);
      break;
    case 0x10:
      if (regs.al() == 0x03) bios.Blink = regs.bl() != 0;
      break;
    case 0x11:
      if (regs.al() == 0x30) {
        regs.set_cl(answers.FontHeight);
        regs.set_ch(0);
        regs.set_dl(kScreenRows - 1);
      }
      break;
    case 0x12:
      if (regs.bl() == 0x10 && answers.EgaPresent) {
        regs.set_bh(answers.EgaDisplay);
        regs.set_bl(0x03);  // 256 KB of EGA memory
        regs.cx = 0x0009;
      }
      break;
    case 0x1A:
      if (regs.al() == 0x00 && answers.CombinationSupported) {
        regs.set_al(0x1A);
        regs.set_bl(answers.ActiveDisplay);
        regs.set_bh(0);
      }
      break;
    default:
      break;
  }
}

std::uint16_t EquipmentInterrupt() {
  return Machine::Current().Bios.Answers.Equipment;
}

}  // namespace pc
