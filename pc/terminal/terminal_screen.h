// The terminal's picture of the PC screen: the video memory, the mouse pointer and the BIOS
// cursor drawn through the terminal library.
//
// A front buffer remembers what the terminal shows, so that an update sends only the cells
// that changed; Invalidate makes the next update redraw everything (when the terminal's
// contents are no longer known). Each update looks at the terminal's size itself: the
// screen stands where screen_placement.h puts it for that size, and a new size redraws
// everything. While the terminal is too small a notice stands in for the screen, and the
// machine goes on unseen behind it.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"
#include "pc/terminal/direct_output.h"
#include "pc/terminal_core/cell_style.h"
#include "pc/terminal_core/screen_placement.h"

namespace pc::terminal {

class TerminalScreen {
 public:
  // After the terminal library has started: colours, pairs and glyphs for this terminal.
  void Start(bool unicodeLocale);
  // Brings the terminal up to date with the machine; returns whether anything was sent.
  bool Update(const Machine& machine);
  void Invalidate() {
    valid_ = false;
    noticeShown_ = false;
  }
  ColourDepth Depth() const { return depth_; }
  // The terminal's own cursor again, as the program found it (before the library ends).
  void RestoreCursor();

  // What the last update showed: the size notice instead of the screen, and where the
  // screen stands (for mapping mouse reports to the cells the user sees).
  bool ShowsNotice() const { return !placement_.fits; }
  const ScreenPlacement& Placement() const { return placement_; }
  // The notice at start-up, before the program runs, also says how to end it instead.
  void OfferQuit(bool offer);

 private:
  struct Glyph {
    wchar_t character = L' ';
    bool lineDrawing = false;
  };
  // Draws the cells of a PC row that differ from what the terminal shows (all of them when
  // `all`), from the row's 160 bytes of character and attribute.
  void DrawRow(int row, const std::uint8_t* wanted, bool all, bool blink);
  // The same for an update that goes out through the direct writer.
  void WriteRow(int row, const std::uint8_t* wanted, bool blink);
  bool ShowNotice();
  CursorShape ShownCursorShape(const Machine& machine) const;
  void PlaceCursor(const Machine& machine);
  void ShapeCursor(const Machine& machine);

  ColourDepth depth_ = ColourDepth::kNone;
  // Writes the updates after a full redraw; the library draws those.
  DirectOutput direct_;
  std::array<Glyph, 256> glyphs_{};
  // What the terminal shows, laid out as the video memory is, the pointer's cell included.
  std::array<std::uint8_t, kVideoMemorySize> front_{};
  int pointerShown_ = -1;  // the cell that shows the pointer, -1 for none
  bool valid_ = false;
  bool frontBlink_ = true;
  int terminalColumns_ = -1, terminalRows_ = -1;  // the size the last update found
  ScreenPlacement placement_;
  bool noticeShown_ = false;
  bool offerQuit_ = false;
  int cursorColumn_ = -1, cursorRow_ = -1;  // PC cell
  CursorShape shape_ = CursorShape::kHidden;
  bool shapeKnown_ = false;
  bool shapeChanged_ = false;  // a shape sequence went out: it is reset at the end
};

}  // namespace pc::terminal
