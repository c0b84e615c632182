#include "devices/display.h"

#include "pc/bios_video.h"

namespace devices {

namespace {

ScreenSize stored;

AdapterClass FromCombinationCode(std::uint8_t code) {
  switch (code) {
    case 0x00:
      return AdapterClass::NoDisplay;
    case 0x01:
      return AdapterClass::Mda;
    case 0x02:
      return AdapterClass::Cga;
    case 0x04:
      return AdapterClass::EgaColour;
    case 0x05:
      return AdapterClass::EgaMono;
    case 0x07:
      return AdapterClass::VgaMono;
    case 0x08:
      return AdapterClass::VgaColour;
    case 0x0A:
    case 0x0C:
      return AdapterClass::McgaColour;
    case 0x0B:
      return AdapterClass::McgaMono;
    default:
      return AdapterClass::Cga;
  }
}

AdapterClass FromEquipmentWord() {
  switch ((pc::EquipmentInterrupt() >> 4) & 3) {
    case 0:
      return AdapterClass::NoDisplay;
    case 3:
      return AdapterClass::Mda;
    default:
      return AdapterClass::Cga;
  }
}

}  // namespace

AdapterClass DetectAdapter() {
  pc::Registers regs;
  regs.ax = 0x1A00;
  pc::VideoInterrupt(regs);
  if (regs.al() == 0x1A) return FromCombinationCode(regs.bl());

  regs = {};
  regs.set_ah(0x12);
  regs.bx = 0x0010;
  pc::VideoInterrupt(regs);
  // A BIOS without the EGA call leaves BX as it was.
  if (regs.bx == 0x0010) return FromEquipmentWord();
  return regs.bh() == 0 ? AdapterClass::EgaColour : AdapterClass::EgaMono;
}

FontHeightClass DetectFontHeight() {
  switch (DetectAdapter()) {
    case AdapterClass::Cga:
      return FontHeightClass::kEightLines;
    case AdapterClass::Mda:
      return FontHeightClass::kFourteenLines;
    case AdapterClass::EgaMono:
    case AdapterClass::EgaColour:
    case AdapterClass::VgaMono:
    case AdapterClass::VgaColour:
      break;
    default:
      // MCGA has only the 16-line cell; without a display every class gives 25 rows.
      return FontHeightClass::kSixteenOrOther;
  }
  pc::Registers regs;
  regs.ax = 0x1130;
  pc::VideoInterrupt(regs);
  switch (regs.cl()) {
    case 8:
      return FontHeightClass::kEightLines;
    case 14:
      return FontHeightClass::kFourteenLines;
    default:
      return FontHeightClass::kSixteenOrOther;
  }
}

ScreenSize GetScreenSize() {
  pc::Registers regs;
  regs.set_ah(0x0F);
  pc::VideoInterrupt(regs);
  ScreenSize size;
  size.Columns = regs.ah();
  const auto adapter = static_cast<std::size_t>(DetectAdapter());
  const auto height = static_cast<std::size_t>(DetectFontHeight());
  const std::uint8_t rows = ScreenRowsTable[adapter][height];
  // The old table handed its 255 on as the row count (an EGA with an unusual font); such a
  // screen is taken as the standard 25 rows instead.
  size.Rows = rows == kNoRowCount ? 25 : rows;
  return size;
}

void StartDisplay() {
  stored = GetScreenSize();
}

std::uint8_t ScreenColumns() {
  return stored.Columns;
}
std::uint8_t ScreenRows() {
  return stored.Rows;
}

}  // namespace devices
