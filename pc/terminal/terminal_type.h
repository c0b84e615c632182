// The terminal type that TERM names, looked up in terminfo without touching the terminal.
// Kept apart because the terminfo header defines a macro for every capability name (lines,
// columns, buttons, ...), which must not reach other code.
#pragma once

namespace pc::terminal {

struct TerminalType {
  bool known = false;
  int columns = 0;  // the terminal's size as the library will see it (LINES and COLUMNS
  int rows = 0;     // override the device's)
  // It can move the cursor to any cell (cup); "dumb" and the like cannot show a screen.
  bool placesCursor = false;
};

TerminalType LookUpTerminalType(int fd);

}  // namespace pc::terminal
