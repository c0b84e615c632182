/*
 * Terminal input is turned into a queue of PC keystrokes and mouse events. Feed sorts the reads by
 * kind: bytes are first joined into characters, characters run through a small state machine
 * (idle, after Esc, inside a sequence), and key codes and mouse reports have their own paths,
 * which first deal with whatever the machine still holds. A finished sequence goes to
 * DecodeSequence, and grey keys from any path meet in GreyKeyStroke, which picks the scan code.
 * Time enters only as durations given by the caller, so Quiet has to be called for a lone Esc to
 * come out when no further read arrives.
 */
#include "pc/terminal/key_decoder.h"

#include <curses.h>

#include <array>
#include <optional>

#include "pc/terminal/code_page.h"

namespace pc::terminal {

namespace {

// Second codes of the grey keys: plain (Shift gives the same), Ctrl, Alt.
struct GreyCodes {
  // GreyKeyStroke indexes the table by the value of GreyKey, so its rows must stand in the order
  // of that enum. F1 is 59 plain, 84 with Shift, 94 with Ctrl and 104 with Alt.
  std::uint8_t plain, shift, ctrl, alt;
};
// clang-format off
constexpr std::array<GreyCodes, kGreyKeyCount> kGreyCodes = {{
    {59, 84, 94, 104}, {60, 85, 95, 105}, {61, 86, 96, 106}, {62, 87, 97, 107},
    {63, 88, 98, 108}, {64, 89, 99, 109}, {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151},   // Home
    {72, 72, 141, 152},   // Up
    {73, 73, 132, 153},   // PgUp
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
    {79, 79, 117, 159},   // End
    {80, 80, 145, 160},   // Down
    {81, 81, 118, 161},   // PgDn
    {82, 82, 146, 162},   // Ins
    {83, 83, 147, 163},   // Del
}};
// clang-format on

constexpr KeyStroke kBackspace{8, 14};
constexpr KeyStroke kTab{9, 15};
constexpr KeyStroke kEnter{13, 28};
constexpr KeyStroke kEscape{27, 1};
// Same scan code as Tab; only the character 0 tells the two apart.
constexpr KeyStroke kShiftTab{0, 15};

// Scan codes of the US keyboard's printable keys; shifted characters share their key's.
constexpr std::array<std::uint8_t, 128> MakeAsciiScans() {
  // Keys of a row have consecutive scan codes: 'e' is the third key of the row that starts at 16,
  // so it gets 18. Characters that are in no row keep 0.
  std::array<std::uint8_t, 128> scans{};
  constexpr std::string_view kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                        "\\zxcvbnm,./"};
  constexpr std::string_view kShiftedRows[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                               "|ZXCVBNM<>?"};
  constexpr std::uint8_t kFirstScan[] = {2, 16, 30, 43};
  for (int r = 0; r < 4; ++r) {
    for (std::size_t i = 0; i < kRows[r].size(); ++i) {
      scans[static_cast<std::uint8_t>(kRows[r][i])] = static_cast<std::uint8_t>(kFirstScan[r] + i);
      // One index reads both tables, so a row and its shifted row must have the same length and
      // key order.
      scans[static_cast<std::uint8_t>(kShiftedRows[r][i])] =
          static_cast<std::uint8_t>(kFirstScan[r] + i);
    }
  }
  scans[' '] = 57;
  return scans;
}
constexpr std::array<std::uint8_t, 128> kAsciiScans = MakeAsciiScans();

std::uint8_t LetterScan(char32_t c) {
  // Setting bit 0x20 folds capitals onto small letters: 'S' (0x53) becomes 's' (0x73) and gives
  // 31. The mask keeps the index inside the table.
  return kAsciiScans[static_cast<std::size_t>(c | 0x20) & 0x7F];
}
bool IsLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Grey keys by the final character of an xterm sequence (CSI 1;m X and SS3 X).
std::optional<GreyKey> GreyKeyOfFinal(char c) {
  switch (c) {
    case 'A':
      return GreyKey::kUp;
    case 'B':
      return GreyKey::kDown;
    case 'C':
      return GreyKey::kRight;
    case 'D':
      return GreyKey::kLeft;
    case 'H':
      return GreyKey::kHome;
    case 'F':
      return GreyKey::kEnd;
    case 'P':
      return GreyKey::kF1;
    case 'Q':
      return GreyKey::kF2;
    case 'R':
      return GreyKey::kF3;
    case 'S':
      return GreyKey::kF4;
    default:
      return std::nullopt;
  }
}

// Grey keys by the number of a CSI n ~ sequence (VT220 and rxvt numbering).
std::optional<GreyKey> GreyKeyOfNumber(int n) {
  // The numbering has gaps at 16 and 22, so the function keys are mapped in runs: 18 is one past
  // 17 (F6) and gives F7. Home and End each have two numbers.
  switch (n) {
    case 1:
    case 7:
      return GreyKey::kHome;
    case 2:
      return GreyKey::kInsert;
    case 3:
      return GreyKey::kDelete;
    case 4:
    case 8:
      return GreyKey::kEnd;
    case 5:
      return GreyKey::kPageUp;
    case 6:
      return GreyKey::kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<GreyKey>(static_cast<int>(GreyKey::kF1) + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<GreyKey>(static_cast<int>(GreyKey::kF6) + n - 17);
    case 23:
      return GreyKey::kF11;
    case 24:
      return GreyKey::kF12;
    default:
      return std::nullopt;
  }
}

struct KeyAndModifiers {
  GreyKey key;
  int modifiers;
};

// The library's own key codes.
std::optional<KeyAndModifiers> GreyKeyOfCursesCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    // KEY_F(14) gives n = 13: block 1, key 1, thus Shift+F2. The highest code, KEY_F(63), gives 62
    // / 12 = 5, the last entry of the table. The remainder can be cast directly because kF1 is 0.
    int n = code - KEY_F(1);  // 0-based; each block of 12 has its modifiers
    static constexpr int kBlockModifiers[] = {0,    kShift,       kCtrl, kCtrl | kShift,
                                              kAlt, kAlt | kShift};
    return KeyAndModifiers{static_cast<GreyKey>(n % 12), kBlockModifiers[n / 12]};
  }
  switch (code) {
    case KEY_HOME:
    case KEY_FIND:
    case KEY_A1:
      return KeyAndModifiers{GreyKey::kHome, 0};
    case KEY_UP:
      return KeyAndModifiers{GreyKey::kUp, 0};
    case KEY_PPAGE:
    case KEY_A3:
      return KeyAndModifiers{GreyKey::kPageUp, 0};
    case KEY_LEFT:
      return KeyAndModifiers{GreyKey::kLeft, 0};
    case KEY_RIGHT:
      return KeyAndModifiers{GreyKey::kRight, 0};
    case KEY_END:
    case KEY_SELECT:
    case KEY_C1:
      return KeyAndModifiers{GreyKey::kEnd, 0};
    case KEY_DOWN:
      return KeyAndModifiers{GreyKey::kDown, 0};
    case KEY_NPAGE:
    case KEY_C3:
      return KeyAndModifiers{GreyKey::kPageDown, 0};
    case KEY_IC:
      return KeyAndModifiers{GreyKey::kInsert, 0};
    case KEY_DC:
      return KeyAndModifiers{GreyKey::kDelete, 0};
    case KEY_SHOME:
      return KeyAndModifiers{GreyKey::kHome, kShift};
    case KEY_SR:
      return KeyAndModifiers{GreyKey::kUp, kShift};
    case KEY_SPREVIOUS:
      return KeyAndModifiers{GreyKey::kPageUp, kShift};
    case KEY_SLEFT:
      return KeyAndModifiers{GreyKey::kLeft, kShift};
    case KEY_SRIGHT:
      return KeyAndModifiers{GreyKey::kRight, kShift};
    case KEY_SEND:
      return KeyAndModifiers{GreyKey::kEnd, kShift};
    case KEY_SF:
      return KeyAndModifiers{GreyKey::kDown, kShift};
    case KEY_SNEXT:
      return KeyAndModifiers{GreyKey::kPageDown, kShift};
    case KEY_SIC:
      return KeyAndModifiers{GreyKey::kInsert, kShift};
    case KEY_SDC:
      return KeyAndModifiers{GreyKey::kDelete, kShift};
    default:
      return std::nullopt;
  }
}

