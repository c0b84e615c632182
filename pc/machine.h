// The machine the programs believe they run on: an IBM PC with a colour text screen, the
// BIOS, a keyboard, a mouse driver, a speaker and a clock. The state of that hardware lives
// here in plain records; the services in the other files of this folder (video memory, BIOS
// video, console, keyboard, mouse driver, speaker, clock, exit chain) work on the current
// machine. A backend derives from Machine and supplies what real hardware would: the
// terminal machine for users (terminal/terminal_machine.h), the simulated machine for tests
// (tests/support/simulated_machine.h, which does not ship).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>

namespace pc {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// The video memory holds the screen row after row from the top left, each cell its character
// byte followed by its attribute byte. Every byte offset into it comes from here.
inline constexpr int kScreenCells = kScreenColumns * kScreenRows;
inline constexpr std::size_t kCellBytes = 2;
inline constexpr std::size_t kVideoMemorySize = kCellBytes * kScreenCells;

// Whether 1-based (column, row) is a cell of the screen.
constexpr bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}
// Byte offset of the character of cell number `cell`, counted from 0 at the top left; the
// attribute is the byte after it.
constexpr std::size_t CellOffset(int cell) {
  return kCellBytes * static_cast<std::size_t>(cell);
}
// Byte offset of the character of the cell at 1-based (column, row).
constexpr std::size_t CellOffset(int column, int row) {
  return CellOffset(kScreenColumns * (row - 1) + (column - 1));
}

using Milliseconds = std::chrono::milliseconds;

// The two bytes of a 16-bit word, and the word with one of them replaced: a register's
// halves, a screen cell's character and attribute.
constexpr std::uint8_t LowByte(std::uint16_t word) {
  return static_cast<std::uint8_t>(word & 0xFF);
}
constexpr std::uint8_t HighByte(std::uint16_t word) {
  return static_cast<std::uint8_t>(word >> 8);
}
constexpr std::uint16_t WithLowByte(std::uint16_t word, std::uint8_t low) {
  return static_cast<std::uint16_t>((word & 0xFF00) | low);
}
constexpr std::uint16_t WithHighByte(std::uint16_t word, std::uint8_t high) {
  return static_cast<std::uint16_t>((word & 0x00FF) | (high << 8));
}

// A register set for the BIOS and driver calls, with the byte halves as the old code saw them.
// The halves keep the registers' own names, in the assembler's lower case.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;

  std::uint8_t al() const { return LowByte(ax); }
  std::uint8_t ah() const { return HighByte(ax); }
  std::uint8_t bl() const { return LowByte(bx); }
  std::uint8_t bh() const { return HighByte(bx); }
  std::uint8_t cl() const { return LowByte(cx); }
  std::uint8_t ch() const { return HighByte(cx); }
  std::uint8_t dl() const { return LowByte(dx); }
  std::uint8_t dh() const { return HighByte(dx); }
  void set_al(std::uint8_t v) { ax = WithLowByte(ax, v); }
  void set_ah(std::uint8_t v) { ax = WithHighByte(ax, v); }
  void set_bl(std::uint8_t v) { bx = WithLowByte(bx, v); }
  void set_bh(std::uint8_t v) { bx = WithHighByte(bx, v); }
  void set_cl(std::uint8_t v) { cx = WithLowByte(cx, v); }
  void set_ch(std::uint8_t v) { cx = WithHighByte(cx, v); }
  void set_dl(std::uint8_t v) { dx = WithLowByte(dx, v); }
  void set_dh(std::uint8_t v) { dx = WithHighByte(dx, v); }
};

// What the video BIOS and the equipment word answer. A VGA colour adapter in an 80-column
// text mode with a 16-line font unless a backend or a test says otherwise.
struct BiosAnswers {
  std::uint8_t Columns = 80;          // int 10h AH=0Fh: AH
  std::uint8_t FontHeight = 16;       // int 10h AX=1130h: CL
  bool EgaPresent = true;             // int 10h AH=12h BL=10h answers at all
  std::uint8_t EgaDisplay = 0;        // ... BH: 0 colour, 1 monochrome
  bool CombinationSupported = true;   // int 10h AX=1A00h: AL = 1Ah
  std::uint8_t ActiveDisplay = 0x08;  // ... BL
  std::uint16_t Equipment = 0x0020;   // int 11h: AX (bits 4-5: initial video mode)
};

