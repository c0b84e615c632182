// The mouse: the program's only link to the mouse driver (interrupt 33h), whose own
// text-mode pointer it shows and hides. Callers poll; no driver event handler is installed.
//
// Positions are the driver's virtual pixels, 8 per text cell in both directions; columns
// and rows handed out are 1-based. Nothing is cached: every reading is a driver call of its
// own, so a column, a row and a button state read one after another may come from three
// different moments.
//
// Without a driver, or when the driver's reset finds no mouse, MousePresent is false and no
// operation calls the driver (the exit handler included): show and hide do nothing,
// MouseButtonDown answers false, and the position reads as x 0, y 0, that is column 1,
// row 1.
#pragma once

#include <cstdint>

namespace devices {

// True when the last driver reset answered with a non-zero AX.
bool MousePresent();

// Runs once at program start, after StartDisplay: ResetMouse, then MouseExitHandler joins
// the exit chain.
void StartMouse();
// Driver reset, then the range of the whole screen (ScreenColumns by ScreenRows) and the
// pointer at its centre. The reset leaves the pointer hidden.
void ResetMouse();

// Show and hide nest through the driver's show counter: each hide needs its own show.
void ShowMousePointer();
void HideMousePointer();

std::uint16_t MouseX();
std::uint16_t MouseY();
std::uint16_t MouseColumn();
std::uint16_t MouseRow();
// True while the left, right or middle button is held at the moment of the call.
bool MouseButtonDown();

void SetMousePosition(std::uint16_t x, std::uint16_t y);
// The corners may come in either order.
void SetMouseRange(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2);

// The exit hook installed by StartMouse: puts back the hook it replaced, then resets the
// driver so that no pointer is left on the screen.
void MouseExitHandler();

}  // namespace devices
