"""End-to-end tests of the input modes that the terminal machine asks of the terminal: our
probe program (terminal_probe.cpp) runs on a pseudo-terminal whose other end is this test,
which plays the terminal: it answers the start's questions as a terminal with or without the
progressive keyboard protocol would, and reads every byte the program writes, to see which
modes are switched on and that each is switched off again on every way out (the end, the
size notice's Esc, a stop, a crash), and that no answer is echoed or read as a key. The
probe is named by TERMINAL_PROBE, as for terminal_e2e.py.

Run one: TERMINAL_PROBE=build/tests/e2e/terminal_probe \\
    python3 tests/e2e/terminal_input_modes_e2e.py InputModesTest.test_a_stop_pops_the_flag
"""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_screen import (TestCase, bytes_read, pause_beyond_the_escape_delay,  # noqa: E402
                         run_tests, with_locale)

PROBE = os.path.abspath(os.environ.get("TERMINAL_PROBE", "build/tests/e2e/terminal_probe"))
SANITIZED = os.environ.get("MOX_E2E_SANITIZERS") == "1"

# The start's questions: the palette's last entry, the Alt modes, the keyboard protocol,
# the device attributes last.
QUERY = b"\x1b]4;255;?\x07\x1b[?1036$p\x1b[?1039$p\x1b[?u\x1b[c"
PUSH, POP = b"\x1b[>1u", b"\x1b[<u"
PASTE_ON, PASTE_OFF = b"\x1b[?2004h", b"\x1b[?2004l"
# terminfo's smkx and rmkx (the cursor keys' and the keypad's application mode) in the
# entries of xterm, st, tmux and screen.
KEYPAD_ON, KEYPAD_OFF = b"\x1b[?1h\x1b=", b"\x1b[?1l\x1b>"
# A terminal with the keyboard protocol that knows neither Alt mode (as kitty answers), and
# an xterm without the protocol.
WITH_PROTOCOL = b"\x1b[?1036;0$y\x1b[?1039;0$y\x1b[?1u\x1b[?62;22c"
XTERM = b"\x1b[?1036;2$y\x1b[?1039;2$y\x1b[?64;1;2c"
# An escape delay longer than any wait for a key (the longest the program takes), and how
# soon a key that must come at once, without that delay, has to be seen: far sooner than the
# delay, however busy the machine.
LONG_ESCAPE_DELAY = "10000"
AT_ONCE = 5.0


class Terminal:
    """The probe on a pseudo-terminal of 80 x 25 (or the size given); everything it writes is
    kept in out."""

    def __init__(self, test, env=None, size=(80, 25)):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], 0, 0))
        # Outside any multiplexer that the tests themselves run in.
        environment = with_locale({k: v for k, v in os.environ.items()
                                   if k not in ("TMUX", "STY")}, "C.UTF-8")
        environment.update(TERM="xterm-256color")
        environment.update(env or {})
        self.process = subprocess.Popen([PROBE], stdin=slave, stdout=slave, stderr=slave,
                                        env=environment, start_new_session=True)
        os.close(slave)
        self.out = b""
        test.addCleanup(self.close)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)

    def read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:  # the program has ended and its side is closed
            return False
        self.out += data
        return bool(data)

    def wait_for(self, data, after=0, timeout=15.0):
        """Waits until data has been written after offset `after`; gives where it ends."""
        end = time.monotonic() + timeout
        while self.out.find(data, after) < 0:
            left = end - time.monotonic()
            if left <= 0 or (not self.read(left) and self.process.poll() is not None):
                break
        at = self.out.find(data, after)
        if at < 0:
            raise AssertionError("%r not written; the last bytes: %r" % (data, self.out[-300:]))
        return at + len(data)

    def text_after(self, after):
        """What was written after offset `after` with its control sequences as blanks."""
        return re.sub(rb"\x1b(\[[0-9;?<>]*[ -/]*[@-~]|\([0B]|[=>])", b" ", self.out[after:])

    def wait_for_keys(self, log, after, timeout=15.0):
        """Waits until the probe's key log shows `log` (its codes, blank-separated)."""
        pattern = re.compile(rb"\s+".join(re.escape(word) for word in log.split()))
        end = time.monotonic() + timeout
        while not pattern.search(self.text_after(after)) and time.monotonic() < end:
            self.read(0.05)
        if not pattern.search(self.text_after(after)):
            raise AssertionError("the key log does not show %r: %r" % (log, self.text_after(after)[-300:]))

    def send(self, data):
        os.write(self.master, data)

    def wait_for_exit(self, timeout=15.0):
        end = time.monotonic() + timeout
        while self.process.poll() is None and time.monotonic() < end:
            self.read(0.05)
        while self.read(0.05):
            pass
        return self.process.wait(timeout=1)


