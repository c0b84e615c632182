"""End-to-end tests of what the real moxsetup sends to its terminal: no padding text under
terminal types whose strings carry delays, the cursor's shape for the field editor's two
modes, the PC's colours from the palette under a 256-colour terminal (or the terminal's own
16 when asked), and bright colours as colours, never as bold.

Screens and colours are read from tmux; the cursor's shape, which tmux does not show, from
libvterm on a pseudo-terminal of the test's own (pty_terminal.py). The program is named by
MOXSETUP_PROGRAM, the libvterm viewer by VTERM_VIEW (CTest sets both).

Run one: MOXSETUP_PROGRAM=build/moxsetup VTERM_VIEW=build/tests/e2e/vterm_view \\
    python3 tests/e2e/moxsetup_output_e2e.py OutputTest.test_no_padding_text__vt100
"""

import os
import re
import shlex
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from page_goldens import COLOURS, PAGES  # noqa: E402
from pty_terminal import INSERT, PtySession  # noqa: E402
from tmux_screen import (TestCase, TmuxSession, ansi, bytes_read, cases, poll,  # noqa: E402
                         run_tests, wait_until_read, with_cases)

PROGRAM = os.path.abspath(os.environ.get("MOXSETUP_PROGRAM", "build/moxsetup"))

PAGE_ONE = " Page 1 of 5 "

# The mouse pointer, where the driver's reset put it, shows its cell with the attribute's
# colour bits inverted.
POINTER_COLUMN, POINTER_ROW = 41, 13

# The PC's 16 colours as its colour adapter shows them.
PC_RGB = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]

# How far a palette entry may stand from the PC colour it shows, in each of red, green and
# blue: the 256-colour palette's cube has steps of 40-95.
NEAR = 0x30


def case_name(term):
    return term.replace("-", "_")


