"""End-to-end tests of what reaches the real moxsetup from the terminal: what a terminal
sends that is no key, and bursts of keys faster than any hand. The program runs in a tmux
pane under the terminal types whose terminfo entries announce either kind of mouse report,
in GNU screen in such a pane, or (PtyInputTest) on a pseudo-terminal whose other end is
the test, which sends the terminal's answers and pastes exactly when it means to.
The program is named by MOXSETUP_PROGRAM, as for moxsetup_e2e.py.

Run one: MOXSETUP_PROGRAM=build/moxsetup python3 tests/e2e/moxsetup_input_e2e.py \\
    MoxsetupInputTest.test_junk_neither_ends_it_nor_answers_its_question__xterm_256color
"""

import os
import shlex
import shutil
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moxsetup_e2e import PROGRAM, indicator  # noqa: E402
from pty_terminal import PtySession  # noqa: E402
from terminal_junk import JUNK  # noqa: E402
from tmux_screen import (TestCase, TmuxSession, bytes_read, cases,  # noqa: E402
                         pause_beyond_the_escape_delay, poll, run_tests, with_cases)

QUESTION = "Would you like to save config?"
TERMS = ("xterm-256color", "tmux-256color")
# GNU screen's settings for the tests: none of the user's, and an end, not a detach, when its
# terminal goes.
GNU_SCREEN_CONFIGURATION = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                        "gnu_screen.rc")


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

    def wait_for_cursor_row(self, row, timeout=15.0):
        s = self.session
        self.assertEventually(lambda: s.display("#{cursor_y}") == str(row - 1),
                              lambda: "the cursor not on row %d\n%s" % (row, s.capture().dump()),
                              timeout)

    @cases(*TERMS, name=term_name)
    def test_junk_neither_ends_it_nor_answers_its_question(self, term):
        s = self.start(term)
        rows = s.capture().lines[10:18]
        pid = s.program_pid()
        for name, junk, _ in JUNK:
            total = bytes_read(pid) + len(junk.encode())
            s.literal(junk)
            pause_beyond_the_escape_delay(pid, total)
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
        self.wait_for_cursor_row(14)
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

    def start_in_gnu_screen(self, inner=""):
        """moxsetup in GNU screen (no configuration of the user's) in the tmux pane; inner
        goes before the program's name on screen's command line. GNU screen ends with the
        pane, and the test checks that it has."""
        if shutil.which("screen") is None:
            raise AssertionError("missing screen: scripts/bootstrap test installs it")
        sockets = self.temp_folder("mox-e2e-screen-")
        self.addCleanup(self.assert_gnu_screen_ended, sockets)
        command = "SCREENDIR=%s screen -c %s %s%s" % (
            shlex.quote(sockets), shlex.quote(GNU_SCREEN_CONFIGURATION), inner,
            shlex.quote(PROGRAM))
        return self.start("tmux-256color", command)

    def assert_gnu_screen_ended(self, sockets):
        """Run once the pane has gone: its GNU screen has ended with it. By default screen
        detaches when its terminal goes and stays on, the program inside it still running,
        a pair left behind by every run of the suite. One left now is ended here (its
        process id is the start of its socket's name), and the test fails."""
        servers = [int(name.split(".")[0]) for name in os.listdir(sockets)
                   if name.split(".")[0].isdigit()]

        def running():
            return [pid for pid in servers if os.path.exists("/proc/%d" % pid)]
        left = poll(running, lambda pids: not pids, 15.0)
        for pid in left:
            os.kill(pid, signal.SIGKILL)
        self.assertEqual(left, [], "GNU screen stayed on after its terminal had gone")

    @cases("screen", "xterm-256color", name=term_name)
    def test_one_esc_asks_inside_gnu_screen(self, term):
        # A window with mouse tracking on makes GNU screen hold a lone Esc until the next
        # byte comes, however long that takes: inside GNU screen (its own TERM, or another
        # TERM with screen's STY) the mouse is off, and one Esc is answered after screen's
        # own wait (about 300 ms).
        s = self.start_in_gnu_screen("" if term == "screen" else "env TERM=%s " % term)
        self.assertEqual(s.display("#{mouse_any_flag}"), "0", "mouse reports asked for")
        s.keys("Escape")
        s.wait_for_anywhere(QUESTION)
        s.keys("n")
        self.assertEqual(s.wait_for_exit(), 0)

    def test_the_mouse_inside_gnu_screen_when_asked_for(self):
        # MOXSETUP_MOUSE=on: the mouse is on there too; screen then passes each Esc on only
        # with the next key, so Esc needs pressing twice, as the manual says.
        s = self.start_in_gnu_screen("env MOXSETUP_MOUSE=on ")
        self.assertEqual(s.display("#{mouse_any_flag}"), "1", "no mouse reports asked for")
        s.keys("Escape")
        s.keys("Escape")
        s.wait_for_anywhere(QUESTION)

    @cases("xterm-256color", "tmux-256color", "screen", name=term_name)
    def test_editing_and_keypad_keys_with_the_keypad_in_application_mode(self, term):
        # The program asks for the keypad's application mode; tmux then sends the cursor
        # keys and the keypad in their application forms (GNU screen, here in a tmux pane,
        # too), Home, End, Insert and Delete as before.
        s = self.start_in_gnu_screen() if term == "screen" else self.start(term)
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


