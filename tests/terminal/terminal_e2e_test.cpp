// End-to-end tests of the terminal machine: our probe program (terminal_probe.cpp) runs in a
// tmux pane; the tests type into it, read its screen back with its colours, resize the pane,
// send signals, and check that the terminal is left as it was found.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "pc/terminal/code_page.h"
#include "terminal_junk.h"
#include "tmux_session.h"

namespace terminal_e2e {
namespace {

using namespace std::chrono_literals;

const std::string kProbe = TERMINAL_PROBE_PATH;

struct PaneKind {
  const char* term;
  const char* lang;
};

void PrintTo(const PaneKind& kind, std::ostream* os) {
  *os << kind.term << " " << kind.lang;
}

std::string NameOf(const PaneKind& kind) {
  std::string name = std::string(kind.term) + "_" + kind.lang;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The probe in a pane, inside a shell line that records the terminal's modes before and
// after it and its exit status.
class ProbeRun {
 public:
  explicit ProbeRun(PaneKind kind, int columns = 80, int rows = 25, const std::string& prefix = "")
      : tmux_(kind.term, {std::string("LANG=") + kind.lang, "LC_ALL="}, columns, rows,
              Wrapper(prefix)) {}

  const TmuxSession& Tmux() const { return tmux_; }
  const TempFolder& Folder() const { return folder_; }

  // Where the terminal shows the PC screen: the terminal column of PC column 1 and the
  // terminal row of PC row 1 (0-based; -1 when that row is left out).
  void SetOrigin(int left, int top) {
    left_ = left;
    top_ = top;
  }

  // The probe has drawn its pattern and said who it is. Row 3 of the pattern, for a
  // terminal of 24 rows leaves out row 1.
  bool WaitReady() const {
    return tmux_.WaitFor([&] {
      return folder_.Exists("pid") &&
             tmux_.CaptureText().find("@ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
    });
  }
  pid_t Pid() const { return static_cast<pid_t>(std::atoi(folder_.Read("pid").c_str())); }
  // The shell line has finished: status and the modes afterwards are recorded.
  bool WaitEnded() const {
    return tmux_.WaitFor([&] { return folder_.Exists("after"); }, 15s);
  }
  int Status() const { return std::atoi(folder_.Read("status").c_str()); }

  // The key log, columns 21-80 of rows 7-22, as one line of space-separated codes.
  std::string KeyLog() const {
    Screen screen = tmux_.Capture();
    std::string text;
    for (int row = 6 + top_; row <= 21 + top_; ++row) {
      if (row < 0 || row >= static_cast<int>(screen.size())) continue;
      std::string line = RowText(screen, row);
      // Columns 21-80: every glyph left of the log is one cell, so count glyphs.
      std::size_t cells = 0, at = 0;
      while (at < line.size() && cells < static_cast<std::size_t>(20 + left_)) {
        unsigned char c = static_cast<unsigned char>(line[at]);
        at += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        ++cells;
      }
      text += line.substr(at);
    }
    std::istringstream in(text);
    std::string word, log;
    while (in >> word) log += (log.empty() ? "" : " ") + word;
    return log;
  }
  // Waits until the key log reads as expected; returns the log as it stands then.
  std::string WaitForLog(const std::string& expected) const {
    std::string log;
    tmux_.WaitFor([&] { return (log = KeyLog()) == expected; }, 5s);
    return log;
  }
  void ClearLog() const {
    tmux_.SendKeys("'|'");
    WaitForLog("");
  }

 private:
  std::string Wrapper(const std::string& prefix) const {
    const std::string d = folder_.Path() + "/";
    return "ulimit -c 0; stty -a > " + d + "before; " + prefix + " " + ShellQuote(kProbe) +
           " --pid=" + d + "pid 2> " + d + "err; echo $? > " + d + "status; stty -a > " + d +
           "after.tmp; mv " + d + "after.tmp " + d + "after; exec sleep 600";
  }

  TempFolder folder_;  // before the session, so it outlives the pane's shell
  TmuxSession tmux_;
  int left_ = 0, top_ = 0;
};

// PC colour to the ANSI colour number, written out here on its own.
int Ansi(int pc) {
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc & 7] + (pc & 8);
}

std::string Describe(const Cell& c) {
  return "'" + c.glyph + "' fg " + std::to_string(c.foreground) + " bg " +
         std::to_string(c.background) + (c.bold ? " bold" : "") + (c.blink ? " blink" : "") +
         (c.reverse ? " reverse" : "");
}

std::string Expect(int fg, int bg, bool bold, bool blink, const char* glyph = "o") {
  Cell c;
  c.glyph = glyph;
  c.foreground = fg;
  c.background = bg;
  c.bold = bold;
  c.blink = blink;
  return Describe(c);
}

// Keys sent together by their tmux names, and the codes the probe logs for them.
struct KeyGroup {
  const char* keys;
  const char* log;
};

template <std::size_t N>
void ExpectKeyGroups(ProbeRun& probe, const KeyGroup (&groups)[N]) {
  for (const KeyGroup& g : groups) {
    probe.ClearLog();
    probe.Tmux().SendKeys(g.keys);
    EXPECT_EQ(probe.WaitForLog(g.log), g.log) << "keys " << g.keys;
  }
}

class PaneTest : public ::testing::TestWithParam<PaneKind> {};

TEST_P(PaneTest, ShowsEveryCharacterAndAttribute) {
  ProbeRun probe(GetParam());
  ASSERT_TRUE(probe.WaitReady()) << probe.Tmux().CaptureText();
  const bool unicode = std::string(GetParam().lang) == "C.UTF-8";
  const bool sixteen = std::string(GetParam().term) == "tmux-256color";
  Screen screen = probe.Tmux().Capture();
  ASSERT_GE(screen.size(), 25u);
  for (int c = 0; c < 256; ++c) {
    const Cell& cell =
        screen[static_cast<std::size_t>(1 + c / 64)][static_cast<std::size_t>(c % 64)];
    std::string expected;
    auto ch = static_cast<std::uint8_t>(c);
    if (unicode) {
      pc::terminal::AppendUtf8(expected, pc::terminal::UnicodeOfCp437(ch));
    } else if (c >= 0x20 && c < 0x7F) {
      expected = std::string(1, static_cast<char>(c));
    } else {
      pc::terminal::GlyphStandIn s = pc::terminal::StandInOfCp437(ch);
      expected = s.lineDrawing ? std::string("acs:") + s.lineDrawing : std::string(1, s.ascii);
    }
    EXPECT_EQ(cell.glyph, expected) << "character " << c;
    EXPECT_EQ(cell.background, Ansi(1)) << "character " << c;
  }
  // Blink off: bit 7 selects the bright backgrounds (plain ones on 8 colours).
  for (bool blink : {false, true}) {
    if (blink) {
      probe.Tmux().SendKeys("'$' x");
      ASSERT_EQ(probe.WaitForLog("120"), "120");
      screen = probe.Tmux().Capture();
    }
    for (int a = 0; a < 256; ++a) {
      const Cell& cell =
          screen[static_cast<std::size_t>(6 + a / 16)][static_cast<std::size_t>(a % 16)];
      int fg = a & 15, bg = (a >> 4) & 7;
      bool bit7 = (a & 0x80) != 0;
      std::string expected =
          sixteen ? Expect(Ansi(fg), Ansi(bg | (bit7 && !blink ? 8 : 0)), false, bit7 && blink)
                  : Expect(Ansi(fg & 7), Ansi(bg), (fg & 8) != 0, bit7 && blink);
      EXPECT_EQ(Describe(cell), expected) << "attribute " << a << (blink ? " blinking" : "");
    }
  }
}

TEST_P(PaneTest, KeysArriveAsBiosCodes) {
  ProbeRun probe(GetParam());
  ASSERT_TRUE(probe.WaitReady()) << probe.Tmux().CaptureText();
  const KeyGroup groups[] = {
      {"a B z 1 0 Space", "97 66 122 49 48 32"},
      {"F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12",
       "0,59 0,60 0,61 0,62 0,63 0,64 0,65 0,66 0,67 0,68 0,133 0,134"},
      {"Home End IC DC PPage NPage Up Down Left Right BTab",
       "0,71 0,79 0,82 0,83 0,73 0,81 0,72 0,80 0,75 0,77 0,15"},
      {"Enter Tab BSpace C-h C-a C-c C-z 'C-\\' C-s C-q", "13 9 8 8 1 3 26 28 19 17"},
      {"M-s M-x M-a M-z M-1 C-M-a", "0,31 0,45 0,30 0,44 0,120 0,30"},
      {"S-F1 C-F1 M-F1 C-Up M-Up S-Home C-PPage C-Right C-Left M-NPage",
       "0,84 0,94 0,104 0,141 0,152 0,71 0,132 0,116 0,115 0,161"},
  };
  ExpectKeyGroups(probe, groups);
  // Esc alone, once nothing follows within the escape delay; then a key on its own.
  probe.ClearLog();
  probe.Tmux().SendKeys("Escape");
  EXPECT_EQ(probe.WaitForLog("27"), "27");
  probe.Tmux().SendKeys("s");
  EXPECT_EQ(probe.WaitForLog("27 115"), "27 115");
  // Typed characters of the code page, whatever the locale; others are dropped. A paste
  // comes one key per read.
  probe.ClearLog();
  probe.Tmux().SendLiteral(
      "\xc3\xa9\xc3\x9f\xe2\x82\xac"
      "hello");
  EXPECT_EQ(probe.WaitForLog("130 225 104 101 108 108 111"), "130 225 104 101 108 108 111");
}

// A mouse report at a 0-based cell, in the encoding the pane asked for.
std::string MouseReport(const TmuxSession& tmux, int button, int x, int y, bool release) {
  if (tmux.Display("#{mouse_sgr_flag}") == "1") {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(x + 1) + ";" +
           std::to_string(y + 1) + (release ? "m" : "M");
  }
  std::string report = "\x1b[M";
  report += static_cast<char>(32 + (release ? 3 : button));
  report += static_cast<char>(33 + x);
  report += static_cast<char>(33 + y);
  return report;
}

TEST_P(PaneTest, MouseMovesThePointerAndHoldsButtons) {
  ProbeRun probe(GetParam());
  ASSERT_TRUE(probe.WaitReady()) << probe.Tmux().CaptureText();
  const TmuxSession& tmux = probe.Tmux();
  ASSERT_TRUE(tmux.WaitForText("MOUSE 41,13 b=0 presses=0"));
  EXPECT_EQ(tmux.Display("#{mouse_any_flag} #{mouse_all_flag}"), "1 1");
  tmux.SendLiteral(MouseReport(tmux, 0, 10, 5, false));
  EXPECT_TRUE(tmux.WaitForText("MOUSE 11,6 b=1 presses=1")) << tmux.CaptureText();
  tmux.SendLiteral(MouseReport(tmux, 0, 10, 5, true));
  EXPECT_TRUE(tmux.WaitForText("MOUSE 11,6 b=0 presses=1")) << tmux.CaptureText();
  tmux.SendLiteral(MouseReport(tmux, 2, 12, 5, false));
  EXPECT_TRUE(tmux.WaitForText("MOUSE 13,6 b=2 presses=2")) << tmux.CaptureText();
  tmux.SendLiteral(MouseReport(tmux, 2, 12, 5, true));
  EXPECT_TRUE(tmux.WaitForText("MOUSE 13,6 b=0 presses=2")) << tmux.CaptureText();
  // A click whose press and release arrive together is still seen held.
  tmux.SendLiteral(MouseReport(tmux, 0, 14, 5, false) + MouseReport(tmux, 0, 14, 5, true));
  EXPECT_TRUE(tmux.WaitForText("MOUSE 15,6 b=0 presses=3")) << tmux.CaptureText();
  // Motion with no button (mode 1003) moves the pointer, drawn as the cell's attribute XOR
  // 77h: the blank light grey on black of the key log turns black on light grey.
  tmux.SendLiteral(MouseReport(tmux, 35, 30, 10, false));
  EXPECT_TRUE(tmux.WaitForText("MOUSE 31,11 b=0 presses=3")) << tmux.CaptureText();
  auto pointerCell = [&] { return Describe(tmux.Capture()[10][30]); };
  std::string shown = Describe([] {
    Cell c;
    c.glyph = " ";
    c.foreground = 0;
    c.background = 7;
    return c;
  }());
  std::string plain = Describe([] {
    Cell c;
    c.glyph = " ";
    c.foreground = 7;
    c.background = 0;
    return c;
  }());
  EXPECT_TRUE(tmux.WaitFor([&] { return pointerCell() == shown; })) << pointerCell();
  tmux.SendKeys("'%'");
  EXPECT_TRUE(tmux.WaitFor([&] { return pointerCell() == plain; })) << pointerCell();
}

INSTANTIATE_TEST_SUITE_P(Panes, PaneTest,
                         ::testing::Values(PaneKind{"tmux-256color", "C.UTF-8"},
                                           PaneKind{"tmux-256color", "C"},
                                           PaneKind{"screen", "C.UTF-8"}, PaneKind{"screen", "C"}),
                         [](const auto& info) { return NameOf(info.param); });

// TERM often names another terminal than the one in use: tmux sends its own sequences
// whatever the pane's TERM says, and every key of the key-name table must still arrive.
class OtherTermTest : public ::testing::TestWithParam<PaneKind> {};

TEST_P(OtherTermTest, TheKeyNameTableAndTheHotKeysArrive) {
  ProbeRun probe(GetParam());
  ASSERT_TRUE(probe.WaitReady()) << probe.Tmux().CaptureText();
  const KeyGroup groups[] = {
      {"F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12",
       "0,59 0,60 0,61 0,62 0,63 0,64 0,65 0,66 0,67 0,68 0,133 0,134"},
      {"Home Up PPage Left Right End Down NPage IC DC",
       "0,71 0,72 0,73 0,75 0,77 0,79 0,80 0,81 0,82 0,83"},
      {"BTab Enter Tab BSpace M-s", "0,15 13 9 8 0,31"},
  };
  ExpectKeyGroups(probe, groups);
  probe.ClearLog();
  probe.Tmux().SendKeys("Escape");
  EXPECT_EQ(probe.WaitForLog("27"), "27");
}

INSTANTIATE_TEST_SUITE_P(Terms, OtherTermTest,
                         ::testing::Values(PaneKind{"xterm-256color", "C.UTF-8"},
                                           PaneKind{"linux", "C.UTF-8"},
                                           PaneKind{"rxvt-unicode", "C"}),
                         [](const auto& info) { return NameOf(info.param); });

// What a terminal sends that is no key. xterm-256color announces SGR mouse reports, which
// the terminal library decoded itself (and overflowed its stack on), tmux-256color the old
// ones; both kinds of report and everything else must come to the same nothing.
class JunkTest : public ::testing::TestWithParam<PaneKind> {};

TEST_P(JunkTest, NeitherEndsTheProgramNorReadsAsKeys) {
  ProbeRun probe(GetParam());
  ASSERT_TRUE(probe.WaitReady()) << probe.Tmux().CaptureText();
  for (const Junk& junk : TerminalJunk()) {
    probe.ClearLog();
    probe.Tmux().SendLiteral(junk.bytes);
    PauseBeyondTheEscapeDelay();
    probe.Tmux().SendKeys("a");
    const std::string log = junk.key.empty() ? "97" : junk.key + " 97";
    EXPECT_EQ(probe.WaitForLog(log), log) << junk.name;
    ASSERT_FALSE(probe.Folder().Exists("status"))
        << junk.name << " ended the probe: " << probe.Folder().Read("err");
  }
  // The press at huge coordinates lies beyond the PC screen, where there is nothing to point
  // at: the pointer stays where the driver's reset put it and no button is held.
  EXPECT_TRUE(probe.Tmux().WaitForText("MOUSE 41,13 b=0 presses=0")) << probe.Tmux().CaptureText();
  probe.ClearLog();
  probe.Tmux().SendKeys("Escape");
  EXPECT_EQ(probe.WaitForLog("27"), "27");
}

INSTANTIATE_TEST_SUITE_P(Terms, JunkTest,
                         ::testing::Values(PaneKind{"xterm-256color", "C.UTF-8"},
                                           PaneKind{"tmux-256color", "C.UTF-8"}),
                         [](const auto& info) { return NameOf(info.param); });

const PaneKind kUsual{"tmux-256color", "C.UTF-8"};

// The notice's lines as the pane shows them, blanks at the ends dropped.
std::vector<std::string> NoticeLines(const TmuxSession& tmux) {
  std::vector<std::string> lines;
  std::istringstream in(tmux.CaptureText());
  std::string line;
  while (std::getline(in, line)) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

// The notice fits the pane's width and names both sizes; the program is not shown.
void ExpectNotice(const TmuxSession& tmux, int columns, int rows, bool atStart) {
  const std::string found = std::to_string(columns) + " x " + std::to_string(rows) + ".";
  ASSERT_TRUE(tmux.WaitFor([&] {
    return Joined(NoticeLines(tmux)).find(found) != std::string::npos;
  })) << tmux.CaptureText();
  std::vector<std::string> lines = NoticeLines(tmux);
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << tmux.CaptureText();
  }
  std::string expected =
      "Please enlarge the terminal to at least 80 columns and 24 rows; this one has " + found;
  if (atStart) expected += " Esc or Ctrl+C ends the program.";
  EXPECT_EQ(Joined(lines), expected);
  EXPECT_EQ(tmux.Display("#{cursor_flag}"), "0");
}

// Keys typed at the notice are dropped, not kept for later: nothing is edited unseen.
TEST(TerminalMachine, ASmallTerminalGetsANoticeAndKeysWaitNowhere) {
  ProbeRun probe(kUsual);
  ASSERT_TRUE(probe.WaitReady());
  const TmuxSession& tmux = probe.Tmux();
  tmux.Tmux("resize-window -t app -x 70 -y 20");
  ExpectNotice(tmux, 70, 20, false);
  tmux.SendKeys("k Escape");
  tmux.Tmux("resize-window -t app -x 40 -y 10");  // rewrapped to the new width
  ExpectNotice(tmux, 40, 10, false);
  tmux.SendKeys("l");
  tmux.Tmux("resize-window -t app -x 100 -y 30");
  probe.SetOrigin(10, 2);
  ASSERT_TRUE(tmux.WaitForText("PROBE READY")) << tmux.CaptureText();
  tmux.SendKeys("m");
  EXPECT_EQ(probe.WaitForLog("109"), "109");
  Screen screen = tmux.Capture();
  ASSERT_EQ(screen.size(), 30u);
  EXPECT_EQ(RowText(screen, 4).substr(0, 36), std::string(10, ' ') + "@ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(Describe(screen[8][10]), Expect(0, 0, false, false));
  EXPECT_EQ(Describe(screen[9][11]), Expect(Ansi(1), Ansi(1), false, false));
  EXPECT_EQ(RowText(screen, 29).find_first_not_of(' '), std::string::npos);
}

// What a size shows: the terminal column of PC column 1 and the terminal row of PC row 1
// (-1: left out), written out for each size.
struct Placement {
  int columns, rows, left, top;
};

struct PlacementCase {
  PaneKind kind;
  Placement at;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.kind.term << " " << c.kind.lang << " " << c.at.columns << "x" << c.at.rows;
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, EveryCellStandsInItsPlaceAndTheMouseMapsBack) {
  const PlacementCase& param = GetParam();
  const Placement& p = param.at;
  ProbeRun probe(param.kind, p.columns, p.rows);
  probe.SetOrigin(p.left, p.top);
  ASSERT_TRUE(probe.WaitReady()) << probe.Tmux().CaptureText();
  const TmuxSession& tmux = probe.Tmux();
  const bool sixteen = std::string(param.kind.term) == "xterm-256color";
  // The program still sees its 80 x 25 screen: its mouse driver centres on it.
  ASSERT_TRUE(tmux.WaitForText("MOUSE 41,13 b=0 presses=0")) << tmux.CaptureText();
  Screen screen = tmux.Capture();
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(p.rows));
  auto at = [&](int pcColumn, int pcRow) -> const Cell& {
    return screen.at(static_cast<std::size_t>(pcRow - 1 + p.top))
        .at(static_cast<std::size_t>(pcColumn - 1 + p.left));
  };
  // Characters 64-126 on row 3 (other glyphs depend on the locale), and the 256 attributes
  // of rows 7-22 with the blink switch off.
  for (int c = 64; c < 127; ++c) {
    EXPECT_EQ(at(1 + c % 64, 3).glyph, std::string(1, static_cast<char>(c))) << "character " << c;
  }
  auto expectAttributes = [&](const char* glyph, const char* when) {
    for (int a = 0; a < 256; ++a) {
      int fg = a & 15, bg = (a >> 4) & 7;
      std::string expected =
          sixteen ? Expect(Ansi(fg), Ansi(bg | (a & 0x80 ? 8 : 0)), false, false, glyph)
                  : Expect(Ansi(fg & 7), Ansi(bg), (fg & 8) != 0, false, glyph);
      EXPECT_EQ(Describe(at(1 + a % 16, 7 + a / 16)), expected) << "attribute " << a << when;
    }
  };
  expectAttributes("o", " in the first frame");
  // The same attributes again in an update after the first frame, which goes out another
  // way than the full redraw.
  tmux.SendKeys("@");
  ASSERT_TRUE(tmux.WaitFor([&] {
    screen = tmux.Capture();
    return at(16, 22).glyph == "x";
  })) << tmux.CaptureText();
  expectAttributes("x", " in an update");
  // Row 1 is there unless the terminal has exactly 24 rows.
  const bool rowOneShown = p.top >= 0;
  EXPECT_EQ(tmux.CaptureText().find("PROBE READY") != std::string::npos, rowOneShown);
  if (rowOneShown) {
    EXPECT_EQ(at(1, 1).glyph, "P");
  }
  // The surround is blank in the terminal's own colours. An 8-colour terminal has no pair
  // to spare for them (the PC's 64 combinations take all 64), so there the library may also
  // paint a blank in its plain pair, on black.
  Cell blank;
  blank.glyph = " ";
  int surround = 0;
  for (int row = 0; row < p.rows; ++row) {
    const std::vector<Cell>& line = screen.at(static_cast<std::size_t>(row));
    for (int column = 0; column < p.columns; ++column) {
      const int pcColumn = column - p.left + 1, pcRow = row - p.top + 1;
      if (pcColumn >= 1 && pcColumn <= 80 && pcRow >= 1 && pcRow <= 25) continue;
      ++surround;
      // tmux leaves out the cells at the end of a line that were cleared and never written.
      const auto at = static_cast<std::size_t>(column);
      Cell got = at < line.size() ? line[at] : blank;
      if (!sixteen && got.background == 0) got.foreground = got.background = -1;
      EXPECT_EQ(Describe(got), Describe(blank)) << "terminal cell " << column << "," << row;
    }
  }
  EXPECT_EQ(surround, p.columns * p.rows - 80 * (rowOneShown ? 25 : 24));
  // The cursor: column 21 of row 7, where the key log begins.
  EXPECT_TRUE(tmux.WaitFor([&] {
    return tmux.Display("#{cursor_x},#{cursor_y} #{cursor_flag}") ==
           std::to_string(20 + p.left) + "," + std::to_string(6 + p.top) + " 1";
  })) << tmux.Display("#{cursor_x},#{cursor_y} #{cursor_flag}");
  // A click on the screen's top line hits the PC row shown there: row 2 when row 1 is
  // left out.
  const int topLine = std::max(p.top, 0);
  tmux.SendLiteral(MouseReport(tmux, 0, p.left + 10, topLine, false) +
                   MouseReport(tmux, 0, p.left + 10, topLine, true));
  const std::string topRow = std::to_string(topLine - p.top + 1);
  EXPECT_TRUE(tmux.WaitForText("MOUSE 11," + topRow + " b=0 presses=1")) << tmux.CaptureText();
  // The bottom row.
  tmux.SendLiteral(MouseReport(tmux, 2, p.left + 69, p.top + 24, false));
  EXPECT_TRUE(tmux.WaitForText("MOUSE 70,25 b=2 presses=2")) << tmux.CaptureText();
  // Let go beside or below the screen: the button is up, the pointer stays; a click there
  // is nothing.
  if (p.left > 0 || p.top + 25 < p.rows) {
    const int x = p.left > 0 ? p.left - 1 : p.left + 69;
    const int y = p.left > 0 ? p.top + 24 : p.top + 25;
    tmux.SendLiteral(MouseReport(tmux, 2, x, y, true));
    EXPECT_TRUE(tmux.WaitForText("MOUSE 70,25 b=0 presses=2")) << tmux.CaptureText();
    tmux.SendLiteral(MouseReport(tmux, 0, x, y, false) + MouseReport(tmux, 0, x, y, true));
  } else {
    tmux.SendLiteral(MouseReport(tmux, 2, p.left + 69, p.top + 24, true));
  }
  tmux.SendKeys("x");
  ASSERT_EQ(probe.WaitForLog("120"), "120");
  EXPECT_NE(tmux.CaptureText().find("MOUSE 70,25 b=0 presses=2"), std::string::npos)
      << tmux.CaptureText();
}

// Panes whose mouse reports use the SGR encoding: the old one cannot carry every cell of a
// wide terminal, and this library misreads its reports for row or column 26 and 27.
const PaneKind kSixteenColours{"xterm-256color", "C.UTF-8"};
const PaneKind kEightColours{"xterm", "C"};

INSTANTIATE_TEST_SUITE_P(Sizes, PlacementTest,
                         ::testing::Values(PlacementCase{kSixteenColours, {80, 25, 0, 0}},
                                           PlacementCase{kSixteenColours, {80, 24, 0, -1}},
                                           PlacementCase{kSixteenColours, {100, 30, 10, 2}},
                                           PlacementCase{kSixteenColours, {120, 24, 20, -1}},
                                           PlacementCase{kSixteenColours, {101, 28, 10, 1}},
                                           PlacementCase{kEightColours, {80, 24, 0, -1}},
                                           PlacementCase{kEightColours, {100, 30, 10, 2}}),
                         [](const auto& info) {
                           return NameOf(info.param.kind) + "_" +
                                  std::to_string(info.param.at.columns) + "x" +
                                  std::to_string(info.param.at.rows);
                         });

// On the row that 24 rows leave out the cursor has no cell: it is hidden, and it is back
// when the terminal grows a row and shows row 1 again.
TEST(TerminalMachine, ACursorOnTheLeftOutRowIsHiddenUntilTheRowIsBack) {
  ProbeRun probe(kUsual, 80, 24);
  probe.SetOrigin(0, -1);
  ASSERT_TRUE(probe.WaitReady());
  const TmuxSession& tmux = probe.Tmux();
  auto cursor = [&] { return tmux.Display("#{cursor_x},#{cursor_y} #{cursor_flag}"); };
  EXPECT_TRUE(tmux.WaitFor([&] { return cursor() == "20,5 1"; })) << cursor();
  tmux.SendKeys("'^'");
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{cursor_flag}") == "0"; })) << cursor();
  tmux.Tmux("resize-window -t app -x 80 -y 25");
  ASSERT_TRUE(tmux.WaitForText("PROBE READY")) << tmux.CaptureText();
  EXPECT_TRUE(tmux.WaitFor([&] { return cursor() == "29,0 1"; })) << cursor();
  EXPECT_EQ(tmux.CaptureText().substr(0, 11), "PROBE READY");
  tmux.Tmux("resize-window -t app -x 80 -y 24");
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{cursor_flag}") == "0"; })) << cursor();
  EXPECT_TRUE(tmux.WaitFor([&] {
    return tmux.CaptureText().find("PROBE READY") == std::string::npos;
  })) << tmux.CaptureText();
  tmux.SendKeys("'|'");
  EXPECT_TRUE(tmux.WaitFor([&] { return cursor() == "20,5 1"; })) << cursor();
}

// Too small at start: the notice, and the program starts only once the terminal is large
// enough; what was typed meanwhile does not reach it.
TEST(TerminalMachine, StartsOnATooSmallTerminalOnceItIsEnlarged) {
  ProbeRun probe(kUsual, 70, 20);
  const TmuxSession& tmux = probe.Tmux();
  ExpectNotice(tmux, 70, 20, true);
  tmux.SendKeys("a");
  tmux.Tmux("resize-window -t app -x 50 -y 12");
  ExpectNotice(tmux, 50, 12, true);
  EXPECT_FALSE(probe.Folder().Exists("pid")) << "the program has not started";
  tmux.Tmux("resize-window -t app -x 80 -y 24");
  probe.SetOrigin(0, -1);
  ASSERT_TRUE(probe.WaitReady()) << tmux.CaptureText();
  tmux.SendKeys("b");
  EXPECT_EQ(probe.WaitForLog("98"), "98");
  // Later the notice has no way out: Esc goes nowhere, the program goes on.
  tmux.Tmux("resize-window -t app -x 70 -y 20");
  ExpectNotice(tmux, 70, 20, false);
  tmux.SendKeys("Escape");
  tmux.Tmux("resize-window -t app -x 80 -y 24");
  ASSERT_TRUE(probe.WaitReady()) << tmux.CaptureText();
  tmux.SendKeys("c");
  EXPECT_EQ(probe.WaitForLog("98 99"), "98 99");
}

TEST(TerminalMachine, CursorFollowsTheBiosCursor) {
  ProbeRun probe(kUsual);
  ASSERT_TRUE(probe.WaitReady());
  const TmuxSession& tmux = probe.Tmux();
  // The log's console cursor is the BIOS cursor: column 21 of row 7, then behind "97 ".
  EXPECT_TRUE(tmux.WaitFor(
      [&] { return tmux.Display("#{cursor_x},#{cursor_y} #{cursor_flag}") == "20,6 1"; }));
  tmux.SendKeys("a");
  EXPECT_TRUE(tmux.WaitFor([&] {
    return tmux.Display("#{cursor_x},#{cursor_y} #{cursor_flag}") == "23,6 1";
  })) << tmux.Display("#{cursor_x},#{cursor_y} #{cursor_flag}");
  tmux.SendKeys("'{'");
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{cursor_flag}") == "0"; }));
  tmux.SendKeys("'}'");
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{cursor_flag}") == "1"; }));
}

TEST(TerminalMachine, LongTonesRingTheBellAndClicksDoNot) {
  ProbeRun probe(kUsual);
  ASSERT_TRUE(probe.WaitReady());
  const TmuxSession& tmux = probe.Tmux();
  tmux.SendKeys("+ x");
  ASSERT_EQ(probe.WaitForLog("120"), "120");
  EXPECT_EQ(tmux.Display("#{window_bell_flag}"), "0");
  // The tone alone, with no key waiting behind it to cut it short.
  tmux.SendKeys("'*'");
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{window_bell_flag}") == "1"; }));
  tmux.SendKeys("y");
  ASSERT_EQ(probe.WaitForLog("120 121"), "120 121");
}

// Each '*' sounds a tone of 100 ms; 300 of them come in one burst. While more keys wait, a
// tone gives way to them, so the key after the burst is seen at once instead of 30 s later.
TEST(TerminalMachine, ABurstOfTonesGivesWayToTheKeysBehindIt) {
  ProbeRun probe(kUsual);
  ASSERT_TRUE(probe.WaitReady());
  probe.Tmux().SendLiteral(std::string(300, '*') + "a");
  EXPECT_EQ(probe.WaitForLog("97"), "97");
}

// After the end the pane is as before: same modes, main screen, no mouse, cursor shown.
void ExpectTerminalRestored(const ProbeRun& probe) {
  EXPECT_EQ(probe.Folder().Read("after"), probe.Folder().Read("before"));
  EXPECT_EQ(probe.Tmux().Display("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1");
}

// Stopped from outside (SIGSTOP cannot be caught), the program finds on its return what
// the shell left: cooked modes and its own lines on the screen. It takes the terminal back.
TEST(TerminalMachine, TakesTheTerminalBackWhenContinuedAfterAStop) {
  ProbeRun probe(kUsual);
  ASSERT_TRUE(probe.WaitReady());
  const TmuxSession& tmux = probe.Tmux();
  const std::string tty = tmux.Display("#{pane_tty}");
  const std::string stat = "/proc/" + std::to_string(probe.Pid()) + "/stat";
  auto stopped = [&] {
    std::string s = RunCommand("cat " + stat);
    std::size_t close = s.rfind(')');
    return close != std::string::npos && s.substr(close + 2, 1) == "T";
  };
  ASSERT_EQ(kill(probe.Pid(), SIGSTOP), 0);
  ASSERT_TRUE(tmux.WaitFor(stopped));
  // What a job-control shell does meanwhile.
  RunCommand("stty -F " + tty + " sane; printf '\\r\\n[1]+  Stopped  probe\\r\\n' > " + tty);
  ASSERT_TRUE(tmux.WaitForText("Stopped  probe"));
  ASSERT_EQ(kill(probe.Pid(), SIGCONT), 0);
  tmux.SendKeys("a C-c");
  EXPECT_EQ(probe.WaitForLog("97 3"), "97 3");
  EXPECT_TRUE(tmux.WaitFor([&] {
    return tmux.CaptureText().find("Stopped  probe") == std::string::npos;
  })) << tmux.CaptureText();
  EXPECT_EQ(tmux.Display("#{mouse_all_flag}"), "1");
  tmux.SendKeys("'!'");
  ASSERT_TRUE(probe.WaitEnded());
  EXPECT_EQ(probe.Status(), 3);
  ExpectTerminalRestored(probe);
}

// Asked to stop (SIGTSTP) under a shell with job control, the program hands the terminal
// back before it stops, as at its end: the shell finds its modes, the main screen, no mouse
// reports and the cursor shown.
TEST(TerminalMachine, HandsTheTerminalBackBeforeAStopItIsAskedFor) {
  ProbeRun probe(kUsual, 80, 25, "set -m;");
  ASSERT_TRUE(probe.WaitReady());
  const TmuxSession& tmux = probe.Tmux();
  ASSERT_EQ(tmux.Display("#{alternate_on} #{mouse_all_flag}"), "1 1");
  ASSERT_EQ(kill(probe.Pid(), SIGTSTP), 0);
  // The shell sees its job stopped and records the modes while it is.
  ASSERT_TRUE(probe.WaitEnded()) << tmux.CaptureText();
  EXPECT_EQ(probe.Status(), 128 + SIGTSTP);
  ExpectTerminalRestored(probe);
  kill(probe.Pid(), SIGKILL);
}

TEST(TerminalMachine, EndsWithTheProgramsExitCode) {
  ProbeRun probe(kUsual);
  ASSERT_TRUE(probe.WaitReady());
  probe.Tmux().SendKeys("'}' '!'");
  ASSERT_TRUE(probe.WaitEnded());
  EXPECT_EQ(probe.Status(), 3);
  EXPECT_EQ(probe.Folder().Read("err"), "");
  ExpectTerminalRestored(probe);
}

TEST(TerminalMachine, RepeatsTheRunTimeErrorReportOnStandardError) {
  ProbeRun probe(kUsual);
  ASSERT_TRUE(probe.WaitReady());
  probe.Tmux().SendKeys("'#'");
  ASSERT_TRUE(probe.WaitEnded());
  EXPECT_EQ(probe.Status(), 2);
  EXPECT_EQ(probe.Folder().Read("err"),
            "Runtime Error 2: File not found.\n\n    Tell the probe's maker.\nRuntime error 2.\n");
  ExpectTerminalRestored(probe);
}

class SignalTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalTest, RestoresTheTerminalAndEndsWithTheSignal) {
  ProbeRun probe(kUsual);
  ASSERT_TRUE(probe.WaitReady());
  // Block cursor and the mouse on, so that there is something to undo.
  probe.Tmux().SendKeys("'}' a");
  ASSERT_EQ(probe.WaitForLog("97"), "97");
  ASSERT_EQ(kill(probe.Pid(), GetParam()), 0);
  ASSERT_TRUE(probe.WaitEnded()) << probe.Tmux().CaptureText();
  EXPECT_EQ(probe.Status(), 128 + GetParam());
  ExpectTerminalRestored(probe);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(TerminalMachine, AStackOverflowStillRestoresTheTerminal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer takes stack overflows itself";
#endif
  ProbeRun probe(kUsual);
  ASSERT_TRUE(probe.WaitReady());
  probe.Tmux().SendKeys("'}' a");
  ASSERT_EQ(probe.WaitForLog("97"), "97");
  probe.Tmux().SendKeys("'~'");
  ASSERT_TRUE(probe.WaitEnded()) << probe.Tmux().CaptureText();
  EXPECT_EQ(probe.Status(), 128 + SIGSEGV);
  ExpectTerminalRestored(probe);
}

// Esc or Ctrl-C at the notice shown at start ends the process as a refusal: status 1, one
// line on standard error, the terminal as it was.
TEST(TerminalMachine, EscOrCtrlCAtTheStartNoticeEndsWithoutRunning) {
  for (const char* key : {"Escape", "C-c"}) {
    ProbeRun probe(kUsual, 70, 20);
    ExpectNotice(probe.Tmux(), 70, 20, true);
    probe.Tmux().SendKeys(key);
    ASSERT_TRUE(probe.WaitEnded()) << key;
    EXPECT_EQ(probe.Status(), 1) << key;
    EXPECT_EQ(probe.Folder().Read("err"),
              "terminal_probe: needs a terminal of at least 80 columns and 24 rows; this one has "
              "70 x 20\n")
        << key;
    EXPECT_FALSE(probe.Folder().Exists("pid")) << key;
    ExpectTerminalRestored(probe);
  }
}

TEST(TerminalMachine, RefusesAnUnknownTerminalType) {
  // A known type that cannot place the cursor (an editor's shell buffer says "dumb") would
  // leave the user typing at a screen that never shows.
  struct Case {
    const char* term;
    const char* err;
  } const cases[] = {
      {"no-such-terminal",
       "terminal_probe: needs a terminal type that terminfo knows; TERM is "
       "\"no-such-terminal\"\n"},
      {"dumb", "terminal_probe: needs a terminal that can place the cursor; TERM is \"dumb\"\n"},
      // Quoted as it stands, the value would retitle the window and turn the message red.
      {"\"$(printf 'no-such\\033]0;owned\\007\\033[31m')\"",
       "terminal_probe: needs a terminal type that terminfo knows; TERM is "
       "\"no-such^[]0;owned^G^[[31m\"\n"},
  };
  for (const Case& k : cases) {
    ProbeRun probe(kUsual, 80, 25, std::string("TERM=") + k.term);
    ASSERT_TRUE(probe.WaitEnded()) << k.term;
    EXPECT_EQ(probe.Status(), 1) << k.term;
    EXPECT_EQ(probe.Folder().Read("err"), k.err);
    EXPECT_EQ(probe.Folder().Read("after"), probe.Folder().Read("before")) << k.term;
  }
}

TEST(TerminalMachine, RefusesToRunWithoutATerminal) {
  int status = 0;
  std::string err = RunCommand(ShellQuote(kProbe) + " < /dev/null 2>&1 > /dev/null", &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "terminal_probe: needs a terminal on standard input and standard output\n");
}

}  // namespace
}  // namespace terminal_e2e