std::optional<KeyAndModifiers> GreyKeyOfPrivateCode(int code) {
  // Undoes PrivateKeyCode. Ctrl+Up is 8 * 13 + 4 = 108 above the base; 108 / 8 gives 13 (kUp) and
  // 108 % 8 gives 4 (kCtrl).
  int n = code - kPrivateKeyCodeBase;
  if (n < 0 || n >= 8 * kGreyKeyCount) return std::nullopt;
  return KeyAndModifiers{static_cast<GreyKey>(n / 8), n % 8};
}

// Extended key names: kUP5 is Ctrl+Up, the digit being 1 + the modifier bits.
std::optional<KeyAndModifiers> GreyKeyOfName(std::string_view name) {
  static constexpr std::pair<std::string_view, GreyKey> kNames[] = {
      {"kUP", GreyKey::kUp},        {"kDN", GreyKey::kDown},    {"kLFT", GreyKey::kLeft},
      {"kRIT", GreyKey::kRight},    {"kHOM", GreyKey::kHome},   {"kEND", GreyKey::kEnd},
      {"kNXT", GreyKey::kPageDown}, {"kPRV", GreyKey::kPageUp}, {"kIC", GreyKey::kInsert},
      {"kDC", GreyKey::kDelete},
  };
  if (name.size() < 2) return std::nullopt;
  char digit = name.back();
  // The digit is required: "kUP5" leaves '5' - '1' = 4, which is kCtrl, while a bare "kUP" is not
  // recognized here.
  if (digit < '2' || digit > '8') return std::nullopt;
  std::string_view stem = name.substr(0, name.size() - 1);
  for (const auto& [n, key] : kNames) {
    if (n == stem) return KeyAndModifiers{key, digit - '1'};
  }
  return std::nullopt;
}

