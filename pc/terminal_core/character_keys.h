// The PC keystrokes of characters, as the BIOS of a US keyboard gives them: the character
// code and the scan code of the key that types it; a key that types no character (Alt with
// a key, Shift+Tab, ...) has the character code 0 and its own second code.
#pragma once

#include <optional>

#include "pc/machine.h"

namespace pc::terminal {

inline constexpr KeyStroke kBackspaceKey{8, 14};
inline constexpr KeyStroke kTabKey{9, 15};
inline constexpr KeyStroke kEnterKey{13, 28};
inline constexpr KeyStroke kEscapeKey{27, 1};
inline constexpr KeyStroke kShiftTabKey{0, 15};
// Alt with keys that have no Alt code of their own on the PC's first keyboards: the codes
// of the enhanced keyboard.
inline constexpr KeyStroke kAltEscapeKey{0, 1};
inline constexpr KeyStroke kAltTabKey{0, 165};

bool IsLetter(unsigned char c);

// An ASCII character, control characters among them (Ctrl with a letter, Backspace, Tab,
// Enter, ...); none for one that no PC key types (Esc comes as kEscapeKey, from the
// decoder's escape delay).
std::optional<KeyStroke> AsciiKeyStroke(unsigned char c);
// Alt with an ASCII character; none for Alt with Ctrl+Space and the other control keys.
std::optional<KeyStroke> AltKeyStroke(unsigned char c);
// A character beyond ASCII: its code page 437 code with no scan code, as typed on a PC
// with Alt and the keypad's digits; none where the code page lacks it.
std::optional<KeyStroke> Cp437KeyStroke(char32_t c);

}  // namespace pc::terminal