def palette_rgb(index):
    """The colour of entry 16-255 of the usual 256-colour palette (entries 0-15 are the
    user's theme and have no fixed colour)."""
    if 16 <= index <= 231:
        levels = [0, 95, 135, 175, 215, 255]
        i = index - 16
        return (levels[i // 36], levels[i // 6 % 6], levels[i % 6])
    if 232 <= index <= 255:
        grey = 8 + 10 * (index - 232)
        return (grey, grey, grey)
    return None


def fixed_rgb(colour):
    """The colour a cell's colour stands for whatever the theme: a direct colour or a
    palette entry 16-255; None for the theme's colours and the terminal's default."""
    if isinstance(colour, tuple) and colour[0] == "rgb":
        return tuple(colour[1:])
    if isinstance(colour, int):
        return palette_rgb(colour)
    return None


def pc_colour_of_fixed(colour):
    """The PC colour that a fixed colour shows: the nearest, when it is near enough."""
    rgb = fixed_rgb(colour)
    if rgb is None:
        return None
    distance = [sum((a - b) ** 2 for a, b in zip(rgb, pc)) for pc in PC_RGB]
    nearest = distance.index(min(distance))
    if max(abs(a - b) for a, b in zip(rgb, PC_RGB[nearest])) > NEAR:
        return None
    return nearest


def page_cells(page, pointer=True):
    """(column, row, (fg, bg)) of a page's area, as the goldens give it. A blank shows no
    foreground, and a terminal that erases in the background colour (bce) keeps none for
    it: there fg is None, for any. pointer: the mouse pointer stands where the driver's
    reset put it (it moves with no key)."""
    for row, text, letters in PAGES[page]:
        for column, character, letter in zip(range(6, 75), text, letters):
            fg, bg = COLOURS[letter]
            if pointer and (column, row) == (POINTER_COLUMN, POINTER_ROW):
                fg, bg = fg ^ 7, bg ^ 7
            yield column, row, (None if character == " " else fg, bg)


def page_one_cells():
    return page_cells(1)


def matches(got, want):
    """Colour pairs alike, a foreground of None in want standing for any."""
    return (want[0] is None or got[0] == want[0]) and got[1] == want[1]


@with_cases
class OutputTest(TestCase):
    def setUp(self):
        self.work = self.temp_folder()

    def start(self, term, env=None):
        """moxsetup in tmux, told that its terminal is `term`, on page 1."""
        full_env = {"ESCDELAY": "25", "LANG": "C.UTF-8"}
        full_env.update(env or {})
        session = TmuxSession(self, "TERM=%s %s" % (shlex.quote(term), shlex.quote(PROGRAM)),
                              self.work, full_env)
        session.wait_for_text(20, 35, PAGE_ONE)
        return session

    def assert_no_padding(self, screen, when):
        self.assertNotIn("$<", screen.text_anywhere(), "%s:\n%s" % (when, screen.dump()))

    # --- Padding ---

    @cases(("vt100", "C.UTF-8"), ("vt100", "C"), ("vt102", "C.UTF-8"), ("vt220", "C.UTF-8"),
           ("vt220", "C"),
           name=lambda kind: "%s_%s" % (kind[0], kind[1].replace(".", "_").replace("-", "_")))
    def test_no_padding_text(self, kind):
        # The delays in these entries' strings are for the terminal's timing: written as
        # text they show between the words and break the boxes, and stay after the end.
        term, lang = kind
        s = self.start(term, {"LANG": lang})
        screen = s.wait_for(lambda sc: sc.text(9, 30, 50) == "General Configuration" or
                            "$<" in sc.text_anywhere(), "the title")
        self.assert_no_padding(screen, "page 1")
        self.assertEqual(screen.text(9, 30, 50), "General Configuration", screen.dump())
        self.assertEqual(screen.text(3, 31, 49), "Moxel Setup Utility", screen.dump())
        self.assertEqual(screen.text(24, 10, 71),
                         "ESC-Quit  ALT+S-Save  PAGEDOWN-Next Screen  PAGEUP-Prev Screen",
                         screen.dump())
        if lang == "C":
            # Outside UTF-8 the box and the shading are letters of the line-drawing set,
            # whose switch carries delays too: every one of them in the set, none as text.
            plain = [column for column in range(1, 81) if not screen.cell(column, 8).acs]
            self.assertEqual(plain, [], "row 8:\n%s" % screen.dump())
        s.keys("M-s")  # the path check, every line of it, then the question
        screen = s.wait_for(lambda sc: "Would you like to correct the problem(s)?" in
                            sc.text_anywhere() or "$<" in sc.text_anywhere(),
                            "the question to correct")
        self.assert_no_padding(screen, "the path check")
        s.keys("n")  # no correcting: the file is saved and the program ends
        self.assertEqual(s.wait_for_exit(), 0)
        self.assert_no_padding(s.capture(), "after the end")

    # --- The cursor ---

    @cases("xterm-256color", "tmux-256color", "mlterm", name=case_name)
    def test_cursor_shows_the_editing_mode(self, term):
        # The field editor overwrites at first (scan lines 10-11, the PC's underline) and
        # inserts after Insert (0-11, a block); a PC cursor blinks. mlterm's entry has no
        # cursor style, yet mlterm takes xterm's.
        s = PtySession(self, [PROGRAM], self.work,
                       {"TERM": term, "LANG": "C.UTF-8", "ESCDELAY": "25"})
        s.wait_for(lambda v: PAGE_ONE in v.line(19), "page 1")
        underline, block = (True, "underline", True), (True, "block", True)
        s.wait_for(lambda v: v.cursor_look() == underline, "a blinking underline")
        s.send(INSERT)
        s.wait_for(lambda v: v.cursor_look() == block, "a blinking block after Insert")
        s.send(INSERT)
        s.wait_for(lambda v: v.cursor_look() == underline, "the underline again")
        s.escape()
        s.wait_for(lambda v: "Would you like to save config?" in v.text_anywhere(),
                   "the question to save")
        s.send(b"n")
        self.assertEqual(s.wait_for_exit(), 0)
        # The terminal's own cursor is back: shown, and no longer the underline.
        self.assert_own_cursor_back(s, term)

    @cases("xterm-256color", "screen", name=case_name)
    def test_the_terminals_cursor_back_after_an_end_signal(self, term):
        # Ended by a signal while its underline shows (screen: while the cursor is hidden
        # and shown again as the very visible block), the program still gives the terminal
        # its own cursor back: shown, the shape the terminal had.
        s = PtySession(self, [PROGRAM], self.work,
                       {"TERM": term, "LANG": "C.UTF-8", "ESCDELAY": "25"})
        s.wait_for(lambda v: PAGE_ONE in v.line(19), "page 1")
        if term == "xterm-256color":
            s.wait_for(lambda v: v.cursor_look() == (True, "underline", True),
                       "a blinking underline")
        # Both Inserts read and answered before the signal.
        total = bytes_read(s.process.pid) + 2 * len(INSERT)
        s.send(INSERT)
        s.send(INSERT)
        wait_until_read(s.process.pid, total)
        s.process.send_signal(signal.SIGTERM)
        self.assertEqual(s.wait_for_exit(), -signal.SIGTERM)
        self.assert_own_cursor_back(s, term)

    def assert_own_cursor_back(self, session, term):
        """The last cursor the program asked for is the terminal's own, shown. Read from the
        bytes: libvterm puts the cursor's shape back when the alternate screen goes, which
        xterm does not."""
        out = session.output()
        view = session.view()
        self.assertTrue(view.cursor["visible"], view.cursor)
        if term == "screen":
            # No cursor styles: the very visible cursor (CSI 34 l) ends with the normal one.
            self.assertGreater(out.rfind(b"\x1b[34h"), out.rfind(b"\x1b[34l"), out[-200:])
        else:
            styles = re.findall(rb"\x1b\[([0-9]+) q", out)
            self.assertTrue(styles and styles[-1] == b"0", styles[-5:])

    # --- Colours ---

    def test_palette_colours_under_256_colours(self):
        # Under a 256-colour terminal each PC colour comes from the palette entry nearest
        # it (or as a direct colour), not from the user's theme: the page looks the same in
        # every terminal.
        s = self.start("tmux-256color", {"MOXSETUP_COLOURS": ""})
        screen = s.wait_for_text(9, 30, "General Configuration")
        wrong = []
        for column, row, expected in page_one_cells():
            cell = screen.cell(column, row)
            got = (pc_colour_of_fixed(cell.fg), pc_colour_of_fixed(cell.bg))
            if not matches(got, expected):
                wrong.append("column %d row %d: %r, not PC colours %r" % (column, row, cell,
                                                                        expected))
        self.assertEqual(wrong[:8], [], "%d cells wrong\n%s" % (len(wrong), screen.dump()))

    # What the palette question and its answer look like: the colour of entry 255, as
    # xterm, mlterm, rxvt-unicode and st answer it, and xterm's device attributes.
    PALETTE_QUERY = b"\x1b]4;255;?\x07"
    PALETTE_ANSWER = b"\x1b]4;255;rgb:eeee/eeee/eeee\x07"
    ATTRIBUTES = b"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"

    @cases(("xterm", True, {}, "palette"),
           ("mlterm", True, {}, "palette"),
           ("xterm", False, {}, "theme"),
           ("xterm", False, {"COLORTERM": "truecolor"}, "palette"),
           ("xterm", True, {"MOXSETUP_COLOURS": "terminal"}, "theme"),
           name=lambda c: "%s_%s%s" % (c[0], "answered" if c[1] else "silent",
                                       "".join("_" + v for v in c[2].values())))
    def test_palette_colours_where_the_terminal_says_it_shows_them(self, case):
        # xterm's own TERM (xterm) and mlterm's (mlterm) say 8 colours, yet both show the
        # 256-colour palette and say so when asked: the page is then in the PC's colours,
        # redrawn once at most after the first frame. A terminal that does not answer keeps
        # its theme's 16, as does one whose user asked for them.
        term, answers, env, want = case
        env = dict(env, TERM=term, LANG="C.UTF-8", ESCDELAY="25")
        env.setdefault("MOXSETUP_COLOURS", "")
        s = PtySession(self, [PROGRAM], self.work, env)
        poll(s.output, lambda out: self.PALETTE_QUERY in out, 10)
        self.assertIn(self.PALETTE_QUERY, s.output())
        s.send((self.PALETTE_ANSWER if answers else b"") + self.ATTRIBUTES)

        def shown(view):
            wrong = []
            for column, row, (fg, bg) in page_one_cells():
                cell = view.cells[row - 1][column - 1]
                if want == "palette":
                    got = (pc_colour_of_fixed(cell[1]), pc_colour_of_fixed(cell[2]))
                    expected = (fg, bg)
                else:
                    got = (cell[1], cell[2])
                    expected = (None if fg is None else ansi(fg), ansi(bg))
                if not matches(got, expected):
                    wrong.append("column %d row %d: %r, not %r" % (column, row, cell,
                                                                   expected))
            return wrong
        view = s.wait_for(lambda v: PAGE_ONE in v.line(19) and not shown(v), "page 1 in the "
                          "%s's colours" % want)
        self.assertEqual(shown(view), [])
        # One frame, or a second one for the answer; never more. xterm's clear: cursor home,
        # then erase the screen.
        s.send(b"\x1b[6~")  # PgDn: a page drawn over the first, no clear of the screen
        s.wait_for(lambda v: "Archive Configuration" in v.text_anywhere(), "page 2")
        frames = s.output().count(b"\x1b[H\x1b[2J")
        if want == "palette" and answers:
            self.assertIn(frames, (1, 2))
        else:
            self.assertEqual(frames, 1)
        self.assertNotIn(b"rgb:", s.output())  # no answer echoed

    def test_theme_colours_when_asked(self):
        # MOXSETUP_COLOURS=terminal keeps the terminal's own 16 colours.
        s = self.start("tmux-256color", {"MOXSETUP_COLOURS": "terminal"})
        screen = s.wait_for_text(9, 30, "General Configuration")
        wrong = []
        for column, row, (fg, bg) in page_one_cells():
            cell = screen.cell(column, row)
            want = (None if fg is None else ansi(fg), ansi(bg))
            if not matches((cell.fg, cell.bg), want) or cell.bold:
                wrong.append("column %d row %d: %r, not terminal colours %r" %
                             (column, row, cell, want))
        self.assertEqual(wrong[:8], [], "%d cells wrong\n%s" % (len(wrong), screen.dump()))

    def test_help_names_the_terminal_colours(self):
        run = subprocess.run([PROGRAM, "--help"], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, encoding="utf-8", errors="replace")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("MOXSETUP_COLOURS=terminal", run.stdout)

    @cases("xterm-16color", "xterm-256color", "tmux-256color", "xterm-direct", "xterm",
           "screen", name=case_name)
    def test_bright_colours_without_bold(self, term):
        # A bright colour is sent as that colour (SGR 90-97 and 100-107, or the palette),
        # never as bold, which xterm and mlterm draw by striking the glyph again a pixel to
        # the right, into the next cell. That holds for the 8-colour entries of terminals
        # that take the bright colours too (xterm, screen and tmux). (The Linux console
        # keeps bold, which it draws as the bright colour and no wider.)
        s = self.start(term, {"MOXSETUP_COLOURS": ""})  # the palette where there is one
        screen = s.wait_for_text(9, 30, "General Configuration")
        sixteen = not term.endswith(("-256color", "-direct"))
        bold = [(x + 1, y + 1) for y, line in enumerate(screen.cells)
                for x, cell in enumerate(line) if cell.bold]
        self.assertEqual(bold[:8], [], "%d bold cells\n%s" % (len(bold), screen.dump()))
        wrong = []
        for column, row, (fg, bg) in page_one_cells():
            cell = screen.cell(column, row)
            if sixteen:
                got, want = (cell.fg, cell.bg), (None if fg is None else ansi(fg), ansi(bg))
            else:
                got, want = (pc_colour_of_fixed(cell.fg), pc_colour_of_fixed(cell.bg)), (fg, bg)
            if not matches(got, want):
                wrong.append("column %d row %d: %r, not %r" % (column, row, cell, want))
        self.assertEqual(wrong[:8], [], "%d cells wrong\n%s" % (len(wrong), screen.dump()))

    @cases("xterm", "screen", "linux", name=case_name)
    def test_eight_colour_entries_keep_the_switches_and_a_blank_surround(self, term):
        # On these 8-colour entries a chosen YES or NO keeps a background of its own: light
        # blue where the bright colours go as colours, cyan, the nearest of the 8 that is
        # not the page's blue, on the Linux console (which takes SGR 100-107 for the dark
        # backgrounds and draws bold as bright). Around a centred screen the terminal stays
        # blank in its own colours.
        s = TmuxSession(self, "TERM=%s %s" % (shlex.quote(term), shlex.quote(PROGRAM)),
                        self.work, {"ESCDELAY": "25", "LANG": "C.UTF-8"}, columns=100, rows=30)
        s.origin = (10, 2)
        s.wait_for_text(20, 35, PAGE_ONE)
        s.keys("NPage", "NPage", "NPage")
        screen = s.wait_for_text(9, 29, "Other/Misc Configuration")
        wrong = []
        console = term == "linux"
        for column, row, (fg, bg) in page_cells(4, pointer=False):
            if (column, row) == (POINTER_COLUMN, POINTER_ROW):
                continue
            cell = screen.cell(column, row)
            if console:
                got = (cell.fg, cell.bg, cell.bold)
                want = (None if fg is None else ansi(fg & 7), ansi(3 if bg == 9 else bg),
                        fg is not None and fg >= 8)
                if fg is None:
                    got = (None, cell.bg, False)
            else:
                got = (cell.fg, cell.bg, cell.bold)
                want = (None if fg is None else ansi(fg), ansi(bg), False)
                if fg is None:
                    got = (None, cell.bg, cell.bold)
            if got != want:
                wrong.append("column %d row %d: %r, not %r" % (column, row, cell, want))
        self.assertEqual(wrong[:8], [], "%d cells wrong\n%s" % (len(wrong), screen.dump()))
        self.assertTrue(any(bg == 9 for _, _, (_, bg) in page_cells(4)))  # the switches
        surround = []
        for y, line in enumerate(screen.cells):
            for x, cell in enumerate(line):
                inside = 10 <= x < 90 and 2 <= y < 27
                if not inside and (cell.char != " " or cell.fg is not None or
                                   cell.bg is not None or cell.bold or cell.reverse):
                    surround.append("column %d row %d: %r" % (x + 1, y + 1, cell))
        self.assertEqual(surround[:8], [], "%d cells around the screen not blank\n%s"
                         % (len(surround), screen.dump()))


if __name__ == "__main__":
    run_tests()
