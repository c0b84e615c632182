#include "pc/terminal_core/key_tables.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "pc/terminal_core/character_keys.h"

namespace pc::terminal {

namespace {

// Second codes of the grey keys: plain (Shift gives the same), Ctrl, Alt.
struct GreyCodes {
  std::uint8_t Plain, Shift, Ctrl, Alt;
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

// Grey keys by the final byte of CSI 1;m X and SS3 X.
constexpr std::pair<char, GreyKey> kFinals[] = {
    {'A', GreyKey::kUp},   {'B', GreyKey::kDown}, {'C', GreyKey::kRight}, {'D', GreyKey::kLeft},
    {'H', GreyKey::kHome}, {'F', GreyKey::kEnd},  {'P', GreyKey::kF1},    {'Q', GreyKey::kF2},
    {'R', GreyKey::kF3},   {'S', GreyKey::kF4},
};

// Grey keys by the number of CSI n ~ (VT220 numbering; rxvt and the console share it).
constexpr std::pair<int, GreyKey> kNumbers[] = {
    {1, GreyKey::kHome}, {7, GreyKey::kHome}, {2, GreyKey::kInsert}, {3, GreyKey::kDelete},
    {4, GreyKey::kEnd},  {8, GreyKey::kEnd},  {5, GreyKey::kPageUp}, {6, GreyKey::kPageDown},
    {11, GreyKey::kF1},  {12, GreyKey::kF2},  {13, GreyKey::kF3},    {14, GreyKey::kF4},
    {15, GreyKey::kF5},  {17, GreyKey::kF6},  {18, GreyKey::kF7},    {19, GreyKey::kF8},
    {20, GreyKey::kF9},  {21, GreyKey::kF10}, {23, GreyKey::kF11},   {24, GreyKey::kF12},
};

}  // namespace

KeyStroke GreyKeyStroke(GreyKey key, int modifiers) {
  const GreyCodes& codes = kGreyCodes[static_cast<std::size_t>(key)];
  std::uint8_t scan = codes.Plain;
  if (modifiers & kCtrl) {
    scan = codes.Ctrl;
  } else if (modifiers & kAlt) {
    scan = codes.Alt;
  } else if (modifiers & kShift) {
    scan = codes.Shift;
  }
  return KeyStroke{0, scan};
}

std::optional<KeyStroke> SequenceKeyStroke(const SequenceKey& key, bool alt) {
  switch (key.Kind) {
    case SequenceKey::Kind::kGrey:
      return GreyKeyStroke(key.Grey, key.Modifiers | (alt ? kAlt : 0));
    case SequenceKey::Kind::kShiftTab:
      return kShiftTabKey;
    case SequenceKey::Kind::kCharacter: {
      const auto c = static_cast<unsigned char>(key.Character);
      return alt ? AltKeyStroke(c) : AsciiKeyStroke(c);
    }
  }
  return std::nullopt;
}

const std::vector<KeyCapability>& KeyCapabilities() {
  static const std::vector<KeyCapability> capabilities = [] {
    using K = SequenceKey;
    std::vector<KeyCapability> c = {
        {"kcuu1", K::OfGrey(GreyKey::kUp)},
        {"kcud1", K::OfGrey(GreyKey::kDown)},
        {"kcub1", K::OfGrey(GreyKey::kLeft)},
        {"kcuf1", K::OfGrey(GreyKey::kRight)},
        {"khome", K::OfGrey(GreyKey::kHome)},
        {"kend", K::OfGrey(GreyKey::kEnd)},
        {"kich1", K::OfGrey(GreyKey::kInsert)},
        {"kdch1", K::OfGrey(GreyKey::kDelete)},
        {"kpp", K::OfGrey(GreyKey::kPageUp)},
        {"knp", K::OfGrey(GreyKey::kPageDown)},
        {"kcbt", K::ShiftTab()},
        {"kent", K::OfCharacter('\r')},
        // rxvt's Find and Select stand where the PC has Home and End; so do the keypad's
        // corners.
        {"kfnd", K::OfGrey(GreyKey::kHome)},
        {"kslt", K::OfGrey(GreyKey::kEnd)},
        {"ka1", K::OfGrey(GreyKey::kHome)},
        {"ka3", K::OfGrey(GreyKey::kPageUp)},
        {"kc1", K::OfGrey(GreyKey::kEnd)},
        {"kc3", K::OfGrey(GreyKey::kPageDown)},
        {"kHOM", K::OfGrey(GreyKey::kHome, kShift)},
        {"kEND", K::OfGrey(GreyKey::kEnd, kShift)},
        {"kLFT", K::OfGrey(GreyKey::kLeft, kShift)},
        {"kRIT", K::OfGrey(GreyKey::kRight, kShift)},
        {"kri", K::OfGrey(GreyKey::kUp, kShift)},
        {"kind", K::OfGrey(GreyKey::kDown, kShift)},
        {"kPRV", K::OfGrey(GreyKey::kPageUp, kShift)},
        {"kNXT", K::OfGrey(GreyKey::kPageDown, kShift)},
        {"kIC", K::OfGrey(GreyKey::kInsert, kShift)},
        {"kDC", K::OfGrey(GreyKey::kDelete, kShift)},
    };
    // kf13-kf24 are the function keys with Shift, then Ctrl, Ctrl+Shift, Alt, Alt+Shift.
    constexpr int kBlockModifiers[] = {0, kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
    for (int n = 1; n <= 63; ++n) {
      c.push_back({"kf" + std::to_string(n),
                   K::OfGrey(static_cast<GreyKey>((n - 1) % 12), kBlockModifiers[(n - 1) / 12])});
    }
    // Extended names: kUP5 is Ctrl+Up, the digit being 1 + the modifier bits.
    constexpr std::pair<const char*, GreyKey> kStems[] = {
        {"kUP", GreyKey::kUp},        {"kDN", GreyKey::kDown},    {"kLFT", GreyKey::kLeft},
        {"kRIT", GreyKey::kRight},    {"kHOM", GreyKey::kHome},   {"kEND", GreyKey::kEnd},
        {"kNXT", GreyKey::kPageDown}, {"kPRV", GreyKey::kPageUp}, {"kIC", GreyKey::kInsert},
        {"kDC", GreyKey::kDelete},
    };
    for (const auto& [stem, key] : kStems) {
      for (int digit = 2; digit <= 8; ++digit) {
        c.push_back({stem + std::to_string(digit), K::OfGrey(key, digit - 1)});
      }
    }
    return c;
  }();
  return capabilities;
}

namespace {

// Built once: every terminal machine and test starts from a copy.
std::vector<KeyTable::Entry> BuiltInKeys() {
  using K = SequenceKey;
  // Ordered by the bytes, and the first of two forms of the same bytes is the one kept
  // (try_emplace leaves an entry that is there already as it is). A map, not a stable sort:
  // libstdc++ 12's std::stable_sort calls its own deprecated get_temporary_buffer, which
  // clang 19 reports in our build.
  std::map<std::string, SequenceKey> keys;
  auto add = [&keys](const std::string& bytes, SequenceKey key) {
    keys.try_emplace("\x1b" + bytes, key);
  };
  for (const auto& [final, key] : kFinals) {
    add(std::string("[") + final, K::OfGrey(key));
    add(std::string("O") + final, K::OfGrey(key));
    for (int m = 1; m < 8; ++m) {
      const std::string parameter = std::to_string(m + 1);
      add("[1;" + parameter + final, K::OfGrey(key, m));
      add("O" + parameter + final, K::OfGrey(key, m));  // older xterms and their kin
    }
  }
  for (const auto& [n, key] : kNumbers) {
    const std::string number = std::to_string(n);
    add("[" + number + "~", K::OfGrey(key));
    for (int m = 1; m < 8; ++m)
      add("[" + number + ";" + std::to_string(m + 1) + "~", K::OfGrey(key, m));
    // rxvt marks Shift and Ctrl in the final byte.
    add("[" + number + "^", K::OfGrey(key, kCtrl));
    add("[" + number + "@", K::OfGrey(key, kCtrl | kShift));
    if (n < 11) add("[" + number + "$", K::OfGrey(key, kShift));
  }
  // The Linux console's F1-F5.
  for (int i = 0; i < 5; ++i) {
    add(std::string("[[") + static_cast<char>('A' + i),
        K::OfGrey(static_cast<GreyKey>(static_cast<int>(GreyKey::kF1) + i)));
  }
  // rxvt's Shift and Ctrl arrows end in the arrow's own final byte in lower case.
  for (const auto& [final, key] : kFinals) {
    if (final < 'A' || final > 'D') continue;
    const char lower = static_cast<char>(final - 'A' + 'a');
    add(std::string("[") + lower, K::OfGrey(key, kShift));
    add(std::string("O") + lower, K::OfGrey(key, kCtrl));
  }
  add("[Z", K::ShiftTab());
  // The keypad in application mode.
  add("OM", K::OfCharacter('\r'));
  for (int i = 0; i < 10; ++i)
    add(std::string("O") + static_cast<char>('p' + i), K::OfCharacter(static_cast<char>('0' + i)));
  constexpr std::string_view kKeypadFinals = "jklmno", kKeypadCharacters = "*+,-./";
  for (std::size_t i = 0; i < kKeypadFinals.size(); ++i) {
    add(std::string("O") + kKeypadFinals[i], K::OfCharacter(kKeypadCharacters[i]));
  }
  return {keys.begin(), keys.end()};
}

}  // namespace

KeyTable::KeyTable() {
  static const std::vector<Entry> builtIn = BuiltInKeys();
  keys_ = builtIn;
}

void KeyTable::Add(std::string_view bytes, SequenceKey key) {
  if (bytes.size() < 2 || bytes[0] != '\x1b') return;
  auto at = std::lower_bound(keys_.begin(), keys_.end(), bytes,
                             [](const Entry& e, std::string_view b) { return e.first < b; });
  if (at == keys_.end() || at->first != bytes) keys_.insert(at, Entry(std::string(bytes), key));
}

const SequenceKey* KeyTable::Find(std::string_view bytes) const {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), bytes,
                             [](const Entry& e, std::string_view b) { return e.first < b; });
  return at != keys_.end() && at->first == bytes ? &at->second : nullptr;
}

}  // namespace pc::terminal
