#include "pc/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pc::terminal {
namespace {

using namespace std::chrono_literals;

// One step of input: a read with the time since the one before, or a stretch of quiet.
struct Step {
  enum Kind { kRead, kQuiet } kind = kRead;
  TerminalRead read;
  Duration quiet{0};
};

Step Char(char32_t c, Duration after = 0us) {
  Step s;
  s.read.kind = TerminalRead::Kind::kCharacter;
  s.read.value = c;
  s.read.elapsed = after;
  return s;
}
Step Byte(unsigned char b, Duration after = 0us) {
  Step s = Char(b, after);
  s.read.kind = TerminalRead::Kind::kByte;
  return s;
}
Step Code(int code, Duration after = 0us) {
  Step s = Char(static_cast<char32_t>(code), after);
  s.read.kind = TerminalRead::Kind::kKeyCode;
  return s;
}
Step MouseEvent(int x, int y, mmask_t state) {
  Step s;
  s.read.kind = TerminalRead::Kind::kMouse;
  s.read.mouseColumn = x;
  s.read.mouseRow = y;
  s.read.mouseButtonState = state;
  return s;
}
Step Quiet(Duration d) {
  Step s;
  s.kind = Step::kQuiet;
  s.quiet = d;
  return s;
}
// The characters of a string, all at once, as a terminal sends a sequence.
std::vector<Step> Chars(std::string_view text, Duration firstAfter = 0us) {
  std::vector<Step> steps;
  for (char c : text) {
    steps.push_back(Char(static_cast<unsigned char>(c), steps.empty() ? firstAfter : 0us));
  }
  return steps;
}

// Events as text: "c,s" for a key, "M(x,y,b)" for a mouse report ("m" when only motion).
std::string Feed(KeyDecoder& decoder, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.kind == Step::kQuiet) {
      decoder.Quiet(s.quiet);
    } else {
      decoder.Feed(s.read);
    }
  }
  std::string out;
  while (decoder.HasEvent()) {
    InputEvent e = decoder.TakeEvent();
    if (!out.empty()) out += ' ';
    if (e.kind == InputEvent::Kind::kKey) {
      out += std::to_string(e.key.character) + "," + std::to_string(e.key.scan);
    } else {
      out += std::string(e.buttonsChanged ? "M(" : "m(") + std::to_string(e.column) + "," +
             std::to_string(e.row) + "," + std::to_string(e.buttons) + ")";
    }
  }
  return out;
}

std::string Decode(const std::vector<Step>& steps) {
  KeyDecoder decoder(25ms);
  return Feed(decoder, steps);
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  const char* expected;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Decode(c.steps), c.expected) << c.name;
}

TEST(KeyDecoder, OrdinaryKeysGiveTheirCharacterAndScanCode) {
  RunCases({
      {"letter", {Char('a')}, "97,30"},
      {"capital", {Char('S')}, "83,31"},
      {"digit and symbol", {Char('1'), Char('/')}, "49,2 47,53"},
      {"space", {Char(' ')}, "32,57"},
      {"Enter, as nonl() gives it", {Char(13)}, "13,28"},
      {"Tab", {Char(9)}, "9,15"},
      {"Backspace as DEL", {Char(127)}, "8,14"},
      {"Backspace as BS", {Char(8)}, "8,14"},
      {"Ctrl+A, Ctrl+C, Ctrl+Z", {Char(1), Char(3), Char(26)}, "1,30 3,46 26,44"},
      {"Ctrl+backslash", {Char(28)}, "28,43"},
      {"Ctrl+Space", {Char(0)}, "0,3"},
  });
}

TEST(KeyDecoder, LibraryKeyCodesGiveSpecialKeys) {
  RunCases({
      {"PgDn PgUp", {Code(KEY_NPAGE), Code(KEY_PPAGE)}, "0,81 0,73"},
      {"F1 F10 F11 F12",
       {Code(KEY_F(1)), Code(KEY_F(10)), Code(KEY_F(11)), Code(KEY_F(12))},
       "0,59 0,68 0,133 0,134"},
      {"Shift, Ctrl, Alt F1 (kf13, kf25, kf49)",
       {Code(KEY_F(13)), Code(KEY_F(25)), Code(KEY_F(49))},
       "0,84 0,94 0,104"},
      {"Shift+F12, Ctrl+F12, Alt+F12",
       {Code(KEY_F(24)), Code(KEY_F(36)), Code(KEY_F(60))},
       "0,136 0,138 0,140"},
      {"Home End Ins Del",
       {Code(KEY_HOME), Code(KEY_END), Code(KEY_IC), Code(KEY_DC)},
       "0,71 0,79 0,82 0,83"},
      {"arrows",
       {Code(KEY_UP), Code(KEY_DOWN), Code(KEY_LEFT), Code(KEY_RIGHT)},
       "0,72 0,80 0,75 0,77"},
      {"Shift+arrows read as the arrows", {Code(KEY_SR), Code(KEY_SLEFT)}, "0,72 0,75"},
      {"Shift+Tab", {Code(KEY_BTAB)}, "0,15"},
      {"Backspace and keypad Enter", {Code(KEY_BACKSPACE), Code(KEY_ENTER)}, "8,14 13,28"},
      {"rxvt's Find and Select are Home and End", {Code(KEY_FIND), Code(KEY_SELECT)}, "0,71 0,79"},
      {"the console's Ctrl+Z", {Code(KEY_SUSPEND)}, "26,44"},
      {"keys a PC lacks are dropped", {Code(KEY_B2), Code(KEY_HELP), Char('x')}, "120,45"},
  });
}

