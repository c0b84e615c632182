// Keyboard input and key names: keystrokes as the form engine sees them, a name with the
// character code and the scan code behind it.
//
// An ordinary key is named by the one-character text holding its character (character code
// 1-255, scan code 0). A special key reads from the console as 0 and then its BIOS scan code;
// it has character code 0, its scan code, and the name from the key-name table, or, when the
// table lacks it, the name stays what it was before this key in the same call.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/text.h"

namespace screen {

// Character codes of the ordinary keys the system treats specially.
inline constexpr std::uint16_t kCharBackspace = 8;
inline constexpr std::uint16_t kCharTab = 9;
inline constexpr std::uint16_t kCharEnter = 13;
inline constexpr std::uint16_t kCharCtrlZ = 26;  // refused by the fields: it ends MOXEL.CFG
inline constexpr std::uint16_t kCharEsc = 27;

// BIOS scan codes (second codes of special keys).
inline constexpr std::uint16_t kScanPauseBreak = 0;
inline constexpr std::uint16_t kScanShiftTab = 15;
inline constexpr std::uint16_t kScanAltS = 31;
inline constexpr std::uint16_t kScanF1 = 59;
inline constexpr std::uint16_t kScanF2 = 60;
inline constexpr std::uint16_t kScanF3 = 61;
inline constexpr std::uint16_t kScanF4 = 62;
inline constexpr std::uint16_t kScanF5 = 63;
inline constexpr std::uint16_t kScanF6 = 64;
inline constexpr std::uint16_t kScanF7 = 65;
inline constexpr std::uint16_t kScanF8 = 66;
inline constexpr std::uint16_t kScanF9 = 67;
inline constexpr std::uint16_t kScanF10 = 68;
inline constexpr std::uint16_t kScanHome = 71;
inline constexpr std::uint16_t kScanUp = 72;
inline constexpr std::uint16_t kScanPgUp = 73;
inline constexpr std::uint16_t kScanLeft = 75;
inline constexpr std::uint16_t kScanRight = 77;
inline constexpr std::uint16_t kScanEnd = 79;
inline constexpr std::uint16_t kScanDown = 80;
inline constexpr std::uint16_t kScanPgDn = 81;
inline constexpr std::uint16_t kScanIns = 82;
inline constexpr std::uint16_t kScanDel = 83;
inline constexpr std::uint16_t kScanCtrlPrtSc = 114;
inline constexpr std::uint16_t kScanF11 = 133;
inline constexpr std::uint16_t kScanF12 = 134;

// The name that the key-name table gives a special key's second code, or an empty text when
// the table has none (Alt+S, the other Alt+letter keys, ...).
std::string_view SpecialKeyName(std::uint16_t secondCode);

// Reads every key that is waiting and reports the last one: returns its name and stores its
// character code and scan code. Never waits: with no key waiting it returns an empty name
// and leaves both numbers as they were.
host::Text<255> ReadKeyCode(std::uint16_t& characterCode, std::uint16_t& scanCode);

}  // namespace screen
