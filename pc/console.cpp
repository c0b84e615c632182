/*
 * Keeps a text window in the machine's screen cells and hands keystrokes to the program. Output
 * goes through WriteChar, which acts on a control code or stores a cell and advances the cursor;
 * LineFeed decides when the window scrolls. Window edges are 1-based screen coordinates, while the
 * cursor is the BIOS's 0-based one, shared with VideoInterrupt. KeyWaiting and ReadKey work
 * together through flags in the keyboard state, so each depends on what the other did last.
 */
#include "pc/console.h"

#include "pc/keyboard.h"
#include "pc/program_end.h"
#include "pc/video_memory.h"

namespace pc {

namespace {

constexpr std::uint8_t kCtrlC = 3;

// The console's own state on the current machine; the cursor it writes at is the BIOS's.
ConsoleState& Console() {
  return Machine::Current().Console;
}
BiosVideoState& Bios() {
  return Machine::Current().Bios;
}

// Cursor in 1-based screen coordinates.
int ScreenX() {
  return Bios().CursorColumn + 1;
}
int ScreenY() {
  return Bios().CursorRow + 1;
}
void PlaceCursor(int x, int y) {
  Bios().CursorColumn = static_cast<std::uint8_t>(x - 1);
  Bios().CursorRow = static_cast<std::uint8_t>(y - 1);
}

void BlankRow(int row, int left, int right, std::uint8_t attribute) {
  for (int x = left; x <= right; ++x) StoreCell(x, row, ' ', attribute);
}

void ScrollWindowUp() {
  const ConsoleState& c = Console();
  // Going from the top down reads each row before it is overwritten; the other order would repeat
  // the bottom row through the window.
  for (int y = c.WindowTop; y < c.WindowBottom; ++y) {
    for (int x = c.WindowLeft; x <= c.WindowRight; ++x) {
      StoreCell(x, y, CellCharacter(x, y + 1), CellAttribute(x, y + 1));
    }
  }
  BlankRow(c.WindowBottom, c.WindowLeft, c.WindowRight, c.TextAttribute);
}

void LineFeed() {
  int y = ScreenY() + 1;
  if (y > Console().WindowBottom) {
    ScrollWindowUp();
    y = Console().WindowBottom;
  }
  PlaceCursor(ScreenX(), y);
}

}  // namespace

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows) return;
  if (left > right || top > bottom) return;
  ConsoleState& c = Console();
  c.WindowLeft = left;
  c.WindowTop = top;
  c.WindowRight = right;
  c.WindowBottom = bottom;
  PlaceCursor(left, top);
}

int WindowLeft() {
  return Console().WindowLeft;
}
int WindowTop() {
  return Console().WindowTop;
}
int WindowRight() {
  return Console().WindowRight;
}
int WindowBottom() {
  return Console().WindowBottom;
}

void MoveCursor(int column, int row) {
  const ConsoleState& c = Console();
  // Window coordinates become screen ones before the edges are tested: with WindowLeft 10 and
  // WindowRight 20, column 11 is x 20, the last accepted.
  int x = c.WindowLeft + column - 1;
  int y = c.WindowTop + row - 1;
  if (column < 1 || row < 1 || x > c.WindowRight || y > c.WindowBottom) return;
  PlaceCursor(x, y);
}

int WhereColumn() {
  return ScreenX() - Console().WindowLeft + 1;
}
int WhereRow() {
  return ScreenY() - Console().WindowTop + 1;
}

void SetTextColour(int colour) {
  std::uint8_t& a = Console().TextAttribute;
  // Bit 7 comes from the new colour, so a plain foreground also clears blink: 132 (84h) over 17h
  // gives 10h | 84h = 94h.
  a = static_cast<std::uint8_t>((a & 0x70) | (colour & 0x8F));
}

void SetTextBackground(int colour) {
  std::uint8_t& a = Console().TextAttribute;
  // Bit 7 survives here: background 4 over 94h gives 84h | 40h = C4h.
  a = static_cast<std::uint8_t>((a & 0x8F) | ((colour & 0x07) << 4));
}

std::uint8_t TextAttribute() {
  return Console().TextAttribute;
}
void SetTextAttribute(std::uint8_t attribute) {
  Console().TextAttribute = attribute;
}

void WriteChar(std::uint8_t character) {
  const ConsoleState& c = Console();
  switch (character) {
    case '\r':
      PlaceCursor(c.WindowLeft, ScreenY());
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (ScreenX() > c.WindowLeft) PlaceCursor(ScreenX() - 1, ScreenY());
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
  StoreCell(x, y, character, c.TextAttribute);
  // The wrap comes with the character in the last column, not with the next one, so filling the
  // bottom right cell scrolls the window at once.
  if (x + 1 > c.WindowRight) {
    PlaceCursor(c.WindowLeft, y);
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
  for (int y = c.WindowTop; y <= c.WindowBottom; ++y) {
    BlankRow(y, c.WindowLeft, c.WindowRight, c.TextAttribute);
  }
  PlaceCursor(c.WindowLeft, c.WindowTop);
}

void ClearToEndOfRow() {
  const ConsoleState& c = Console();
  BlankRow(ScreenY(), ScreenX(), c.WindowRight, c.TextAttribute);
}

bool KeyWaiting() {
  Machine& m = Machine::Current();
  KeyboardState& k = m.Keyboard;
  // Tested before JustRead, so the read of a special key's 0 does not hide the scan code that
  // follows it, nor a key already in the buffer.
  if (k.SecondCodePending || !k.Buffer.empty()) return true;
  if (k.JustRead) {
    // One keystroke per read: the test right after a read does not fetch the next one.
    k.JustRead = false;
    return false;
  }
  // An idle program asks thousands of times a second; the backend answers most asks ahead,
  // when it knows that nothing can come before its next wait.
  if (k.AnsweredAhead > 0) {
    --k.AnsweredAhead;
    return false;
  }
  m.PumpInput();
  return !k.Buffer.empty();
}

std::uint8_t ReadKey() {
  KeyboardState& k = Machine::Current().Keyboard;
  if (k.SecondCodePending) {
    k.SecondCodePending = false;
    k.JustRead = true;
    return k.PendingScan;
  }
  // The first test after a read may do no more than clear JustRead, and later ones may only count
  // AnsweredAhead down, so the loop repeats until the buffer holds a key.
  while (!KeyWaiting()) {
  }
  KeyStroke key = TakeKeyStroke();
  k.JustRead = true;
  // The old run-time's contract, kept on purpose: a special key reads as 0 and then, on the
  // next call, its scan code (screen::ReadKeyCode joins the two again).
  if (key.Character == 0) {
    k.SecondCodePending = true;
    k.PendingScan = key.Scan;
    return 0;
  }
  // Only character codes are tested here; a scan code of 3 leaves through PendingScan above and
  // does not end the program.
  if (key.Character == kCtrlC && Console().BreakCheck) Halt(255);
  return key.Character;
}

void SetBreakCheck(bool on) {
  Console().BreakCheck = on;
}
bool BreakCheck() {
  return Console().BreakCheck;
}

}  // namespace pc
