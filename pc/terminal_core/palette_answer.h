// Whether the terminal shows the 256-colour palette, asked of the terminal itself: many
// that do are known by a TERM of 8 colours (xterm's own default `xterm`, mlterm's `mlterm`,
// PuTTY's), whose entries cannot say so. The question asks for the colour of the
// palette's last entry (OSC 4 ; 255 ; ?); a terminal of fewer colours, or one that takes
// no colour questions, does not answer it.
#pragma once

#include <string_view>

namespace pc::terminal {

// Ended by BEL, which every terminal tried answers with a terminator it handles; ended by
// ST, rxvt-unicode 9.30 answers with a bare Esc, which starts whatever follows.
std::string_view PaletteQuery();

// Whether a control string's body (what follows Esc ] up to its terminator) answers
// PaletteQuery: "4;255;rgb:" and three fields of 1 to 4 hexadecimal digits, split by "/".
// Anything else, a colour of another entry or a malformed answer, is not.
bool AnswersPaletteQuery(std::string_view body);

}  // namespace pc::terminal
