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

// The string capability `name` of the terminal type in use (the library's, or the lookup's
// while it runs), or nullptr when it has none: terminfo answers a capability that the entry
// leaves out or cancels with nullptr, and a name that is no string capability with (char*)-1,
// and neither may reach a caller as a string.
const char* StringCapability(const char* name);
// The boolean capability `name` (km, ...); false where the entry lacks it.
bool FlagCapability(const char* name);

}  // namespace pc::terminal