// "1;5" gives {1, 5} and ";5" gives {0, 5}. An empty string still gives one 0, so callers may read
// the first element without a check.
std::vector<int> SplitParameters(std::string_view s) {
  std::vector<int> params;
  int value = 0;
  bool any = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // The cap keeps a long run of digits from overflowing the int.
      if (value > 9999) value = 9999;
      any = true;
    } else if (c == ';' || c == ':') {
      params.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  params.push_back(any ? value : 0);
  return params;
}

int ModifiersOfParameter(const std::vector<int>& params, std::size_t index) {
  // A missing parameter, 0 and 1 all mean no modifier. 5 gives 4, which is kCtrl; the mask keeps
  // only the Shift, Alt and Ctrl bits.
  if (index >= params.size() || params[index] < 2) return 0;
  return (params[index] - 1) & 7;
}

// Mouse buttons as the driver numbers them.
constexpr std::uint16_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

std::uint16_t DriverButtonOfReport(int b) {
  // Reports count left, middle, right as 0, 1, 2, an order that differs from the driver's bits.
  // The value 3 names no button and gives 0.
  switch (b & 3) {
    case 0:
      return kLeftButton;
    case 1:
      return kMiddleButton;
    case 2:
      return kRightButton;
    default:
      return 0;
  }
}

}  // namespace

KeyStroke GreyKeyStroke(GreyKey key, int modifiers) {
  const GreyCodes& codes = kGreyCodes[static_cast<std::size_t>(key)];
  std::uint8_t scan = codes.plain;
  // The table has no codes for combinations, so one modifier is chosen: Ctrl+Shift+F1 (bits 5)
  // gives 94, as Ctrl+F1 does.
  if (modifiers & kCtrl) {
    scan = codes.ctrl;
  } else if (modifiers & kAlt) {
    scan = codes.alt;
  } else if (modifiers & kShift) {
    scan = codes.shift;
  }
  return KeyStroke{0, scan};
}

