#include "screen/key_codes.h"

#include <array>

#include "pc/console.h"

namespace screen {

namespace {

struct KeyNameEntry {
  std::uint16_t SecondCode;
  std::string_view Name;
};

constexpr std::array<KeyNameEntry, 25> kKeyNames{{
    {kScanShiftTab, "SHIFT TAB"},
    {kScanF1, "F1"},
    {kScanF2, "F2"},
    {kScanF3, "F3"},
    {kScanF4, "F4"},
    {kScanF5, "F5"},
    {kScanF6, "F6"},
    {kScanF7, "F7"},
    {kScanF8, "F8"},
    {kScanF9, "F9"},
    {kScanF10, "F10"},
    {kScanF11, "F11"},
    {kScanF12, "F12"},
    {kScanHome, "HOME"},
    {kScanUp, "UP"},
    {kScanPgUp, "PAGEUP"},
    {kScanLeft, "LEFT"},
    {kScanRight, "RIGHT"},
    {kScanEnd, "END"},
    {kScanDown, "DOWN"},
    {kScanPgDn, "PAGEDOWN"},
    {kScanIns, "INSERT"},
    {kScanDel, "DELETE"},
    {kScanCtrlPrtSc, "PRINTSCREEN"},
    {kScanPauseBreak, "PAUSE/BREAK"},
}};

}  // namespace

std::string_view SpecialKeyName(std::uint16_t secondCode) {
  for (const KeyNameEntry& entry : kKeyNames) {
    if (entry.SecondCode == secondCode) return entry.Name;
  }
  return {};
}

host::Text<255> ReadKeyCode(std::uint16_t& characterCode, std::uint16_t& scanCode) {
  host::Text<255> name;
  // pc::ReadKey hands out a special key as 0 and then its scan code, the old run-time's
  // contract, kept on purpose; here the two are joined again into one key.
  // The flag lives for one call only: the console always has the second code waiting once
  // it has handed out the 0 of a special key.
  bool special = false;
  while (pc::KeyWaiting()) {
    std::uint8_t code = pc::ReadKey();
    // Has to be tested before the check for 0: the second code of PAUSE/BREAK is itself 0, so the
    // bytes 0, 0 are one key and not two prefixes.
    if (special) {
      characterCode = 0;
      scanCode = code;
      std::string_view known = SpecialKeyName(code);
      // With A and then Alt+S waiting (65, 0, 31), the name stays "A" while the codes become 0 and
      // 31, so callers tell such keys by the scan code.
      if (!known.empty()) name = known;
      special = false;
    } else if (code == 0) {
      special = true;
    } else {
      name = std::string_view(reinterpret_cast<const char*>(&code), 1);
      characterCode = code;
      scanCode = 0;
    }
  }
  return name;
}

}  // namespace screen
