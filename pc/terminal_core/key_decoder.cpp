#include "pc/terminal_core/key_decoder.h"

#include <algorithm>
#include <array>

#include "pc/terminal_core/glyph_table.h"
#include "pc/terminal_core/sequence_numbers.h"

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

}  // namespace

KeyDecoder::KeyDecoder(Duration escapeDelay, KeyTable table, EightBitMeta meta)
    : escapeDelay_(escapeDelay), table_(std::move(table)), meta_(meta) {}

InputEvent KeyDecoder::TakeEvent() {
  InputEvent e = events_.front();
  events_.pop_front();
  if (e.kind == InputEvent::Kind::kKey) --keyEvents_;
  return e;
}

void KeyDecoder::Feed(std::string_view bytes, Duration elapsed) {
  if (bytes.empty()) return;
  if (Settles(elapsed)) Settle();
  if (answersAwaited_) sinceAsked_ += elapsed;
  for (char c : bytes) Byte(static_cast<unsigned char>(c));
}

void KeyDecoder::Quiet(Duration quiet) {
  if (Settles(quiet)) Settle();
}

void KeyDecoder::AwaitAnswers() {
  answersAwaited_ = true;
  sinceAsked_ = Duration(0);
}

bool KeyDecoder::Settles(Duration quiet) {
  if (answersAwaited_ && sinceAsked_ + quiet >= kAnswerPatience) answersAwaited_ = false;
  return Waiting() && !answersAwaited_ && quiet >= (pasting_ ? kPasteQuiet : escapeDelay_);
}

Duration KeyDecoder::SettleDelay() const {
  const Duration delay = pasting_ ? Duration(kPasteQuiet) : escapeDelay_;
  return answersAwaited_ ? std::max(delay, Duration(kAnswerPatience) - sinceAsked_) : delay;
}

void KeyDecoder::Settle() {
  if (pasting_) {
    EndPaste();
    return;
  }
  if (utf8Left_ > 0) {
    // A character cut off is dropped; a high byte with nothing behind it may be Meta.
    utf8Left_ = 0;
    if (!utf8Got_ && !utf8Alt_) Meta(utf8Lead_);
  }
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
  stringLong_ = false;
  stringEscape_ = false;
}

void KeyDecoder::Restart(unsigned char b) {
  Drop();
  Byte(b);
}

void KeyDecoder::Byte(unsigned char b) {
  if (pasting_) {
    PasteByte(b);
    return;
  }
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
      InConsoleKey(b);
      return;
    case State::kOldMouse:
      InOldMouse(b);
      return;
    case State::kString:
      InString(b);
      return;
    case State::kOverlong:
      InOverlong(b);
      return;
    case State::kBroken:
      InBroken(b);
      return;
  }
}

void KeyDecoder::InConsoleKey(unsigned char b) {
  if (IsFinalByte(b)) {
    Append(b);
    Finish();
  } else {
    Restart(b);
  }
}

void KeyDecoder::InOldMouse(unsigned char b) {
  // Button, column and row, each offset by 32 so that it is printable: anything below shows
  // that this was no report.
  if (b < 0x20) {
    Restart(b);
    return;
  }
  Append(b);
  if (sequence_.size() == 5) OldMouseReport();
}

void KeyDecoder::InString(unsigned char b) {
  if (stringEscape_) {
    if (b == '\\') {
      EndString();
    } else {
      // An Esc that is no terminator ends the string and begins what follows.
      Drop();
      state_ = State::kEscape;
      Byte(b);
    }
  } else if (b == kEsc) {
    stringEscape_ = true;
  } else if (b == 0x07) {
    EndString();
  } else {
    stringBody_ = true;
    // Only a body short enough to be an answer is kept; the rest is dropped as it comes.
    if (sequence_.size() <= kLongestSequence) {
      Append(b);
    } else {
      stringLong_ = true;
    }
  }
}

void KeyDecoder::EndString() {
  const char introducer = sequence_[0];
  const std::string body = sequence_.substr(1);
  const bool whole = !stringLong_;
  Drop();
  if (!whole) return;
  if (introducer == 'P') Answer(AnswerFamily::kDeviceControl, body);
  if (introducer == ']') Answer(AnswerFamily::kSystemCommand, body);
}

void KeyDecoder::InBroken(unsigned char b) {
  // The rest of a broken answer, up to its final byte; an Esc begins what follows.
  if (b == kEsc) {
    Restart(b);
  } else if (IsFinalByte(b)) {
    Drop();
  }
}

void KeyDecoder::InOverlong(unsigned char b) {
  if (IsParameterByte(b) || IsIntermediateByte(b)) return;
  if (IsFinalByte(b)) {
    Drop();
  } else {
    Restart(b);
  }
}

