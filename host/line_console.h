// Plain line output for a program without a screen of its own (the launcher): straight to
// the controlling terminal when there is one, as the old console output went straight to
// the display whatever the redirection of standard output; otherwise to standard output.
#pragma once

#include <string_view>

namespace host {

void WriteConsoleText(std::string_view text);
// Ends the line, so that it shows as CR LF on the terminal whether or not the terminal
// adds the CR itself (a BBS may leave it in raw mode); LF on a file or a pipe.
void EndConsoleLine();
void WriteConsoleLine(std::string_view text);

// A descriptor of a test's own that the lines go to instead, to be read back (a file or a
// pipe, so lines end in LF). Returns the one it replaces; -1 goes back to the terminal or
// standard output.
int SetConsoleOutput(int descriptor);

}  // namespace host
