// The terminal's picture of the PC screen: the video memory, the mouse pointer and the BIOS
// cursor drawn through the terminal library.
//
// A front buffer remembers what the terminal shows, so that an update sends only the cells
// that changed; Invalidate makes the next update redraw everything (after a resize, when
// the terminal's contents are no longer known). While the terminal is smaller than the PC
// screen a one-line notice stands in for it and the machine is left alone.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"
#include "pc/terminal/cell_style.h"

namespace pc::terminal {

class TerminalScreen {
 public:
  // After the terminal library has started: colours, pairs and glyphs for this terminal.
  void Start(bool unicodeLocale);
  // Brings the terminal up to date with the machine; returns whether anything was sent.
  bool Update(const Machine& machine);
  void Invalidate() { valid_ = false; }
  ColourDepth Depth() const { return depth_; }
  // The terminal's own cursor again, as the program found it (before the library ends).
  void RestoreCursor();

 private:
  struct Glyph {
    wchar_t character = L' ';
    bool lineDrawing = false;
  };
  void DrawCell(int index, std::uint8_t character, std::uint8_t attribute, bool blink);
  void ShowNotice(int width, int height);
  void PlaceCursor(const Machine& machine);

  ColourDepth depth_ = ColourDepth::kNone;
  std::array<Glyph, 256> glyphs_{};
  // What the terminal shows: character in the low byte, attribute in the high byte.
  std::array<std::uint16_t, kScreenColumns * kScreenRows> front_{};
  bool valid_ = false;
  bool frontBlink_ = true;
  bool noticeShown_ = false;
  int noticeColumns_ = 0, noticeRows_ = 0;
  int cursorColumn_ = -1, cursorRow_ = -1;
  CursorShape shape_ = CursorShape::kHidden;
  bool shapeKnown_ = false;
  bool shapeChanged_ = false;  // a shape sequence went out: it is reset at the end
};

}  // namespace pc::terminal