const std::vector<ExtraKeySequence>& ExtraKeySequences() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<ExtraKeySequence> sequences = [] {
    std::vector<ExtraKeySequence> s;
    auto add = [&s](std::string seq, GreyKey key, int modifiers) {
      s.push_back({"\033" + seq, PrivateKeyCode(key, modifiers)});
    };
    for (char final : std::string_view("ABCDHFPQRS")) {
      GreyKey key = *GreyKeyOfFinal(final);
      add(std::string("[") + final, key, 0);
      add(std::string("O") + final, key, 0);
      // m runs through the seven combinations of modifier bits; Ctrl is m = 4 and makes "[1;5A"
      // for Up.
      for (int m = 1; m < 8; ++m) add("[1;" + std::to_string(m + 1) + final, key, m);
    }
    // Each number here must be known to GreyKeyOfNumber, because its result is used without a
    // check; that is why 16 and 22 are left out.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24}) {
      GreyKey key = *GreyKeyOfNumber(n);
      std::string number = std::to_string(n);
      add("[" + number + "~", key, 0);
      for (int m = 1; m < 8; ++m) add("[" + number + ";" + std::to_string(m + 1) + "~", key, m);
      // rxvt marks Shift and Ctrl in the final character.
      add("[" + number + "^", key, kCtrl);
      add("[" + number + "@", key, kCtrl | kShift);
      if (n < 11) add("[" + number + "$", key, kShift);
    }
    // The Linux console's F1-F5; rxvt's Shift and Ctrl arrows.
    for (int i = 0; i < 5; ++i) {
      add(std::string("[[") + static_cast<char>('A' + i),
          static_cast<GreyKey>(static_cast<int>(GreyKey::kF1) + i), 0);
    }
    const GreyKey arrows[] = {GreyKey::kUp, GreyKey::kDown, GreyKey::kRight, GreyKey::kLeft};
    for (int i = 0; i < 4; ++i) {
      add(std::string("[") + static_cast<char>('a' + i), arrows[i], kShift);
      add(std::string("O") + static_cast<char>('a' + i), arrows[i], kCtrl);
    }
    // Shift+Tab is not a GreyKey and so has no private code; the library's own code serves.
    s.push_back({"\033[Z", KEY_BTAB});
    return s;
  }();
  return sequences;
}

KeyDecoder::KeyDecoder(Duration escapeDelay) : escapeDelay_(escapeDelay) {}

void KeyDecoder::NameKeyCode(int code, std::string_view name) {
  // Run-time codes are stored as private codes, so FeedKeyCode can treat them like the added
  // sequences. A name that fits neither branch leaves the map as it was.
  if (auto k = GreyKeyOfName(name)) {
    namedKeys_[code] = PrivateKeyCode(k->key, k->modifiers);
  } else if (name.substr(0, 4) == "kcbt") {
    // A second back tab (TERM=linux calls ESC [ Z "kcbt2"); ESC [ Z is not added where
    // terminfo has claimed it, so without this Shift+Tab would be lost.
    namedKeys_[code] = KEY_BTAB;
  }
}

InputEvent KeyDecoder::TakeEvent() {
  // The queue must not be empty; ask HasEvent first.
  InputEvent e = events_.front();
  events_.pop_front();
  return e;
}

void KeyDecoder::Key(KeyStroke key) {
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.key = key;
  events_.push_back(e);
}

void KeyDecoder::Feed(const TerminalRead& read) {
  switch (read.kind) {
    case TerminalRead::Kind::kCharacter:
      // A read of another kind abandons a character whose bytes are still incomplete.
      utf8Left_ = 0;
      FeedCharacter(read.value, read.elapsed);
      break;
    case TerminalRead::Kind::kByte: {
      std::uint32_t b = read.value & 0xFF;
      if (utf8Left_ > 0 && (b & 0xC0) == 0x80) {
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9. The time passed on is that of the lead byte, as this is what shows how soon the
        // character followed an Esc.
        utf8_ = (utf8_ << 6) | (b & 0x3F);
        if (--utf8Left_ == 0) FeedCharacter(utf8_, utf8Elapsed_);
        break;
      }
      utf8Left_ = 0;  // a broken character is dropped
      if (b < 0x80) {
        FeedCharacter(b, read.elapsed);
      } else if ((b & 0xE0) == 0xC0) {
        utf8_ = b & 0x1F, utf8Left_ = 1, utf8Elapsed_ = read.elapsed;
      } else if ((b & 0xF0) == 0xE0) {
        utf8_ = b & 0x0F, utf8Left_ = 2, utf8Elapsed_ = read.elapsed;
      } else if ((b & 0xF8) == 0xF0) {
        // A continuation byte with no lead byte before it, or a byte from F8 up, matches none of
        // these tests and gives no event.
        utf8_ = b & 0x07, utf8Left_ = 3, utf8Elapsed_ = read.elapsed;
      }
      break;
    }
    case TerminalRead::Kind::kKeyCode:
      utf8Left_ = 0;
      FeedKeyCode(static_cast<int>(read.value), read.elapsed);
      break;
    case TerminalRead::Kind::kMouse:
      utf8Left_ = 0;
      // A mouse report never completes an Esc or a loose sequence, so what waits is settled at
      // once, whatever the time, and its keys are queued ahead of the mouse event.
      if (Waiting()) SettleWaiting();
      FeedMouse(read.mouseColumn, read.mouseRow, read.mouseButtonState);
      break;
  }
}

