"""End-to-end tests of the terminal machine: our probe program (terminal_probe.cpp) runs in a
tmux pane; the tests type into it, read its screen back with its colours, resize the pane,
send signals, and check that the terminal is left as it was found. The probe is named by
the environment variable TERMINAL_PROBE (CTest sets it to the build's probe).

Run one: TERMINAL_PROBE=build/tests/e2e/terminal_probe python3 tests/e2e/terminal_e2e.py \\
    TerminalMachineTest.test_cursor_follows_the_bios_cursor
"""

import collections
import os
import re
import shlex
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from terminal_junk import JUNK  # noqa: E402
from tmux_screen import (TestCase, TmuxSession, ansi, bytes_read, cases,  # noqa: E402
                         pause_beyond_the_escape_delay, poll, run_tests, with_cases)

PROBE = os.path.abspath(os.environ.get("TERMINAL_PROBE", "build/tests/e2e/terminal_probe"))
# Set by CTest when the probe is built with the sanitizers.
SANITIZED = os.environ.get("MOX_E2E_SANITIZERS") == "1"

PaneKind = collections.namedtuple("PaneKind", "term lang")


def kind_name(kind):
    return re.sub("[^0-9A-Za-z]", "_", kind.term + "_" + kind.lang)


USUAL = PaneKind("tmux-256color", "C.UTF-8")

# The PC's glyphs as a UTF-8 terminal shows them: the ROM font's pictures for the control
# codes (0x00 blank) and for 0x7F, code page 437 as Python's codec has it for the rest.
CONTROL_PICTURES = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def unicode_glyph(character):
    if character < 0x20:
        return CONTROL_PICTURES[character]
    if character == 0x7F:
        return "\u2302"
    return bytes([character]).decode("cp437")


# What a pane without UTF-8 shows of each character, 32 a line: a letter of the
# line-drawing set where one fits (marked L beneath it), else an ASCII stand-in.
STAND_INS = [
    (" oo*`**~#o#mfdd*+,|!PS_|-.+,L--.",
     "    L  L        LL      LLLL  LL"),
    (" !\"#$%&'()*+,-./0123456789:;<=>?",
     "                                "),
    ("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
     "                                "),
    ("`abcdefghijklmnopqrstuvwxyz{|}~^",
     "                                "),
    ("CueaaaaceeeiiiAAEaAooouuyOUc}YPf",
     "                            L   "),
    ("aiounNao?--%%!<>aa0xuuukkuxkjjjk",
     "                LLLLLLLLLLLLLLLL"),
    ("mvwtqnttmlvwtqnvvwwmmllnnjl00000",
     "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"),
    ("aBG{SsutFTOd8oen=gzy||/~f~~Vn20 ",
     "   L             LLL    LLL   L "),
]


