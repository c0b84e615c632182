// The terminal screen (video memory, cursor and blink switch turned into the writer's
// cells) under real terminfo entries, its bytes read back by libvterm: the updates that the
// programs make, each checked against the PC screen that the machine holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "pc/terminal/terminal_screen.h"
#include "pc/terminal_core/glyph_table.h"
#include "tests/support/simulated_machine.h"
#include "tests/terminal/emulated_pc_screen.h"

namespace pc::terminal {
namespace {

using testing::Differences;
using testing::EmulatedTerminal;
using testing::LineDrawingGlyph;
using testing::Look;
using testing::SetUpTerminal;
using testing::TerminalUnderTest;
using testing::Visible;

struct Kind {
  const char* Term;
  bool Utf8;
};

void PrintTo(const Kind& kind, std::ostream* out) {
  *out << kind.Term << (kind.Utf8 ? " UTF-8" : " C");
}

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  std::string name = info.param.Term;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name + (info.param.Utf8 ? "_utf8" : "_C");
}

std::vector<Kind> AllKinds() {
  std::vector<Kind> kinds;
  for (const char* term : testing::kTerminalTypes) {
    kinds.push_back({term, true});
    kinds.push_back({term, false});
  }
  for (const char* term : testing::kUtf8OnlyTerminalTypes) kinds.push_back({term, true});
  return kinds;
}

// --- Drawing on the PC screen, 1-based as the programs do ---

void Put(Machine& m, int column, int row, std::uint8_t character, std::uint8_t attribute) {
  m.Video[CellOffset(column, row)] = character;
  m.Video[CellOffset(column, row) + 1] = attribute;
}

void Text(Machine& m, int column, int row, std::string_view text, std::uint8_t attribute) {
  for (char c : text) Put(m, column++, row, static_cast<std::uint8_t>(c), attribute);
}

// A double-lined box, its inside blank.
void Box(Machine& m, int left, int top, int right, int bottom, std::uint8_t attribute) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      std::uint8_t c = ' ';
      if (row == top || row == bottom) c = 0xCD;
      if (column == left || column == right) c = 0xBA;
      if (row == top && column == left) c = 0xC9;
      if (row == top && column == right) c = 0xBB;
      if (row == bottom && column == left) c = 0xC8;
      if (row == bottom && column == right) c = 0xBC;
      Put(m, column, row, c, attribute);
    }
  }
}

constexpr std::string_view kMarquee = " Moxel Setup Utility - shareware - register today! ";

// The marquee on row 1 with its text starting at `at` (wrapping round the row).
void Marquee(Machine& m, int at) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    const int i = ((column - 1 - at) % kScreenColumns + kScreenColumns) % kScreenColumns;
    const char c =
        i < static_cast<int>(kMarquee.size()) ? kMarquee[static_cast<std::size_t>(i)] : ' ';
    Put(m, column, 1, static_cast<std::uint8_t>(c), 0x1F);
  }
}

// A page of fields as the setup program draws one: a blue page in a box, labels, values on
// cyan, a switch whose light background comes from bit 7, the key line at the bottom.
void Page(Machine& m, int page) {
  for (int row = 2; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) Put(m, column, row, ' ', 0x17);
  }
  Box(m, 5, 2, 76, 23, 0x1F);
  Text(m, 31, 3, "Moxel Setup Utility", 0x1E);
  Text(m, 30, 9, page == 1 ? "General Configuration" : "Archivers Configuration", 0x1E);
  for (int field = 0; field < 8; ++field) {
    const int row = 11 + field;
    Text(m, 8, row, page == 1 ? "Work folder" : "Archiver command", field == 0 ? 0x1D : 0x1B);
    Text(m, 30, row, page == 1 ? "C:\\MOXWORK          " : "PKZIP.EXE -ex       ", 0x3F);
    Text(m, 52, row, field % 2 == 0 ? "YES" : "NO ", 0x9F);
    Text(m, 56, row, "\xB0\xB1\xB2\xDB\xC4\xB3\x10\x11", 0x1A);
  }
  Text(m, 10, 24, "ESC-Quit  ALT+S-Save  PAGEDOWN-Next Screen  PAGEUP-Prev Screen", 0x70);
  Text(m, 1, 25, "Page " + std::to_string(page) + " of 5", 0x07);
}

