// What the writer knows of a terminal: its control strings, ready to write, and the few
// traits that its strings do not tell. An interface, so that the writer is tested against
// any terminfo entry (or none) without a terminal.
#pragma once

#include <string>

namespace pc::terminal {

// Control strings without parameters, ready to write (delays already applied).
enum class Control {
  kResetAttributes,   // sgr0
  kBold,              // bold
  kBlink,             // blink
  kReverse,           // rev
  kEnterLineDrawing,  // smacs
  kExitLineDrawing,   // rmacs
  kClearScreen,       // clear: blanks everything, cursor home
  kClearToEndOfLine,  // el
  kCarriageReturn,    // cr
  kCursorLeft,        // cub1
  kDeleteCharacter,   // dch1
  kInsertCharacter,   // ich1
  kHideCursor,        // civis
  kShowCursor,        // cnorm
  kBlockCursor,       // cvvis where no cursor style exists (the Linux console's block)
  kNextLine,          // nel: to the first cell of the next row
  kCount
};

// Control strings with parameters.
enum class Parameterised {
  kCursorAddress,     // cup row, column
  kColumnAddress,     // hpa column
  kRowAddress,        // vpa row
  kCursorRight,       // cuf n
  kCursorLeft,        // cub n
  kCursorDown,        // cud n
  kCursorUp,          // cuu n
  kDeleteCharacters,  // dch n
  kInsertCharacters,  // ich n
  kRepeat,            // rep character, count (count includes the character itself)
  kForeground,        // setaf colour
  kBackground,        // setab colour
  kCursorStyle,       // Ss n (DECSCUSR): 1 blinking block, 3 blinking underline, 0 the terminal's
  kCursorColour,      // the cursor's own colour, 0xRRGGBB (OSC 12), where it must have one
  kCount
};

class ControlStrings {
 public:
  virtual ~ControlStrings() = default;
  // Empty where the terminal has none.
  virtual const std::string& Get(Control control) const = 0;
  virtual bool Has(Parameterised control) const = 0;
  // The string with its parameters, ready to write; only for one that Has.
  virtual std::string Format(Parameterised control, int first, int second = 0) const = 0;
};

// What the writer must know of the terminal beyond its strings.
struct TerminalTraits {
  bool Utf8 = true;              // glyphs go as UTF-8; otherwise as single bytes
  bool BackgroundErase = false;  // bce: an erase paints the current background
  bool LastCellScrolls = false;  // writing the bottom-right cell scrolls (am without xenl)
  // After the last column a wrap waits for the next glyph, which goes to the next row's first
  // cell (am with xenl).
  bool WrapWaits = false;
  bool BoldSmears = false;  // bold stands for bright and may leak into the next cell
};

}  // namespace pc::terminal