void KeyDecoder::Quiet(Duration quiet) {
  if (Waiting() && quiet >= escapeDelay_) SettleWaiting();
}

void KeyDecoder::SettleWaiting() {
  if (state_ == State::kEscape) {
    state_ = State::kIdle;
    Key(kEscape);
  } else if (state_ == State::kSequence) {
    // An unfinished sequence was Alt plus its first character, then characters typed.
    std::string rest = sequence_;
    state_ = State::kIdle;
    sequence_.clear();
    // The first character is '[' or 'O'. A lone "O" gives Alt+O, (0, 24); "[1" gives Esc, '[' and
    // '1', because AltKey has no code for '['.
    AltKey(static_cast<unsigned char>(rest[0]));
    for (std::size_t i = 1; i < rest.size(); ++i)
      PlainCharacter(static_cast<unsigned char>(rest[i]));
  }
}

void KeyDecoder::FeedCharacter(char32_t c, Duration elapsed) {
  // With a delay of 25 ms, an 's' that comes 30 ms after Esc finds the Esc already settled and is
  // typed alone; after 5 ms it reaches AltCharacter and becomes Alt+S.
  if (Waiting() && elapsed >= escapeDelay_) SettleWaiting();
  switch (state_) {
    case State::kIdle:
      if (c == 27) {
        state_ = State::kEscape;
      } else {
        PlainCharacter(c);
      }
      break;
    case State::kEscape:
      // Reset before the call, because AltCharacter may itself move on to kSequence or, through
      // AltKey, back to kEscape.
      state_ = State::kIdle;
      AltCharacter(c);
      break;
    case State::kSequence:
      SequenceCharacter(c);
      break;
  }
}

