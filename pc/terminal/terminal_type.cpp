#include "pc/terminal/terminal_type.h"

#include <curses.h>
#include <term.h>
// The record's fields share these capability names.
#undef columns
#undef lines

namespace pc::terminal {

TerminalType LookUpTerminalType(int fd) {
  TerminalType type;
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return type;
  type.known = true;
  // setupterm has put the size it found into the size capabilities.
  type.columns = tigetnum(const_cast<char*>("cols"));
  type.rows = tigetnum(const_cast<char*>("lines"));
  const char* cup = StringCapability("cup");
  type.placesCursor = cup != nullptr && *cup != '\0';
  del_curterm(cur_term);
  cur_term = nullptr;
  return type;
}

const char* StringCapability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;
}

bool FlagCapability(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

}  // namespace pc::terminal
