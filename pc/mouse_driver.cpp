/*
 * Carries out mouse driver calls other than the read, and takes pointer moves and button states
 * from backends. Both work on the current machine's one driver record. Positions are clamped to
 * the range that functions 0, 7 and 8 set.
 */
#include "pc/mouse_driver.h"

#include <algorithm>

namespace pc {

namespace {

MouseDriverState& Driver() {
  return Machine::Current().Mouse;
}

void KeepInRange() {
  MouseDriverState& d = Driver();
  d.X = std::clamp(d.X, d.MinX, d.MaxX);
  d.Y = std::clamp(d.Y, d.MinY, d.MaxY);
}

// Accepts the bounds in either order, so low never exceeds high, which std::clamp requires.
void SetRange(std::uint16_t& low, std::uint16_t& high, std::uint16_t a, std::uint16_t b) {
  low = std::min(a, b);
  high = std::max(a, b);
}

}  // namespace

void MouseFunction(Registers& regs) {
  MouseDriverState& d = Driver();
  switch (regs.ax) {
    case 0: {
      d.Active = Machine::Current().ResetPointingDevice();
      d.ShowCounter = -1;
      d.MinX = 0;
      d.MaxX = 8 * kScreenColumns - 1;
      d.MinY = 0;
      d.MaxY = 8 * kScreenRows - 1;
      d.X = static_cast<std::uint16_t>(8 * kScreenColumns / 2);
      d.Y = static_cast<std::uint16_t>(8 * kScreenRows / 2);
      d.Buttons = 0;
      regs.ax = d.Active ? 0xFFFF : 0;
      regs.bx = d.Active ? 2 : 0;
      break;
    }
    case 1:
      // Hides nest: after a reset and one hide the counter is -2, so two shows are needed.
      if (d.ShowCounter < 0) ++d.ShowCounter;
      break;
    case 2:
      --d.ShowCounter;
      break;
    case 4:
      d.X = regs.cx;
      d.Y = regs.dx;
      KeepInRange();
      break;
    case 7:
      SetRange(d.MinX, d.MaxX, regs.cx, regs.dx);
      KeepInRange();
      break;
    case 8:
      SetRange(d.MinY, d.MaxY, regs.cx, regs.dx);
      KeepInRange();
      break;
    default:
      break;
  }
}

void MoveMousePointer(int x, int y) {
  MouseDriverState& d = Driver();
  // Clamped as int before narrowing, so -5 becomes MinX instead of wrapping to 65531.
  d.X =
      static_cast<std::uint16_t>(std::clamp(x, static_cast<int>(d.MinX), static_cast<int>(d.MaxX)));
  d.Y =
      static_cast<std::uint16_t>(std::clamp(y, static_cast<int>(d.MinY), static_cast<int>(d.MaxY)));
}

void SetMouseButtons(std::uint16_t buttons) {
  // Bits above the three buttons are dropped.
  Driver().Buttons = buttons & 7;
}

bool MousePointerVisible() {
  const MouseDriverState& d = Driver();
  return d.Installed && d.Active && d.ShowCounter == 0;
}

}  // namespace pc