class ScreenUnderEmulator : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    terminal_ = SetUpTerminal(GetParam().Term, GetParam().Utf8);
    ASSERT_TRUE(terminal_) << "no terminfo entry " << GetParam().Term
                           << " (scripts/bootstrap test installs ncurses-term and kitty-terminfo)";
    vt_ = std::make_unique<EmulatedTerminal>(80, 25, GetParam().Utf8, terminal_->Quirks);
    vt_->Feed(terminal_->Opening);
    screen_.Resize(80, 25);
    screen_.Start(*terminal_->Strings, terminal_->Traits, terminal_->Mode, terminal_->LineDrawing);
    machine_.Bios.CursorType = 0x0A0B;
    machine_.Bios.CursorColumn = 29;
    machine_.Bios.CursorRow = 10;
    Marquee(machine_, 79);
    Page(machine_, 1);
  }

  void Resize(int columns, int rows) {
    vt_->Resize(columns, rows);
    screen_.Resize(columns, rows);
  }

  // One update: its bytes into libvterm, and every cell and the cursor compared.
  void Check(const std::string& what) {
    if (HasFatalFailure()) return;  // the first fault is the one to read
    const std::string bytes = screen_.Update(machine_);
    digest_.Add(bytes);
    vt_->Feed(bytes);
    const TerminalUnderTest& t = *terminal_;
    const std::string wrong = testing::ScreenDifferences(*vt_, t, screen_, machine_, offerQuit_);
    ASSERT_EQ(wrong, "") << t.Term << (t.Utf8 ? " UTF-8" : " C") << ", " << what << ": "
                         << Visible(bytes.size() <= 1500
                                        ? bytes
                                        : "..." + bytes.substr(bytes.size() - 1500));
    ASSERT_EQ(screen_.Update(machine_), "") << what << ": nothing changed, nothing sent";
  }

  std::optional<TerminalUnderTest> terminal_;
  std::unique_ptr<EmulatedTerminal> vt_;
  TerminalScreen screen_;
  SimulatedMachine machine_;
  bool offerQuit_ = false;
  testing::ByteDigest digest_;
};