void KeyDecoder::PlainCharacter(char32_t c) {
  switch (c) {
    case 0:
      Key(KeyStroke{0, 3});
      return;  // Ctrl+Space, Ctrl+@
    case 8:
    case 127:
      Key(kBackspace);
      return;  // terminals send either for Backspace
    case 9:
      Key(kTab);
      return;
    case 13:
      Key(kEnter);
      return;
    case 27:
      Key(kEscape);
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
  // The control characters left here are Ctrl with a letter: 3 becomes 'c' and gives (3, 46).
  // Backspace, Tab and Enter were taken by the switch, but 10 comes through as Ctrl+J.
  if (c < 27) {
    Key(KeyStroke{static_cast<std::uint8_t>(c), LetterScan(c + 'a' - 1)});
  } else if (c < 0x7F) {
    // Only 32 to 126 get this far, all inside the table.
    Key(KeyStroke{static_cast<std::uint8_t>(c), kAsciiScans[c]});
  } else if (auto code = Cp437OfTyped(c)) {
    // Typed characters beyond ASCII carry scan code 0; one without a code page 437 code gives no
    // event.
    Key(KeyStroke{*code, 0});
  }
}

void KeyDecoder::AltCharacter(char32_t c) {
  if (c == '[' || c == 'O') {
    // CSI or SS3: the start of a sequence, unless nothing follows (then Alt+[ or Alt+O).
    state_ = State::kSequence;
    sequence_.assign(1, static_cast<char>(c));
  } else {
    AltKey(c);
  }
}

void KeyDecoder::AltKey(char32_t c) {
  // Keystrokes with Alt have the character 0, so the scan code alone names the key.
  if (IsLetter(c)) {
    Key(KeyStroke{0, LetterScan(c)});
  } else if (c >= '1' && c <= '9') {
    // '1' to '9' give 120 to 128; '0' continues the run with 129, as it stands after 9 on the
    // keyboard.
    Key(KeyStroke{0, static_cast<std::uint8_t>(120 + (c - '1'))});
  } else if (c == '0') {
    Key(KeyStroke{0, 129});
  } else if (c == '-') {
    Key(KeyStroke{0, 130});
  } else if (c == '=') {
    Key(KeyStroke{0, 131});
  } else if (c == 8 || c == 127) {
    Key(KeyStroke{0, 14});
  } else if (c == 13) {
    Key(KeyStroke{0, 28});
  } else if (c >= 1 && c <= 26 && c != 9) {
    // Tab (9) is excepted and falls to the last branch, which gives Esc and then Tab. 8 and 13
    // were taken above.
    Key(KeyStroke{0, LetterScan(c + 'a' - 1)});  // Ctrl+Alt+letter
  } else if (c == 27) {
    // Esc pressed twice: the first is Esc, the second may start something of its own.
    Key(kEscape);
    // So Esc Esc [ A gives Esc followed by Up.
    state_ = State::kEscape;
  } else {
    // No Alt code on a PC: the user typed Esc and then the key.
    Key(kEscape);
    PlainCharacter(c);
  }
}

// sequence_ holds at least its first character, '[' or 'O', whenever this runs.
void KeyDecoder::SequenceCharacter(char32_t c) {
  constexpr std::size_t kLongestSequence = 24;
  const bool csi = sequence_[0] == '[';
  const bool x10Mouse = csi && sequence_.size() >= 2 && sequence_[1] == 'M';
  // Tested before the range check below, since the three coordinate characters may lie outside
  // printable ASCII.
  if (x10Mouse) {
    // ESC [ M and three characters: button and 0-based position, each plus 32 (plus 33 for
    // the position).
    sequence_ += static_cast<char>(c & 0xFF);
    if (sequence_.size() == 5) DecodeSequence();
    return;
  }
  if (c < 0x20 || c > 0x7E || sequence_.size() >= kLongestSequence) {
    // Not part of any sequence: what came so far is dropped, the character counts alone.
    state_ = State::kIdle;
    sequence_.clear();
    // The state has to be idle by now, or the character would come straight back here. Being idle
    // also makes the elapsed time irrelevant, and an Esc at this point starts a new sequence.
    FeedCharacter(c, Duration{0});
    return;
  }
  // Digits, ';' and '<' lie below 0x40 and are only collected; the first character from 0x40 up
  // normally ends the sequence, so "[1;5A" is decoded at the 'A'.
  sequence_ += static_cast<char>(c);
  // Both characters are above 0x40 and would otherwise be taken for finals.
  if (csi && sequence_.size() == 2 && (c == '[' || c == 'M')) return;  // console F-key, X10
  if (csi && sequence_.size() == 3 && sequence_[1] == '[') {
    DecodeSequence();
    return;
  }
  // A final character; rxvt ends its Shift sequences with '$', which no other sequence of
  // ours holds.
  if (c >= 0x40 || (csi && c == '$')) DecodeSequence();
}

void KeyDecoder::DecodeSequence() {
  // Copied and cleared first, so that each return below leaves the decoder idle. The copy has at
  // least two characters, the opening one and the final.
  std::string s = sequence_;
  state_ = State::kIdle;
  sequence_.clear();
  const char final = s.back();
  if (s[0] == 'O') {
    std::vector<int> params = SplitParameters(s.substr(1, s.size() - 2));
    // In SS3 sequences the modifier is the first parameter ("O5A" is Ctrl+Up); in CSI sequences it
    // is the second.
    int modifiers = ModifiersOfParameter(params, 0);
    if (auto key = GreyKeyOfFinal(final)) {
      Key(GreyKeyStroke(*key, modifiers));
    } else if (final >= 'a' && final <= 'd') {
      static constexpr GreyKey kArrows[] = {GreyKey::kUp, GreyKey::kDown, GreyKey::kRight,
                                            GreyKey::kLeft};
      Key(GreyKeyStroke(kArrows[final - 'a'], kCtrl));
    } else if (final == 'M') {
      Key(kEnter);  // keypad Enter
    } else if (final >= 'p' && final <= 'y') {
      // 's' becomes '3' and then gets the scan code of the main row's 3, which is 4.
      PlainCharacter(static_cast<char32_t>('0' + (final - 'p')));  // keypad digits
    } else {
      static constexpr std::string_view kKeypadFinals = "jkmno", kKeypadCharacters = "*+-./";
      // The two strings are matched by position: 'j' is '*', 'o' is '/'. Another final gives no
      // event.
      if (auto i = kKeypadFinals.find(final); i != std::string_view::npos) {
        PlainCharacter(static_cast<char32_t>(kKeypadCharacters[i]));
      }
    }
    return;
  }
  // CSI sequences.
  if (s.size() == 3 && s[1] == '[') {
    if (final >= 'A' && final <= 'E') {
      Key(GreyKeyStroke(static_cast<GreyKey>(static_cast<int>(GreyKey::kF1) + (final - 'A')), 0));
    }
    return;
  }
  if (s.size() == 5 && s[1] == 'M') {
    int b = static_cast<unsigned char>(s[2]) - 32;
    // The cast matters from column 95 on, where the character reaches 128 and a signed char would
    // turn negative. Values below the offsets are dropped.
    int column = static_cast<unsigned char>(s[3]) - 33;
    int row = static_cast<unsigned char>(s[4]) - 33;
    if (b < 0 || column < 0 || row < 0) return;
    if (b & 64) {
      // No button pressed and none released: Mouse keeps those already held.
      Mouse(column, row, 0, 0);  // the wheel moves no button
    } else if (b & 32) {
      Mouse(column, row, 0, 0);
    } else if ((b & 3) == 3) {
      // This encoding does not say which button was let go, so all three are released.
      Mouse(column, row, 0, kLeftButton | kRightButton | kMiddleButton);
    } else {
      Mouse(column, row, DriverButtonOfReport(b), 0);
    }
    return;
  }
  std::string_view body(s);
  body = body.substr(1, body.size() - 2);  // between '[' and the final character
  if (!body.empty() && body[0] == '<') {
    // "<0;10;5M" is the left button pressed at column 9, row 4. Positions count from 1, so a 0 is
    // refused along with a wrong number of parameters.
    std::vector<int> p = SplitParameters(body.substr(1));
    if ((final != 'M' && final != 'm') || p.size() != 3 || p[1] < 1 || p[2] < 1) return;
    int b = p[0];
    int column = p[1] - 1, row = p[2] - 1;
    if (b & (64 | 32)) {
      Mouse(column, row, 0, 0);
    } else if (final == 'm') {
      // Unlike the older form, a release here names its button, so the others stay held.
      Mouse(column, row, 0, DriverButtonOfReport(b));
    } else {
      Mouse(column, row, DriverButtonOfReport(b), 0);
    }
    return;
  }
  if (!body.empty() && (body[0] < '0' || body[0] > ';')) return;  // private forms: none known
  std::vector<int> params = SplitParameters(body);
  switch (final) {
    case '~':
    case '^':
    case '@':
    case '$': {
      auto key = GreyKeyOfNumber(params[0]);
      if (!key) return;
      // "[3;5~" is Delete with parameter 5, thus Ctrl, scan code 147. The modifiers of the rxvt
      // finals are added to those of the parameter.
      int modifiers = ModifiersOfParameter(params, 1);
      if (final == '^') modifiers |= kCtrl;
      if (final == '@') modifiers |= kCtrl | kShift;
      if (final == '$') modifiers |= kShift;
      Key(GreyKeyStroke(*key, modifiers));
      return;
    }
    case 'Z':
      Key(kShiftTab);
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd': {
      static constexpr GreyKey kArrows[] = {GreyKey::kUp, GreyKey::kDown, GreyKey::kRight,
                                            GreyKey::kLeft};
      // The same letters mean Ctrl after "O" and Shift after "[".
      Key(GreyKeyStroke(kArrows[final - 'a'], kShift));
      return;
    }
    default:
      if (auto key = GreyKeyOfFinal(final))
        Key(GreyKeyStroke(*key, ModifiersOfParameter(params, 1)));
      return;  // anything else (focus reports, keypad 5) is dropped
  }
}

