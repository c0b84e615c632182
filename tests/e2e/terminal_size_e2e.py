"""End-to-end tests of the real moxsetup in terminals of other sizes than 80 x 25.

A terminal of 24 rows shows PC rows 2-25 and leaves out row 1 (the marquee); a larger one
shows the screen centred, with blank cells around it; a smaller one shows a notice instead
until it is made large enough. The program is named by MOXSETUP_PROGRAM, as for
moxsetup_e2e.py, whose helpers these tests share.

Run one: MOXSETUP_PROGRAM=build/moxsetup python3 tests/e2e/terminal_size_e2e.py \\
    TerminalSizeTest.test_at_80x24
"""

import os
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moxsetup_e2e import (DEFAULT_LINES, HELP, PROGRAM, file_of, indicator,  # noqa: E402
                          BLUE, LIGHT_GREEN, LIGHT_MAGENTA, WHITE, YELLOW)
from page_goldens import PAGES  # noqa: E402
from tmux_screen import TestCase, TmuxSession, run_tests  # noqa: E402

# Where each size shows the PC screen, written out: the terminal column (0-based) of PC
# column 1 and the terminal row of PC row 1, -1 when that row is left out.
ORIGINS = {(80, 25): (0, 0), (80, 24): (0, -1), (100, 30): (10, 2), (120, 24): (20, -1)}

NOTICE = "Please enlarge the terminal to at least 80 columns and 24 rows; this one has %d x %d."
QUIT_HINT = " Esc or Ctrl+C ends the program."


