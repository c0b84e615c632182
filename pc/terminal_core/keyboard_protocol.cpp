#include "pc/terminal_core/keyboard_protocol.h"

#include <algorithm>

#include "pc/terminal_core/character_keys.h"
#include "pc/terminal_core/key_tables.h"

namespace pc::terminal {

namespace {

// What counts of a key in the keyboard protocol: its code (-1 for none), its modifiers and
// its event (1 for both where absent).
struct ProtocolNumbers {
  int Code, Modifiers, Event;
};

// code[:alternates][;modifiers[:event]][;text]: the first number of each of the first two
// fields counts, and the event; none when anything but digits and separators is there.
std::optional<ProtocolNumbers> ReadProtocolNumbers(std::string_view parameters) {
  int numbers[2][2] = {{-1, -1}, {1, 1}};
  std::size_t field = 0, part = 0;
  bool fresh = true;  // no digit yet in this part
  for (char c : parameters) {
    if (c == ';') {
      ++field, part = 0, fresh = true;
    } else if (c == ':') {
      ++part, fresh = true;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    } else if (field < 2 && part < 2) {
      int& n = numbers[field][part];
      n = fresh ? c - '0' : std::min(n * 10 + (c - '0'), 99'999'999);
      fresh = false;
    }
  }
  return ProtocolNumbers{numbers[0][0], numbers[1][0], numbers[1][1]};
}

// The keypad's keys have codes of their own; they type or move as the main keys do.
constexpr int kKeypadZero = 57399, kKeypadEqual = 57415, kKeypadLeft = 57417, kKeypadDelete = 57426;

// The character that a keypad key types, or the code as it is for any other key.
int KeypadCharacter(int code) {
  constexpr std::string_view kKeypadCharacters = "0123456789./*-+\r=";
  if (code < kKeypadZero || code > kKeypadEqual) return code;
  return static_cast<unsigned char>(
      kKeypadCharacters[static_cast<std::size_t>(code - kKeypadZero)]);
}

// The grey key that a keypad key moves as, none for any other key.
std::optional<GreyKey> KeypadGrey(int code) {
  constexpr GreyKey kKeypadGrey[] = {
      GreyKey::kLeft,     GreyKey::kRight, GreyKey::kUp,  GreyKey::kDown,   GreyKey::kPageUp,
      GreyKey::kPageDown, GreyKey::kHome,  GreyKey::kEnd, GreyKey::kInsert, GreyKey::kDelete};
  if (code < kKeypadLeft || code > kKeypadDelete) return std::nullopt;
  return kKeypadGrey[code - kKeypadLeft];
}

// A printable character of the keyboard protocol, with its modifiers.
std::optional<KeyStroke> PrintableKeyStroke(unsigned char c, bool shift, bool ctrl, bool alt) {
  if (ctrl) {
    // Ctrl with a letter or one of @ [ \ ] ^ _ (and Space) is the control character.
    if (c == ' ') c = '@';
    if (!IsLetter(c) && (c < '@' || c > '_')) return std::nullopt;
    const auto control = static_cast<unsigned char>(c & 0x1F);
    return alt ? AltKeyStroke(control != 0 ? control : c) : AsciiKeyStroke(control);
  }
  if (alt) return AltKeyStroke(c);
  return AsciiKeyStroke(shift && c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A')
                                                      : c);
}

}  // namespace

std::optional<KeyStroke> ProtocolKeyStroke(std::string_view parameters, bool alt) {
  // A release (event 3) is no keystroke.
  const std::optional<ProtocolNumbers> numbers = ReadProtocolNumbers(parameters);
  if (!numbers || numbers->Code < 0 || numbers->Event == 3) return std::nullopt;
  // Modifiers are 1 + bits: Shift 1, Alt 2, Ctrl 4, Super 8, Hyper 16, Meta 32, and the
  // locks (64, 128), which change no key here. A PC has no Super or Hyper.
  const int bits = std::max(numbers->Modifiers - 1, 0) & ~(64 | 128);
  if (bits & (8 | 16)) return std::nullopt;
  const bool shift = (bits & 1) != 0, ctrl = (bits & 4) != 0;
  const bool withAlt = alt || (bits & (2 | 32)) != 0;
  const int modifiers = (shift ? kShift : 0) | (ctrl ? kCtrl : 0);
  if (const std::optional<GreyKey> grey = KeypadGrey(numbers->Code)) {
    return SequenceKeyStroke(SequenceKey::OfGrey(*grey, modifiers), withAlt);
  }
  const int code = KeypadCharacter(numbers->Code);
  switch (code) {
    case 27:
      return withAlt ? kAltEscapeKey : kEscapeKey;
    case 13:
      return withAlt ? KeyStroke{0, 28} : ctrl ? KeyStroke{10, 28} : kEnterKey;
    case 9:
      return shift ? kShiftTabKey : withAlt ? kAltTabKey : ctrl ? KeyStroke{0, 148} : kTabKey;
    case 8:
    case 127:
      return withAlt ? KeyStroke{0, 14} : ctrl ? KeyStroke{127, 14} : kBackspaceKey;
    default:
      break;
  }
  if (code >= 0x20 && code < 0x7F) {
    return PrintableKeyStroke(static_cast<unsigned char>(code), shift, ctrl, withAlt);
  }
  // Another character, as typed; with Ctrl or Alt no PC key gives it.
  if (!ctrl && !withAlt && code < 0x110000) return Cp437KeyStroke(static_cast<char32_t>(code));
  return std::nullopt;
}

}  // namespace pc::terminal
