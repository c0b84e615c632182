"""A program on a pseudo-terminal of the test's own, its output read through libvterm, a
terminal emulator that we did not write: for what a tmux pane does not show, such as the
cursor's shape. The bytes the program has written so far go into vterm_view (a small
program of ours on libvterm, vterm_view.cpp, named by the environment variable VTERM_VIEW)
and come back as the screen that terminal shows: every cell's character, colours and
attributes, and the cursor's place, visibility, shape and blinking.
"""

import fcntl
import json
import os
import signal
import struct
import subprocess
import termios
import threading

from tmux_screen import poll, with_locale

VTERM_VIEW = os.path.abspath(os.environ.get("VTERM_VIEW", "build/tests/e2e/vterm_view"))

# Keys as a terminal sends them with its cursor keys in their ordinary form.
INSERT = b"\x1b[2~"
ESCAPE = b"\x1b"


class View:
    """The screen of the terminal at one moment: rows of cells [char, fg, bg, bold, blink,
    reverse], 0-based; a colour is None for the terminal's default, 0-255 for a palette
    index, "#rrggbb" for a direct colour."""

    def __init__(self, data):
        self.cursor = data["cursor"]
        self.cells = data["rows"]

    def line(self, y):
        return "".join(cell[0] for cell in self.cells[y])

    def text_anywhere(self):
        return "\n".join(self.line(y) for y in range(len(self.cells)))

    def dump(self):
        return "\n".join("%2d|%s|" % (y + 1, self.line(y)) for y in range(len(self.cells)))

    def cursor_look(self):
        """(shown, shape, blinking)."""
        c = self.cursor
        return (c["visible"], c["shape"], c["blink"])


class PtySession:
    """argv runs in the folder cwd on a pseudo-terminal of columns x rows, with env added to
    the environment (and TERM, LANG as given there), outside any multiplexer that the tests
    themselves run in; the session ends with the test."""

    def __init__(self, test, argv, cwd, env, columns=80, rows=25):
        self.columns, self.rows = columns, rows
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        environment = with_locale({k: v for k, v in os.environ.items()
                                   if k not in ("MOXSETUP_COLOURS", "COLUMNS", "LINES",
                                                "MOXSETUP_MOUSE", "TMUX", "STY")},
                                  env.get("LANG", "C.UTF-8"))
        environment.update(env)
        self.process = subprocess.Popen(
            argv, cwd=cwd, env=environment, stdin=slave, stdout=slave, stderr=slave,
            start_new_session=True, close_fds=True,
            # The terminal becomes the program's controlling terminal, as a login's is.
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.master = master
        self._output = bytearray()
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        test.addCleanup(self.close)

    def _read(self):
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            with self._lock:
                self._output += data

    def output(self):
        with self._lock:
            return bytes(self._output)

    def send(self, data):
        os.write(self.master, data)

    def escape(self):
        """A lone Esc. Nothing may follow it within the program's escape delay: the next key
        goes only once the screen shows the program's answer to the Esc."""
        self.send(ESCAPE)

    def view(self):
        run = subprocess.run([VTERM_VIEW, str(self.columns), str(self.rows)],
                             input=self.output(), stdout=subprocess.PIPE, check=True)
        return View(json.loads(run.stdout.decode("utf-8")))

    def wait_for(self, predicate, what, timeout=15.0):
        """Polls the terminal until predicate(view) holds; fails with the last screen."""
        view = poll(self.view, predicate, timeout)
        if not predicate(view):
            raise AssertionError("timed out waiting for %s; cursor %s; the screen:\n%s"
                                 % (what, view.cursor, view.dump()))
        return view

    def wait_for_exit(self, timeout=15.0):
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end; the screen:\n%s"
                                 % self.view().dump()) from None
        # Whatever it wrote last is in before the screen is read.
        self._reader.join(2)
        return status

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._reader.join(2)
        try:
            os.close(self.master)
        except OSError:
            pass
