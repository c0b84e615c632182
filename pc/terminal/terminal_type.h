// The terminal type that TERM names, looked up in terminfo, and its control strings for the
// screen writer. Kept apart because the terminfo header defines a macro for every
// capability name (lines, columns, buttons, ...), which must not reach other code.
//
// Every string goes out through tputs, so that the delays that some entries hold
// (`$<5>` in vt100's) are kept as the terminal needs them and never reach it as text.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "pc/terminal_core/pen.h"
#include "pc/terminal_core/screen_writer.h"

namespace pc::terminal {

struct TerminalType {
  bool Known = false;
  int Columns = 0;  // the terminal's size as terminfo sees it (LINES and COLUMNS
  int Rows = 0;     // override the device's)
  // It can move the cursor to any cell (cup); "dumb" and the like cannot show a screen.
  bool PlacesCursor = false;
};

// Sets up the terminal type `term` names (TERM's when null) for the device fd; it stays
// the one that the functions below read until the next call.
TerminalType LookUpTerminalType(const char* term, int fd);

// The capabilities of that type; empty, 0 and false where it has none.
std::string StringCapability(const char* name);
int NumberCapability(const char* name);
bool FlagCapability(const char* name);
// A capability's string with its delays done as tputs does them, ready to write.
std::string Delayed(std::string_view sequence);

// How the PC's colours reach this terminal; `ownColours` keeps a 256-colour terminal's
// own 16 instead of the palette. `term` tells the 8-colour entries of terminals that take
// the bright colours too (xterm, screen...): they get all 16. `showsPalette`: the terminal
// itself has said that it shows the 256-colour palette (its answer, or COLORTERM), which
// a terminal of 8 or 16 colours in the ANSI forms then gets, whatever its entry says.
ColourMode ColourModeOfTerminal(bool ownColours, std::string_view term, bool showsPalette);
// COLORTERM as the terminals that show direct colour set it.
bool DirectColourOfEnvironment(const char* colorterm);

class TerminfoStrings final : public ControlStrings {
 public:
  // From the type set up last. `term` decides whether the xterm cursor style (DECSCUSR)
  // goes to a terminal whose entry does not say so; inside tmux or screen no character is
  // repeated with `rep`, which they do not take.
  TerminfoStrings(std::string_view term, bool insideMultiplexer);
  const std::string& Get(Control control) const override;
  bool Has(Parameterised control) const override;
  std::string Format(Parameterised control, int first, int second) const override;

 private:
  std::array<std::string, static_cast<std::size_t>(Control::kCount)> controls_;
  std::array<std::string, static_cast<std::size_t>(Parameterised::kCount)> templates_;
  bool directColour_ = false;        // setaf takes 24-bit colours, not palette numbers
  bool brightColours_ = false;       // colours 8-15 go as SGR 90-97 and 100-107 beside setaf's 8
  bool paletteBeyondEntry_ = false;  // colours 16-255 go as SGR 38;5 and 48;5 beside setaf's
};

// What the writer must know beyond the strings, for the type set up last.
TerminalTraits TraitsOfTerminal(bool utf8, ColourMode mode);

}  // namespace pc::terminal
