// A text from outside the program (an environment variable, a folder's name) as a message
// may quote it on the user's terminal. Taken as it is, a control character in it would be
// acted on by the terminal: an escape sequence in TERM could move the cursor, change the
// colours or retitle the window under the message that names it.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The C0 controls and DEL in caret notation (ESC as ^[, DEL as ^?); the C1 controls and any
// byte that is not part of a well-formed UTF-8 character as \xNN; everything else as it is.
std::string VisibleText(std::string_view text);

}  // namespace host