TEST(KeyDecoder, EscapeIsEscOnlyWhenNothingFollowsWithinTheDelay) {
  RunCases({
      {"Esc then quiet", {Char(27), Quiet(25ms)}, "27,1"},
      {"Esc, not yet settled", {Char(27), Quiet(24ms)}, ""},
      {"Esc s together is Alt+S", {Char(27), Char('s')}, "0,31"},
      {"Esc, 10 ms, s is Alt+S", {Char(27), Char('s', 10ms)}, "0,31"},
      {"Esc, 30 ms, s is Esc then s", {Char(27), Char('s', 30ms)}, "27,1 115,31"},
      {"Alt+capital is the same key", {Char(27), Char('X')}, "0,45"},
      {"Alt+digits",
       {Char(27), Char('1'), Char(27), Char('0'), Char(27), Char('=')},
       "0,120 0,129 0,131"},
      {"Ctrl+Alt+A", {Char(27), Char(1)}, "0,30"},
      {"Alt+Backspace, Alt+Enter", {Char(27), Char(127), Char(27), Char(13)}, "0,14 0,28"},
      {"Esc Esc is two Escs", {Char(27), Char(27), Quiet(30ms)}, "27,1 27,1"},
      {"Esc and a key with no Alt code", {Char(27), Char('.')}, "27,1 46,52"},
      {"Esc Tab", {Char(27), Char(9)}, "27,1 9,15"},
      {"Alt+arrow sent as Esc and the arrow", {Char(27), Code(KEY_UP)}, "0,152"},
      {"Esc then a key code after the delay", {Char(27), Code(KEY_UP, 40ms)}, "27,1 0,72"},
      {"Alt+O alone", {Char(27), Char('O'), Quiet(25ms)}, "0,24"},
  });
}

TEST(KeyDecoder, TheEscapeDelayIsTheDecodersOwn) {
  KeyDecoder slow(100ms);
  EXPECT_EQ(Feed(slow, {Char(27), Char('s', 60ms)}), "0,31");
  EXPECT_EQ(Feed(slow, {Char(27), Quiet(60ms)}), "");
  EXPECT_EQ(Feed(slow, {Quiet(100ms)}), "27,1");
}

TEST(KeyDecoder, SequencesTheLibraryDidNotKnowAreDecodedWhole) {
  RunCases({
      {"xterm Ctrl+Up", Chars("\x1b[1;5A"), "0,141"},
      {"xterm Shift+F1", Chars("\x1b[1;2P"), "0,84"},
      {"xterm Alt+Down", Chars("\x1b[1;3B"), "0,160"},
      {"xterm Ctrl+PgUp", Chars("\x1b[5;5~"), "0,132"},
      {"Alt+F12", Chars("\x1b[24;3~"), "0,140"},
      {"Home and End, both forms", Join({Chars("\x1b[H"), Chars("\x1bOF"), Chars("\x1b[1~")}),
       "0,71 0,79 0,71"},
      {"VT220 F5 and F6", Join({Chars("\x1b[15~"), Chars("\x1b[17~")}), "0,63 0,64"},
      {"the console's F1", Chars("\x1b[[A"), "0,59"},
      {"Shift+Tab", Chars("\x1b[Z"), "0,15"},
      {"rxvt Shift+Ins, Ctrl+F1, Ctrl+Up",
       Join({Chars("\x1b[2$"), Chars("\x1b[11^"), Chars("\x1bOa")}), "0,82 0,94 0,141"},
      {"keypad Enter", Chars("\x1bOM"), "13,28"},
      {"answers and focus reports are dropped",
       Join({Chars("\x1b[?1;2c"), Chars("\x1b[I"), Chars("z")}), "122,44"},
      {"split across reads", Join({Chars("\x1b[1;"), Chars("5A", 5ms)}), "0,141"},
      {"broken by a pause: Esc, O, A", Join({Chars("\x1b"), Chars("OA", 60ms)}),
       "27,1 79,24 65,30"},
      {"a control character inside drops the sequence", Join({Chars("\x1b[1;"), Chars("\r")}),
       "13,28"},
      {"unfinished and quiet: Esc and what was typed", Join({Chars("\x1b[1"), {Quiet(25ms)}}),
       "27,1 91,26 49,2"},
  });
}

