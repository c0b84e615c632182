#include "pc/terminal_core/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pc::terminal {
namespace {

using namespace std::chrono_literals;

// One read of the terminal: bytes and the time since the read before. A read without bytes
// is a stretch of quiet that long.
struct Read {
  std::string bytes;
  Duration after{0};
};
Read Quiet(Duration d) {
  return Read{"", d};
}

// Second codes of the special keys, by name, as the PC BIOS gives them: for reading a
// failure, not for deciding one (every expectation carries the numbers too).
std::string SpecialKeyName(std::uint8_t scan) {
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
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int first[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r) {
      for (int i = 0; rows[r][i] != '\0'; ++i) n[first[r] + i] = std::string("Alt+") + rows[r][i];
    }
    for (int i = 0; i < 10; ++i) {
      n[120 + i] = "Alt+" + std::to_string((i + 1) % 10);
      n[59 + i] = "F" + std::to_string(i + 1);
      n[84 + i] = "Shift+F" + std::to_string(i + 1);
      n[94 + i] = "Ctrl+F" + std::to_string(i + 1);
      n[104 + i] = "Alt+F" + std::to_string(i + 1);
    }
    return n;
  }();
  auto it = names.find(scan);
  return it == names.end() ? "scan " + std::to_string(scan) : it->second;
}

std::string KeyName(KeyStroke k) {
  std::string name;
  if (k.character == 0) {
    name = SpecialKeyName(k.scan);
  } else if (k.character == 8) {
    name = "Backspace";
  } else if (k.character == 9) {
    name = "Tab";
  } else if (k.character == 13) {
    name = "Enter";
  } else if (k.character == 27) {
    name = "Esc";
  } else if (k.character < 27) {
    name = std::string("Ctrl+") + static_cast<char>('A' + k.character - 1);
  } else if (k.character < 0x20) {
    name = std::string("Ctrl+") + "\\]^_"[k.character - 28];
  } else if (k.character < 0x7F) {
    name = std::string("'") + static_cast<char>(k.character) + "'";
  } else {
    name = "character " + std::to_string(k.character);
  }
  return name + " (" + std::to_string(k.character) + "," + std::to_string(k.scan) + ")";
}

std::string ButtonNames(std::uint16_t buttons) {
  std::string names;
  const char* kNames[] = {"left", "right", "middle"};
  for (int b = 0; b < 3; ++b) {
    if (buttons & (1 << b)) names += std::string(names.empty() ? "" : "+") + kNames[b];
  }
  return names;
}

std::string EventName(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::kKey) return KeyName(e.key);
  std::string at = " at " + std::to_string(e.column) + "," + std::to_string(e.row);
  if (e.pressed != 0) return "press " + ButtonNames(e.pressed) + at;
  if (e.released != 0) return "release " + ButtonNames(e.released) + at;
  return "move" + at;
}

// The events that the reads give, by name, separated by "; ".
std::string Feed(KeyDecoder& decoder, const std::vector<Read>& reads) {
  for (const Read& r : reads) {
    if (r.bytes.empty()) {
      decoder.Quiet(r.after);
    } else {
      decoder.Feed(r.bytes, r.after);
    }
  }
  std::string out;
  while (decoder.HasEvent()) {
    if (!out.empty()) out += "; ";
    out += EventName(decoder.TakeEvent());
  }
  return out;
}

std::string Decode(const std::vector<Read>& reads, KeyTable table = KeyTable()) {
  KeyDecoder decoder(25ms, std::move(table));
  return Feed(decoder, reads);
}

