#include "pc/console.h"

#include "pc/keyboard.h"
#include "pc/program_end.h"
#include "pc/video_memory.h"

namespace pc {

namespace {

constexpr std::uint8_t kCtrlC = 3;

// The console's own state on the current machine; the cursor it writes at is the BIOS's.
ConsoleState& Console() {
  return Machine::Current().console;
}
BiosVideoState& Bios() {
  return Machine::Current().bios;
}

// Cursor in 1-based screen coordinates.
int ScreenX() {
  return Bios().cursorColumn + 1;
}
int ScreenY() {
  return Bios().cursorRow + 1;
}
void PlaceCursor(int x, int y) {
  Bios().cursorColumn = static_cast<std::uint8_t>(x - 1);
  Bios().cursorRow = static_cast<std::uint8_t>(y - 1);
}

void BlankRow(int row, int left, int right, std::uint8_t attribute) {
  for (int x = left; x <= right; ++x) StoreCell(x, row, ' ', attribute);
}

void ScrollWindowUp() {
  const ConsoleState& c = Console();
  for (int y = c.windowTop; y < c.windowBottom; ++y) {
    for (int x = c.windowLeft; x <= c.windowRight; ++x) {
      StoreCell(x, y, CellCharacter(x, y + 1), CellAttribute(x, y + 1));
    }
  }
  BlankRow(c.windowBottom, c.windowLeft, c.windowRight, c.textAttribute);
}

void LineFeed() {
  int y = ScreenY() + 1;
  if (y > Console().windowBottom) {
    ScrollWindowUp();
    y = Console().windowBottom;
  }
  PlaceCursor(ScreenX(), y);
}

}  // namespace

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows) return;
  if (left > right || top > bottom) return;
  ConsoleState& c = Console();
  c.windowLeft = left;
  c.windowTop = top;
  c.windowRight = right;
  c.windowBottom = bottom;
  PlaceCursor(left, top);
}

int WindowLeft() {
  return Console().windowLeft;
}
int WindowTop() {
  return Console().windowTop;
}
int WindowRight() {
  return Console().windowRight;
}
int WindowBottom() {
  return Console().windowBottom;
}

void MoveCursor(int column, int row) {
  const ConsoleState& c = Console();
  int x = c.windowLeft + column - 1;
  int y = c.windowTop + row - 1;
  if (column < 1 || row < 1 || x > c.windowRight || y > c.windowBottom) return;
  PlaceCursor(x, y);
}

int WhereColumn() {
  return ScreenX() - Console().windowLeft + 1;
}
int WhereRow() {
  return ScreenY() - Console().windowTop + 1;
}

void SetTextColour(int colour) {
  std::uint8_t& a = Console().textAttribute;
  a = static_cast<std::uint8_t>((a & 0x70) | (colour & 0x8F));
}

void SetTextBackground(int colour) {
  std::uint8_t& a = Console().textAttribute;
  a = static_cast<std::uint8_t>((a & 0x8F) | ((colour & 0x07) << 4));
}

std::uint8_t TextAttribute() {
  return Console().textAttribute;
}
void SetTextAttribute(std::uint8_t attribute) {
  Console().textAttribute = attribute;
}

void WriteChar(std::uint8_t character) {
  const ConsoleState& c = Console();
  switch (character) {
    case '\r':
      PlaceCursor(c.windowLeft, ScreenY());
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (ScreenX() > c.windowLeft) PlaceCursor(ScreenX() - 1, ScreenY());
      return;
    case '\a': {
      Machine& machine = Machine::Current();
      machine.ToneOn(800);
      machine.Sleep(Milliseconds(100));
      machine.ToneOff();
      return;
    }
    default:
      break;
  }
  int x = ScreenX();
  int y = ScreenY();
  StoreCell(x, y, character, c.textAttribute);
  if (x + 1 > c.windowRight) {
    PlaceCursor(c.windowLeft, y);
    LineFeed();
  } else {
    PlaceCursor(x + 1, y);
  }
}

void WriteText(std::string_view text) {
  for (char ch : text) WriteChar(static_cast<std::uint8_t>(ch));
}

void EndLine() {
  WriteChar('\r');
  WriteChar('\n');
}

void WriteLine(std::string_view text) {
  WriteText(text);
  EndLine();
}

void ClearWindow() {
  const ConsoleState& c = Console();
  for (int y = c.windowTop; y <= c.windowBottom; ++y) {
    BlankRow(y, c.windowLeft, c.windowRight, c.textAttribute);
  }
  PlaceCursor(c.windowLeft, c.windowTop);
}

void ClearToEndOfRow() {
  const ConsoleState& c = Console();
  BlankRow(ScreenY(), ScreenX(), c.windowRight, c.textAttribute);
}

bool KeyWaiting() {
  Machine& m = Machine::Current();
  KeyboardState& k = m.keyboard;
  if (k.secondCodePending || !k.buffer.empty()) return true;
  if (k.justRead) {
    // One keystroke per read: the test right after a read does not fetch the next one.
    k.justRead = false;
    return false;
  }
  // An idle program asks thousands of times a second; the backend answers most asks ahead,
  // when it knows that nothing can come before its next wait.
  if (k.answeredAhead > 0) {
    --k.answeredAhead;
    return false;
  }
  m.PumpInput();
  return !k.buffer.empty();
}

std::uint8_t ReadKey() {
  KeyboardState& k = Machine::Current().keyboard;
  if (k.secondCodePending) {
    k.secondCodePending = false;
    k.justRead = true;
    return k.pendingScan;
  }
  while (!KeyWaiting()) {
  }
  KeyStroke key = TakeKeyStroke();
  k.justRead = true;
  // The old run-time's contract, kept on purpose: a special key reads as 0 and then, on the
  // next call, its scan code (screen::ReadKeyCode joins the two again).
  if (key.character == 0) {
    k.secondCodePending = true;
    k.pendingScan = key.scan;
    return 0;
  }
  if (key.character == kCtrlC && Console().breakCheck) Halt(255);
  return key.character;
}

void SetBreakCheck(bool on) {
  Console().breakCheck = on;
}
bool BreakCheck() {
  return Console().breakCheck;
}

}  // namespace pc
