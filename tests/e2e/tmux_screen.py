"""A program in a tmux pane of its own: start it, send keys, read the screen back.

Each session has its own tmux server (its own socket, no user configuration), an 80 x 25
window and TERM=tmux-256color, and is killed when the session ends, also on a failure.
The screen is read with capture-pane -e and parsed into cells with their colours, given as
PC colour numbers 0-15 (the terminal shows PC colour c as curses colour c with bits 0 and 2
swapped).
"""

import os
import shlex
import subprocess
import tempfile
import time

# curses colour -> PC colour (the same swap in both directions)
_SWAP = [0, 4, 2, 6, 1, 5, 3, 7]


def pc_colour(curses_colour):
    return _SWAP[curses_colour & 7] + (curses_colour & 8)


class Cell:
    __slots__ = ("char", "fg", "bg")

    def __init__(self, char, fg, bg):
        self.char = char
        self.fg = fg  # PC colour, or None for the terminal's default
        self.bg = bg

    def __repr__(self):
        return "%r fg=%s bg=%s" % (self.char, self.fg, self.bg)


def parse_capture(text):
    """Rows of Cells from `capture-pane -e -p -N` output. The SGR state runs on across
    rows, as tmux writes a change only where the attributes change."""
    fg = bg = None
    rows = []
    for line in text.split("\n"):
        cells = []
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b" and i + 1 < len(line) and line[i + 1] == "[":
                j = i + 2
                while j < len(line) and not ("@" <= line[j] <= "~"):
                    j += 1
                if j < len(line) and line[j] == "m":
                    params = [int(p) if p else 0 for p in line[i + 2:j].split(";")]
                    k = 0
                    while k < len(params):
                        p = params[k]
                        if p == 0:
                            fg = bg = None
                        elif 30 <= p <= 37:
                            fg = pc_colour(p - 30)
                        elif 90 <= p <= 97:
                            fg = pc_colour(p - 90 + 8)
                        elif p == 39:
                            fg = None
                        elif 40 <= p <= 47:
                            bg = pc_colour(p - 40)
                        elif 100 <= p <= 107:
                            bg = pc_colour(p - 100 + 8)
                        elif p == 49:
                            bg = None
                        elif p in (38, 48) and k + 2 < len(params) and params[k + 1] == 5:
                            c = params[k + 2]
                            value = pc_colour(c) if c < 16 else ("256:%d" % c)
                            if p == 38:
                                fg = value
                            else:
                                bg = value
                            k += 2
                        k += 1
                i = j + 1
                continue
            cells.append(Cell(ch, fg, bg))
            i += 1
        rows.append(cells)
    return rows


class Screen:
    """One capture: rows 1-25 and columns 1-80 as the PC counts them. In a terminal of
    another size the PC screen stands elsewhere: left is the terminal column (0-based) of
    PC column 1, top the terminal row of PC row 1, -1 when the terminal leaves row 1 out."""

    def __init__(self, plain, coloured, left=0, top=0):
        self.lines = plain.split("\n")
        self.cells = parse_capture(coloured)
        self.left, self.top = left, top

    def shown(self, row):
        return row - 1 + self.top >= 0

    def _line(self, row):
        if not self.shown(row):
            raise AssertionError("row %d is not on the terminal" % row)
        return row - 1 + self.top

    def row(self, row):
        line = self._line(row)
        text = self.lines[line] if line < len(self.lines) else ""
        return text[self.left:self.left + 80].ljust(80)

    def text(self, row, first, last):
        return self.row(row)[first - 1:last]

    def cell(self, column, row):
        return self.cells[self._line(row)][column - 1 + self.left]

    def colours(self, column, row):
        c = self.cell(column, row)
        return (c.fg, c.bg)

    def dump(self):
        return "\n".join("%2d|%s|" % (i + 1, self.row(i + 1) if self.shown(i + 1) else "-" * 80)
                          for i in range(25))


class TmuxSession:
    def __init__(self, command, cwd, env=None, columns=80, rows=25):
        self.origin = (0, 0)  # where captures look for the PC screen (see Screen)
        self.socket = "moxe2e-%d-%d" % (os.getpid(), int(time.monotonic() * 1e6))
        self.state = tempfile.mkdtemp(prefix="moxe2e-state-")
        self.exit_file = os.path.join(self.state, "exit")
        self.stty_before = os.path.join(self.state, "stty-before")
        self.stty_after = os.path.join(self.state, "stty-after")
        exports = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in (env or {}).items())
        # The pane records the terminal's modes before and after the program and the
        # program's exit status, then stays open so that the screen can still be read.
        script = (
            "cd %s; stty -g > %s; %s %s; echo $? > %s.tmp; mv %s.tmp %s; stty -g > %s; "
            "exec sleep 600"
            % (shlex.quote(cwd), shlex.quote(self.stty_before), exports, command,
               shlex.quote(self.exit_file), shlex.quote(self.exit_file),
               shlex.quote(self.exit_file), shlex.quote(self.stty_after)))
        self._tmux("-f", "/dev/null", "start-server", ";",
                   "set-option", "-g", "default-terminal", "tmux-256color", ";",
                   "new-session", "-d", "-x", str(columns), "-y", str(rows), "-s", "app",
                   "sh", "-c", script)

    def _tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), check=check,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True)

    def close(self):
        socket_path = self._tmux("display", "-p", "#{socket_path}", check=False).stdout.strip()
        self._tmux("kill-server", check=False)
        # The server leaves its socket file behind.
        if socket_path and os.path.basename(socket_path) == self.socket:
            try:
                os.unlink(socket_path)
            except OSError:
                pass
        subprocess.run(["rm", "-rf", self.state])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- Keys ---
    def keys(self, *names):
        """tmux key names (Escape, NPage, PPage, M-s, Down, ...), sent in one call."""
        self._tmux("send-keys", "-t", "app", *names)

    def literal(self, text):
        self._tmux("send-keys", "-t", "app", "-l", text)

    def escape(self, settle=0.15):
        """A lone Esc: nothing may follow it within the program's ESCDELAY, or the two
        would read as Alt+key."""
        self.keys("Escape")
        time.sleep(settle)

    def click(self, column, row):
        """A left click on a 1-based cell of the PC screen, encoded as the pane asked for
        it."""
        x, y = column - 1 + self.origin[0], row - 1 + self.origin[1]
        sgr = self._tmux("display", "-p", "-t", "app", "#{mouse_sgr_flag}").stdout.strip()
        if sgr == "1":
            self.literal("\x1b[<0;%d;%dM" % (x + 1, y + 1))
            self.literal("\x1b[<0;%d;%dm" % (x + 1, y + 1))
        else:
            self.literal("\x1b[M" + chr(32) + chr(33 + x) + chr(33 + y))
            self.literal("\x1b[M" + chr(35) + chr(33 + x) + chr(33 + y))

    def mouse_on(self):
        return self._tmux("display", "-p", "-t", "app",
                          "#{mouse_any_flag}").stdout.strip() == "1"

    # --- Screen ---
    def capture(self):
        plain = self._tmux("capture-pane", "-t", "app", "-p", "-N").stdout
        coloured = self._tmux("capture-pane", "-t", "app", "-p", "-N", "-e").stdout
        return Screen(plain.rstrip("\n"), coloured.rstrip("\n"), *self.origin)

    def terminal_lines(self):
        """The pane's lines as they stand, blanks at the ends dropped."""
        plain = self._tmux("capture-pane", "-t", "app", "-p").stdout
        return [line.rstrip() for line in plain.rstrip("\n").split("\n")]

    def resize(self, columns, rows, origin):
        self._tmux("resize-window", "-t", "app", "-x", str(columns), "-y", str(rows))
        self.origin = origin

    def wait_for(self, predicate, what, timeout=15.0):
        """Polls the screen until predicate(screen) holds; fails with the last screen."""
        deadline = time.monotonic() + timeout
        screen = self.capture()
        while not predicate(screen):
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; the screen:\n%s"
                                     % (what, screen.dump()))
            time.sleep(0.05)
            screen = self.capture()
        return screen

    def wait_for_text(self, row, column, text, timeout=15.0):
        return self.wait_for(lambda s: s.text(row, column, column + len(text) - 1) == text,
                             "%r at column %d of row %d" % (text, column, row), timeout)

    # --- The end ---
    def wait_for_exit(self, timeout=15.0):
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.exit_file):
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end; the screen:\n%s"
                                     % self.capture().dump())
            time.sleep(0.05)
        with open(self.exit_file) as f:
            status = int(f.read().strip())
        deadline = time.monotonic() + timeout
        while not os.path.exists(self.stty_after) or os.path.getsize(self.stty_after) == 0:
            if time.monotonic() > deadline:
                raise AssertionError("no terminal modes after the program")
            time.sleep(0.05)
        return status

    def terminal_modes(self):
        with open(self.stty_before) as b, open(self.stty_after) as a:
            return b.read().strip(), a.read().strip()
