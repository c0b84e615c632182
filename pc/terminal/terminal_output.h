// Control sequences that the terminal library does not send itself (mouse motion, xterm's
// Alt mode, the cursor style) written in order with the library's own output.
#pragma once

#include <string_view>

namespace pc::terminal {

// Flushes what the library has buffered, then writes the sequence straight to the terminal:
// putp() of this library goes through stdio's buffer, which is flushed only at exit and
// would put the sequence after everything else (even after the terminal is handed back).
void SendControl(std::string_view sequence);

}  // namespace pc::terminal