TEST(KeyDecoder, TypedCharactersBecomeCodePage437) {
  RunCases({
      {"e acute", {Char(U'é')}, "130,0"},
      {"sharp s and no-break space", {Char(U'ß'), Char(0xA0)}, "225,0 255,0"},
      {"box drawing", {Char(U'═')}, "205,0"},
      {"not in the code page: dropped", {Char(U'€'), Char(U'☺'), Char('k')}, "107,37"},
      {"C1 controls dropped", {Char(0x85), Char('k')}, "107,37"},
      {"UTF-8 bytes in another locale", {Byte(0xC3), Byte(0xA9)}, "130,0"},
      {"three-byte character", {Byte(0xE2), Byte(0x95), Byte(0x90)}, "205,0"},
      {"broken UTF-8 is dropped, the next byte counts", {Byte(0xC3), Byte('a')}, "97,30"},
      {"outside the code page",
       {Byte(0xF0), Byte(0x9F), Byte(0x98), Byte(0x80), Byte('b')},
       "98,48"},
      {"Alt through bytes", {Byte(27), Byte('s')}, "0,31"},
  });
}

TEST(KeyDecoder, ExtendedKeyNamesAndPrivateCodesGiveTheirKeys) {
  KeyDecoder decoder(25ms);
  decoder.NameKeyCode(574, "kUP5");
  decoder.NameKeyCode(575, "kDN3");
  decoder.NameKeyCode(576, "kLFT2");
  decoder.NameKeyCode(577, "kxIN");  // not a key of ours
  EXPECT_EQ(Feed(decoder, {Code(574), Code(575), Code(576), Code(577)}), "0,141 0,160 0,75");
  // TERM=linux has Esc Tab as its back tab and gives the ESC [ Z that the console and
  // every other terminal send an extended name of its own.
  decoder.NameKeyCode(578, "kcbt2");
  EXPECT_EQ(Feed(decoder, {Code(578)}), "0,15");
  EXPECT_EQ(Feed(decoder, {Code(PrivateKeyCode(GreyKey::kDelete, kCtrl)),
                           Code(PrivateKeyCode(GreyKey::kF11, kShift))}),
            "0,147 0,135");
}

// Every extra sequence means the same key whether the library decodes it (its private code)
// or it arrives loose, and no two sequences are the same.
TEST(KeyDecoder, ExtraSequencesAgreeWithTheLooseDecoding) {
  std::set<std::string> seen;
  for (const ExtraKeySequence& extra : ExtraKeySequences()) {
    EXPECT_TRUE(seen.insert(extra.sequence).second) << "twice: " << extra.sequence.substr(1);
    std::string byCode = Decode({Code(extra.code)});
    EXPECT_EQ(Decode(Chars(extra.sequence)), byCode) << extra.sequence.substr(1);
    EXPECT_NE(byCode.find(','), std::string::npos) << extra.sequence.substr(1);
    EXPECT_EQ(byCode.find(' '), std::string::npos) << extra.sequence.substr(1);
  }
  EXPECT_GT(seen.size(), 100u);
}

TEST(KeyDecoder, MouseReportsFromTheLibraryHoldButtons) {
  RunCases({
      {"left press and release",
       {MouseEvent(10, 5, BUTTON1_PRESSED), MouseEvent(10, 5, BUTTON1_RELEASED)},
       "M(10,5,1) M(10,5,0)"},
      {"right and middle",
       {MouseEvent(0, 0, BUTTON3_PRESSED), MouseEvent(1, 0, BUTTON2_PRESSED)},
       "M(0,0,2) M(1,0,6)"},
      {"motion keeps the buttons",
       {MouseEvent(3, 4, BUTTON1_PRESSED), MouseEvent(9, 9, REPORT_MOUSE_POSITION)},
       "M(3,4,1) m(9,9,1)"},
      {"a folded click is a press then a release",
       {MouseEvent(7, 2, BUTTON1_CLICKED)},
       "M(7,2,1) M(7,2,0)"},
      {"the wheel moves no button", {MouseEvent(7, 2, BUTTON4_PRESSED)}, "m(7,2,0)"},
      // Terminal cells: what lies under them depends on where the screen stands.
      {"a press beyond 80 x 25 is taken",
       {MouseEvent(85, 30, BUTTON1_PRESSED), MouseEvent(90, 3, BUTTON1_RELEASED)},
       "M(85,30,1) M(90,3,0)"},
  });
}

TEST(KeyDecoder, LooseMouseReportsAreDecodedAndNeverLeakAsKeys) {
  RunCases({
      {"SGR press and release", Join({Chars("\x1b[<0;11;6M"), Chars("\x1b[<0;11;6m")}),
       "M(10,5,1) M(10,5,0)"},
      {"SGR right button", Chars("\x1b[<2;1;1M"), "M(0,0,2)"},
      {"SGR motion", Chars("\x1b[<35;20;3M"), "m(19,2,0)"},
      {"SGR wheel", Chars("\x1b[<64;20;3M"), "m(19,2,0)"},
      {"X10 press and release", Join({Chars("\x1b[M +&"), Chars("\x1b[M#+&")}),
       "M(10,5,1) M(10,5,0)"},
      {"split report", Join({Chars("\x1b[<0;1"), Chars("1;6M", 2ms), Chars("q")}),
       "M(10,5,1) 113,16"},
      {"malformed report dropped", Join({Chars("\x1b[<0;11M"), Chars("q")}), "113,16"},
  });
}

}  // namespace
}  // namespace pc::terminal
