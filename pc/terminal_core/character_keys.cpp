#include "pc/terminal_core/character_keys.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "pc/terminal_core/glyph_table.h"

namespace pc::terminal {

namespace {

// Scan codes of the US keyboard's printable keys; shifted characters share their key's.
constexpr std::array<std::uint8_t, 128> MakeAsciiScans() {
  std::array<std::uint8_t, 128> scans{};
  constexpr std::string_view kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                        "\\zxcvbnm,./"};
  constexpr std::string_view kShiftedRows[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                               "|ZXCVBNM<>?"};
  constexpr std::uint8_t kFirstScan[] = {2, 16, 30, 43};
  for (int r = 0; r < 4; ++r) {
    for (std::size_t i = 0; i < kRows[r].size(); ++i) {
      scans[static_cast<std::uint8_t>(kRows[r][i])] = static_cast<std::uint8_t>(kFirstScan[r] + i);
      scans[static_cast<std::uint8_t>(kShiftedRows[r][i])] =
          static_cast<std::uint8_t>(kFirstScan[r] + i);
    }
  }
  scans[' '] = 57;
  return scans;
}
constexpr std::array<std::uint8_t, 128> kAsciiScans = MakeAsciiScans();

std::uint8_t LetterScan(unsigned char c) {
  return kAsciiScans[(c | 0x20) & 0x7F];
}

}  // namespace

bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::optional<KeyStroke> AsciiKeyStroke(unsigned char c) {
  switch (c) {
    case 0:
      return KeyStroke{0, 3};  // Ctrl+Space, Ctrl+@
    case 8:
    case 127:
      return kBackspaceKey;  // terminals send either for Backspace
    case 9:
      return kTabKey;
    case 13:
      return kEnterKey;
    case 28:
      return KeyStroke{28, 43};
    case 29:
      return KeyStroke{29, 27};
    case 30:
      return KeyStroke{30, 7};
    case 31:
      return KeyStroke{31, 12};
    default:
      break;
  }
  if (c < 27) return KeyStroke{c, LetterScan(static_cast<unsigned char>(c + 'a' - 1))};
  if (c < 0x7F) return KeyStroke{c, kAsciiScans[c]};
  return std::nullopt;
}

std::optional<KeyStroke> AltKeyStroke(unsigned char c) {
  if (IsLetter(c)) return KeyStroke{0, LetterScan(c)};
  if (c == 8 || c == 127) return KeyStroke{0, 14};
  if (c == 9) return kAltTabKey;
  if (c == 13) return KeyStroke{0, 28};
  if (c >= 1 && c <= 26) {
    return KeyStroke{0, LetterScan(static_cast<unsigned char>(c + 'a' - 1))};  // Ctrl+Alt+letter
  }
  if (c >= 0x20 && c < 0x7F) {
    const std::uint8_t scan = kAsciiScans[c];
    // The digit row (and its shifted signs) has codes of its own with Alt: Alt+1 is 120,
    // Alt+= 131. The other keys give their scan code, as the enhanced keyboard does.
    return KeyStroke{0, static_cast<std::uint8_t>(scan >= 2 && scan <= 13 ? scan + 118 : scan)};
  }
  return std::nullopt;
}

std::optional<KeyStroke> Cp437KeyStroke(char32_t c) {
  if (auto code = Cp437OfTyped(c)) return KeyStroke{*code, 0};
  return std::nullopt;
}

}  // namespace pc::terminal