void KeyDecoder::Ground(unsigned char b) {
  if (b == kEsc) {
    if (utf8Left_ > 0) Text(b);  // ends the character before it
    state_ = State::kEscape;
    alt_ = false;
    return;
  }
  Text(b);
}

void KeyDecoder::Text(unsigned char b) {
  const bool continuation = (b & 0xC0) == 0x80;
  if (utf8Left_ > 0) {
    if (b >= utf8Low_ && b <= utf8High_) {
      utf8_ = (utf8_ << 6) | (b & 0x3F);
      utf8Got_ = true;
      utf8Low_ = 0x80, utf8High_ = 0xBF;
      // Alt with a character that no PC key types has no code: nothing.
      if (--utf8Left_ == 0 && !utf8Alt_) {
        const char32_t lower = utf8_ | 0x20;
        if (!pasting_ && lower >= 0xE1 && lower <= 0xFA) ++eightBitAltForms_;
        Typed(utf8_);
      }
      return;
    }
    utf8Left_ = 0;
    if (continuation) {
      // An overlong form, a surrogate, a code point past U+10FFFF or a lead byte that begins
      // nothing: the whole of it is dropped.
      utf8Broken_ = true;
      return;
    }
    // Cut off by a byte that begins something else, which counts alone. A high byte alone
    // is what a terminal's 8-bit Meta sends.
    if (!utf8Got_ && !utf8Alt_) Meta(utf8Lead_);
    if (b == kEsc) return;
  }
  if (continuation) {
    if (!utf8Broken_) Meta(b);
    return;
  }
  utf8Broken_ = false;
  if (b < 0x80) {
    Character(b);
    return;
  }
  utf8Lead_ = b, utf8Got_ = false, utf8Alt_ = false;
  utf8Low_ = 0x80, utf8High_ = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    utf8_ = b & 0x1F, utf8Left_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8_ = b & 0x0F, utf8Left_ = 2;
    if (b == 0xE0) utf8Low_ = 0xA0;   // below: an overlong form
    if (b == 0xED) utf8High_ = 0x9F;  // above: a surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8_ = b & 0x07, utf8Left_ = 3;
    if (b == 0xF0) utf8Low_ = 0x90;   // below: an overlong form
    if (b == 0xF4) utf8High_ = 0x8F;  // above: past U+10FFFF
  } else {
    // C0 and C1 begin only overlong forms, F5-FF only code points past U+10FFFF: no
    // continuation byte may follow.
    utf8_ = 0, utf8Left_ = 1, utf8Low_ = 0xFF, utf8High_ = 0;
  }
}

void KeyDecoder::Character(unsigned char c) {
  // In a paste, control characters are no keys; the rest is typed.
  if (pasting_ && (c < 0x20 || c == 0x7F)) return;
  Plain(c);
}

void KeyDecoder::Meta(unsigned char b) {
  if (meta_ == EightBitMeta::kNone || pasting_) return;
  Alt(static_cast<unsigned char>(b & 0x7F));
}

void KeyDecoder::StartPaste() {
  pasting_ = true;
  pasteEndMatched_ = 0;
  utf8Left_ = 0;
  utf8Broken_ = false;
}

void KeyDecoder::EndPaste() {
  pasting_ = false;
  pasteEndMatched_ = 0;
  utf8Left_ = 0;  // a character cut off is dropped
  utf8Broken_ = false;
}

void KeyDecoder::PasteByte(unsigned char b) {
  static constexpr std::string_view kPasteEnd = "\x1b[201~";
  if (b == static_cast<unsigned char>(kPasteEnd[pasteEndMatched_])) {
    if (++pasteEndMatched_ == kPasteEnd.size()) EndPaste();
    return;
  }
  if (pasteEndMatched_ > 0) {
    // What looked like the end was text: its Esc is dropped, the rest is pasted.
    const std::size_t matched = pasteEndMatched_;
    pasteEndMatched_ = 0;
    Text(kEsc);
    for (std::size_t i = 1; i < matched; ++i) Text(static_cast<unsigned char>(kPasteEnd[i]));
    if (b == kEsc) {
      pasteEndMatched_ = 1;
      return;
    }
  }
  Text(b);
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
    Text(b);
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
    if (answersAwaited_ && b != kEsc) {
      // An answer with junk inside: none of it may become keys.
      Drop();
      state_ = State::kBroken;
    } else {
      Restart(b);
    }
    return;
  }
  if (sequence_.size() >= kLongestSequence) {
    Drop();
    state_ = State::kOverlong;
    return;
  }
  Append(b);
  // rxvt ends its Shift sequences with '$', which other terminals' sequences hold only
  // after more than digits; an answer awaited may go on after it.
  if (b == '$' && !answersAwaited_ &&
      sequence_.find_first_not_of("0123456789", 1) == sequence_.size() - 1 &&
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
  if (body == "[200~") {
    StartPaste();
    return;
  }
  if (const SequenceKey* key = table_.Find(bytes)) {
    Key(*key, alt);
    return;
  }
  // Between '[' and the final byte; the SGR mouse report begins with '<', the answers '?'.
  if (body.size() >= 3 && body[0] == '[' && body[1] == '<') {
    MouseReport(std::string_view(body).substr(2, body.size() - 3), body.back());
    return;
  }
  if (body.size() >= 3 && body[0] == '[' && body[1] == '?') {
    Answer(AnswerFamily::kPrivateCsi, std::string_view(body).substr(2));
    return;
  }
  if (body.size() >= 2 && body[0] == '[' && body.back() == 'u') {
    ProtocolKey(std::string_view(body).substr(1, body.size() - 2), alt);
    return;
  }
  // Anything else (answers to questions never asked, focus reports, keys a PC lacks) is
  // nothing.
}

