// The small updates of a waiting screen (a marquee step, a typed character), written to the
// terminal with the terminal's own control strings instead of through the library's update.
//
// Why: a waiting program updates the terminal 15 times a second, each time after a sleep,
// when little of the library's code is still in the processor's caches; its update then
// costs more than all the rest of the wakeup (it weighs cursor movements by formatting each
// candidate). This writer keeps a few strings ready and formats numbers itself.
//
// It writes in a UTF-8 locale only, to terminals that wrap at the last column only once
// something follows (or not at all), and only cells and the cursor position. The library
// keeps every full redraw (start, resize, after a stop, the size notice): its own picture
// of the terminal is stale once this has written, so every library update after it must be
// a full one, and the terminal is left in the state the library expects between updates
// (plain attributes).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "pc/terminal_core/cell_style.h"

namespace pc::terminal {

class DirectOutput {
 public:
  // After the library has set up the terminal and its colour pairs. Whether this terminal
  // and locale can be written this way.
  bool Start(ColourDepth depth, bool unicodeLocale);
  bool Usable() const { return usable_; }

  // The bytes of one update: cells at terminal positions (0-based), then Send.
  void MoveTo(int row, int column);
  void Put(char32_t glyph, std::uint8_t attribute, bool blink);
  // Ends with plain attributes, as the library leaves the terminal, and writes it all at
  // once. Nothing is written when nothing was asked for.
  void Send();

 private:
  const std::string& Attributes(std::uint8_t attribute, bool blink);

  bool usable_ = false;
  ColourDepth depth_ = ColourDepth::kNone;
  bool plainCursorAddress_ = false;  // cup is the usual CSI row ; column H
  std::string cup_, sgr0_, bold_, blink_, reverse_, setForeground_, setBackground_;
  // The attribute strings, made on first use: 256 attributes with the blink switch on and off.
  std::array<std::string, 512> attributes_{};
  std::array<bool, 512> attributesMade_{};
  int shownAttributes_ = -1;  // what the bytes so far have set, -1 for plain
  std::string bytes_;
};

}  // namespace pc::terminal
