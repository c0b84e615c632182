#include "pc/terminal_core/key_decoder.h"

#include <algorithm>
#include <array>

#include "pc/terminal_core/glyph_table.h"

namespace pc::terminal {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr KeyStroke kBackspace{8, 14};
constexpr KeyStroke kTab{9, 15};
constexpr KeyStroke kEnter{13, 28};
constexpr KeyStroke kEscape{27, 1};
constexpr KeyStroke kShiftTab{0, 15};
// Alt with keys that have no Alt code of their own on the PC's first keyboards: the codes
// of the enhanced keyboard.
constexpr KeyStroke kAltEscape{0, 1};
constexpr KeyStroke kAltTab{0, 165};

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
bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Mouse buttons as the driver numbers them, by the low bits of a report's button number.
constexpr std::uint16_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
constexpr std::uint16_t kReportButtons[] = {kLeftButton, kMiddleButton, kRightButton, 0};
constexpr std::uint16_t kAllButtons = kLeftButton | kRightButton | kMiddleButton;

bool IsParameterByte(unsigned char b) {
  return b >= 0x30 && b <= 0x3F;
}
bool IsIntermediateByte(unsigned char b) {
  return b >= 0x20 && b <= 0x2F;
}
bool IsFinalByte(unsigned char b) {
  return b >= 0x40 && b <= 0x7E;
}
bool IsStringIntroducer(unsigned char b) {
  return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X';
}

// The numbers of "n;n;n", each cut to kLargestParameter; none when anything else is there.
std::optional<std::vector<int>> Numbers(std::string_view s) {
  std::vector<int> numbers(1, 0);
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      n = std::min(n * 10 + (c - '0'), kLargestParameter);
    } else if (c == ';' && numbers.size() < 8) {
      numbers.push_back(0);
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

}  // namespace

KeyDecoder::KeyDecoder(Duration escapeDelay, KeyTable table)
    : escapeDelay_(escapeDelay), table_(std::move(table)) {}

InputEvent KeyDecoder::TakeEvent() {
  InputEvent e = events_.front();
  events_.pop_front();
  if (e.kind == InputEvent::Kind::kKey) --keyEvents_;
  return e;
}

void KeyDecoder::Feed(std::string_view bytes, Duration elapsed) {
  if (bytes.empty()) return;
  if (Waiting() && elapsed >= escapeDelay_) Settle();
  for (char c : bytes) Byte(static_cast<unsigned char>(c));
}

void KeyDecoder::Quiet(Duration quiet) {
  if (Waiting() && quiet >= escapeDelay_) Settle();
}

void KeyDecoder::Settle() {
  utf8Left_ = 0;  // a character cut off is dropped
  const bool alt = alt_;
  switch (state_) {
    case State::kEscape:
      Key(alt ? kAltEscape : kEscape);
      break;
    case State::kCsi:
    case State::kSs3:
      // Esc [ and Esc O alone are what Alt+[ and Alt+O send.
      if (sequence_.size() == 1) Alt(static_cast<unsigned char>(sequence_[0]));
      break;
    case State::kString:
      if (!stringBody_ && !stringEscape_) Alt(static_cast<unsigned char>(sequence_[0]));
      break;
    default:
      break;  // an unfinished sequence is nothing
  }
  Drop();
}

void KeyDecoder::Drop() {
  state_ = State::kGround;
  alt_ = false;
  sequence_.clear();
  stringBody_ = false;
  stringEscape_ = false;
}

void KeyDecoder::Restart(unsigned char b) {
  Drop();
  Byte(b);
}

void KeyDecoder::Byte(unsigned char b) {
  switch (state_) {
    case State::kGround:
      Ground(b);
      return;
    case State::kEscape:
      AfterEscape(b);
      return;
    case State::kCsi:
      InCsi(b);
      return;
    case State::kSs3:
      InSs3(b);
      return;
    case State::kConsoleKey:
      if (IsFinalByte(b)) {
        Append(b);
        Finish();
      } else {
        Restart(b);
      }
      return;
    case State::kOldMouse:
      // Button, column and row, each offset by 32 so that it is printable: anything below
      // shows that this was no report.
      if (b < 0x20) {
        Restart(b);
        return;
      }
      Append(b);
      if (sequence_.size() == 5) OldMouseReport();
      return;
    case State::kString:
      if (stringEscape_) {
        if (b == '\\') {
          Drop();
        } else {
          // An Esc that is no terminator ends the string and begins what follows.
          Drop();
          state_ = State::kEscape;
          Byte(b);
        }
      } else if (b == kEsc) {
        stringEscape_ = true;
      } else if (b == 0x07) {
        Drop();
      } else {
        stringBody_ = true;
      }
      return;
    case State::kOverlong:
      if (IsParameterByte(b) || IsIntermediateByte(b)) return;
      if (IsFinalByte(b)) {
        Drop();
      } else {
        Restart(b);
      }
      return;
  }
}

void KeyDecoder::Ground(unsigned char b) {
  if (utf8Left_ > 0) {
    if ((b & 0xC0) == 0x80) {
      utf8_ = (utf8_ << 6) | (b & 0x3F);
      if (--utf8Left_ == 0) {
        // Alt with a character that no PC key types has no code: nothing.
        if (!utf8Alt_) Typed(utf8_);
      }
      return;
    }
    utf8Left_ = 0;  // a broken character is dropped; this byte counts alone
  }
  if (b == kEsc) {
    state_ = State::kEscape;
    alt_ = false;
  } else if (b < 0x80) {
    Plain(b);
  } else if ((b & 0xE0) == 0xC0) {
    utf8_ = b & 0x1F, utf8Left_ = 1, utf8Alt_ = false;
  } else if ((b & 0xF0) == 0xE0) {
    utf8_ = b & 0x0F, utf8Left_ = 2, utf8Alt_ = false;
  } else if ((b & 0xF8) == 0xF0) {
    utf8_ = b & 0x07, utf8Left_ = 3, utf8Alt_ = false;
  }
}

void KeyDecoder::AfterEscape(unsigned char b) {
  if (b == kEsc) {
    // Esc Esc is how rxvt and the console send Alt with a key's sequence, and Alt+Esc
    // alone; a third Esc settles the first two as Alt+Esc.
    if (alt_) Key(kAltEscape);
    alt_ = !alt_;
    return;
  }
  if (b == '[' || b == 'O') {
    state_ = b == '[' ? State::kCsi : State::kSs3;
    sequence_.assign(1, static_cast<char>(b));
    return;
  }
  if (IsStringIntroducer(b)) {
    state_ = State::kString;
    sequence_.assign(1, static_cast<char>(b));
    return;
  }
  const bool alt = alt_;
  Drop();
  // A terminal's own two-byte sequence (the console's back tab is Esc Tab).
  const char pair[2] = {static_cast<char>(kEsc), static_cast<char>(b)};
  if (const SequenceKey* key = table_.Find(std::string_view(pair, 2))) {
    Key(*key, alt);
  } else if (b < 0x80) {
    Alt(b);
  } else {
    Ground(b);
    utf8Alt_ = true;
  }
}

void KeyDecoder::Append(unsigned char b) {
  sequence_ += static_cast<char>(b);
}

void KeyDecoder::InCsi(unsigned char b) {
  if (sequence_.size() == 1 && b == 'M') {
    state_ = State::kOldMouse;
    Append(b);
    return;
  }
  if (sequence_.size() == 1 && b == '[') {
    state_ = State::kConsoleKey;
    Append(b);
    return;
  }
  if (IsFinalByte(b)) {
    Append(b);
    Finish();
    return;
  }
  if (!IsParameterByte(b) && !IsIntermediateByte(b)) {
    Restart(b);
    return;
  }
  if (sequence_.size() >= kLongestSequence) {
    Drop();
    state_ = State::kOverlong;
    return;
  }
  Append(b);
  // rxvt ends its Shift sequences with '$', which other terminals' sequences hold only
  // after more than digits.
  if (b == '$' && sequence_.find_first_not_of("0123456789", 1) == sequence_.size() - 1 &&
      sequence_.size() > 2) {
    Finish();
  }
}

void KeyDecoder::InSs3(unsigned char b) {
  if (IsFinalByte(b)) {
    Append(b);
    Finish();
  } else if (!IsParameterByte(b)) {
    Restart(b);
  } else if (sequence_.size() >= kLongestSequence) {
    Drop();
    state_ = State::kOverlong;
  } else {
    Append(b);
  }
}

void KeyDecoder::Finish() {
  const std::string bytes = "\x1b" + sequence_;
  const bool alt = alt_;
  const std::string body = sequence_;
  Drop();
  if (const SequenceKey* key = table_.Find(bytes)) {
    Key(*key, alt);
    return;
  }
  // Between '[' and the final byte; the SGR mouse report begins with '<'.
  if (body.size() >= 3 && body[0] == '[' && body[1] == '<') {
    MouseReport(std::string_view(body).substr(2, body.size() - 3), body.back());
  }
  // Anything else (answers to questions never asked, focus reports, keys a PC lacks) is
  // nothing.
}

bool KeyDecoder::MouseReport(std::string_view parameters, char final) {
  if (final != 'M' && final != 'm') return false;
  std::optional<std::vector<int>> p = Numbers(parameters);
  if (!p || p->size() != 3 || (*p)[1] < 1 || (*p)[2] < 1) return false;
  const int b = (*p)[0];
  const bool motion = (b & (32 | 64)) != 0;  // moves, with or without a button, and the wheel
  Mouse((*p)[1] - 1, (*p)[2] - 1, b, !motion && final == 'M', !motion && final == 'm');
  return true;
}

void KeyDecoder::OldMouseReport() {
  const int b = static_cast<unsigned char>(sequence_[2]) - 32;
  const int column = static_cast<unsigned char>(sequence_[3]) - 33;
  const int row = static_cast<unsigned char>(sequence_[4]) - 33;
  Drop();
  if (column < 0 || row < 0) return;
  const bool motion = (b & (32 | 64)) != 0;
  // This encoding has no released button: 3 releases whatever was held.
  const bool release = !motion && (b & 3) == 3;
  Mouse(column, row, b, !motion && !release, release);
}

void KeyDecoder::Mouse(int column, int row, int button, bool press, bool release) {
  InputEvent e;
  e.kind = InputEvent::Kind::kMouse;
  e.column = column;
  e.row = row;
  const std::uint16_t driverButton = kReportButtons[button & 3];
  if (press) e.pressed = driverButton;
  if (release) e.released = driverButton != 0 ? driverButton : kAllButtons;
  events_.push_back(e);
}

void KeyDecoder::Key(KeyStroke key) {
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.key = key;
  events_.push_back(e);
  ++keyEvents_;
}

void KeyDecoder::Key(const SequenceKey& key, bool alt) {
  switch (key.kind) {
    case SequenceKey::Kind::kGrey:
      Key(GreyKeyStroke(key.grey, key.modifiers | (alt ? kAlt : 0)));
      return;
    case SequenceKey::Kind::kShiftTab:
      Key(kShiftTab);
      return;
    case SequenceKey::Kind::kCharacter:
      if (alt) {
        Alt(static_cast<unsigned char>(key.character));
      } else {
        Plain(static_cast<unsigned char>(key.character));
      }
      return;
  }
}

void KeyDecoder::Plain(unsigned char c) {
  switch (c) {
    case 0:
      Key(KeyStroke{0, 3});  // Ctrl+Space, Ctrl+@
      return;
    case 8:
    case 127:
      Key(kBackspace);  // terminals send either for Backspace
      return;
    case 9:
      Key(kTab);
      return;
    case 13:
      Key(kEnter);
      return;
    case 28:
      Key(KeyStroke{28, 43});
      return;
    case 29:
      Key(KeyStroke{29, 27});
      return;
    case 30:
      Key(KeyStroke{30, 7});
      return;
    case 31:
      Key(KeyStroke{31, 12});
      return;
    default:
      break;
  }
  if (c < 27) {
    Key(KeyStroke{c, LetterScan(static_cast<unsigned char>(c + 'a' - 1))});
  } else if (c < 0x7F) {
    Key(KeyStroke{c, kAsciiScans[c]});
  }
}

void KeyDecoder::Alt(unsigned char c) {
  if (IsLetter(c)) {
    Key(KeyStroke{0, LetterScan(c)});
  } else if (c == 8 || c == 127) {
    Key(KeyStroke{0, 14});
  } else if (c == 9) {
    Key(kAltTab);
  } else if (c == 13) {
    Key(KeyStroke{0, 28});
  } else if (c >= 1 && c <= 26) {
    Key(KeyStroke{0, LetterScan(static_cast<unsigned char>(c + 'a' - 1))});  // Ctrl+Alt+letter
  } else if (c >= 0x20 && c < 0x7F) {
    const std::uint8_t scan = kAsciiScans[c];
    // The digit row (and its shifted signs) has codes of its own with Alt: Alt+1 is 120,
    // Alt+= 131. The other keys give their scan code, as the enhanced keyboard does.
    Key(KeyStroke{0, static_cast<std::uint8_t>(scan >= 2 && scan <= 13 ? scan + 118 : scan)});
  }
  // Alt with Ctrl+Space and the other control keys: no code.
}

void KeyDecoder::Typed(char32_t c) {
  if (auto code = Cp437OfTyped(c)) Key(KeyStroke{*code, 0});
}

}  // namespace pc::terminal
