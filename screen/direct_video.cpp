#include "screen/direct_video.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "pc/bios_video.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/video_memory.h"
#include "screen/error_report.h"
#include "screen/ticker.h"

namespace screen {

namespace {

constexpr long long kCellCount = pc::kScreenCells;
constexpr int kLastColumn = pc::kScreenColumns;
constexpr int kLastRow = pc::kScreenRows;

// Cell number from the start of the screen memory; negative or kCellCount and beyond lie
// outside it. Wide enough that no int argument can overflow it.
long long CellIndex(int rowLength, int column, int row) {
  return static_cast<long long>(rowLength) * (static_cast<long long>(row) - 1) +
         (static_cast<long long>(column) - 1);
}

// The run over cells [index, index + count) that lies inside the screen memory, as a first
// cell and a number of cells to skip before it. Returns the number of cells to store.
long long CellsInside(long long index, long long count, long long& skip) {
  skip = index < 0 ? -index : 0;
  if (skip >= count) return 0;
  long long first = index + skip;
  if (first >= kCellCount) return 0;
  long long last = index + count;  // one past the end
  if (last > kCellCount) last = kCellCount;
  return last - first;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::uint8_t CellByte(int column, int row, int which) {
  std::uint8_t attribute = 0, character = 0;
  ReadCell(column, row, attribute, character);
  return which == 0 ? character : attribute;
}

}  // namespace

std::uint8_t* VideoBase() {
  return pc::VideoMemoryStart();
}

std::uint8_t ColourToAttr(std::string_view code) {
  if (code.empty()) return 0;
  // Only the lowest byte survives, so the digits beyond the last two need not be kept; a
  // long code still has to consist of digits throughout.
  unsigned value = 0;
  for (char c : code) {
    int digit = HexDigit(c);
    if (digit < 0) return 0;
    value = ((value << 4) | static_cast<unsigned>(digit)) & 0xFFu;
  }
  return static_cast<std::uint8_t>(value);
}

void VideoWrite(std::uint8_t* screen, int rowLength, int column, int row, std::uint8_t attribute,
                std::string_view text) {
  if (text.empty()) return;
  const long long index = CellIndex(rowLength, column, row);
  long long skip = 0;
  const long long cells = CellsInside(index, static_cast<long long>(text.size()), skip);
  for (long long i = 0; i < cells; ++i) {
    std::uint8_t* cell = screen + pc::CellOffset(static_cast<int>(index + skip + i));
    cell[0] = static_cast<std::uint8_t>(text[static_cast<std::size_t>(skip + i)]);
    cell[1] = attribute;
  }
}

void VideoSetAttr(std::uint8_t* screen, int rowLength, int column, int row, std::uint8_t attribute,
                  std::uint16_t count) {
  const long long index = CellIndex(rowLength, column, row);
  long long skip = 0;
  const long long cells = CellsInside(index, count, skip);
  for (long long i = 0; i < cells; ++i) {
    screen[pc::CellOffset(static_cast<int>(index + skip + i)) + 1] = attribute;
  }
}

void VideoRead(const std::uint8_t* firstCell, std::uint8_t* destination, std::uint16_t count) {
  // Addresses are compared as integers: the first cell may be any address a caller computed.
  auto start = reinterpret_cast<std::uintptr_t>(VideoBase());
  auto first = reinterpret_cast<std::uintptr_t>(firstCell);
  if (first < start || first >= start + pc::kVideoMemorySize) return;
  std::size_t bytes = pc::kCellBytes * count;
  std::size_t left = start + pc::kVideoMemorySize - first;
  if (bytes > left) bytes = left;
  std::memcpy(destination, firstCell, bytes);
}

void WriteAt(int column, int row, std::string_view colour, std::string_view text) {
  VideoWrite(VideoBase(), kRowLength, column, row, ColourToAttr(colour), text);
}

void WriteAttrAt(int column, int row, std::uint8_t attribute, std::string_view text) {
  VideoWrite(VideoBase(), kRowLength, column, row, attribute, text);
}

void SetAttrRun(int column, int row, std::uint8_t attribute, int count) {
  pc::SetWindow(1, 1, kLastColumn, kLastRow);
  if (column > kLastColumn || row > kLastRow) return;
  if (column + count > kLastColumn) count = kLastColumn + 1 - column;
  // A run of no cells (or a negative width from an inverted rectangle) recolours nothing
  // instead of wrapping round to a long run.
  if (count <= 0) return;
  VideoSetAttr(VideoBase(), kRowLength, column, row, attribute, static_cast<std::uint16_t>(count));
}

void FillAttrRect(int left, int top, int right, int bottom, std::uint8_t attribute) {
  if (top > bottom) return;
  int width = right - left + 1;
  for (int row = top; row <= bottom; ++row) SetAttrRun(left, row, attribute, width);
}

void ReadCell(int column, int row, std::uint8_t& attribute, std::uint8_t& character) {
  long long index = CellIndex(kRowLength, column, row);
  std::uint8_t cell[2] = {0, 0};
  if (index >= 0 && index < kCellCount) {
    VideoRead(VideoBase() + pc::CellOffset(static_cast<int>(index)), cell, 1);
  }
  character = cell[0];
  attribute = cell[1];
}

std::uint8_t CharAt(int column, int row) {
  return CellByte(column, row, 0);
}
std::uint8_t AttrAt(int column, int row) {
  return CellByte(column, row, 1);
}

void WriteCentred(std::uint16_t width, std::string_view text) {
  // Division truncates toward zero, as the old integer division did: a text one column wider
  // than the width still starts at column 1, a wider one at column 0 or less, which the
  // console refuses, so the text goes where the cursor stands.
  int column = (static_cast<int>(width) - static_cast<int>(text.size())) / 2 + 1;
  pc::MoveCursor(column, pc::WhereRow());
  pc::WriteText(text);
}

void WriteCentredLine(std::uint16_t width, std::string_view text) {
  WriteCentred(width, text);
  pc::MoveCursor(1, pc::WhereRow() + 1);
}

void FillScreen(std::string_view colour, std::uint8_t character) {
  std::uint8_t attribute = ColourToAttr(colour);
  SetBlink(0);
  pc::MoveCursor(1, 1);
  std::string line(kRowLength, static_cast<char>(character));
  for (int row = 1; row <= kLastRow; ++row) {
    VideoWrite(VideoBase(), kRowLength, 1, row, attribute, line);
  }
}

void WipeScreen() {
  HideCursor();
  std::string line(kRowLength, ' ');
  for (int i = 1; i <= 13; ++i) {
    WriteAt(1, i, "0F", line);
    WriteAt(1, 26 - i, "0F", line);
    pc::Pause(50);
  }
  pc::SetWindow(1, 1, kLastColumn, kLastRow);
  pc::MoveCursor(1, 1);
  pc::SetTextColour(15);
  pc::SetTextBackground(0);
  ShowCursor();
}

void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  pc::Registers regs;
  regs.set_ah(0x01);
  if (startLine == 0 && endLine == 0) {
    regs.cx = 0x2000;
  } else {
    regs.set_ch(startLine);
    regs.set_cl(endLine);
  }
  pc::VideoInterrupt(regs);
}

void HideCursor() {
  SetCursorShape(0, 0);
}
void ShowCursor() {
  SetCursorShape(10, 11);
}

void SetBlink(std::uint8_t flag) {
  pc::Registers regs;
  regs.ax = 0x1003;
  regs.set_bl(flag);
  pc::VideoInterrupt(regs);
}

void InitScreenServices() {
  // Ctrl-Break must reach the key reader as a keystroke instead of ending the program.
  pc::SetBreakCheck(false);
  pc::SetTextColour(15);
  // The screen memory needs no setting: VideoBase() finds the current machine's on each use.
  ResetTicker();
  InstallRunTimeErrorReport();
  SetBlink(1);
}

}  // namespace screen