TEST_P(ScreenUnderEmulator, UpdatesOfTheProgramsShowExactly) {
  Check("the first frame");
  machine_.Bios.Blink = false;  // the programs switch bit 7 to bright backgrounds at once
  Check("the blink switch off");

  for (int step = 1; step <= 100; ++step) {  // round the row and past the wrap
    Marquee(machine_, 79 - step);
    Check("marquee step " + std::to_string(step));
  }

  // Typing over a field, the cursor the PC's underline, then inserting with a block.
  for (const char c : std::string("D:\\BBS")) {
    Put(machine_, machine_.Bios.CursorColumn + 1, 11, static_cast<std::uint8_t>(c), 0x3F);
    ++machine_.Bios.CursorColumn;
    Check(std::string("overwriting '") + c + "'");
  }
  machine_.Bios.CursorType = 0x000B;
  Check("Insert");
  for (const char c : std::string("\\IN")) {
    const int at = machine_.Bios.CursorColumn + 1;
    for (int column = 49; column > at; --column) {
      machine_.Video[CellOffset(column, 11)] = machine_.Video[CellOffset(column - 1, 11)];
    }
    Put(machine_, at, 11, static_cast<std::uint8_t>(c), 0x3F);
    ++machine_.Bios.CursorColumn;
    Check(std::string("inserting '") + c + "'");
  }
  machine_.Bios.CursorType = 0x0A0B;
  Check("Insert again: overwriting");

  // The next field: the labels' colours change, the cursor moves down.
  Text(machine_, 8, 11, "Work folder", 0x1B);
  Text(machine_, 8, 12, "Work folder", 0x1D);
  machine_.Bios.CursorColumn = 29;
  machine_.Bios.CursorRow = 11;
  Check("the next field");

  Page(machine_, 2);
  Check("a page change");

  // The mouse pointer shown, moved along a row and to another, and hidden.
  machine_.Mouse.Installed = machine_.Mouse.Active = true;
  machine_.Mouse.ShowCounter = 0;
  machine_.Mouse.X = 8 * 40;
  machine_.Mouse.Y = 8 * 12;
  Check("the pointer shown");
  machine_.Mouse.X += 8;
  Check("the pointer a cell to the right");
  machine_.Mouse.Y += 8 * 3;
  Check("the pointer on another row");
  machine_.Mouse.ShowCounter = -1;
  Check("the pointer hidden");

  // A box with a shadow over the page, and the page back when it closes.
  const VideoMemory under = machine_.Video;
  machine_.Bios.CursorType = 0x2000;
  Box(machine_, 20, 9, 60, 14, 0x4F);
  Text(machine_, 24, 11, "Would you like to save config?", 0x4E);
  for (int row = 10; row <= 15; ++row) {
    for (int column = 61; column <= 62; ++column) {
      machine_.Video[CellOffset(column, row) + 1] = 0x08;
    }
  }
  for (int column = 22; column <= 62; ++column) machine_.Video[CellOffset(column, 15) + 1] = 0x08;
  Check("a box opened");
  machine_.Video = under;
  machine_.Bios.CursorType = 0x0A0B;
  Check("the box closed");

  // After a stop the terminal may show anything (the shell's text, another program), with
  // the cursor shown; the screen comes back as it stands, only the cursor's place changed.
  vt_->Feed("\033[m\033[2J\033[5;5Hshell text\033[?25h");
  screen_.Invalidate();
  machine_.Bios.CursorColumn = 35;
  Check("after a stop");

  Resize(60, 20);
  Check("the size notice");
  offerQuit_ = true;
  screen_.OfferQuit(true);
  Check("the notice offering to quit, as at the start");
  offerQuit_ = false;
  screen_.OfferQuit(false);
  Check("the notice without the offer");
  Resize(30, 2);
  Check("a notice of two rows: what fits of it");
  Marquee(machine_, 40);
  Check("the machine goes on unseen behind the notice");
  Resize(80, 25);
  Check("the screen back from the notice");
  Resize(100, 30);
  Check("a larger terminal: the screen centred");
  Marquee(machine_, 10);
  Check("a marquee step there");
  Resize(80, 24);
  Check("24 rows: the top row left out");
  Marquee(machine_, 9);
  Check("a marquee step that is not shown");
  Resize(80, 25);
  Check("back to 80 x 25");

  machine_.Bios.Blink = true;
  Check("the blink switch on again");
  digest_.PrintIfAsked("screen " + std::string(GetParam().Term) +
                       (GetParam().Utf8 ? " UTF-8" : " C"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScreenUnderEmulator, ::testing::ValuesIn(AllKinds()), KindName);

// The first frame goes out before the terminal has answered; an answer that it shows the
// palette, though its entry says 8 or 16 colours, redraws the screen once in the palette:
// exactly the bytes of a first frame drawn in the palette from the start, and nothing
// more. Before the first frame it costs nothing; where it changes nothing (a 256-colour
// entry, or the terminal's own colours asked for) nothing is drawn again.
TEST(ScreenColoursChanged, TheAnswerRedrawsOnceInThePalette) {
  struct ColourCase {
    const char* Term;
    bool OwnColours;
    bool Redraws;
  };
  // clang-format off
  const ColourCase cases[] = {
      {"xterm",          false, true},
      {"mlterm",         false, true},
      {"xterm-16color",  false, true},
      {"xterm-256color", false, false},
      {"xterm",          true,  false},
  };
  // clang-format on
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(std::string(c.Term) + (c.OwnColours ? ", own colours" : ""));
    const std::optional<TerminalUnderTest> entry = SetUpTerminal(c.Term, true, c.OwnColours);
    const std::optional<TerminalUnderTest> answered =
        SetUpTerminal(c.Term, true, c.OwnColours, true);
    ASSERT_TRUE(entry && answered) << "no terminfo entry " << c.Term;
    EXPECT_EQ(answered->Mode == ColourMode::kPalette, !c.OwnColours);
    SimulatedMachine machine;
    machine.Bios.CursorType = 0x0A0B;
    machine.Bios.CursorColumn = 29;
    machine.Bios.CursorRow = 10;
    Marquee(machine, 79);
    Page(machine, 1);

    TerminalScreen fresh;  // in the palette from the start
    fresh.Resize(80, 25);
    fresh.Start(*answered->Strings, answered->Traits, answered->Mode, answered->LineDrawing);
    const std::string paletteFrame = fresh.Update(machine);

    TerminalScreen screen;
    screen.Resize(80, 25);
    screen.Start(*entry->Strings, entry->Traits, entry->Mode, entry->LineDrawing);
    const std::string firstFrame = screen.Update(machine);
    screen.ChangeColours(answered->Traits, answered->Mode);
    const std::string redraw = screen.Update(machine);
    EXPECT_EQ(redraw, c.Redraws ? paletteFrame : "");
    EXPECT_EQ(screen.Update(machine), "");

    // What libvterm shows after both: the PC screen in the colours the answer chose.
    EmulatedTerminal vt(80, 25, true);
    vt.Feed(entry->Opening + firstFrame + redraw);
    CursorState cursor;
    cursor.At = TerminalCellOf(screen.Placement(), 29, 10);
    cursor.Shape = CursorShapeOf(machine.Bios.CursorType);
    EXPECT_EQ(
        Differences(
            vt, *answered,
            [&](int row, int column) { return ExpectedPcCell(machine, column, row, *answered); },
            cursor),
        "");

    // Answered before the first frame: that frame is the only one.
    TerminalScreen early;
    early.Resize(80, 25);
    early.Start(*entry->Strings, entry->Traits, entry->Mode, entry->LineDrawing);
    early.ChangeColours(answered->Traits, answered->Mode);
    EXPECT_EQ(early.Update(machine), c.Redraws ? paletteFrame : firstFrame);
  }
}

// Under rxvt-unicode, which draws its cursor by reversing the cell, the cursor takes its
// cell's foreground as a colour of its own, as the PC's does (OSC 12): sent when that colour
// changes, not for each move, and again after a stop, when the terminal's state is unknown.
// Terminals that show their cursor on any cell get none.
TEST(ScreenCursorColour, TheCursorTakesItsCellsForeground) {
  const std::regex colour("\x1b\\]12;#([0-9a-f]{6})\x07");
  auto colours = [&](const std::string& bytes) {
    std::string found;
    for (auto m = std::sregex_iterator(bytes.begin(), bytes.end(), colour);
         m != std::sregex_iterator(); ++m) {
      found += (found.empty() ? "" : " ") + (*m)[1].str();
    }
    return found;
  };
  for (const char* term : {"rxvt-unicode-256color", "xterm-256color"}) {
    SCOPED_TRACE(term);
    const bool rxvt = std::string(term).starts_with("rxvt");
    const std::optional<TerminalUnderTest> t = SetUpTerminal(term, true);
    ASSERT_TRUE(t) << "no terminfo entry " << term;
    SimulatedMachine machine;
    Page(machine, 1);
    machine.Bios.CursorType = 0x0A0B;
    machine.Bios.CursorColumn = 29;  // on a value: bright white on cyan (3F)
    machine.Bios.CursorRow = 10;
    TerminalScreen screen;
    screen.Resize(80, 25);
    screen.Start(*t->Strings, t->Traits, t->Mode, t->LineDrawing);
    EXPECT_EQ(colours(screen.Update(machine)), rxvt ? "ffffff" : "");
    machine.Bios.CursorColumn = 30;  // the same colours: nothing new
    EXPECT_EQ(colours(screen.Update(machine)), "");
    machine.Bios.CursorColumn = 7;  // the current label: light magenta on blue (1D)
    EXPECT_EQ(colours(screen.Update(machine)), rxvt ? "ff55ff" : "");
    machine.Bios.CursorType = 0x000B;  // the block: the same colour
    EXPECT_EQ(colours(screen.Update(machine)), "");
    screen.Invalidate();
    EXPECT_EQ(colours(screen.Update(machine)), rxvt ? "ff55ff" : "");
    machine.Bios.CursorType = 0x2000;  // hidden: no colour, and none to send when it moves
    machine.Bios.CursorColumn = 51;
    EXPECT_EQ(colours(screen.Update(machine)), "");
    machine.Bios.CursorType = 0x0A0B;  // shown on a switch: bright white on light blue (9F)
    EXPECT_EQ(colours(screen.Update(machine)), rxvt ? "ffffff" : "");
  }
}

}  // namespace
}  // namespace pc::terminal
