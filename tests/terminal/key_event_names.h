// The key decoder's events by name, for the decoder's and the key tables' tests: a row of
// a case table reads "bytes in, keys out", and a failure names both.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pc/terminal_core/key_decoder.h"

namespace pc::terminal::key_names {

using namespace std::chrono_literals;

// One read of the terminal: bytes and the time since the read before. A read without bytes
// is a stretch of quiet that long.
struct Read {
  std::string Bytes;
  Duration After{0};
};
inline Read Quiet(Duration d) {
  return Read{"", d};
}

// Second codes of the special keys, by name, as the PC BIOS gives them: for reading a
// failure, not for deciding one (every expectation carries the numbers too).
inline std::string SpecialKeyName(std::uint8_t scan) {
  // Built once, on the first call, and shared by later ones.
  static const std::map<int, std::string> names = [] {
    std::map<int, std::string> n = {
        {1, "Alt+Esc"},      {3, "Ctrl+Space"},  {14, "Alt+Backspace"}, {15, "Shift+Tab"},
        {28, "Alt+Enter"},   {165, "Alt+Tab"},   {26, "Alt+["},         {27, "Alt+]"},
        {39, "Alt+;"},       {40, "Alt+'"},      {41, "Alt+`"},         {43, "Alt+\\"},
        {51, "Alt+,"},       {52, "Alt+."},      {53, "Alt+/"},         {57, "Alt+Space"},
        {130, "Alt+-"},      {131, "Alt+="},     {133, "F11"},          {134, "F12"},
        {135, "Shift+F11"},  {136, "Shift+F12"}, {137, "Ctrl+F11"},     {138, "Ctrl+F12"},
        {139, "Alt+F11"},    {140, "Alt+F12"},   {71, "Home"},          {72, "Up"},
        {73, "PgUp"},        {75, "Left"},       {77, "Right"},         {79, "End"},
        {80, "Down"},        {81, "PgDn"},       {82, "Ins"},           {83, "Del"},
        {119, "Ctrl+Home"},  {141, "Ctrl+Up"},   {132, "Ctrl+PgUp"},    {115, "Ctrl+Left"},
        {116, "Ctrl+Right"}, {117, "Ctrl+End"},  {145, "Ctrl+Down"},    {118, "Ctrl+PgDn"},
        {146, "Ctrl+Ins"},   {147, "Ctrl+Del"},  {151, "Alt+Home"},     {152, "Alt+Up"},
        {153, "Alt+PgUp"},   {155, "Alt+Left"},  {157, "Alt+Right"},    {159, "Alt+End"},
        {160, "Alt+Down"},   {161, "Alt+PgDn"},  {162, "Alt+Ins"},      {163, "Alt+Del"},
    };
    // Letters of one keyboard row have consecutive codes, so a row needs just the code of its
    // first key: Q is 16, and W, at index 1, is 17. The rows end at 25, 38 and 50, just short of
    // the punctuation listed above at 26, 39 and 51.
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int first[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r) {
      for (int i = 0; rows[r][i] != '\0'; ++i) n[first[r] + i] = std::string("Alt+") + rows[r][i];
    }
    for (int i = 0; i < 10; ++i) {
      // The digit row runs 1 to 9 and then 0, hence the modulo: 120 is Alt+1, 128 is Alt+9 and 129
      // is Alt+0.
      n[120 + i] = "Alt+" + std::to_string((i + 1) % 10);
      // The F-key runs stop at F10; F11 and F12 have codes of their own, 133 to 140, in the table
      // above.
      n[59 + i] = "F" + std::to_string(i + 1);
      n[84 + i] = "Shift+F" + std::to_string(i + 1);
      n[94 + i] = "Ctrl+F" + std::to_string(i + 1);
      n[104 + i] = "Alt+F" + std::to_string(i + 1);
    }
    return n;
  }();
  auto it = names.find(scan);
  // A code without a name still reads as a number, so an unexpected key shows up in the failure.
  return it == names.end() ? "scan " + std::to_string(scan) : it->second;
}

// The order of the tests matters: Backspace, Tab, Enter and Esc are picked out before the control
// ranges that would otherwise claim them, so character 8 reads "Backspace" and not "Ctrl+H". The
// scan code chooses the name only when the character is 0.
inline std::string KeyName(KeyStroke k) {
  std::string name;
  if (k.Character == 0) {
    name = SpecialKeyName(k.Scan);
  } else if (k.Character == 8) {
    name = "Backspace";
  } else if (k.Character == 9) {
    name = "Tab";
  } else if (k.Character == 13) {
    name = "Enter";
  } else if (k.Character == 27) {
    name = "Esc";
  } else if (k.Character < 27) {
    // Character 3 gives 'A' + 3 - 1, that is Ctrl+C.
    name = std::string("Ctrl+") + static_cast<char>('A' + k.Character - 1);
  } else if (k.Character < 0x20) {
    // Characters 28 to 31 index the four signs in order: 29 gives Ctrl+].
    name = std::string("Ctrl+") + "\\]^_"[k.Character - 28];
  } else if (k.Character < 0x7F) {
    name = std::string("'") + static_cast<char>(k.Character) + "'";
  } else {
    name = "character " + std::to_string(k.Character);
  }
  return name + " (" + std::to_string(k.Character) + "," + std::to_string(k.Scan) + ")";
}

// Bits 0 to 2 are named in that order, so 5 gives "left+middle"; higher bits add nothing.
inline std::string ButtonNames(std::uint16_t buttons) {
  std::string names;
  const char* kNames[] = {"left", "right", "middle"};
  for (int b = 0; b < 3; ++b) {
    if (buttons & (1 << b)) names += std::string(names.empty() ? "" : "+") + kNames[b];
  }
  return names;
}

// A press is tested before a release, so an event that carried both would show just the press.
inline std::string EventName(const InputEvent& e) {
  if (e.Kind == InputEvent::Kind::kKey) return KeyName(e.Key);
  std::string at = " at " + std::to_string(e.Column) + "," + std::to_string(e.Row);
  if (e.Pressed != 0) return "press " + ButtonNames(e.Pressed) + at;
  if (e.Released != 0) return "release " + ButtonNames(e.Released) + at;
  return "move" + at;
}

// The events that the reads give, by name, separated by "; ".
inline std::string Feed(KeyDecoder& decoder, const std::vector<Read>& reads) {
  // All reads go in before the first event is taken out. The decoder belongs to the caller, so a
  // further call goes on from the state this one left.
  for (const Read& r : reads) {
    if (r.Bytes.empty()) {
      decoder.Quiet(r.After);
    } else {
      decoder.Feed(r.Bytes, r.After);
    }
  }
  std::string out;
  while (decoder.HasEvent()) {
    if (!out.empty()) out += "; ";
    out += EventName(decoder.TakeEvent());
  }
  return out;
}

inline std::string Decode(const std::vector<Read>& reads, KeyTable table = KeyTable(),
                          EightBitMeta meta = EightBitMeta::kNone) {
  // Each call starts a fresh decoder, so nothing carries over between cases. The table is a
  // by-value copy, which leaves the caller's own usable again. A lone Esc needs a Quiet(25ms)
  // after it to come out as a key.
  KeyDecoder decoder(25ms, std::move(table), meta);
  return Feed(decoder, reads);
}

// The bytes as a C string literal, so that a failing row names its input.
inline std::string Shown(const std::vector<Read>& reads) {
  std::string out;
  for (const Read& r : reads) {
    if (!out.empty()) out += ", ";
    if (r.Bytes.empty()) {
      // The count is taken as microseconds: 25000 prints as 25 ms, and a remainder below a
      // millisecond is dropped.
      out += "quiet " + std::to_string(r.After.count() / 1000) + " ms";
      continue;
    }
    if (r.After.count() != 0) out += std::to_string(r.After.count() / 1000) + " ms later ";
    out += '"';
    std::string_view b = r.Bytes;
    // The cut counts input bytes, not the longer escaped text; the full size is added after the
    // loop.
    if (b.size() > 40) b = b.substr(0, 40);
    for (char c : b) {
      // Where char is signed, a byte from 0x80 up would be negative, and would print as more than
      // two hex digits.
      auto u = static_cast<unsigned char>(c);
      if (u == 0x1B) {
        out += "\\x1b";
      } else if (u < 0x20 || u >= 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", u);
        out += hex;
      } else {
        out += c;
      }
    }
    if (r.Bytes.size() > 40) out += "...(" + std::to_string(r.Bytes.size()) + " bytes)";
    out += '"';
  }
  return out;
}

// Expected is the whole text that Feed returns, numbers included, such as "Up (0,72); Backspace
// (8,14)"; an empty string expects no events.
struct Case {
  std::vector<Read> Reads;
  std::string Expected;
};

inline void ExpectCases(const std::vector<Case>& cases, EightBitMeta meta = EightBitMeta::kNone) {
  for (const Case& c : cases) {
    // EXPECT, not ASSERT, so that one failing row does not hide those after it.
    EXPECT_EQ(Decode(c.Reads, KeyTable(), meta), c.Expected)
        << Shown(c.Reads) << " -> " << c.Expected << " (Meta " << static_cast<int>(meta) << ")";
  }
}

}  // namespace pc::terminal::key_names