// The bytes as a C string literal, so that a failing row names its input.
std::string Shown(const std::vector<Read>& reads) {
  std::string out;
  for (const Read& r : reads) {
    if (!out.empty()) out += ", ";
    if (r.bytes.empty()) {
      out += "quiet " + std::to_string(r.after.count() / 1000) + " ms";
      continue;
    }
    if (r.after.count() != 0) out += std::to_string(r.after.count() / 1000) + " ms later ";
    out += '"';
    std::string_view b = r.bytes;
    if (b.size() > 40) b = b.substr(0, 40);
    for (char c : b) {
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
    if (r.bytes.size() > 40) out += "...(" + std::to_string(r.bytes.size()) + " bytes)";
    out += '"';
  }
  return out;
}

struct Case {
  std::vector<Read> reads;
  std::string expected;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.reads), c.expected) << Shown(c.reads) << " -> " << c.expected;
  }
}

TEST(KeyDecoder, OrdinaryKeysGiveTheirCharacterAndScanCode) {
  ExpectCases({
      {{{"a"}}, "'a' (97,30)"},
      {{{"S"}}, "'S' (83,31)"},
      {{{"1/"}}, "'1' (49,2); '/' (47,53)"},
      {{{" "}}, "' ' (32,57)"},
      {{{"\r"}}, "Enter (13,28)"},
      {{{"\t"}}, "Tab (9,15)"},
      {{{"\x7f"}}, "Backspace (8,14)"},
      {{{"\b"}}, "Backspace (8,14)"},
      {{{"\x01\x03\x1a"}}, "Ctrl+A (1,30); Ctrl+C (3,46); Ctrl+Z (26,44)"},
      {{{"\n"}}, "Ctrl+J (10,36)"},
      {{{"\x1c"}}, "Ctrl+\\ (28,43)"},
      {{{std::string(1, '\0')}}, "Ctrl+Space (0,3)"},
  });
}

