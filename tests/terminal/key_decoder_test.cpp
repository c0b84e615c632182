#include "pc/terminal_core/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/terminal/key_event_names.h"

namespace pc::terminal {
namespace {

using namespace std::chrono_literals;
using namespace key_names;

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
      // Finished but unknown: answers to questions never asked, focus, a paste's end mark
      // without its start.
      {{{"\x1b[?1;2c\x1b[I\x1b[O\x1b[201~q"}}, "'q' (113,16)"},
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

// Only the shortest form of a code point that is no surrogate and lies within U+10FFFF is
// a character; any other sequence goes whole, and the byte after it counts on its own.
TEST(KeyDecoder, OnlyWellFormedUtf8BecomesACharacter) {
  // clang-format off
  const std::vector<Case> cases = {
      // Overlong forms of '/' and 'M', of U+00A0 and of U+FFFD.
      {{{"\xc0\xafq"}},               "'q' (113,16)"},
      {{{"\xe0\x80\xafq"}},           "'q' (113,16)"},
      {{{"\xf0\x80\x80\xafq"}},       "'q' (113,16)"},
      {{{"\xc1\x8dq"}},               "'q' (113,16)"},
      {{{"\xe0\x82\xa0q"}},           "'q' (113,16)"},
      {{{"\xf0\x8f\xbf\xbdq"}},       "'q' (113,16)"},
      // Surrogates, alone and as a pair.
      {{{"\xed\xa0\x80q"}},           "'q' (113,16)"},
      {{{"\xed\xbf\xbfq"}},           "'q' (113,16)"},
      {{{"\xed\xa0\xbd\xed\xb8\x80q"}}, "'q' (113,16)"},
      // Past U+10FFFF, and lead bytes that begin nothing.
      {{{"\xf4\x90\x80\x80q"}},       "'q' (113,16)"},
      {{{"\xf5\x80\x80\x80q"}},       "'q' (113,16)"},
      {{{"\xf8\x88\x80\x80\x80q"}},   "'q' (113,16)"},
      // Split across reads, still dropped whole.
      {{{"\xe0"}, {"\x80", 1ms}, {"\xaf", 1ms}, {"/", 1ms}}, "'/' (47,53)"},
      // The edges of what is allowed stay characters.
      {{{"\xc2\xa0"}},                "character 255 (255,0)"},
      {{{"\xe2\x95\x90"}},            "character 205 (205,0)"},
      {{{"\xed\x9f\xbfq"}},           "'q' (113,16)"},  // U+D7FF: no code page 437 glyph
      {{{"\xf4\x8f\xbf\xbfq"}},       "'q' (113,16)"},  // U+10FFFF
  };
  // clang-format on
  ExpectCases(cases);
  ExpectCases(cases, EightBitMeta::kStrayBytes);
  // Bytes that are never UTF-8 are nothing, unless they are Meta (below).
  ExpectCases({{{{"\xfe\xffq"}}, "'q' (113,16)"}});
}

// Where the terminal has a Meta key, Alt may come as a byte with the eighth bit set (xterm
// in the C locale sends Alt+S as F3): such a byte is Alt where it begins no character, in
// any locale, as terminals send UTF-8 whatever the program's locale says.
TEST(KeyDecoder, EightBitMetaIsAltWhereItBeginsNoCharacter) {
  // clang-format off
  ExpectCases({
      {{{"\xf3"}, Quiet(25ms)},   "Alt+S (0,31)"},
      {{{"\xf3q"}},               "Alt+S (0,31); 'q' (113,16)"},
      {{{"\xf3\xf3"}, Quiet(25ms)}, "Alt+S (0,31); Alt+S (0,31)"},
      {{{"\xb1"}},                "Alt+1 (0,120)"},
      {{{"\xe1\x1b[A"}},          "Alt+A (0,30); Up (0,72)"},
      {{{"\xc3\xb3"}},            "character 162 (162,0)"},  // U+00F3, typed
      {{{"\xc0\xafq"}},           "'q' (113,16)"},           // ill-formed, not Meta
      {{{"\xfe\xffq"}},           "Alt+` (0,41); Alt+Backspace (0,14); 'q' (113,16)"},
  }, EightBitMeta::kStrayBytes);
  // Without a Meta key a high byte is UTF-8 and nothing else.
  ExpectCases({
      {{{"\xf3"}, Quiet(25ms), {"q", 30ms}}, "'q' (113,16)"},
      {{{"\xb1q"}},               "'q' (113,16)"},
  });
  // clang-format on
}

// xterm's 8-bit Meta sends Alt with a letter as that letter's code + 128 ("\u00f3" for
// Alt+S): such characters are typed as characters, and counted, so that a program inside a
// multiplexer (which keeps the request for Esc and the key to itself) can say why Alt+S
// did not save. Pasted ones are not counted; others are not such forms.
TEST(KeyDecoder, CharactersThatAreXtermsEightBitAltFormsAreCounted) {
  // clang-format off
  const struct {
    std::string Bytes;
    unsigned long Forms;
    std::string Keys;
  } cases[] = {
      {"\xc3\xb3",                        1, "character 162 (162,0)"},  // Alt+S: "\u00f3"
      {"\xc3\xa1\xc3\xba\xc3\x93",          3, "character 160 (160,0); character 163 (163,0)"},  // Alt+A, Alt+Z, Alt+Shift+S
      {"\xc3\xa0\xc3\xbb\xc3\x80\xc2\xa0",    0, "character 133 (133,0); character 150 (150,0); character 255 (255,0)"},
      {"\x1b[200~\xc3\xb3\x1b[201~",        0, "character 162 (162,0)"},
  };
  // clang-format on
  for (const auto& c : cases) {
    KeyDecoder decoder(25ms);
    EXPECT_EQ(Feed(decoder, {{c.Bytes}}), c.Keys) << Shown({{c.Bytes}});
    EXPECT_EQ(decoder.EightBitAltForms(), c.Forms) << Shown({{c.Bytes}});
  }
}

// A framed paste is text: its characters typed, its control characters no keys at all.
TEST(KeyDecoder, APasteIsTextOnly) {
  const std::string start = "\x1b[200~", end = "\x1b[201~";
  // clang-format off
  ExpectCases({
      {{{start + "ab\r\ncd" + end}},         "'a' (97,30); 'b' (98,48); 'c' (99,46); 'd' (100,32)"},
      {{{start + "x\ty\x1b" + end + "q"}},   "'x' (120,45); 'y' (121,21); 'q' (113,16)"},
      // Esc and a letter, Alt+S's bytes, a key's sequence: the Esc goes, the rest is text.
      {{{start + "\x1by\x1bs" + end}},       "'y' (121,21); 's' (115,31)"},
      {{{start + "\x1b[A" + end}},           "'[' (91,26); 'A' (65,30)"},
      {{{start + "\x7f\b\x03\x1a" + end}},   ""},
      {{{start + "\xc3\xa9\xc0\xaf/" + end}}, "character 130 (130,0); '/' (47,53)"},
      // Keys after the end are keys again.
      {{{start + "a" + end + "\r"}},          "'a' (97,30); Enter (13,28)"},
      // Its marks split across reads.
      {{{"\x1b[20"}, {"0~a\x1b[2", 1ms}, {"01", 1ms}, {"~\r", 1ms}}, "'a' (97,30); Enter (13,28)"},
      {{{start + "a\x1b"}, {"[201~\t", 1ms}}, "'a' (97,30); Tab (9,15)"},
      // Something that begins like its end and is none is text.
      {{{start + "a\x1b[20x" + end}},        "'a' (97,30); '[' (91,26); '2' (50,3); '0' (48,11); 'x' (120,45)"},
      {{{start + "a\x1b\x1b[201~q"}},        "'a' (97,30); 'q' (113,16)"},
      // A paste is text for as long as it takes to come: a stall of 2 s in the middle, as
      // on a slow link, is still the paste.
      {{{start + "ab"}, Quiet(2s), {"c\rd" + end, 2s}, {"\r", 1ms}},  "'a' (97,30); 'b' (98,48); 'c' (99,46); 'd' (100,32); Enter (13,28)"},
      {{{start + "ab\x1b[20"}, {"1~\r", 9s}},                           "'a' (97,30); 'b' (98,48); Enter (13,28)"},
      // One whose end never comes ends after 10 s of quiet; what it held is dropped, and
      // keys after that act.
      {{{start + "ab\x1b[2"}, Quiet(9999ms), {"c", 1ms}},              "'a' (97,30); 'b' (98,48); '[' (91,26); '2' (50,3); 'c' (99,46)"},
      {{{start + "ab\x1b[2"}, Quiet(10s), {"\r", 10001ms}},          "'a' (97,30); 'b' (98,48); Enter (13,28)"},
      {{{start + "ab\xc3"}, {"\r", 10s}},                              "'a' (97,30); 'b' (98,48); Enter (13,28)"},
  });
  // clang-format on
}

// No length ends a paste: 100 KB of text with line ends, Tabs, Alt+S's bytes and keys'
// sequences inside, read 4 KiB at a time as the machine reads it, is typed text and
// nothing else, and its end marker still ends it.
TEST(KeyDecoder, APasteOfAnyLengthIsTextUntilItsEnd) {
  std::string paste, typed;
  const std::string line = "LINE\r\n\tOF\x1bs\x1b[B\x1b[6~\x1b[201x LOG ";
  while (paste.size() < 100'000) paste += line;
  for (char c : paste) {
    if (c >= 0x20 && c < 0x7F) typed += c;
  }
  // Each Esc is dropped; what followed it is text.
  const std::string bytes = "\x1b[200~" + paste + "\x1b[201~\t";
  KeyDecoder decoder(25ms);
  std::string got;
  std::vector<std::string> keys;  // everything that is no printable character
  for (std::size_t at = 0; at < bytes.size(); at += 4096) {
    decoder.Feed(std::string_view(bytes).substr(at, 4096), 1ms);
    // What the paste gave so far goes out as it comes: nothing waits for its end.
    EXPECT_LE(decoder.Events().size(), 4096u);
    while (decoder.HasEvent()) {
      const InputEvent e = decoder.TakeEvent();
      if (e.Key.Character >= 0x20 && e.Key.Character < 0x7F && e.Key.Scan != 0) {
        got += static_cast<char>(e.Key.Character);
      } else {
        keys.push_back(EventName(e));
      }
    }
  }
  EXPECT_EQ(got.size(), typed.size());
  EXPECT_TRUE(got == typed) << "the paste's text differs";
  EXPECT_EQ(keys, std::vector<std::string>{"Tab (9,15)"});
  EXPECT_FALSE(decoder.Pasting());
}

// The answers to the start's questions are noted and give no key.
TEST(KeyDecoder, AnswersAreNotedNotTyped) {
  KeyDecoder decoder(25ms);
  EXPECT_EQ(Feed(decoder, {{"\x1b[?1036;2$y\x1b[?1039;0$y\x1b[?1u\x1b[?62;22cq"}}), "'q' (113,16)");
  EXPECT_TRUE(decoder.Answers().DeviceAttributes);
  EXPECT_TRUE(decoder.Answers().KeyboardProtocol);
  EXPECT_EQ(decoder.Answers().ModeState(1036), 2);
  EXPECT_EQ(decoder.Answers().ModeState(1039), 0);
  EXPECT_EQ(decoder.Answers().ModeState(2004), -1);

  KeyDecoder plain(25ms);
  EXPECT_EQ(Feed(plain, {{"\x1b[?64;1;2;6c"}}), "");
  EXPECT_TRUE(plain.Answers().DeviceAttributes);
  EXPECT_FALSE(plain.Answers().KeyboardProtocol);
  // The device attributes' answer comes last: what comes after it (a second copy, a late
  // answer, junk of that form) is no answer to these questions, and no key either.
  EXPECT_EQ(Feed(plain, {{"\x1b[?1u\x1b[?1036;2$yq"}}), "'q' (113,16)");
  EXPECT_FALSE(plain.Answers().KeyboardProtocol);
  EXPECT_EQ(plain.Answers().ModeState(1036), -1);

  // The device attributes as real terminals give them: xterm 379 lists every feature it
  // has, a longer sequence than any key.
  for (const char* answer :
       {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "\x1b[?65;1;9c", "\x1b[?1;2c", "\x1b[?62;c"}) {
    KeyDecoder one(25ms);
    EXPECT_EQ(Feed(one, {{std::string(answer) + "q"}}), "'q' (113,16)") << answer + 1;
    EXPECT_TRUE(one.Answers().DeviceAttributes) << answer + 1;
  }
}

// The answers awaited after the start's questions, split however a network splits them
// and whenever they come, even after the machine's own wait for them (200 ms): none of
// their bytes is ever typed, a malformed one is dropped whole, and the next answer and the
// keys after them count as before.
std::string DecodeAwaiting(const std::vector<Read>& reads, TerminalAnswers* answers = nullptr) {
  KeyDecoder decoder(25ms);
  decoder.AwaitAnswers();
  std::string events = Feed(decoder, reads);
  if (answers != nullptr) *answers = decoder.Answers();
  return events;
}

TEST(KeyDecoder, AwaitedAnswersAreNeverTypedHoweverSplitOrLate) {
  const std::string xterm = "\x1b[?1036;2$y\x1b[?1039;2$y\x1b[?64;1;2c";
  // clang-format off
  const Case cases[] = {
      // The first 8 bytes at 190 ms, the rest 40 ms later; the same after the wait, at
      // 230 ms; cut after the Esc, in the middle of the second answer, before the last
      // byte; with quiet spells between, of the escape delay and more.
      {{{xterm.substr(0, 8), 190ms}, Quiet(30ms), {xterm.substr(8), 40ms}, {"q", 1ms}}, "'q' (113,16)"},
      {{{xterm.substr(0, 8), 230ms}, Quiet(39ms), {xterm.substr(8), 40ms}, {"q", 1ms}}, "'q' (113,16)"},
      {{{"\x1b", 190ms}, Quiet(300ms), {xterm.substr(1), 400ms}, {"q", 1ms}},          "'q' (113,16)"},
      {{{xterm.substr(0, 19), 150ms}, Quiet(90ms), {xterm.substr(19), 100ms}, {"q"}},   "'q' (113,16)"},
      {{{xterm.substr(0, xterm.size() - 1), 5ms}, Quiet(900ms), {"c", 900ms}, {"q"}},   "'q' (113,16)"},
      // The answers from 1 s on, a byte at a time 20 ms apart.
      {[&] {
         std::vector<Read> reads{{xterm.substr(0, 1), 1s}};
         for (std::size_t i = 1; i < xterm.size(); ++i) reads.push_back({xterm.substr(i, 1), 20ms});
         reads.push_back({"q", 20ms});
         return reads;
       }(), "'q' (113,16)"},
      // Malformed: a NUL, a character of UTF-8, a control character inside an answer: it
      // is dropped up to its final byte, and the answers behind it are read.
      {{{"\x1b[?1036"}, {std::string(1, '\0') + ";2$y" + xterm.substr(11), 40ms}, {"q"}}, "'q' (113,16)"},
      {{{"\x1b[?1036;\xc3\xa9$y" + xterm.substr(11) + "q"}},                           "'q' (113,16)"},
      {{{"\x1b[?1036;\x18\r2$y" + xterm.substr(11)}, {"q", 1ms}},                       "'q' (113,16)"},
      // rxvt's Shift+Insert (Esc [ 2 $) is also how an answer may begin: while answers
      // are awaited it is none.
      {{{"\x1b[2$"}, {"y" + xterm.substr(22), 5ms}, {"q"}},                              "'q' (113,16)"},
  };
  // clang-format on
  for (const Case& c : cases) {
    TerminalAnswers answers;
    EXPECT_EQ(DecodeAwaiting(c.Reads, &answers), c.Expected) << Shown(c.Reads);
    EXPECT_TRUE(answers.DeviceAttributes) << Shown(c.Reads);
  }
  TerminalAnswers answers;
  DecodeAwaiting({{xterm.substr(0, 8), 190ms}, Quiet(30ms), {xterm.substr(8), 40ms}}, &answers);
  EXPECT_EQ(answers.ModeState(1036), 2);
  EXPECT_EQ(answers.ModeState(1039), 2);
  DecodeAwaiting({{"\x1b[?1036;\xc3\xa9$y" + xterm.substr(11)}}, &answers);
  EXPECT_EQ(answers.ModeState(1036), -1) << "a malformed answer says nothing";
  EXPECT_EQ(answers.ModeState(1039), 2);
}

TEST(KeyDecoder, KeysAfterTheAnswersOrWithoutThemAreKeysAgain) {
  const std::string answers = "\x1b[?1;2c";
  // clang-format off
  const Case cases[] = {
      // Once the last answer is in, Esc and rxvt's Shift+Insert are keys as ever.
      {{{answers}, {"\x1b", 1ms}, Quiet(25ms)},         "Esc (27,1)"},
      {{{answers + "\x1b[2$"}},                         "Ins (0,82)"},
      // A terminal that answers nothing: an Esc typed meanwhile is held until the answers
      // are given up, 2 s after the questions, and then it is Esc.
      {{{"\x1b", 300ms}, Quiet(1699ms)},                "" },
      {{{"\x1b", 300ms}, Quiet(1700ms)},                "Esc (27,1)"},
      {{{"a", 2s}, {"\x1b", 10ms}, Quiet(25ms)},        "'a' (97,30); Esc (27,1)"},
      // Keys typed while the answers are awaited are keys.
      {{{"ab\r", 100ms}, {"\x1b[6~", 10ms}, {answers}}, "'a' (97,30); 'b' (98,48); Enter (13,28); PgDn (0,81)"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(DecodeAwaiting(c.Reads), c.Expected) << Shown(c.Reads);
  // Without questions asked, the decoder waits for no answer.
  EXPECT_EQ(Decode({{"\x1b"}, Quiet(25ms)}), "Esc (27,1)");
  EXPECT_EQ(Decode({{"\x1b[2$"}}), "Ins (0,82)");
}

// The answer to the palette question (the colour of entry 255), in the forms that xterm,
// mlterm, rxvt-unicode and st give it, whole or split across reads, is noted; a malformed
// one, another entry's colour, or one that comes after the device attributes is not. None
// is ever a key.
TEST(KeyDecoder, PaletteAnswersAreNotedNotTyped) {
  struct PaletteCase {
    std::vector<Read> Reads;
    bool Palette;
  };
  const std::string da = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
  // clang-format off
  const PaletteCase cases[] = {
      {{{"\x1b]4;255;rgb:eeee/eeee/eeee\x07" + da}},              true},
      {{{"\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\" + da}},           true},
      {{{"\x1b]4;255;rgb:ee/e/EEEE\x07" + da}},                    true},
      // Split as a network splits it: in the introducer, in the body, in the terminator.
      {{{"\x1b"}, {"]4;255;rgb:eeee/eeee/eeee\x07" + da, 1ms}},     true},
      {{{"\x1b]4;25"}, {"5;rgb:eeee/ee", 1ms}, {"ee/eeee\x07" + da, 1ms}}, true},
      {{{"\x1b]4;255;rgb:eeee/eeee/eeee\x1b"}, {"\\" + da, 1ms}},  true},
      // Around the machine's own wait (200 ms), with quiet longer than the escape delay.
      {{{"\x1b]4;2", 190ms}, Quiet(30ms), {"55;rgb:eeee/eeee/eeee\x07" + da, 40ms}}, true},
      {{{"\x1b]4;255;rgb:ee", 230ms}, Quiet(300ms), {"ee/eeee/eeee\x07" + da, 400ms}}, true},
      // Malformed, or the colour of another entry.
      {{{"\x1b]4;16;rgb:0000/0000/0000\x07" + da}},               false},
      {{{"\x1b]4;255;rgb:eeee/eeee\x07" + da}},                    false},
      {{{"\x1b]4;255;rgb:eeeee/eeee/eeee\x07" + da}},              false},
      {{{"\x1b]4;255;rgb:eeee/eeee/eexe\x07" + da}},               false},
      {{{"\x1b]4;255;rgb:eeee/eeee/eeee/\x07" + da}},              false},
      {{{"\x1b]4;255;rgb://\x07" + da}},                           false},
      {{{"\x1b]4;255;?\x07" + da}},                                false},
      {{{"\x1b]4;255;rgb:eeee/eeee/eeee" + std::string(60, '0') + "\x07" + da}}, false},
      // Ended by a bare Esc (rxvt-unicode's answer to a question ended by ST): broken off.
      {{{"\x1b]4;255;rgb:eeee/eeee/eeee\x1b" + da}},               false},
      // The same answer as another string's body, or after the device attributes.
      {{{"\x1bP4;255;rgb:eeee/eeee/eeee\x1b\\" + da}},           false},
      {{{da + "\x1b]4;255;rgb:eeee/eeee/eeee\x07"}},               false},
  };
  // clang-format on
  for (const PaletteCase& c : cases) {
    std::vector<Read> reads = c.Reads;
    reads.push_back({"q", 1ms});
    TerminalAnswers answers;
    EXPECT_EQ(DecodeAwaiting(reads, &answers), "'q' (113,16)") << Shown(c.Reads);
    EXPECT_EQ(answers.Palette, c.Palette) << Shown(c.Reads);
    EXPECT_TRUE(answers.DeviceAttributes) << Shown(c.Reads);
  }
}

// The progressive keyboard protocol's keys, as a terminal sends them once asked to
// disambiguate: the same PC keystrokes as the older forms, Esc at once.
TEST(KeyDecoder, KeyboardProtocolKeysGiveThePcKeystrokes) {
  // clang-format off
  ExpectCases({
      {{{"\x1b[27u"}},         "Esc (27,1)"},
      {{{"\x1b[27;3u"}},       "Alt+Esc (0,1)"},
      {{{"\x1b[115;3u"}},      "Alt+S (0,31)"},
      {{{"\x1b[115;4u"}},      "Alt+S (0,31)"},  // with Shift
      {{{"\x1b[115;7u"}},      "Alt+S (0,31)"},  // with Ctrl
      {{{"\x1b[115;33u"}},     "Alt+S (0,31)"},  // Meta, which some terminals send for Alt
      {{{"\x1b[115;35u"}},     "Alt+S (0,31)"},  // Meta and Alt
      {{{"\x1b[49;3u"}},       "Alt+1 (0,120)"},
      {{{"\x1b[97;5u"}},       "Ctrl+A (1,30)"},
      {{{"\x1b[99;5u\x1b[122;6u"}}, "Ctrl+C (3,46); Ctrl+Z (26,44)"},
      {{{"\x1b[32;5u"}},       "Ctrl+Space (0,3)"},
      {{{"\x1b[97;2u\x1b[97;65u"}}, "'A' (65,30); 'a' (97,30)"},  // Shift; Caps Lock
      {{{"\x1b[9;2u"}},        "Shift+Tab (0,15)"},
      {{{"\x1b[9;3u"}},        "Alt+Tab (0,165)"},
      {{{"\x1b[13;3u\x1b[13u"}}, "Alt+Enter (0,28); Enter (13,28)"},
      {{{"\x1b[127;3u"}},      "Alt+Backspace (0,14)"},
      {{{"\x1b[233u"}},        "character 130 (130,0)"},
      {{{"\x1b[57414u\x1b[57399u\x1b[57413u"}}, "Enter (13,28); '0' (48,11); '+' (43,13)"},
      // The keypad's last character key, one before it, and its first grey key.
      {{{"\x1b[57415u\x1b[57410u\x1b[57417u"}}, "'=' (61,13); '/' (47,53); Left (0,75)"},
      {{{"\x1b[57419;5u\x1b[57422u"}}, "Ctrl+Up (0,141); PgDn (0,81)"},
      {{{"\x1b[115:83;3u"}},   "Alt+S (0,31)"},  // with its shifted key
      {{{"\x1b[115;3:1u"}},    "Alt+S (0,31)"},  // a press
      // Releases, Super and Hyper, and forms that are none: nothing.
      {{{"\x1b[115;3:3u\x1b[115;9u\x1b[115;17u\x1b[u\x1b[;3uq"}}, "'q' (113,16)"},
      // Its legacy forms stay as they were: F1, F3, Ctrl+F1, Alt+Up.
      {{{"\x1b[P\x1b[13~\x1b[1;5P\x1b[1;3A"}}, "F1 (0,59); F3 (0,61); Ctrl+F1 (0,94); Alt+Up (0,152)"},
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

}  // namespace
}  // namespace pc::terminal
