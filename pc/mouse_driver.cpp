#include "pc/mouse_driver.h"

#include <algorithm>

namespace pc {

namespace {

MouseDriverState& Driver() {
  return Machine::Current().mouse;
}

void KeepInRange() {
  MouseDriverState& d = Driver();
  d.x = std::clamp(d.x, d.minX, d.maxX);
  d.y = std::clamp(d.y, d.minY, d.maxY);
}

void SetRange(std::uint16_t& low, std::uint16_t& high, std::uint16_t a, std::uint16_t b) {
  low = std::min(a, b);
  high = std::max(a, b);
}

}  // namespace

void MouseFunction(Registers& regs) {
  MouseDriverState& d = Driver();
  switch (regs.ax) {
    case 0: {
      d.active = Machine::Current().ResetPointingDevice();
      d.showCounter = -1;
      d.minX = 0;
      d.maxX = 8 * kScreenColumns - 1;
      d.minY = 0;
      d.maxY = 8 * kScreenRows - 1;
      d.x = static_cast<std::uint16_t>(8 * kScreenColumns / 2);
      d.y = static_cast<std::uint16_t>(8 * kScreenRows / 2);
      d.buttons = 0;
      regs.ax = d.active ? 0xFFFF : 0;
      regs.bx = d.active ? 2 : 0;
      break;
    }
    case 1:
      if (d.showCounter < 0) ++d.showCounter;
      break;
    case 2:
      --d.showCounter;
      break;
    case 4:
      d.x = regs.cx;
      d.y = regs.dx;
      KeepInRange();
      break;
    case 7:
      SetRange(d.minX, d.maxX, regs.cx, regs.dx);
      KeepInRange();
      break;
    case 8:
      SetRange(d.minY, d.maxY, regs.cx, regs.dx);
      KeepInRange();
      break;
    default:
      break;
  }
}

void MoveMousePointer(int x, int y) {
  MouseDriverState& d = Driver();
  d.x =
      static_cast<std::uint16_t>(std::clamp(x, static_cast<int>(d.minX), static_cast<int>(d.maxX)));
  d.y =
      static_cast<std::uint16_t>(std::clamp(y, static_cast<int>(d.minY), static_cast<int>(d.maxY)));
}

void SetMouseButtons(std::uint16_t buttons) {
  Driver().buttons = buttons & 7;
}

bool MousePointerVisible() {
  const MouseDriverState& d = Driver();
  return d.installed && d.active && d.showCounter == 0;
}

}  // namespace pc