TEST(KeyDecoder, EveryFamilyOfKeySequences) {
  // clang-format off
  ExpectCases({
      // CSI with a final letter: cursor keys as xterm sends them with the keypad in normal
      // mode, and with modifiers.
      {{{"\x1b[A\x1b[B\x1b[C\x1b[D"}}, "Up (0,72); Down (0,80); Right (0,77); Left (0,75)"},
      {{{"\x1b[H\x1b[F"}}, "Home (0,71); End (0,79)"},
      {{{"\x1b[1;5A"}}, "Ctrl+Up (0,141)"},
      {{{"\x1b[1;3A"}}, "Alt+Up (0,152)"},
      {{{"\x1b[1;2P"}}, "Shift+F1 (0,84)"},
      {{{"\x1b[1;3B"}}, "Alt+Down (0,160)"},
      {{{"\x1b[1;2H"}}, "Home (0,71)"},
      {{{"\x1b[1;6C"}}, "Ctrl+Right (0,116)"},
      {{{"\x1b[Z"}}, "Shift+Tab (0,15)"},
      // SS3: the same keys in application mode, and F1-F4.
      {{{"\x1bOA\x1bOD\x1bOH\x1bOF"}}, "Up (0,72); Left (0,75); Home (0,71); End (0,79)"},
      {{{"\x1bOP\x1bOQ\x1bOR\x1bOS"}}, "F1 (0,59); F2 (0,60); F3 (0,61); F4 (0,62)"},
      {{{"\x1bO5P"}}, "Ctrl+F1 (0,94)"},
      {{{"\x1bOM\x1bOp\x1bOy\x1bOk"}}, "Enter (13,28); '0' (48,11); '9' (57,10); '+' (43,13)"},
      // CSI with ~: VT220 numbering, with modifiers.
      {{{"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}}, "Ins (0,82); Del (0,83); PgUp (0,73); PgDn (0,81)"},
      {{{"\x1b[1~\x1b[7~\x1b[4~\x1b[8~"}}, "Home (0,71); Home (0,71); End (0,79); End (0,79)"},
      {{{"\x1b[15~\x1b[17~\x1b[21~"}}, "F5 (0,63); F6 (0,64); F10 (0,68)"},
      {{{"\x1b[23~\x1b[24~"}}, "F11 (0,133); F12 (0,134)"},
      {{{"\x1b[5;5~"}}, "Ctrl+PgUp (0,132)"},
      {{{"\x1b[24;3~"}}, "Alt+F12 (0,140)"},
      {{{"\x1b[3;5~"}}, "Ctrl+Del (0,147)"},
      // rxvt marks modifiers in the final byte.
      {{{"\x1b[2$\x1b[11^\x1b[11@"}}, "Ins (0,82); Ctrl+F1 (0,94); Ctrl+F1 (0,94)"},
      {{{"\x1bOa\x1b[d"}}, "Ctrl+Up (0,141); Left (0,75)"},
      {{{"\x1bOa\x1bOb\x1bOc\x1bOd"}}, "Ctrl+Up (0,141); Ctrl+Down (0,145); Ctrl+Right (0,116); Ctrl+Left (0,115)"},
      // The Linux console's function keys.
      {{{"\x1b[[A\x1b[[E"}}, "F1 (0,59); F5 (0,63)"},
      // Alt with a key's sequence, as rxvt and the console send it.
      {{{"\x1b\x1b[A"}}, "Alt+Up (0,152)"},
      {{{"\x1b\x1b[5~"}}, "Alt+PgUp (0,153)"},
      {{{"\x1b\x1bOM"}}, "Alt+Enter (0,28)"},
  });
  // clang-format on
}

TEST(KeyDecoder, EscIsEscOnlyWhenNothingFollowsWithinTheDelay) {
  // clang-format off
  ExpectCases({
      {{{"\x1b"}, Quiet(25ms)}, "Esc (27,1)"},
      {{{"\x1b"}, Quiet(24ms)}, ""},
      {{{"\x1bs"}}, "Alt+S (0,31)"},
      {{{"\x1b"}, {"s", 10ms}}, "Alt+S (0,31)"},
      {{{"\x1b"}, {"s", 30ms}}, "Esc (27,1); 's' (115,31)"},
      {{{"\x1b"}, {"[A", 30ms}}, "Esc (27,1); '[' (91,26); 'A' (65,30)"},
      {{{"\x1bx"}}, "Alt+X (0,45)"},
      {{{"\x1b" "1\x1b" "0\x1b="}}, "Alt+1 (0,120); Alt+0 (0,129); Alt+= (0,131)"},
      {{{"\x1b!"}}, "Alt+1 (0,120)"},
      {{{"\x1b\x01"}}, "Alt+A (0,30)"},
      {{{"\x1b\x7f\x1b\r\x1b\t"}}, "Alt+Backspace (0,14); Alt+Enter (0,28); Alt+Tab (0,165)"},
      {{{"\x1b.\x1b;"}}, "Alt+. (0,52); Alt+; (0,39)"},
      {{{"\x1b\x1b"}, Quiet(25ms)}, "Alt+Esc (0,1)"},
      {{{"\x1b\x1b\x1b"}, Quiet(25ms)}, "Alt+Esc (0,1); Esc (27,1)"},
      {{{"\x1b"}, {"\x1b", 30ms}, Quiet(25ms)}, "Esc (27,1); Esc (27,1)"},
      // The introducers of sequences and strings alone are Alt with their key.
      {{{"\x1b["}, Quiet(25ms)}, "Alt+[ (0,26)"},
      {{{"\x1bO"}, Quiet(25ms)}, "Alt+O (0,24)"},
      {{{"\x1bP"}, Quiet(25ms)}, "Alt+P (0,25)"},
      {{{"\x1b]"}, Quiet(25ms)}, "Alt+] (0,27)"},
      {{{"\x1bX"}, Quiet(25ms)}, "Alt+X (0,45)"},
      {{{"\x1b_"}, Quiet(25ms)}, "Alt+- (0,130)"},
      // Alt with a character that no PC key types has no code.
      {{{"\x1b\xc3\xa9z"}}, "'z' (122,44)"},
  });
  // clang-format on
}

TEST(KeyDecoder, TheEscapeDelayIsTheDecodersOwn) {
  KeyDecoder slow(100ms);
  EXPECT_EQ(Feed(slow, {{"\x1b"}, {"s", 60ms}}), "Alt+S (0,31)");
  EXPECT_EQ(Feed(slow, {{"\x1b"}, Quiet(60ms)}), "");
  EXPECT_TRUE(slow.Waiting());
  EXPECT_EQ(Feed(slow, {Quiet(100ms)}), "Esc (27,1)");
  EXPECT_FALSE(slow.Waiting());
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAreHeldUntilWhole) {
  ExpectCases({
      {{{"\x1b[1;"}, {"5A", 5ms}}, "Ctrl+Up (0,141)"},
      {{{"\x1b"}, {"[", 2ms}, {"2", 2ms}, {"4", 2ms}, {"~", 2ms}}, "F12 (0,134)"},
      {{{"\x1b[<0;1"}, {"1;6M", 2ms}, {"q"}}, "press left at 10,5; 'q' (113,16)"},
      {{{"\x1b[M"}, {" +&", 2ms}}, "press left at 10,5"},
      {{{"\x1b]0;ti"}, {"tle\x07", 2ms}, {"q"}}, "'q' (113,16)"},
      {{{"\xc3"}, {"\xa9", 1ms}}, "character 130 (130,0)"},
      {{{"\xe2\x95"}, {"\x90"}}, "character 205 (205,0)"},
      // A pause longer than the escape delay breaks the sequence: what came before is
      // dropped, what comes after is typed.
      {{{"\x1b[1;"}, {"5A", 60ms}}, "'5' (53,6); 'A' (65,30)"},
  });
}

TEST(KeyDecoder, WhatIsNoKeyIsDroppedWhole) {
  std::string forty;
  for (int i = 0; i < 39; ++i) forty += "1;";
  ExpectCases({
      // Unfinished, then quiet: neither Esc nor the characters.
      {{{"\x1b[1;2;3"}, Quiet(25ms), {"q", 30ms}}, "'q' (113,16)"},
      {{{"\x1b[<0;11"}, Quiet(25ms), {"q", 30ms}}, "'q' (113,16)"},
      {{{"\x1bO1;"}, Quiet(25ms), {"q", 30ms}}, "'q' (113,16)"},
      // An old mouse report that never comes does not take the keys typed later.
      {{{"\x1b[M"}, Quiet(25ms), {"abc", 30ms}}, "'a' (97,30); 'b' (98,48); 'c' (99,46)"},
      {{{"\x1b[M "}, Quiet(25ms), {"abc", 30ms}}, "'a' (97,30); 'b' (98,48); 'c' (99,46)"},
      // Finished but unknown: answers to questions never asked, focus, pasting marks.
      {{{"\x1b[?1;2c\x1b[I\x1b[O\x1b[200~q"}}, "'q' (113,16)"},
      {{{"\x1b[1;5X\x1b[99~\x1bOz\x1b[[Zq"}}, "'q' (113,16)"},
      // Strings, to their terminator, whatever they hold.
      {{{"\x1b]0;yes\x07q"}}, "'q' (113,16)"},
      {{{"\x1b]0;yes\x1b\\q"}}, "'q' (113,16)"},
      {{{"\x1bPq#0;2;0;0;0\x1b\\q"}}, "'q' (113,16)"},
      {{{"\x1b_Gi=31;OK\x1b\\q"}}, "'q' (113,16)"},
      {{{"\x1b^private\x1b\\\x1bXstring\x1b\\q"}}, "'q' (113,16)"},
      {{{"\x1b]0;" + std::string(10000, 'y') + "\x07q"}}, "'q' (113,16)"},
      {{{"\x1b]0;\xc3\xa9\r\n\x1b\\q"}}, "'q' (113,16)"},
      // A string left open ends with the escape delay; an Esc that is no terminator ends
      // it and begins the next sequence.
      {{{"\x1b]0;yes"}, Quiet(25ms), {"n", 30ms}}, "'n' (110,49)"},
      {{{"\x1b]0;yes\x1b[A"}}, "Up (0,72)"},
      // Too long for any key or report: dropped up to its final byte.
      {{{"\x1b[<" + forty + "Mq"}}, "'q' (113,16)"},
      {{{"\x1b[" + std::string(5000, '7') + "~q"}}, "'q' (113,16)"},
      {{{"\x1b[" + std::string(5000, '7')}, Quiet(25ms), {"q", 30ms}}, "'q' (113,16)"},
      {{{"\x1bO" + std::string(100, '1') + "Pq"}}, "'q' (113,16)"},
      // A byte that no sequence holds ends it; it counts on its own.
      {{{"\x1b[1;\r"}}, "Enter (13,28)"},
      {{{"\x1b[M\x01"}}, "Ctrl+A (1,30)"},
      {{{"\x1b[1;\x1b[B"}}, "Down (0,80)"},
      // Broken or unprintable characters.
      {{{"\xc3q"}}, "'q' (113,16)"},
      {{{"\x85\xffq"}}, "'q' (113,16)"},
      {{{"\xc2\x85q"}}, "'q' (113,16)"},
  });
}

TEST(KeyDecoder, MouseReportsInBothEncodingsAtTheirLimits) {
  ExpectCases({
      {{{"\x1b[<0;11;6M\x1b[<0;11;6m"}}, "press left at 10,5; release left at 10,5"},
      {{{"\x1b[<2;1;1M\x1b[<1;80;25M"}}, "press right at 0,0; press middle at 79,24"},
      {{{"\x1b[<35;20;3M\x1b[<32;20;3M"}}, "move at 19,2; move at 19,2"},
      {{{"\x1b[<64;20;3M\x1b[<65;20;3M"}}, "move at 19,2; move at 19,2"},
      {{{"\x1b[<16;5;5M"}}, "press left at 4,4"},  // with Ctrl
      {{{"\x1b[<0;9999;9999M"}}, "press left at 9998,9998"},
      {{{"\x1b[<0;2147483648;4294967296M"}}, "press left at 9998,9998"},
      {{{"\x1b[<0;99999999999999999999;1M"}}, "press left at 9998,0"},
      // No cell 0, no fourth number, no sub-parameters: no report.
      {{{"\x1b[<0;0;5M\x1b[<0;5;5;5M\x1b[<0:1;5;5M\x1b[<0;5;5X"}}, ""},
      {{{"\x1b[M +&\x1b[M#+&"}}, "press left at 10,5; release left+right+middle at 10,5"},
      {{{"\x1b[M\"!!"}}, "press right at 0,0"},
      {{{"\x1b[MC00"}}, "move at 15,15"},
      {{{"\x1b[M`55\x1b[Ma55"}}, "move at 20,20; move at 20,20"},
      {{{"\x1b[M \xff\xff"}}, "press left at 222,222"},
      {{{"\x1b[M    "}}, "' ' (32,57)"},  // at column 0 of the encoding: none
  });
}

TEST(KeyDecoder, TypedCharactersBecomeCodePage437) {
  // clang-format off
  ExpectCases({
      {{{"\xc3\xa9"}}, "character 130 (130,0)"},
      {{{"\xc3\x9f\xc2\xa0"}}, "character 225 (225,0); character 255 (255,0)"},
      {{{"\xe2\x95\x90"}}, "character 205 (205,0)"},
      {{{"\xe2\x82\xac\xe2\x98\xbak"}}, "'k' (107,37)"},  // not in the code page
      {{{"\xf0\x9f\x98\x80" "b"}}, "'b' (98,48)"},
  });
  // clang-format on
}

// Each built-in sequence is one key, whole or a byte at a time; its form is one that the
// matcher finishes exactly at its last byte.
TEST(KeyDecoder, EveryBuiltInSequenceIsOneKeyWholeOrByteByByte) {
  const KeyTable table;
  EXPECT_GT(table.Size(), 300u);
  for (const auto& [bytes, key] : table.Keys()) {
    const std::string whole = Decode({{bytes}});
    EXPECT_EQ(whole.find(';'), std::string::npos) << Shown({{bytes}}) << " -> " << whole;
    EXPECT_NE(whole, "") << Shown({{bytes}});
    std::vector<Read> bytewise;
    for (char c : bytes) bytewise.push_back({std::string(1, c), 1ms});
    EXPECT_EQ(Decode(bytewise), whole) << Shown({{bytes}}) << " a byte at a time";
    // Followed at once by a key, it is still whole and the key comes after it.
    EXPECT_EQ(Decode({{bytes + "q"}}), whole + "; 'q' (113,16)") << Shown({{bytes}});
  }
}

// What a terminal's own terminfo entry says is added where the built-in forms are silent;
// where they speak, they keep their meaning, because TERM often names another terminal.
TEST(KeyDecoder, TheTerminalsOwnSequencesAddToTheBuiltInOnes) {
  KeyTable table;
  table.Add("\x1b[99~", SequenceKey::Grey(GreyKey::kF5));
  table.Add("\x1b\t", SequenceKey::ShiftTab());            // the console's back tab
  table.Add("\x1b[A", SequenceKey::Grey(GreyKey::kDown));  // not over the built-in
  table.Add("\x7f", SequenceKey::Grey(GreyKey::kDelete));  // no Esc sequence
  table.Add("\x1b", SequenceKey::Grey(GreyKey::kDelete));  // nor Esc alone
  EXPECT_EQ(Decode({{"\x1b[99~\x1b\t\x1b[A\x7f"}}, table),
            "F5 (0,63); Shift+Tab (0,15); Up (0,72); Backspace (8,14)");
  EXPECT_EQ(Decode({{"\x1b"}, Quiet(25ms)}, table), "Esc (27,1)");
}

TEST(KeyDecoder, TerminfoKeyCapabilitiesMeanTheirKeys) {
  std::map<std::string, SequenceKey> byName;
  for (const KeyCapability& c : KeyCapabilities()) {
    EXPECT_TRUE(byName.emplace(c.name, c.key).second) << "twice: " << c.name;
  }
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"kcuu1", "Up (0,72)"},
      {"knp",   "PgDn (0,81)"},
      {"kcbt",  "Shift+Tab (0,15)"},
      {"kent",  "Enter (13,28)"},
      {"kfnd",  "Home (0,71)"},
      {"kslt",  "End (0,79)"},
      {"kf1",   "F1 (0,59)"},
      {"kf12",  "F12 (0,134)"},
      {"kf13",  "Shift+F1 (0,84)"},
      {"kf25",  "Ctrl+F1 (0,94)"},
      {"kf36",  "Ctrl+F12 (0,138)"},
      {"kf49",  "Alt+F1 (0,104)"},
      {"kf60",  "Alt+F12 (0,140)"},
      {"kri",   "Up (0,72)"},
      {"kUP5",  "Ctrl+Up (0,141)"},
      {"kDN3",  "Alt+Down (0,160)"},
      {"kLFT2", "Left (0,75)"},
      {"kDC5",  "Ctrl+Del (0,147)"},
      {"kNXT3", "Alt+PgDn (0,161)"},
      {"kHOM5", "Ctrl+Home (0,119)"},
  };
  // clang-format on
  for (const auto& [name, expected] : cases) {
    auto it = byName.find(name);
    ASSERT_NE(it, byName.end()) << name;
    // Given to a table as a two-byte sequence of no other meaning, it reads as its key.
    KeyTable table;
    table.Add("\x1b#", it->second);
    EXPECT_EQ(Decode({{"\x1b#"}}, table), expected) << name;
  }
}

}  // namespace
}  // namespace pc::terminal