void KeyDecoder::Answer(AnswerFamily family, std::string_view body) {
  // The device attributes are asked last, so their answer ends the answers: what comes
  // after it answers nothing asked.
  if (answers_.deviceAttributes) return;
  NoteAnswer(family, body, answers_);
  if (answers_.deviceAttributes) answersAwaited_ = false;
}

namespace {

// What counts of a key in the keyboard protocol: its code (-1 for none), its modifiers and
// its event (1 for both where absent).
struct ProtocolNumbers {
  int code, modifiers, event;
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

}  // namespace

void KeyDecoder::ProtocolKey(std::string_view parameters, bool alt) {
  // A release (event 3) is no keystroke.
  const std::optional<ProtocolNumbers> numbers = ReadProtocolNumbers(parameters);
  if (!numbers || numbers->code < 0 || numbers->event == 3) return;
  // Modifiers are 1 + bits: Shift 1, Alt 2, Ctrl 4, Super 8, Hyper 16, Meta 32, and the
  // locks (64, 128), which change no key here. A PC has no Super or Hyper.
  const int bits = std::max(numbers->modifiers - 1, 0) & ~(64 | 128);
  if (bits & (8 | 16)) return;
  const bool shift = (bits & 1) != 0, ctrl = (bits & 4) != 0;
  const bool withAlt = alt || (bits & (2 | 32)) != 0;
  const int modifiers = (shift ? kShift : 0) | (ctrl ? kCtrl : 0);
  if (const std::optional<GreyKey> grey = KeypadGrey(numbers->code)) {
    Key(SequenceKey::Grey(*grey, modifiers), withAlt);
    return;
  }
  const int code = KeypadCharacter(numbers->code);
  switch (code) {
    case 27:
      Key(withAlt ? kAltEscape : kEscape);
      return;
    case 13:
      Key(withAlt ? KeyStroke{0, 28} : ctrl ? KeyStroke{10, 28} : kEnter);
      return;
    case 9:
      Key(shift ? kShiftTab : withAlt ? kAltTab : ctrl ? KeyStroke{0, 148} : kTab);
      return;
    case 8:
    case 127:
      Key(withAlt ? KeyStroke{0, 14} : ctrl ? KeyStroke{127, 14} : kBackspace);
      return;
    default:
      break;
  }
  if (code >= 0x20 && code < 0x7F) {
    ProtocolCharacter(static_cast<unsigned char>(code), shift, ctrl, withAlt);
    return;
  }
  // Another character, as typed; with Ctrl or Alt no PC key gives it.
  if (!ctrl && !withAlt && code < 0x110000) Typed(static_cast<char32_t>(code));
}

void KeyDecoder::ProtocolCharacter(unsigned char c, bool shift, bool ctrl, bool withAlt) {
  if (ctrl) {
    // Ctrl with a letter or one of @ [ \ ] ^ _ (and Space) is the control character.
    if (c == ' ') c = '@';
    if (!IsLetter(c) && (c < '@' || c > '_')) return;
    const auto control = static_cast<unsigned char>(c & 0x1F);
    if (withAlt) {
      Alt(control != 0 ? control : c);
    } else {
      Plain(control);
    }
  } else if (withAlt) {
    Alt(c);
  } else {
    Plain(shift && c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c);
  }
}

bool KeyDecoder::MouseReport(std::string_view parameters, char final) {
  if (final != 'M' && final != 'm') return false;
  std::optional<std::vector<int>> p = SequenceNumbers(parameters);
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