void KeyDecoder::FeedKeyCode(int code, Duration elapsed) {
  if (Waiting() && elapsed >= escapeDelay_) SettleWaiting();
  int alt = 0;
  if (state_ == State::kEscape) {
    state_ = State::kIdle;
    alt = kAlt;  // rxvt and the console send Alt+key as Esc and the key's sequence
  } else if (state_ == State::kSequence) {
    // A key sequence inside an unfinished one: the unfinished one is dropped.
    state_ = State::kIdle;
    sequence_.clear();
  }
  // Translated before the lookups, so that these need to know only fixed codes. A code without an
  // entry goes on unchanged.
  if (auto named = namedKeys_.find(code); named != namedKeys_.end()) code = named->second;
  std::optional<KeyAndModifiers> grey = GreyKeyOfCursesCode(code);
  if (!grey) grey = GreyKeyOfPrivateCode(code);
  if (grey) {
    Key(GreyKeyStroke(grey->key, grey->modifiers | alt));
    return;
  }
  std::optional<KeyStroke> key;
  switch (code) {
    case KEY_BACKSPACE:
      // With Alt, Backspace and Enter give the same keystrokes as in AltKey.
      key = alt ? KeyStroke{0, 14} : kBackspace;
      break;
    case KEY_ENTER:
      key = alt ? KeyStroke{0, 28} : kEnter;
      break;
    case KEY_BTAB:
      key = kShiftTab;
      break;
    case KEY_SUSPEND:
      key = KeyStroke{26, 44};
      break;  // TERM=linux claims Ctrl+Z for this
    default:
      break;
  }
  if (!key) return;  // keys a PC keyboard does not have
  // A key that still has a character has no Alt form here: Alt with KEY_SUSPEND comes out as Esc
  // and then Ctrl+Z. Shift+Tab has character 0 and goes out without the Esc.
  if (alt && key->character != 0) Key(kEscape);
  Key(*key);
}

