"""End-to-end tests of what reaches the real moxsetup from the terminal: what a terminal
sends that is no key, and bursts of keys faster than any hand. The program runs in a tmux
pane under the terminal types whose terminfo entries announce either kind of mouse report.
The program is named by MOXSETUP_PROGRAM, as for moxsetup_e2e.py.

Run one: MOXSETUP_PROGRAM=build/moxsetup python3 tests/e2e/moxsetup_input_e2e.py \\
    MoxsetupInputTest.test_junk_neither_ends_it_nor_answers_its_question__xterm_256color
"""

import os
import shlex
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moxsetup_e2e import PROGRAM, indicator  # noqa: E402
from terminal_junk import JUNK, pause_beyond_the_escape_delay  # noqa: E402
from tmux_screen import TestCase, TmuxSession, cases, run_tests, with_cases  # noqa: E402

QUESTION = "Would you like to save config?"
TERMS = ("xterm-256color", "tmux-256color")


def term_name(term):
    return term.replace("-", "_")


@with_cases
class MoxsetupInputTest(TestCase):
    def start(self, term, command=None):
        folder = self.folder = self.temp_folder("mox-e2e-input-")
        self.session = TmuxSession(self, command or shlex.quote(PROGRAM), folder,
                                   {"LANG": "C.UTF-8", "LC_ALL": "", "ESCDELAY": "25"},
                                   term=term, stderr=True)
        self.session.wait_for_text(20, 35, indicator(1))
        return self.session

    def field(self, row):
        """The 30 value cells of a page 1 text field."""
        return self.session.capture().text(row, 43, 72)

    def wait_for_cursor_row(self, row, timeout=10.0):
        s = self.session
        self.assertEventually(lambda: s.display("#{cursor_y}") == str(row - 1),
                              lambda: "the cursor not on row %d\n%s" % (row, s.capture().dump()),
                              timeout)

    @cases(*TERMS, name=term_name)
    def test_junk_neither_ends_it_nor_answers_its_question(self, term):
        s = self.start(term)
        rows = s.capture().lines[10:18]
        for name, junk, _ in JUNK:
            s.literal(junk)
            pause_beyond_the_escape_delay()
            self.assertFalse(s.ended(), "%s ended moxsetup: %s" % (name, s.stderr()))
        # Something the program answers, so that the junk has surely been read before the
        # look.
        s.keys("Down")
        self.wait_for_cursor_row(12)
        screen = s.capture()
        self.assertNotIn(QUESTION, screen.text_anywhere(), screen.dump())
        self.assertEqual(screen.lines[10:18], rows, "rows 11-18")
        s.keys("Escape")
        s.wait_for_anywhere(QUESTION)

    @cases(*TERMS, name=term_name)
    def test_a_paste_keeps_what_fits_and_the_next_key_is_answered_promptly(self, term):
        s = self.start(term)
        # The work path, emptied, takes a pasted path of exactly its 30 cells whole.
        s.keys("Tab", *["BSpace"] * 7)
        s.wait_for(lambda sc: sc.text(12, 43, 72) == "_" * 30, "the work path emptied")
        path = "c:\\bbs\\uploads\\incoming\\friday"
        self.assertEqual(len(path), 30)
        s.literal(path)
        s.keys("Tab")
        self.wait_for_cursor_row(13)
        self.assertEqual(self.field(12), path.upper())
        # 2,000 characters into the banner path, which has room for 13: each refused one
        # would beep for 100 ms, 200 s in all, if the beeps did not give way to the keys
        # behind them.
        paste = "".join(chr(ord("a") + i % 26) for i in range(2000))
        s.literal(paste)
        s.keys("Tab")
        self.wait_for_cursor_row(14, timeout=5.0)
        self.assertEqual(self.field(13), "C:\\BBS\\BANNER.TXT" + paste[:13].upper())

    @cases(*TERMS, name=term_name)
    def test_a_bracketed_paste_is_text_in_the_current_field(self, term):
        s = self.start(term)
        s.keys("Tab", *["BSpace"] * 7)
        s.wait_for(lambda sc: sc.text(12, 43, 72) == "_" * 30, "the work path emptied")
        # Line ends, a Tab, Esc y, Alt+S's bytes and a key's sequence: none of them acts as a
        # key (no other field, no question, no save); what the field takes is typed, as the
        # field types it (in capitals here), as far as it has room.
        paste = "c:\\bbs\r\nwork\tx\x1by\x1bs\x1b[B" + "z" * 40
        s.tmux("set-buffer", "-b", "mox", paste, check=True)
        s.tmux("paste-buffer", "-p", "-b", "mox", "-t", "app", check=True)
        expected = "C:\\BBSWORKXYS[B" + "Z" * 15
        s.wait_for(lambda sc: sc.text(12, 43, 72) == expected, "the paste in the work path")
        self.wait_for_cursor_row(12)
        screen = s.capture()
        self.assertNotIn(QUESTION, screen.text_anywhere(), screen.dump())
        self.assertEqual(screen.text(20, 35, 35 + len(indicator(1)) - 1), indicator(1))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "MOXEL.CFG")))
        # Keys after the paste are keys again.
        s.keys("Tab")
        self.wait_for_cursor_row(13)
        s.escape()
        s.wait_for_anywhere(QUESTION)

    @cases("xterm-256color", "tmux-256color", "screen", name=term_name)
    def test_editing_and_keypad_keys_with_the_keypad_in_application_mode(self, term):
        # The program asks for the keypad's application mode; tmux then sends the cursor
        # keys and the keypad in their application forms (GNU screen, here in a tmux pane,
        # too), Home, End, Insert and Delete as before.
        if term == "screen":
            if shutil.which("screen") is None:
                raise AssertionError("missing screen: scripts/bootstrap test installs it")
            command = "SCREENDIR=%s screen -c /dev/null %s" % (
                shlex.quote(self.temp_folder("mox-e2e-screen-")), shlex.quote(PROGRAM))
            s = self.start("tmux-256color", command)
        else:
            s = self.start(term)
        self.assertEqual(s.display("#{keypad_flag} #{keypad_cursor_flag}"), "1 1")
        # In the work path "C:\WORK": Insert (the insert mode) puts an X in before the W,
        # Delete takes the C out, the keypad's digits go in before the colon and its Enter
        # goes on to the next field; Down and Up (application forms) come back.
        s.keys("Tab", "End", *["Left"] * 4, "IC", "x", "Home", "DC", "KP1", "KP2", "KPEnter")
        self.wait_for_cursor_row(13)
        s.keys("Down", "Up", "Up")
        self.wait_for_cursor_row(12)
        self.assertEqual(self.field(12), "12:\\XWORK" + "_" * 21)
        # Alt+S (GNU screen holds a lone Esc back until the next key): the path check asks.
        s.keys("M-s")
        s.wait_for_anywhere("Would you like to correct the problem(s)?")
        s.keys("n")
        s.wait_for_exit()
        # The shell gets its keypad back.
        self.assertEqual(s.display("#{keypad_flag} #{keypad_cursor_flag}"), "0 0")


if __name__ == "__main__":
    run_tests()