# The control sequences of the program's output, which leave no text on the screen.
CONTROLS = re.compile(rb"\x1b(\[[0-9;?<>=]*[ -/]*[@-~]|\([0B]|[=>])|[\x00-\x1f]")


class InputModesTest(TestCase):
    def start(self, answers, env=None):
        t = Terminal(self, env)
        asked = t.wait_for(QUERY)
        if answers:
            t.send(answers)
        # The pattern stands (its title row) once the start is over.
        t.wait_for(b"\x1b[?1000h", asked)
        return t, asked

    def test_the_flag_is_pushed_only_where_the_terminal_has_the_protocol(self):
        t, asked = self.start(WITH_PROTOCOL, {"ESCDELAY": LONG_ESCAPE_DELAY})
        start = t.wait_for(PUSH, asked)
        self.assertIn(PASTE_ON, t.out[asked:start])
        # Neither Alt mode is known to it: neither is touched.
        self.assertNotIn(b"\x1b[?1036", t.out[asked:])
        # Esc comes at once in the protocol's form, even with a long escape delay, and Alt+S
        # in its form too.
        t.send(b"\x1b[27u\x1b[115;3u")
        t.wait_for_keys(b"27 0,31", start, AT_ONCE)
        t.send(b"!")
        self.assertEqual(t.wait_for_exit(), 3)
        end = t.out.rfind(POP)
        self.assertGreater(end, start, "the flag is popped at the end")
        self.assertGreater(t.out.rfind(PASTE_OFF), start)

        x, asked = self.start(XTERM)
        x.send(b"!")
        self.assertEqual(x.wait_for_exit(), 3)
        self.assertNotIn(PUSH, x.out)
        self.assertNotIn(POP, x.out)
        # Both Alt modes set, and reset at the end, as it said they were.
        self.assertIn(b"\x1b[?1036h\x1b[?1039h", x.out[asked:])
        self.assertIn(b"\x1b[?1039l\x1b[?1036l", x.out[asked:])

    def test_a_terminal_that_answers_nothing_waits_only_briefly(self):
        t = Terminal(self)
        asked = t.wait_for(QUERY)
        # Its pattern stands long before a wait for answers that never come would end.
        t.wait_for(b"\x1b[?1000h", asked, AT_ONCE)
        # Once the answers' wait is over, the Alt modes are saved, set, and restored.
        t.wait_for(b"\x1b[?1036s\x1b[?1036h", asked)
        self.assertNotIn(PUSH, t.out)
        t.send(b"!")
        self.assertEqual(t.wait_for_exit(), 3)
        self.assertIn(b"\x1b[?1036r", t.out[asked:])

    def test_a_stop_pops_the_flag_and_a_continue_pushes_it_again(self):
        t, asked = self.start(WITH_PROTOCOL, {"ESCDELAY": LONG_ESCAPE_DELAY})
        start = t.wait_for(PUSH, asked)
        t.process.send_signal(signal.SIGTSTP)
        stopped = t.wait_for(POP, start)
        t.wait_for(PASTE_OFF, start)
        t.process.send_signal(signal.SIGCONT)
        again = t.wait_for(PUSH, stopped)
        t.wait_for(PASTE_ON, stopped)
        t.send(b"\x1b[27u")
        t.wait_for_keys(b"27", again, AT_ONCE)
        t.process.send_signal(signal.SIGTERM)
        self.assertEqual(t.wait_for_exit(), -signal.SIGTERM)
        self.assertGreater(t.out.rfind(POP), again)

    def test_a_crash_pops_the_flag(self):
        if SANITIZED:
            self.skipTest("the sanitizers take a stack overflow for themselves")
        t, asked = self.start(WITH_PROTOCOL)
        start = t.wait_for(PUSH, asked)
        t.send(b"~")
        self.assertEqual(t.wait_for_exit(), -signal.SIGSEGV)
        self.assertGreater(t.out.rfind(POP), start)
        self.assertGreater(t.out.rfind(PASTE_OFF), start)

    def test_the_questions_come_before_the_first_frame_and_no_answer_is_a_key(self):
        t = Terminal(self)
        asked = t.wait_for(QUERY)
        # Asked on the program's own screen, before anything of the first frame is drawn.
        before = t.out[:asked - len(QUERY)]
        self.assertIn(b"\x1b[?1049h", before)
        self.assertEqual(CONTROLS.sub(b"", before), b"", "drawn before the questions")
        # The answers, split across writes further apart than the escape delay, as a
        # terminal across a network may send them.
        pid = t.process.pid
        total = bytes_read(pid) + len(XTERM[:5])
        t.send(XTERM[:5])
        pause_beyond_the_escape_delay(pid, total)
        t.send(XTERM[5:])
        drawn = t.wait_for(b"\x1b[?1000h", asked)
        # Answers that come after the wait (a slow terminal's, or a second copy) are no keys
        # either, between two that are.
        t.send(b"a")
        t.send(WITH_PROTOCOL)
        t.send(b"b")
        t.wait_for_keys(b"97 98", asked)
        # The key log holds those two and nothing else (the mouse's row aside).
        log = re.sub(rb"MOUSE \S+ b=\d+ presses=\d+", b"", t.text_after(drawn))
        self.assertEqual(re.findall(rb"(?<![\d,])\d+(?:,\d+)?(?= )", log), [b"97", b"98"],
                         log[-200:])
        # The terminal's line was in the program's modes before the questions went out: no
        # answer was echoed onto the screen.
        self.assertNotIn(b"1036;2$y", t.out)
        self.assertNotIn(b"62;22c", t.out)
        t.send(b"!")
        self.assertEqual(t.wait_for_exit(), 3)
        # Only the first answers count: no flag pushed for the late ones.
        self.assertNotIn(PUSH, t.out)

    def test_esc_at_the_size_notice_switches_everything_off_again(self):
        # Esc in the keyboard protocol's form where the terminal has it (at once, whatever
        # the escape delay); elsewhere alone, after the escape delay.
        for answers, on, off, esc, delay, within in (
                (WITH_PROTOCOL, PUSH, POP, b"\x1b[27u", LONG_ESCAPE_DELAY, AT_ONCE),
                (XTERM, b"\x1b[?1036h", b"\x1b[?1036l", b"\x1b", "25", 15.0)):
            t = Terminal(self, {"ESCDELAY": delay}, size=(70, 20))
            asked = t.wait_for(QUERY)
            t.send(answers)
            start = t.wait_for(on, asked)
            t.wait_for(b"70 x 20", asked)  # the notice names the size it found
            t.send(esc)
            self.assertEqual(t.wait_for_exit(within), 1, t.out[-300:])
            self.assertGreaterEqual(t.out.rfind(off), start, answers)
            self.assertGreaterEqual(t.out.rfind(PASTE_OFF), start, answers)

    def test_the_keypad_is_in_application_mode_until_every_way_out(self):
        # The keys come in the form that the entry names (st sends Insert and Delete in
        # another form without it): on from the start, off at the end, and off and on again
        # around a stop.
        ways_out = [
            ("the end", {}, lambda t: t.send(b"!"), 3),
            ("an end signal", {}, lambda t: t.process.send_signal(signal.SIGTERM),
             -signal.SIGTERM),
            ("Esc at the size notice", {"size": (70, 20)}, lambda t: t.send(b"\x1b"), 1),
        ]
        if not SANITIZED:  # the sanitizers take a stack overflow for themselves
            ways_out.append(("a crash", {}, lambda t: t.send(b"~"), -signal.SIGSEGV))
        for term in ("st-256color", "xterm-256color", "tmux-256color", "screen"):
            for way, options, leave, status in ways_out:
                with self.subTest(term=term, way=way):
                    t = Terminal(self, {"TERM": term, "ESCDELAY": "25"}, **options)
                    asked = t.wait_for(QUERY)
                    # Before the questions and the first frame.
                    self.assertIn(KEYPAD_ON, t.out[:asked])
                    t.send(XTERM)
                    # The modes on: the answers are in (the mouse stays off inside GNU
                    # screen).
                    start = t.wait_for(b"70 x 20" if options else PASTE_ON, asked)
                    if not options:
                        # Home, Insert and Delete as st sends them in that mode, an
                        # application cursor key, the keypad's 1 and its Enter.
                        t.send(b"\x1b[1~\x1b[2~\x1b[3~\x1bOA\x1bOq\x1bOM")
                        t.wait_for_keys(b"0,71 0,82 0,83 0,72 49 13", start)
                    leave(t)
                    self.assertEqual(t.wait_for_exit(), status, t.out[-300:])
                    self.assertGreater(t.out.rfind(KEYPAD_OFF), t.out.rfind(KEYPAD_ON))

        # A stop gives the keypad back to the shell; the continue takes it again.
        t = Terminal(self, {"TERM": "st-256color", "ESCDELAY": "25"})
        asked = t.wait_for(QUERY)
        t.send(XTERM)
        start = t.wait_for(b"\x1b[?1000h", asked)
        t.process.send_signal(signal.SIGTSTP)
        stopped = t.wait_for(KEYPAD_OFF, start)
        t.process.send_signal(signal.SIGCONT)
        again = t.wait_for(KEYPAD_ON, stopped)
        t.send(b"\x1b[3~")
        t.wait_for_keys(b"0,83", again)
        t.send(b"!")
        self.assertEqual(t.wait_for_exit(), 3)
        self.assertGreater(t.out.rfind(KEYPAD_OFF), again)

        # The Linux console's entry names the keys in their ordinary form: its keypad is
        # left as it is (in application mode its -, * and / would come as F4, F3 and F2).
        t = Terminal(self, {"TERM": "linux", "ESCDELAY": "25"})
        asked = t.wait_for(QUERY)
        t.send(XTERM)
        t.wait_for(b"\x1b[?1000h", asked)
        t.send(b"!")
        self.assertEqual(t.wait_for_exit(), 3)
        self.assertNotIn(b"\x1b=", t.out)
        self.assertNotIn(b"\x1b>", t.out)

    def test_rxvt_unicode_gets_a_cursor_colour_and_its_own_back_on_every_way_out(self):
        # rxvt-unicode draws its cursor by reversing the cell, which shows nothing on a cell
        # whose colours the program gave: the cursor gets its cell's foreground as a colour
        # of its own (OSC 12) while the program runs, and the terminal's own colour back
        # (OSC 112) on every way out. Other terminals get neither.
        colour = re.compile(rb"\x1b\]12;#[0-9a-f]{6}\x07")
        reset = b"\x1b]112\x07"
        rxvt = {"TERM": "rxvt-unicode-256color", "ESCDELAY": "25"}
        answers = b"\x1b[?1;2c"

        def coloured(t, after):
            """Waits for a cursor colour after `after`; gives where it ends."""
            end = time.monotonic() + 10
            while not colour.search(t.out, after) and time.monotonic() < end:
                t.read(0.05)
            found = colour.search(t.out, after)
            self.assertIsNotNone(found, t.out[after:][-300:])
            return found.end()

        def back(t, after):
            """The terminal's own colour back after `after`, no colour of ours behind it."""
            at = t.out.rfind(reset)
            self.assertGreater(at, after, t.out[-300:])
            self.assertIsNone(colour.search(t.out, at), t.out[at:][-300:])

        for way_out in ("the end", "a signal", "a crash"):
            with self.subTest(way_out):
                if way_out == "a crash" and SANITIZED:
                    continue
                t, asked = self.start(answers, rxvt)
                shown = coloured(t, asked)
                if way_out == "the end":
                    t.send(b"!")
                    self.assertEqual(t.wait_for_exit(), 3)
                elif way_out == "a signal":
                    t.process.send_signal(signal.SIGTERM)
                    self.assertEqual(t.wait_for_exit(), -signal.SIGTERM)
                else:
                    t.send(b"~")
                    self.assertEqual(t.wait_for_exit(), -signal.SIGSEGV)
                back(t, shown)

        # A stop gives the terminal its colour back; a continue colours the cursor again.
        # The key log's cursor is light grey, as the key log's text (attribute 07).
        t, asked = self.start(answers, rxvt)
        shown = coloured(t, asked)
        self.assertEqual(colour.findall(t.out), [b"\x1b]12;#aaaaaa\x07"])
        t.process.send_signal(signal.SIGTSTP)
        stopped = t.wait_for(reset, shown)
        t.process.send_signal(signal.SIGCONT)
        coloured(t, stopped)
        t.send(b"!")
        self.assertEqual(t.wait_for_exit(), 3)
        back(t, stopped)

        x, asked = self.start(XTERM)
        x.send(b"!")
        self.assertEqual(x.wait_for_exit(), 3)
        self.assertIsNone(colour.search(x.out), "no cursor colour for xterm")
        self.assertNotIn(reset, x.out)

    def test_a_crash_while_the_answers_are_awaited_gives_the_terminal_back(self):
        if SANITIZED:
            self.skipTest("the sanitizers take a crash signal for themselves")
        t = Terminal(self)
        asked = t.wait_for(QUERY)
        # Before any answer: the terminal is in the program's modes and on its screen.
        self.assertFalse(termios.tcgetattr(t.master)[3] & termios.ICANON)
        t.process.send_signal(signal.SIGSEGV)
        self.assertEqual(t.wait_for_exit(), -signal.SIGSEGV)
        self.assertIn(b"\x1b[?1049l", t.out[asked:], "the program's screen left")
        lflag = termios.tcgetattr(t.master)[3]
        self.assertTrue(lflag & termios.ICANON and lflag & termios.ECHO, "modes put back")


if __name__ == "__main__":
    run_tests()