class TerminalSizeTest(TestCase):
    def setUp(self):
        self.root = self.temp_folder("mox-e2e-size-")
        self.work = os.path.join(self.root, "work")
        os.mkdir(self.work)

    def start(self, columns, rows, args=""):
        env = {"ESCDELAY": "25", "LANG": "C.UTF-8"}
        session = TmuxSession(self, "%s %s" % (shlex.quote(PROGRAM), args), self.work, env,
                              columns, rows)
        session.origin = ORIGINS.get((columns, rows), (0, 0))
        self.session = session
        return session

    def config_path(self):
        return os.path.join(self.work, "MOXEL.CFG")

    def wait_for_notice(self, columns, rows, at_start):
        """The notice, wrapped to the pane's width; the program's screen is not shown."""
        expected = NOTICE % (columns, rows) + (QUIT_HINT if at_start else "")
        s = self.session
        s.wait_for(lambda _: " ".join(l for l in s.terminal_lines() if l) == expected,
                   "the notice for %d x %d" % (columns, rows))
        for line in s.terminal_lines():
            self.assertLessEqual(len(line), columns, s.terminal_lines())

    def assert_main_screen(self, screen):
        """Page 1 of the main screen where the PC has it, and only blanks around it."""
        columns, rows = self.size
        left, top = screen.left, screen.top
        self.assertEqual(screen.text(3, 31, 49), "Moxel Setup Utility", screen.dump())
        self.assertEqual(screen.text(2, 20, 60), "\u250c" + "\u2500" * 39 + "\u2510")
        self.assertEqual(screen.text(22, 1, 80), "\u2591" * 80)
        self.assertEqual(screen.text(24, 10, 71), HELP)
        for row, text, _ in PAGES[1]:
            self.assertEqual(screen.text(row, 6, 74), text, "row %d\n%s" % (row, screen.dump()))
        self.assertEqual(screen.colours(1, 22), (WHITE, BLUE), "shaded background")
        self.assertEqual(screen.colours(5, 8), (YELLOW, BLUE), "page frame")
        self.assertEqual(screen.colours(41, 20), (LIGHT_GREEN, BLUE), "page number")
        # Row 1 is the marquee's: on the terminal unless it has exactly 24 rows.
        self.assertEqual(screen.shown(1), rows != 24)
        if rows == 24:
            self.assertEqual(screen.lines[0][left + 19:left + 60],
                             "\u250c" + "\u2500" * 39 + "\u2510", "row 2 on the top line")
        # Around the screen: blank cells in the terminal's own colours.
        for y in range(rows):
            line = screen.lines[y] if y < len(screen.lines) else ""
            inside = 0 <= y - top < 25
            outside = line[:left] + line[left + 80:] if inside else line
            self.assertEqual(outside.strip(), "", "terminal row %d: %r" % (y, line))
            cells = screen.cells[y] if y < len(screen.cells) else []
            for x, cell in enumerate(cells):
                if inside and left <= x < left + 80:
                    continue
                self.assertEqual((cell.fg, cell.bg), (None, None),
                                 "terminal cell %d,%d" % (x, y))

    def edit_by_click_and_save(self):
        """A click on a field's label makes it current; the edit is saved."""
        s = self.session
        s.wait_for(lambda sc: s.mouse_on(), "mouse reporting")
        s.click(12, 15)  # on "Complete Path to Virus Scanner"
        s.wait_for(lambda sc: sc.colours(7, 15) == (LIGHT_MAGENTA, BLUE), "field 5 current")
        s.literal("z")
        s.wait_for_text(15, 43, "C:\\BBS\\SCAN.EXEZ")
        s.keys("M-s")
        s.wait_for(lambda sc: "Would you like to correct the problem(s)?" in sc.row(18) +
                   sc.row(19) + sc.row(20), "the question to correct")
        s.keys("n")
        self.assertEqual(s.wait_for_exit(), 0, s.capture().dump())
        before, after = s.terminal_modes()
        self.assertEqual(after, before, "the terminal's modes are back as they were")
        expected = list(DEFAULT_LINES)
        expected[4] = "C:\\BBS\\SCAN.EXEZ"
        with open(self.config_path(), "rb") as f:
            self.assertEqual(f.read(), file_of(expected))

    def run_at(self, columns, rows):
        self.size = (columns, rows)
        s = self.start(columns, rows)
        screen = s.wait_for_text(20, 35, indicator(1))
        screen = s.wait_for_text(9, 30, "General Configuration")
        self.assert_main_screen(screen)
        self.edit_by_click_and_save()

    # --- The tests ---

    def test_at_80x24(self):
        self.run_at(80, 24)

    def test_at_100x30(self):
        self.run_at(100, 30)

    def test_at_120x24(self):
        self.run_at(120, 24)

    def test_a_start_at_70x20_waits_for_a_larger_terminal(self):
        s = self.start(70, 20)
        self.wait_for_notice(70, 20, at_start=True)
        s.literal("x")  # not kept for later
        s.keys("Down")
        s.resize(100, 30, ORIGINS[(100, 30)])
        self.size = (100, 30)
        screen = s.wait_for_text(20, 35, indicator(1))
        screen = s.wait_for_text(9, 30, "General Configuration")
        self.assert_main_screen(screen)  # field 1 current, no "X" typed into it
        # Smaller again, while a box is open: the notice, and then the screen comes back
        # whole, box and all.
        s.escape()
        s.wait_for_text(12, 25, "Would you like to save config? ")
        s.resize(70, 20, (0, 0))
        self.wait_for_notice(70, 20, at_start=False)
        s.literal("y")  # not an answer: unseen, it goes nowhere
        s.resize(80, 24, ORIGINS[(80, 24)])
        screen = s.wait_for_text(12, 25, "Would you like to save config? ")
        self.assertEqual(screen.text(10, 20, 60), "\u2553" + "\u2500" * 39 + "\u2556")
        self.assertEqual(screen.text(24, 10, 71), HELP)
        self.assertFalse(os.path.exists(self.config_path()))
        s.keys("n")
        self.assertEqual(s.wait_for_exit(), 0, s.capture().dump())
        self.assertEqual(os.listdir(self.work), [])

    def test_a_resize_during_the_path_check_brings_the_box_back_whole(self):
        s = self.start(80, 24)
        s.wait_for_text(20, 35, indicator(1))
        s.keys("M-s")
        s.wait_for_text(9, 31, "\u2524Checking Paths...\u251c")
        # The check pauses after each search; the terminal changes meanwhile.
        s.resize(60, 15, (0, 0))
        self.wait_for_notice(60, 15, at_start=False)
        s.resize(100, 30, ORIGINS[(100, 30)])
        screen = s.wait_for(lambda sc: "Would you like to correct the problem(s)?" in
                            sc.row(18) + sc.row(19) + sc.row(20), "the question to correct")
        self.assertEqual(screen.text(9, 31, 49), "\u2524Checking Paths...\u251c")
        for row, line in ((10, "Searching for C:\\BBS\\BAD...Not Found!"),
                          (12, "Searching for C:\\BBS\\SCAN.EXE...Not Found!")):
            self.assertEqual(screen.text(row, 11, 10 + len(line)), line, screen.dump())
        self.assertEqual(screen.text(3, 31, 49), "Moxel Setup Utility", "behind the box")
        s.keys("y")
        s.wait_for_text(9, 30, "General Configuration")
        self.quit()
        self.assertEqual(os.listdir(self.work), [])

    def test_esc_or_ctrl_c_at_the_start_notice_ends_with_nothing_written(self):
        for key in ("Escape", "C-c"):
            err = os.path.join(self.root, "err")
            s = self.start(70, 20, args="2> %s" % err)
            self.wait_for_notice(70, 20, at_start=True)
            s.keys(key)
            self.assertEqual(s.wait_for_exit(), 1, key)
            before, after = s.terminal_modes()
            self.assertEqual(after, before, "the terminal's modes are back as they were")
            with open(err) as f:
                self.assertEqual(f.read(), "moxsetup: needs a terminal of at least 80 columns "
                                 "and 24 rows; this one has 70 x 20\n", key)
            self.assertEqual(os.listdir(self.work), [], key)
            s.close()

    def test_a_terminal_growing_to_25_rows_shows_the_marquee_row_again(self):
        self.size = (80, 24)
        s = self.start(80, 24)
        s.wait_for_text(20, 35, indicator(1))
        s.resize(80, 25, ORIGINS[(80, 25)])
        screen = s.wait_for_text(3, 31, "Moxel Setup Utility")
        self.assertEqual(screen.colours(1, 1), (WHITE, BLUE), "the blank marquee row")
        self.assertEqual(screen.text(2, 20, 60), "\u250c" + "\u2500" * 39 + "\u2510")
        s.resize(80, 24, ORIGINS[(80, 24)])
        s.wait_for(lambda sc: sc.lines[0][19:21] == "\u250c\u2500", "row 2 on the top line")
        self.quit()

    def quit(self):
        s = self.session
        s.escape()
        s.wait_for_text(12, 25, "Would you like to save config? ")
        s.keys("n")
        self.assertEqual(s.wait_for_exit(), 0, s.capture().dump())


if __name__ == "__main__":
    run_tests()
