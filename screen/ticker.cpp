#include "screen/ticker.h"

#include <cstdint>

#include "host/text.h"
#include "screen/direct_video.h"

namespace screen {

std::uint16_t TickerInterval = 1;

namespace {

// One column past the right edge: where a cycle starts, so its first step lands on 80.
constexpr int kStartColumn = 81;

struct TickerState {
  host::Text<255> Message;
  std::uint16_t Count = 0;  // wraps from 65535 to 0
  int Row = 1;
  host::Text<255> Colour = "F";
  host::Text<255> Shown;
  int Column = kStartColumn;
  int Position = 0;
};

TickerState ticker;

// The message as it scrolls always ends in a space, so that the step after its last
// character blanks the cell that character left. A message that fills its 255 characters
// has no room for that space; it scrolls as if the space were there, since without it the
// last character would be left behind in every cell the tail passes over.
bool VirtualSpace() {
  return ticker.Message.Empty() || ticker.Message.Last() != ' ';
}

int ScrollLength() {
  return static_cast<int>(ticker.Message.Length()) + (VirtualSpace() ? 1 : 0);
}

char ScrollChar(int position) {
  if (position <= static_cast<int>(ticker.Message.Length())) {
    return ticker.Message[static_cast<std::size_t>(position - 1)];
  }
  return ' ';
}

void Step() {
  ticker.Count = 0;
  if (VirtualSpace()) ticker.Message += ' ';
  ++ticker.Position;
  int length = ScrollLength();
  auto remaining = static_cast<std::int16_t>(length + kStartColumn - ticker.Position);
  if (ticker.Position <= length) ticker.Shown += ScrollChar(ticker.Position);
  --ticker.Column;
  if (ticker.Column == 0) {
    ticker.Shown.Erase(0);
    ticker.Column = 1;
  }
  if (remaining <= 1) {
    // Normally nothing is shown by now. A shorter message set in mid-cycle can end the
    // cycle early, and a shown text left over at column 81 would be written onto the next
    // row and grow past the row's end in the next cycle.
    ticker.Shown.Clear();
    ticker.Position = 0;
    ticker.Column = kStartColumn;
  }
  WriteAt(ticker.Column, ticker.Row, ticker.Colour, ticker.Shown);
}

}  // namespace

void ResetTicker() {
  ticker = TickerState{};
  TickerInterval = 1;
}

void SetTicker(int row, std::string_view colour, std::string_view message) {
  ticker.Row = row;
  ticker.Colour = colour;
  ticker.Message = message;
}

void TickTicker(std::string_view word) {
  if (ticker.Count == TickerInterval && word == kTickWord) {
    Step();
  } else {
    ++ticker.Count;
  }
}

}  // namespace screen
