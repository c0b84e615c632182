#include "devices/mouse.h"

#include <utility>

#include "devices/display.h"
#include "pc/exit_chain.h"
#include "pc/mouse_driver.h"

namespace devices {

namespace {

bool present = false;
pc::ExitHook savedHook = nullptr;

// The one way to the driver. A missing driver is never called: an interrupt 33h vector
// that leads nowhere would hang or crash the old machine.
inline pc::Registers CallDriver(std::uint16_t function, std::uint16_t bx = 0, std::uint16_t cx = 0,
                                std::uint16_t dx = 0) {
  pc::Registers regs;
  regs.ax = function;
  regs.bx = bx;
  regs.cx = cx;
  regs.dx = dx;
  if (pc::MouseDriverInstalled()) pc::MouseInterrupt(regs);
  return regs;
}

// Whether the driver may be asked for anything but a reset.
bool Usable() {
  return present && pc::MouseDriverInstalled();
}

}  // namespace

bool MousePresent() {
  return present;
}

void StartMouse() {
  ResetMouse();
  // A second start must not make the handler its own successor: the chain would never end.
  if (pc::CurrentExitHook() == MouseExitHandler) return;
  savedHook = pc::CurrentExitHook();
  pc::SetExitHook(MouseExitHandler);
}

void ResetMouse() {
  present = pc::MouseDriverInstalled() && CallDriver(0).ax != 0;
  const auto width = static_cast<std::uint16_t>(ScreenColumns() * 8);
  const auto height = static_cast<std::uint16_t>(8 * ScreenRows());
  SetMouseRange(0, 0, static_cast<std::uint16_t>(width - 1),
                static_cast<std::uint16_t>(height - 1));
  SetMousePosition(width / 2, height / 2);
}

void ShowMousePointer() {
  if (Usable()) CallDriver(1);
}

void HideMousePointer() {
  if (Usable()) CallDriver(2);
}

std::uint16_t MouseX() {
  return Usable() ? CallDriver(3).cx : 0;
}
std::uint16_t MouseY() {
  return Usable() ? CallDriver(3).dx : 0;
}
std::uint16_t MouseColumn() {
  return static_cast<std::uint16_t>(MouseX() / 8 + 1);
}
std::uint16_t MouseRow() {
  return static_cast<std::uint16_t>(MouseY() / 8 + 1);
}

bool MouseButtonDown() {
  return Usable() && (CallDriver(3).bx & 7) != 0;
}

void SetMousePosition(std::uint16_t x, std::uint16_t y) {
  if (Usable()) CallDriver(4, 0, x, y);
}

void SetMouseRange(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
  if (!Usable()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  CallDriver(7, 0, x1, x2);
  CallDriver(8, 0, y1, y2);
}

void MouseExitHandler() {
  pc::SetExitHook(savedHook);
  if (Usable()) ResetMouse();
}

}  // namespace devices