# The questions that moxsetup asks at the start, and xterm's answers to them.
QUESTIONS = b"\x1b[?1036$p\x1b[?1039$p\x1b[?u\x1b[c"
XTERM_ANSWERS = b"\x1b[?1036;2$y\x1b[?1039;2$y\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"
PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"
WORK_ROW = 12  # 1-based: the work path on page 1
FIELD = slice(42, 72)  # its 30 value cells, 0-based


@with_cases
class PtyInputTest(TestCase):
    """moxsetup on a pseudo-terminal of the test's own, which plays the terminal: its
    answers to the start's questions, and pastes, come exactly when and as the test sends
    them. Whatever comes, the field holds what the field takes, nothing else changes and
    nothing is saved."""

    def start(self, answers=XTERM_ANSWERS):
        self.folder = self.temp_folder("mox-e2e-pty-")
        s = PtySession(self, [PROGRAM], self.folder,
                       {"TERM": "xterm-256color", "LANG": "C.UTF-8", "ESCDELAY": "25"})
        self.session = s
        poll(s.output, lambda out: QUESTIONS in out, 15)
        self.asked = time.monotonic()
        if answers:
            s.send(answers)
        return s

    def send_at(self, moment, data):
        """data once `moment` seconds have passed since the questions were seen."""
        left = self.asked + moment - time.monotonic()
        if left > 0:
            time.sleep(left)
        self.session.send(data)

    def field(self, view):
        return view.line(WORK_ROW - 1)[FIELD]

    def wait_for_field(self, text, what):
        return self.session.wait_for(lambda v: self.field(v) == text + "_" * (30 - len(text)),
                                     "%s: %r in the work path" % (what, text))

    def empty_the_work_path(self):
        s = self.session
        s.wait_for(lambda v: indicator(1) in v.line(19), "page 1")
        s.send(b"\t" + b"\x7f" * 7)
        self.wait_for_field("", "the work path emptied")

    def assert_nothing_else_changed_and_nothing_saved(self, view):
        """Page 1 below the work path as it was, no question asked; then Esc, no save."""
        s = self.session
        self.assertEqual(view.line(WORK_ROW)[FIELD], "C:\\BBS\\BANNER.TXT" + "_" * 13,
                         view.dump())
        self.assertEqual(view.line(WORK_ROW + 5)[FIELD], "C:\\BBS\\DOOR.SYS" + "_" * 15,
                         view.dump())
        self.assertIn(indicator(1), view.line(19), view.dump())
        self.assertNotIn(QUESTION, view.text_anywhere(), view.dump())
        s.escape()
        s.wait_for(lambda v: QUESTION in v.text_anywhere(), "the question to save")
        s.send(b"n")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "MOXEL.CFG")))

    def send_in_a_thread(self, data):
        """A write as large as a paste, while the test goes on reading the screen."""
        writer = threading.Thread(target=self.session.send, args=(data,), daemon=True)
        writer.start()
        self.addCleanup(writer.join, 30)
        return writer

    def test_a_paste_of_100_kb_is_text_in_the_field_until_its_end(self):
        # Longer than any bound a paste once had (64 KiB), with line ends, Tabs, Alt+S's
        # bytes, PgDn's and a key's sequence inside: all of it is text, the field takes
        # its first 30 characters and drops the rest as they come.
        s = self.start()
        self.empty_the_work_path()
        line = b"c:\\log\\%06d\r\n\tx\x1bs\x1b[6~\x1b[B "
        paste = b"".join(line % n for n in range(4000))
        self.assertGreater(len(paste), 100_000)
        text = bytes(b for b in paste.replace(b"\x1b", b"") if 0x20 <= b < 0x7F)
        writer = self.send_in_a_thread(PASTE_START + paste + PASTE_END + b"\x1b[F")
        expected = text[:30].decode().upper()
        writer.join(60)
        s.send(b"Z")  # after the paste: a key again, refused as the field is full
        view = self.wait_for_field(expected, "the paste")
        s.send(b"\x7fZ")
        view = self.wait_for_field(expected[:29] + "Z", "Backspace and Z after the paste")
        self.assert_nothing_else_changed_and_nothing_saved(view)

    def test_a_paste_stalled_in_the_middle_stays_a_paste(self):
        # 2 s of nothing in the middle of the paste, as on a slow link: its line end is
        # still no key, and what comes after the stall is still the paste.
        s = self.start()
        self.empty_the_work_path()
        s.send(PASTE_START + b"ab")
        self.wait_for_field("AB", "the paste's first part")
        time.sleep(2.0)  # the stall itself: what is tested
        s.send(b"c\r\td" + PASTE_END + b"e")
        view = self.wait_for_field("ABCDE", "the paste's rest, then a key")
        self.assert_nothing_else_changed_and_nothing_saved(view)

    @cases(("split at 190 ms", [(0.19, 8), (0.23, None)]),
           ("split at 230 ms", [(0.23, 8), (0.27, None)]),
           ("Esc alone at 190 ms", [(0.19, 1), (0.40, None)]),
           ("split in the second answer", [(0.15, 19), (0.19, 22), (0.26, None)]),
           name=lambda case: case[0].replace(" ", "_"))
    def test_split_start_answers_are_never_typed(self, case):
        # The answers split across writes around the 200 ms that the program waits for
        # them, the work path current: a byte of them typed would show there.
        _, pieces = case
        s = self.start(answers=None)
        s.send(b"\t\x1b[F")  # the work path, at its end
        start = 0
        for moment, end in pieces:
            self.send_at(moment, XTERM_ANSWERS[start:end])
            start = end
        # A key after the answers: everything before it has been read.
        s.send(b"Z")
        view = self.wait_for_field("C:\\WORKZ", "only the Z typed")
        self.assert_nothing_else_changed_and_nothing_saved(view)

    @cases(("a NUL", b"\x1b[?1036\x00;2$y"),
           ("a character", b"\x1b[?1036;\xc3\xa9$y"),
           ("control characters", b"\x1b[?1036;\x18\r\t2$y"),
           name=lambda case: case[0].replace(" ", "_"))
    def test_a_malformed_start_answer_is_dropped_whole(self, case):
        _, malformed = case
        s = self.start(answers=None)
        s.send(b"\t\x1b[F")
        self.send_at(0.19, malformed[:6])
        self.send_at(0.23, malformed[6:] + XTERM_ANSWERS[11:])
        s.send(b"Z")
        view = self.wait_for_field("C:\\WORKZ", "only the Z typed")
        self.assert_nothing_else_changed_and_nothing_saved(view)


if __name__ == "__main__":
    run_tests()
