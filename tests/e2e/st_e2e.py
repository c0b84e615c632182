"""End-to-end tests of the real moxsetup in st (Debian's stterm, TERM=st-256color) under
Xvfb, typed into by xdotool, so that every key comes through st's own key encoding. st
sends Insert, Delete and Home in one form with its keypad in application mode (the form
its terminfo entry names) and in another without it (Delete then looks like a function
key), so the program must have switched that mode on. st writes everything the program
sends to a file of the test's (its -o), by which the test knows that the program has
started; the saved MOXEL.CFG is compared byte for byte. Skipped, with a message, only when
Xvfb cannot start.

Run one: MOXSETUP_PROGRAM=build/moxsetup python3 tests/e2e/st_e2e.py \\
    StTest.test_editing_keys_through_st
"""

import os
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moxsetup_e2e import DEFAULT_LINES, PROGRAM, file_of  # noqa: E402
from tmux_screen import TestCase, poll, run_tests  # noqa: E402
from xterm_e2e import XTerminal, work_and_drive_c  # noqa: E402

TOOLS = ("stterm", "xdotool")


class St(XTerminal):
    """moxsetup (through sh, in folder, with env) in an st of 80 x 25 on a display of its
    own; the shell records the exit status in the state folder."""

    def __init__(self, test, folder, env):
        super().__init__(test, "mox-e2e-st-", TOOLS)
        self.output = os.path.join(self.state, "output")
        self.status = os.path.join(self.state, "status")
        exports = " ".join("%s=%s" % (name, shlex.quote(value)) for name, value in env.items())
        # The status is written aside and renamed, so that a file seen is a file complete.
        status = shlex.quote(self.status)
        script = "cd %s && %s %s; echo $? > %s.tmp; mv %s.tmp %s; exec sleep 600" % (
            shlex.quote(folder), exports, shlex.quote(PROGRAM), status, status, status)
        self.process = subprocess.Popen(
            ["stterm", "-g", "80x25+0+0", "-o", self.output, "-e", "sh", "-c", script],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        test.addCleanup(self.close)
        self.find_window()
        self.focus()

    def written(self):
        try:
            with open(self.output, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def wait_for_output(self, text, timeout=15.0):
        """Waits until the program has written text (UTF-8) to st."""
        data = text.encode()
        if data not in poll(self.written, lambda out: data in out, timeout):
            raise AssertionError("moxsetup did not write %r; it wrote: %r"
                                 % (text, self.written()[-300:]))

    def wait_for_exit(self, timeout=20.0):
        if not poll(lambda: os.path.exists(self.status), bool, timeout):
            raise AssertionError("moxsetup did not end; its last output: %r"
                                 % self.written()[-300:])
        with open(self.status) as f:
            return int(f.read().strip())


class StTest(TestCase):
    def test_editing_keys_through_st(self):
        work, drive_c = work_and_drive_c(self)
        s = St(self, work, {"MOXSETUP_DRIVE_C": drive_c, "ESCDELAY": "25"})
        s.wait_for_output("General Configuration")
        # Shift+Tab from the first field to the last, DOOR.SYS's path. There Insert (the
        # insert mode) puts a folder in before the name, and Home and Delete take the drive
        # letter out, and so on.
        s.keys("shift+Tab", "End", *["Left"] * 8, "Insert", *"DOORS", "backslash", "Home",
               "Delete", "Delete", "d", "colon", "End", "BackSpace", "BackSpace", "BackSpace",
               "d", "a", "t")
        # The keypad's digits and Enter with NumLock on type as the main keys do.
        s.keys("Num_Lock")
        s.keys("KP_1", "KP_2", "KP_Enter", clear=False)
        s.keys("Num_Lock")
        # Alt+S saves: the path check finds everything and the program ends.
        s.keys("alt+s")
        self.assertEqual(s.wait_for_exit(), 0, s.written()[-300:])
        expected = list(DEFAULT_LINES)
        expected[7] = "D:\\BBS\\DOORS\\DOOR.DAT12"
        with open(os.path.join(work, "MOXEL.CFG"), "rb") as f:
            saved = f.read()
        self.assertEqual(saved, file_of(expected), saved.split(b"\r\n")[7])


if __name__ == "__main__":
    run_tests()