def stand_in(character):
    shown, marks = STAND_INS[character // 32]
    at = character % 32
    return ("acs:" if marks[at] == "L" else "") + shown[at]


# An 8-colour terminal's stand-in (ANSI number) for each bright PC background: its own hue
# where it differs from the dark one (light blue is cyan beside blue), light grey for dark
# grey and white.
EIGHT_OF_BRIGHT_BACKGROUND = {8: 7, 9: 6, 10: 2, 11: 6, 12: 1, 13: 5, 14: 3, 15: 7}


def eight_colour_background(bg):
    """The ANSI background an 8-colour terminal shows for a PC background 0-15."""
    return EIGHT_OF_BRIGHT_BACKGROUND[bg] if bg >= 8 else ansi(bg)


def expect(fg, bg, bold, blink, glyph="o"):
    """A cell of the attribute pattern: the glyph ('o' unless said) in these colours."""
    return (glyph, fg, bg, bold, blink, False)


BLANK = (" ", None, None, False, False, False)
NOTICE = "Please enlarge the terminal to at least 80 columns and 24 rows; this one has %s"
PATTERN_ROW_3 = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ"


class Probe:
    """The probe in a pane, writing its process id into a folder of its own once its
    pattern stands. The key log is columns 21-80 of rows 7-22."""

    def __init__(self, test, kind, columns=80, rows=25, prefix=""):
        folder = test.temp_folder("mox-e2e-probe-")
        self.pid_file = os.path.join(folder, "pid")
        command = "%s %s --pid=%s" % (prefix, shlex.quote(PROBE), shlex.quote(self.pid_file))
        self.session = TmuxSession(test, command, folder, {"LANG": kind.lang, "LC_ALL": ""},
                                   columns, rows, term=kind.term, stderr=True)

    def set_origin(self, left, top):
        """Where the terminal shows the PC screen (see Screen)."""
        self.session.origin = (left, top)

    def started(self):
        return os.path.exists(self.pid_file)

    def wait_ready(self):
        """The probe has drawn its pattern and said who it is. Row 3 of the pattern, as a
        terminal of 24 rows leaves out row 1."""
        s = self.session
        screen = poll(s.capture, lambda sc: self.started() and PATTERN_ROW_3 in sc.text_anywhere(),
                      15.0)
        if not (self.started() and PATTERN_ROW_3 in screen.text_anywhere()):
            raise AssertionError("the probe is not ready; the terminal:\n" + screen.dump())

    def pid(self):
        with open(self.pid_file) as f:
            return int(f.read())

    def key_log(self):
        """The key log as one line of space-separated codes. Its rows are joined without a
        break, as a code may wrap from one row to the next."""
        screen = self.session.capture()
        left, top = self.session.origin
        text = ""
        for line in range(6 + top, 22 + top):
            if 0 <= line < len(screen.cells):
                text += "".join(cell.glyph for cell in screen.cells[line][20 + left:])
        return " ".join(text.split())

    def wait_for_log(self, expected):
        """Waits until the key log reads as expected; gives the log as it stands then."""
        return poll(self.key_log, lambda log: log == expected, 15.0)

    def clear_log(self):
        self.session.keys("|")
        self.wait_for_log("")


class ProbeTest(TestCase):
    def start(self, kind=USUAL, columns=80, rows=25, prefix=""):
        self.probe = Probe(self, kind, columns, rows, prefix)
        self.session = self.probe.session
        return self.probe

    def start_ready(self, kind=USUAL, columns=80, rows=25):
        probe = self.start(kind, columns, rows)
        probe.wait_ready()
        return probe

    def expect_key_groups(self, groups):
        """Keys sent together by their tmux names (quoted as a shell would), and the codes
        the probe logs for them."""
        for keys, log in groups:
            self.probe.clear_log()
            self.session.keys(*shlex.split(keys))
            with self.subTest(keys=keys):
                self.assertEqual(self.probe.wait_for_log(log), log)

    def expect_escape_alone(self):
        self.probe.clear_log()
        self.session.keys("Escape")
        self.assertEqual(self.probe.wait_for_log("27"), "27")

    def expect_notice(self, columns, rows, at_start):
        """The notice fits the pane's width and names both sizes; the program is not
        shown."""
        s = self.session
        found = "%d x %d." % (columns, rows)

        def lines():
            return [line for line in s.terminal_lines() if line]
        self.assertEventually(lambda: found in " ".join(lines()),
                              lambda: "no notice of %s; the terminal:\n%s"
                              % (found, s.capture().dump()))
        shown = lines()
        for line in shown:
            self.assertLessEqual(len(line), columns, shown)
        expected = NOTICE % found + (" Esc or Ctrl+C ends the program." if at_start else "")
        self.assertEqual(" ".join(shown), expected)
        self.assertEqual(s.display("#{cursor_flag}"), "0")

    def expect_terminal_restored(self):
        """After the end the pane is as before: same modes, main screen, no mouse, cursor
        shown."""
        before, after = self.session.terminal_modes()
        self.assertEqual(after, before)
        self.assertEqual(self.session.display("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"),
                         "0 0 1")


PANES = (PaneKind("tmux-256color", "C.UTF-8"), PaneKind("tmux-256color", "C"),
         PaneKind("screen", "C.UTF-8"), PaneKind("screen", "C"))


@with_cases
class PaneTest(ProbeTest):
    @cases(*PANES, name=kind_name)
    def test_shows_every_character_and_attribute(self, kind):
        probe = self.start_ready(kind)
        s = self.session
        unicode = kind.lang == "C.UTF-8"
        # screen's entry has 8 colours, but screen takes the bright ones too.
        sixteen = kind.term in ("tmux-256color", "screen")
        screen = s.capture()
        self.assertGreaterEqual(len(screen.cells), 25)
        wrong = []
        for c in range(256):
            cell = screen.cells[1 + c // 64][c % 64]
            expected = unicode_glyph(c) if unicode else stand_in(c)
            if (cell.glyph, cell.bg) != (expected, ansi(1)):
                wrong.append("character %d: %r, not %r on %d" % (c, cell, expected, ansi(1)))
        self.assertEqual(wrong, [])
        # Blink off: bit 7 selects the bright backgrounds (their 8-colour stand-ins there).
        for blink in (False, True):
            if blink:
                s.keys("$", "x")
                self.assertEqual(probe.wait_for_log("120"), "120")
                screen = s.capture()
            wrong = []
            for a in range(256):
                cell = screen.cells[6 + a // 16][a % 16]
                fg, bg, bit7 = a & 15, (a >> 4) & 7, (a & 0x80) != 0
                if sixteen:
                    expected = expect(ansi(fg), ansi(bg | (8 if bit7 and not blink else 0)),
                                      False, bit7 and blink)
                else:
                    shown_bg = bg | (8 if bit7 and not blink else 0)
                    expected = expect(ansi(fg & 7), eight_colour_background(shown_bg),
                                      (fg & 8) != 0, bit7 and blink)
                if cell.describe() != expected:
                    wrong.append("attribute %d: %r, not %r" % (a, cell.describe(), expected))
            self.assertEqual(wrong, [], "blinking" if blink else "")

    @cases(*PANES, name=kind_name)
    def test_keys_arrive_as_bios_codes(self, kind):
        probe = self.start_ready(kind)
        self.expect_key_groups([
            ("a B z 1 0 Space", "97 66 122 49 48 32"),
            ("F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12",
             "0,59 0,60 0,61 0,62 0,63 0,64 0,65 0,66 0,67 0,68 0,133 0,134"),
            ("Home End IC DC PPage NPage Up Down Left Right BTab",
             "0,71 0,79 0,82 0,83 0,73 0,81 0,72 0,80 0,75 0,77 0,15"),
            ("Enter Tab BSpace C-h C-a C-c C-z 'C-\\' C-s C-q", "13 9 8 8 1 3 26 28 19 17"),
            ("M-s M-x M-a M-z M-1 C-M-a", "0,31 0,45 0,30 0,44 0,120 0,30"),
            ("S-F1 C-F1 M-F1 C-Up M-Up S-Home C-PPage C-Right C-Left M-NPage",
             "0,84 0,94 0,104 0,141 0,152 0,71 0,132 0,116 0,115 0,161"),
        ])
        # Esc alone, once nothing follows within the escape delay; then a key on its own.
        self.expect_escape_alone()
        self.session.keys("s")
        self.assertEqual(probe.wait_for_log("27 115"), "27 115")
        # Typed characters of the code page, whatever the locale; others are dropped. A
        # paste comes one key per read.
        probe.clear_log()
        self.session.literal("\u00e9\u00df\u20achello")
        self.assertEqual(probe.wait_for_log("130 225 104 101 108 108 111"),
                         "130 225 104 101 108 108 111")

    @cases(*PANES, name=kind_name)
    def test_mouse_moves_the_pointer_and_holds_buttons(self, kind):
        self.start_ready(kind)
        s = self.session
        s.wait_for_anywhere("MOUSE 41,13 b=0 presses=0")
        self.assertEqual(s.display("#{mouse_any_flag} #{mouse_all_flag}"), "1 1")
        for report, state in [((0, 10, 5, False), "MOUSE 11,6 b=1 presses=1"),
                              ((0, 10, 5, True), "MOUSE 11,6 b=0 presses=1"),
                              ((2, 12, 5, False), "MOUSE 13,6 b=2 presses=2"),
                              ((2, 12, 5, True), "MOUSE 13,6 b=0 presses=2")]:
            s.literal(s.mouse_report(*report))
            s.wait_for_anywhere(state)
        # A click whose press and release arrive together is still seen held.
        s.literal(s.mouse_report(0, 14, 5, False) + s.mouse_report(0, 14, 5, True))
        s.wait_for_anywhere("MOUSE 15,6 b=0 presses=3")
        # Motion with no button (mode 1003) moves the pointer, drawn as the cell's attribute
        # XOR 77h: the blank light grey on black of the key log turns black on light grey.
        s.literal(s.mouse_report(35, 30, 10, False))
        s.wait_for_anywhere("MOUSE 31,11 b=0 presses=3")

        def pointer_cell():
            return s.capture().cells[10][30].describe()
        self.assertBecomes(pointer_cell, (" ", 0, 7, False, False, False))
        s.keys("%")
        self.assertBecomes(pointer_cell, (" ", 7, 0, False, False, False))


@with_cases
class OtherTermTest(ProbeTest):
    """TERM often names another terminal than the one in use: tmux sends its own sequences
    whatever the pane's TERM says, and every key of the key-name table must still arrive."""

    @cases(PaneKind("xterm-256color", "C.UTF-8"), PaneKind("linux", "C.UTF-8"),
           PaneKind("rxvt-unicode", "C"), name=kind_name)
    def test_the_key_name_table_and_the_hot_keys_arrive(self, kind):
        self.start_ready(kind)
        self.expect_key_groups([
            ("F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12",
             "0,59 0,60 0,61 0,62 0,63 0,64 0,65 0,66 0,67 0,68 0,133 0,134"),
            ("Home Up PPage Left Right End Down NPage IC DC",
             "0,71 0,72 0,73 0,75 0,77 0,79 0,80 0,81 0,82 0,83"),
            ("BTab Enter Tab BSpace M-s", "0,15 13 9 8 0,31"),
        ])
        self.expect_escape_alone()


@with_cases
class JunkTest(ProbeTest):
    """What a terminal sends that is no key. xterm-256color announces SGR mouse reports,
    which the terminal library decoded itself (and overflowed its stack on), tmux-256color
    the old ones; both kinds of report and everything else must come to the same nothing."""

    @cases(PaneKind("xterm-256color", "C.UTF-8"), PaneKind("tmux-256color", "C.UTF-8"),
           name=kind_name)
    def test_neither_ends_the_program_nor_reads_as_keys(self, kind):
        probe = self.start_ready(kind)
        s = self.session
        pid = probe.pid()
        for name, junk, key in JUNK:
            probe.clear_log()
            total = bytes_read(pid) + len(junk.encode())
            s.literal(junk)
            pause_beyond_the_escape_delay(pid, total)
            s.keys("a")
            log = key + " 97" if key else "97"
            with self.subTest(junk=name):
                self.assertEqual(probe.wait_for_log(log), log)
            self.assertFalse(s.ended(), "%s ended the probe: %s" % (name, s.stderr()))
        # The press at huge coordinates lies beyond the PC screen, where there is nothing to
        # point at: the pointer stays where the driver's reset put it and no button is held.
        s.wait_for_anywhere("MOUSE 41,13 b=0 presses=0")
        self.expect_escape_alone()


# Panes whose mouse reports use the SGR encoding: the old one cannot carry every cell of a
# wide terminal, and this library misreads its reports for row or column 26 and 27.
SIXTEEN_COLOURS = PaneKind("xterm-256color", "C.UTF-8")
# xterm's own 8-colour entry: xterm takes the bright colours all the same.
XTERM_EIGHT = PaneKind("xterm", "C")
# What a size shows: the terminal column of PC column 1 and the terminal row of PC row 1
# (-1: left out), written out for each size.
Placement = collections.namedtuple("Placement", "kind columns rows left top")


@with_cases
class PlacementTest(ProbeTest):
    @cases(Placement(SIXTEEN_COLOURS, 80, 25, 0, 0),
           Placement(SIXTEEN_COLOURS, 80, 24, 0, -1),
           Placement(SIXTEEN_COLOURS, 100, 30, 10, 2),
           Placement(SIXTEEN_COLOURS, 120, 24, 20, -1),
           Placement(SIXTEEN_COLOURS, 101, 28, 10, 1),
           Placement(XTERM_EIGHT, 80, 24, 0, -1),
           Placement(XTERM_EIGHT, 100, 30, 10, 2),
           name=lambda p: "%s_%dx%d" % (kind_name(p.kind), p.columns, p.rows))
    def test_every_cell_stands_in_its_place_and_the_mouse_maps_back(self, p):
        probe = self.start(p.kind, p.columns, p.rows)
        probe.set_origin(p.left, p.top)
        probe.wait_ready()
        s = self.session
        sixteen = True  # xterm's 8-colour entry too
        # The program still sees its 80 x 25 screen: its mouse driver centres on it.
        s.wait_for_anywhere("MOUSE 41,13 b=0 presses=0")
        screen = s.capture()
        self.assertEqual(len(screen.cells), p.rows)

        def at(column, row):
            return screen.cells[row - 1 + p.top][column - 1 + p.left]
        # Characters 64-126 on row 3 (other glyphs depend on the locale), and the 256
        # attributes of rows 7-22 with the blink switch off.
        self.assertEqual("".join(at(1 + c % 64, 3).glyph for c in range(64, 127)),
                         "".join(chr(c) for c in range(64, 127)))
        def wrong_attributes(glyph, when):
            wrong = []
            for a in range(256):
                fg, bg = a & 15, (a >> 4) & 7
                if sixteen:
                    expected = expect(ansi(fg), ansi(bg | (8 if a & 0x80 else 0)), False, False,
                                      glyph)
                else:
                    expected = expect(ansi(fg & 7),
                                      eight_colour_background(bg | (8 if a & 0x80 else 0)),
                                      (fg & 8) != 0, False, glyph)
                got = at(1 + a % 16, 7 + a // 16).describe()
                if got != expected:
                    wrong.append("attribute %d %s: %r, not %r" % (a, when, got, expected))
            return wrong
        self.assertEqual(wrong_attributes("o", "in the first frame"), [])
        # The same attributes again in an update after the first frame, which goes out
        # another way than the full redraw.
        s.keys("@")
        screen = s.wait_for(lambda drawn: drawn.cells[21 + p.top][15 + p.left].glyph == "x",
                            "the attributes drawn again")
        self.assertEqual(wrong_attributes("x", "in an update"), [])
        # Row 1 is there unless the terminal has exactly 24 rows.
        row_one_shown = p.top >= 0
        self.assertEqual("PROBE READY" in screen.text_anywhere(), row_one_shown)
        if row_one_shown:
            self.assertEqual(at(1, 1).glyph, "P")
        # The surround is blank in the terminal's own colours. An 8-colour terminal has no
        # pair to spare for them (the PC's 64 combinations take all 64), so there the
        # library may also paint a blank in its plain pair, on black.
        surround = 0
        wrong = []
        for y in range(p.rows):
            line = screen.cells[y]
            for x in range(p.columns):
                if 1 <= x - p.left + 1 <= 80 and 1 <= y - p.top + 1 <= 25:
                    continue
                surround += 1
                # tmux leaves out the cells at the end of a line that were cleared and never
                # written.
                got = line[x].describe() if x < len(line) else BLANK
                if not sixteen and got[2] == 0:
                    got = got[:1] + (None, None) + got[3:]
                if got != BLANK:
                    wrong.append("terminal cell %d,%d: %r" % (x, y, got))
        self.assertEqual(wrong, [])
        self.assertEqual(surround, p.columns * p.rows - 80 * (25 if row_one_shown else 24))
        # The cursor: column 21 of row 7, where the key log begins.
        self.assertBecomes(s.cursor, "%d,%d 1" % (20 + p.left, 6 + p.top))
        # A click on the screen's top line hits the PC row shown there: row 2 when row 1 is
        # left out.
        top_line = max(p.top, 0)
        s.literal(s.mouse_report(0, p.left + 10, top_line, False) +
                  s.mouse_report(0, p.left + 10, top_line, True))
        s.wait_for_anywhere("MOUSE 11,%d b=0 presses=1" % (top_line - p.top + 1))
        # The bottom row.
        s.literal(s.mouse_report(2, p.left + 69, p.top + 24, False))
        s.wait_for_anywhere("MOUSE 70,25 b=2 presses=2")
        # Let go beside or below the screen: the button is up, the pointer stays; a click
        # there is nothing.
        if p.left > 0 or p.top + 25 < p.rows:
            x = p.left - 1 if p.left > 0 else p.left + 69
            y = p.top + 24 if p.left > 0 else p.top + 25
            s.literal(s.mouse_report(2, x, y, True))
            s.wait_for_anywhere("MOUSE 70,25 b=0 presses=2")
            s.literal(s.mouse_report(0, x, y, False) + s.mouse_report(0, x, y, True))
        else:
            s.literal(s.mouse_report(2, p.left + 69, p.top + 24, True))
        s.keys("x")
        self.assertEqual(probe.wait_for_log("120"), "120")
        self.assertIn("MOUSE 70,25 b=0 presses=2", s.capture().text_anywhere())


@with_cases
class SignalTest(ProbeTest):
    @cases(signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGSEGV,
           signal.SIGABRT, name=lambda sig: sig.name[3:])
    def test_restores_the_terminal_and_ends_with_the_signal(self, sig):
        probe = self.start_ready()
        # Block cursor and the mouse on, so that there is something to undo.
        self.session.keys("}", "a")
        self.assertEqual(probe.wait_for_log("97"), "97")
        os.kill(probe.pid(), sig)
        self.assertEqual(self.session.wait_for_exit(), 128 + sig)
        self.expect_terminal_restored()


class TerminalMachineTest(ProbeTest):
    def test_a_small_terminal_gets_a_notice_and_keys_wait_nowhere(self):
        """Keys typed at the notice are dropped, not kept for later: nothing is edited
        unseen."""
        probe = self.start_ready()
        s = self.session
        s.resize(70, 20)
        self.expect_notice(70, 20, False)
        s.keys("k", "Escape")
        s.resize(40, 10)  # rewrapped to the new width
        self.expect_notice(40, 10, False)
        s.keys("l")
        s.resize(100, 30, (10, 2))
        s.wait_for_anywhere("PROBE READY")
        s.keys("m")
        self.assertEqual(probe.wait_for_log("109"), "109")
        screen = s.capture()
        self.assertEqual(len(screen.cells), 30)
        self.assertEqual(screen.row_glyphs(4)[:36], " " * 10 + "@ABCDEFGHIJKLMNOPQRSTUVWXY")
        self.assertEqual(screen.cells[8][10].describe(), expect(0, 0, False, False))
        self.assertEqual(screen.cells[9][11].describe(), expect(ansi(1), ansi(1), False, False))
        self.assertEqual(screen.row_glyphs(29).strip(" "), "")

    def test_a_cursor_on_the_left_out_row_is_hidden_until_the_row_is_back(self):
        """On the row that 24 rows leave out the cursor has no cell: it is hidden, and it is
        back when the terminal grows a row and shows row 1 again."""
        probe = self.start(USUAL, 80, 24)
        probe.set_origin(0, -1)
        probe.wait_ready()
        s = self.session
        self.assertBecomes(s.cursor, "20,5 1")
        s.keys("^")
        self.assertBecomes(lambda: s.display("#{cursor_flag}"), "0", s.cursor())
        s.resize(80, 25)
        s.wait_for_anywhere("PROBE READY")
        self.assertBecomes(s.cursor, "29,0 1")
        self.assertEqual(s.capture().lines[0][:11], "PROBE READY")
        s.resize(80, 24, (0, -1))
        self.assertBecomes(lambda: s.display("#{cursor_flag}"), "0", s.cursor())
        self.assertEventually(lambda: not s.contains("PROBE READY"),
                              lambda: "row 1 still shown:\n" + s.capture().dump())
        s.keys("|")
        self.assertBecomes(s.cursor, "20,5 1")

    def test_starts_on_a_too_small_terminal_once_it_is_enlarged(self):
        """Too small at start: the notice, and the program starts only once the terminal is
        large enough; what was typed meanwhile does not reach it."""
        probe = self.start(USUAL, 70, 20)
        s = self.session
        self.expect_notice(70, 20, True)
        s.keys("a")
        s.resize(50, 12)
        self.expect_notice(50, 12, True)
        self.assertFalse(probe.started(), "the program has not started")
        s.resize(80, 24, (0, -1))
        probe.wait_ready()
        s.keys("b")
        self.assertEqual(probe.wait_for_log("98"), "98")
        # Later the notice has no way out: Esc goes nowhere, the program goes on.
        s.resize(70, 20)
        self.expect_notice(70, 20, False)
        s.keys("Escape")
        s.resize(80, 24, (0, -1))
        probe.wait_ready()
        s.keys("c")
        self.assertEqual(probe.wait_for_log("98 99"), "98 99")

    def test_cursor_follows_the_bios_cursor(self):
        self.start_ready()
        s = self.session
        # The log's console cursor is the BIOS cursor: column 21 of row 7, then behind "97 ".
        self.assertBecomes(s.cursor, "20,6 1")
        s.keys("a")
        self.assertBecomes(s.cursor, "23,6 1")
        s.keys("{")
        self.assertBecomes(lambda: s.display("#{cursor_flag}"), "0")
        s.keys("}")
        self.assertBecomes(lambda: s.display("#{cursor_flag}"), "1")

    def test_long_tones_ring_the_bell_and_clicks_do_not(self):
        probe = self.start_ready()
        s = self.session
        s.keys("+", "x")
        self.assertEqual(probe.wait_for_log("120"), "120")
        self.assertEqual(s.display("#{window_bell_flag}"), "0")
        # The tone alone, with no key waiting behind it to cut it short.
        s.keys("*")
        self.assertBecomes(lambda: s.display("#{window_bell_flag}"), "1")
        s.keys("y")
        self.assertEqual(probe.wait_for_log("120 121"), "120 121")

    def test_a_burst_of_tones_gives_way_to_the_keys_behind_it(self):
        """Each '*' sounds a tone of 100 ms; 300 of them come in one burst. While more keys
        wait, a tone gives way to them, so the key after the burst is seen at once instead
        of 30 s later."""
        probe = self.start_ready()
        self.session.literal("*" * 300 + "a")
        self.assertEqual(probe.wait_for_log("97"), "97")

    def test_takes_the_terminal_back_when_continued_after_a_stop(self):
        """Stopped from outside (SIGSTOP cannot be caught), the program finds on its return
        what the shell left: cooked modes and its own lines on the screen. It takes the
        terminal back."""
        probe = self.start_ready()
        s = self.session
        tty = s.display("#{pane_tty}")
        pid = probe.pid()

        def stopped():
            try:
                with open("/proc/%d/stat" % pid) as f:
                    status = f.read()
            except OSError:
                return False
            return status[status.rfind(")") + 2:][:1] == "T"
        os.kill(pid, signal.SIGSTOP)
        self.assertEventually(stopped, "the probe did not stop")
        # What a job-control shell does meanwhile.
        subprocess.run(["stty", "-F", tty, "sane"], check=True)
        with open(tty, "w") as terminal:
            terminal.write("\r\n[1]+  Stopped  probe\r\n")
        s.wait_for_anywhere("Stopped  probe")
        cooked = self.line_modes(tty)
        os.kill(pid, signal.SIGCONT)
        # Keys typed before it has the line again would meet the shell's modes (Ctrl+C a
        # signal there): they go once the program has its own modes back and has drawn its
        # screen over the shell's line.
        self.assertEventually(lambda: self.line_modes(tty) != cooked,
                              "the line stays in the shell's modes: " + cooked)
        self.assertEventually(lambda: not s.contains("Stopped  probe"),
                              lambda: "the shell's line stays:\n" + s.capture().dump())
        s.keys("a", "C-c")
        self.assertEqual(probe.wait_for_log("97 3"), "97 3")
        self.assertEqual(s.display("#{mouse_all_flag}"), "1")
        s.keys("!")
        self.assertEqual(s.wait_for_exit(), 3)
        self.expect_terminal_restored()

    @staticmethod
    def line_modes(tty):
        return subprocess.run(["stty", "-F", tty, "-g"], check=True, stdout=subprocess.PIPE,
                              universal_newlines=True).stdout.strip()

    def test_hands_the_terminal_back_before_a_stop_it_is_asked_for(self):
        """Asked to stop (SIGTSTP) under a shell with job control, the program hands the
        terminal back before it stops, as at its end: the shell finds its modes, the main
        screen, no mouse reports and the cursor shown."""
        probe = self.start(prefix="set -m;")
        probe.wait_ready()
        s = self.session
        self.assertEqual(s.display("#{alternate_on} #{mouse_all_flag}"), "1 1")
        pid = probe.pid()
        self.addCleanup(subprocess.run, ["kill", "-KILL", str(pid)], stderr=subprocess.DEVNULL)
        os.kill(pid, signal.SIGTSTP)
        # The shell sees its job stopped and records the modes while it is.
        self.assertEqual(s.wait_for_exit(), 128 + signal.SIGTSTP)
        self.expect_terminal_restored()

    def test_ends_with_the_programs_exit_code(self):
        self.start_ready()
        self.session.keys("}", "!")
        self.assertEqual(self.session.wait_for_exit(), 3)
        self.assertEqual(self.session.stderr(), "")
        self.expect_terminal_restored()

    def test_repeats_the_run_time_error_report_on_standard_error(self):
        self.start_ready()
        self.session.keys("#")
        self.assertEqual(self.session.wait_for_exit(), 2)
        self.assertEqual(self.session.stderr(), "Runtime Error 2: File not found.\n\n"
                         "    Tell the probe's maker.\nRuntime error 2.\n")
        self.expect_terminal_restored()

    @unittest.skipIf(SANITIZED, "the address sanitizer takes stack overflows itself")
    def test_a_stack_overflow_still_restores_the_terminal(self):
        probe = self.start_ready()
        self.session.keys("}", "a")
        self.assertEqual(probe.wait_for_log("97"), "97")
        self.session.keys("~")
        self.assertEqual(self.session.wait_for_exit(), 128 + signal.SIGSEGV)
        self.expect_terminal_restored()

    def test_esc_or_ctrl_c_at_the_start_notice_ends_without_running(self):
        """Esc or Ctrl-C at the notice shown at start ends the process as a refusal: status
        1, one line on standard error, the terminal as it was."""
        for key in ("Escape", "C-c"):
            with self.subTest(key=key):
                probe = self.start(USUAL, 70, 20)
                self.expect_notice(70, 20, True)
                self.session.keys(key)
                self.assertEqual(self.session.wait_for_exit(), 1)
                self.assertEqual(self.session.stderr(),
                                 "terminal_probe: needs a terminal of at least 80 columns and "
                                 "24 rows; this one has 70 x 20\n")
                self.assertFalse(probe.started())
                self.expect_terminal_restored()

    # Each refusal of a TERM says what to try.
    TRY_TYPE = "; try TERM=xterm-256color, or TERM=linux on the Linux console\n"

    def test_refuses_an_unknown_terminal_type(self):
        # A known type that cannot place the cursor (an editor's shell buffer says "dumb")
        # would leave the user typing at a screen that never shows.
        for term, err in [
                ("no-such-terminal",
                 "terminal_probe: needs a terminal type that terminfo knows; TERM is "
                 "\"no-such-terminal\"" + self.TRY_TYPE),
                ("dumb",
                 "terminal_probe: needs a terminal that can place the cursor; TERM is "
                 "\"dumb\"" + self.TRY_TYPE),
                ("\"\"",
                 "terminal_probe: needs the TERM variable to name the terminal" + self.TRY_TYPE),
                # Quoted as it stands, the value would retitle the window and turn the
                # message red.
                ("\"$(printf 'no-such\\033]0;owned\\007\\033[31m')\"",
                 "terminal_probe: needs a terminal type that terminfo knows; TERM is "
                 "\"no-such^[]0;owned^G^[[31m\"" + self.TRY_TYPE)]:
            with self.subTest(term=term):
                self.start(prefix="TERM=" + term)
                self.assertEqual(self.session.wait_for_exit(), 1)
                self.assertEqual(self.session.stderr(), err)
                before, after = self.session.terminal_modes()
                self.assertEqual(after, before)

    def test_refuses_to_run_without_a_terminal(self):
        run = subprocess.run([PROBE], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, universal_newlines=True, timeout=10)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr,
                         "terminal_probe: needs a terminal on standard input and standard "
                         "output\n")


if __name__ == "__main__":
    run_tests()