// The BIOS side of the video adapter: cursor and blink switch.
struct BiosVideoState {
  std::uint16_t CursorType = 0x0607;  // start line in the high byte, end line in the low byte
  std::uint8_t CursorColumn = 0;      // 0-based screen column of the hardware cursor
  std::uint8_t CursorRow = 0;         // 0-based screen row
  bool Blink = true;                  // attribute bit 7 blinks (true) or selects bright backgrounds
  BiosAnswers Answers;
};

// The old run-time's text console. The window is in 1-based screen coordinates; the cursor
// is the BIOS cursor.
struct ConsoleState {
  int WindowLeft = 1, WindowTop = 1, WindowRight = kScreenColumns, WindowBottom = kScreenRows;
  std::uint8_t TextAttribute = 0x07;
  bool BreakCheck = true;
};

struct KeyStroke {
  std::uint8_t Character = 0;  // 0 for a special key
  std::uint8_t Scan = 0;       // BIOS scan code
};

struct KeyboardState {
  std::deque<KeyStroke> Buffer;    // the BIOS keyboard buffer
  bool SecondCodePending = false;  // the console has handed out the 0 of a special key
  std::uint8_t PendingScan = 0;
  bool JustRead = false;  // the last console call read a code (see keyboard.cpp)
  // Key-waiting tests that the backend has answered ahead: until then nothing can reach the
  // buffer, and each is answered "no key" without asking the backend (see console.cpp).
  unsigned AnsweredAhead = 0;
};

// The mouse driver's own state, as interrupt 33h keeps it.
struct MouseDriverState {
  bool Installed = false;  // an interrupt 33h vector leads to a driver
  bool Active = false;     // a reset has answered "present"
  int ShowCounter = -1;    // the pointer is visible while this is 0
  std::uint16_t X = 0, Y = 0;
  std::uint16_t MinX = 0, MaxX = 639, MinY = 0, MaxY = 199;
  std::uint16_t Buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  unsigned Calls = 0;         // driver calls made; a test checks that none reach a missing driver
};

using ExitHook = void (*)();

// The program's end: the exit chain and what its hooks may read.
struct ExitChainState {
  ExitHook Hook = nullptr;  // the current exit hook
  int ExitCode = 0;
  bool RunTimeError = false;  // the end is a fatal run-time error (the old "error address")
  bool Ending = false;        // the exit chain is running
  int Signal = 0;             // the end was asked for by this signal (terminal machine)
};

using VideoMemory = std::array<std::uint8_t, kVideoMemorySize>;

class Machine {
 public:
  Machine();
  virtual ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The machine that the services work on. Exactly one exists at a time. Inline, as the
  // key-waiting test asks for it thousands of times a second.
  static Machine& Current() {
    if (current_ == nullptr) NoMachine();
    return *current_;
  }
  static bool Exists() { return current_ != nullptr; }

  // --- What a backend supplies ---
  // Called by the key-waiting test when the BIOS keyboard buffer is empty: the backend may
  // put keystrokes into the buffer (PutKeyStroke) and update the mouse state. It is also the
  // backend's moment to bring the screen up to date while the program idles.
  virtual void PumpInput() = 0;
  // Bring what the user sees up to date with the video memory, cursor and pointer.
  virtual void Refresh() = 0;
  // Wait; the simulated machine only moves its clock.
  virtual void Sleep(Milliseconds duration) = 0;
  virtual Milliseconds Now() const = 0;
  virtual void ToneOn(unsigned frequency) = 0;
  virtual void ToneOff() = 0;
  // A mouse driver reset: the backend switches its pointing device on and says whether a
  // mouse is there. Called only when MouseDriverState::installed is true.
  virtual bool ResetPointingDevice() = 0;
  // Called as the exit chain starts, before its first hook, with ExitChainState filled in:
  // the backend may note the screen as the program left it, to tell afterwards what the
  // hooks wrote. Nothing to do for a backend that has no use for it.
  virtual void ExitChainStarts() {}

  // --- The hardware ---
  VideoMemory Video{};
  BiosVideoState Bios;
  ConsoleState Console;
  KeyboardState Keyboard;
  MouseDriverState Mouse;
  ExitChainState Exit;

 private:
  [[noreturn]] static void NoMachine();
  static inline Machine* current_ = nullptr;
  Machine* previous_ = nullptr;
};

}  // namespace pc