void KeyDecoder::FeedMouse(int column, int row, std::uint64_t buttonState) {
  struct ButtonMasks {
    std::uint64_t pressed, released, clicked;
    std::uint16_t driverButton;
  };
  // curses numbers the middle button 2 and the right one 3, so the rows pair them with the
  // driver's bits by hand.
  const ButtonMasks kButtons[] = {
      {BUTTON1_PRESSED, BUTTON1_RELEASED,
       BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED, kLeftButton},
      {BUTTON3_PRESSED, BUTTON3_RELEASED,
       BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED, kRightButton},
      {BUTTON2_PRESSED, BUTTON2_RELEASED,
       BUTTON2_CLICKED | BUTTON2_DOUBLE_CLICKED | BUTTON2_TRIPLE_CLICKED, kMiddleButton},
  };
  std::uint16_t pressed = 0, released = 0, clicked = 0;
  for (const ButtonMasks& b : kButtons) {
    if (buttonState & b.pressed) pressed |= b.driverButton;
    if (buttonState & b.released) released |= b.driverButton;
    if (buttonState & b.clicked) clicked |= b.driverButton;
  }
  if (clicked != 0) {
    // A click folded into one report still shows the button down for a moment, so that a
    // program that polls the buttons sees it.
    Mouse(column, row, clicked, 0);
    Mouse(column, row, 0, clicked);
    return;
  }
  // A report with none of these bits is plain motion and reaches Mouse with two zeros.
  Mouse(column, row, pressed, released);
}

void KeyDecoder::Mouse(int column, int row, std::uint16_t pressed, std::uint16_t released) {
  // Cells of the terminal, wherever the PC screen stands in it: the terminal machine decides
  // what lies under them.
  std::uint16_t before = buttons_;
  // Releases are taken off before presses are added, so a button in both ends up held. With left
  // held (1), pressing right gives 3; releasing left then gives 2.
  buttons_ = static_cast<std::uint16_t>((buttons_ & ~released) | pressed);
  InputEvent e;
  e.kind = InputEvent::Kind::kMouse;
  e.column = column;
  e.row = row;
  e.buttons = buttons_;
  // Compares the state and not the report, so a repeated press of a held button counts as no
  // change.
  e.buttonsChanged = buttons_ != before;
  events_.push_back(e);
}

}  // namespace pc::terminal
