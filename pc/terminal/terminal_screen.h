// The terminal's picture of the PC screen: the video memory, the mouse pointer and the BIOS
// cursor, turned into the cells that the screen writer (screen_writer.h) brings to the
// terminal.
//
// Each update looks at the rows of the video memory that changed since the last one and
// hands the writer their cells where screen_placement.h puts the screen for the terminal's
// size; a new size or Invalidate (the terminal's contents unknown, after a stop) redraws
// everything. While the terminal is too small a notice stands in for the screen, and the
// machine goes on unseen behind it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pc/machine.h"
#include "pc/terminal_core/cell_style.h"
#include "pc/terminal_core/pen.h"
#include "pc/terminal_core/screen_placement.h"
#include "pc/terminal_core/screen_writer.h"

namespace pc::terminal {

class TerminalScreen {
 public:
  // The terminal's strings (which must outlive this), what the writer must know of it, how
  // its colours show the PC's, and its line-drawing set (terminfo's acsc: pairs of a
  // letter and the character that the terminal draws it with; empty for none). The glyphs
  // follow the locale in force.
  void Start(const ControlStrings& strings, const TerminalTraits& traits, ColourMode mode,
             std::string_view lineDrawing);
  // The terminal has said that it shows more colours than its entry told: where that
  // changes how the PC's colours reach it, the next update clears the screen and draws it
  // all in them, once (a first frame that has not gone out yet costs nothing more).
  void ChangeColours(const TerminalTraits& traits, ColourMode mode);
  ColourMode Colours() const { return mode_; }
  // The terminal's size: a new one redraws everything, in the screen's new place or as the
  // notice.
  void Resize(int columns, int rows);
  // The bytes that bring the terminal up to date with the machine; empty when it shows it.
  std::string Update(const Machine& machine);
  void Invalidate();
  // Whether a cursor style went out, so that the terminal's own must go back at the end.
  bool CursorStyled() const { return styledBefore_ || (writer_ && writer_->CursorStyled()); }

  // What the last update showed: the size notice instead of the screen, and where the
  // screen stands (for mapping mouse reports to the cells the user sees).
  bool ShowsNotice() const { return !placement_.Fits; }
  const ScreenPlacement& Placement() const { return placement_; }
  // The notice at start-up, before the program runs, also says how to end it instead.
  void OfferQuit(bool offer);

 private:
  void MakeGlyphs(bool utf8, std::string_view lineDrawing);
  std::string ShowNotice();
  int PointerCell(const Machine& machine) const;
  void ComposeRows(const Machine& machine);
  // The row's cells to the writer; with `given` (what it was given last), only those that
  // differ from it.
  void ComposeRow(int row, const std::uint8_t* cells, const std::uint8_t* given, bool blink);
  CursorState CursorOf(const Machine& machine) const;

  std::unique_ptr<ScreenWriter> writer_;
  const ControlStrings* strings_ = nullptr;
  std::string lineDrawing_;
  bool styledBefore_ = false;  // a writer before this one sent a cursor style
  ColourMode mode_ = ColourMode::kNone;
  std::array<Cell, 256> glyphs_{};  // each character's glyph, its pen still to be given
  std::array<Pen, 512> pens_{};     // each attribute's pen, blink switch off then on
  // What the writer was last given, laid out as the video memory is, the pointer included.
  // Kept beside the writer's own cells because an update (15 a second, most of them changing
  // a row or nothing) tells the changed rows apart with one comparison of bytes, and turns
  // into cells only the few that differ; and because the cursor takes its colour from the
  // attribute shown, which a cell's pen no longer tells.
  std::array<std::uint8_t, kVideoMemorySize> front_{};
  bool composed_ = false;  // front_ holds what the writer wants
  bool frontBlink_ = true;
  int pointerShown_ = -1;  // the cell that shows the pointer, -1 for none
  int columns_ = 0, rows_ = 0;
  ScreenPlacement placement_;
  bool noticeShown_ = false;
  bool offerQuit_ = false;
};

}  // namespace pc::terminal
