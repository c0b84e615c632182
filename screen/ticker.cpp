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
  host::Text<255> message;
  std::uint16_t count = 0;  // wraps from 65535 to 0
  int row = 1;
  host::Text<255> colour = "F";
  host::Text<255> shown;
  int column = kStartColumn;
  int position = 0;
};

TickerState ticker;

// The message as it scrolls always ends in a space, so that the step after its last
// character blanks the cell that character left. A message that fills its 255 characters
// has no room for that space; it scrolls as if the space were there, since without it the
// last character would be left behind in every cell the tail passes over.
bool VirtualSpace() {
  return ticker.message.Empty() || ticker.message.Last() != ' ';
}

int ScrollLength() {
  return static_cast<int>(ticker.message.Length()) + (VirtualSpace() ? 1 : 0);
}

char ScrollChar(int position) {
  if (position <= static_cast<int>(ticker.message.Length())) {
    return ticker.message[static_cast<std::size_t>(position - 1)];
  }
  return ' ';
}

void Step() {
  ticker.count = 0;
  if (VirtualSpace()) ticker.message += ' ';
  ++ticker.position;
  int length = ScrollLength();
  auto remaining = static_cast<std::int16_t>(length + kStartColumn - ticker.position);
  if (ticker.position <= length) ticker.shown += ScrollChar(ticker.position);
  --ticker.column;
  if (ticker.column == 0) {
    ticker.shown.Erase(0);
    ticker.column = 1;
  }
  if (remaining <= 1) {
    // Normally nothing is shown by now. A shorter message set in mid-cycle can end the
    // cycle early, and a shown text left over at column 81 would be written onto the next
    // row and grow past the row's end in the next cycle.
    ticker.shown.Clear();
    ticker.position = 0;
    ticker.column = kStartColumn;
  }
  WriteAt(ticker.column, ticker.row, ticker.colour, ticker.shown);
}

}  // namespace

void ResetTicker() {
  ticker = TickerState{};
  TickerInterval = 1;
}

void SetTicker(int row, std::string_view colour, std::string_view message) {
  ticker.row = row;
  ticker.colour = colour;
  ticker.message = message;
}

void TickTicker(std::string_view word) {
  if (ticker.count == TickerInterval && word == kTickWord) {
    Step();
  } else {
    ++ticker.count;
  }
}

}  // namespace screen
