"""Programs in tmux panes of their own for the end-to-end tests: start one, type into it,
read its screen back with its colours, and find how it ended.

Each session has its own tmux server (its own socket, no user configuration) with one pane,
killed when the test ends, also on a failure. The pane's shell records the terminal's modes
before and after the program and the program's exit status, then stays open so that the
screen can still be read. The screen is read with capture-pane -e and parsed into cells.

Every test script ends with run_tests(), which runs the tests named on its command line
(Class.method) or, given --list, names them all for CTest.
"""

import itertools
import os
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

# A terminal shows PC colour c as terminal colour c with bits 0 and 2 swapped, and the swap
# is its own inverse.
_SWAP = [0, 4, 2, 6, 1, 5, 3, 7]


def pc_colour(terminal_colour):
    """The PC colour (0-15) of a terminal colour 0-15; others and None come back as they are."""
    if not isinstance(terminal_colour, int) or not 0 <= terminal_colour < 16:
        return terminal_colour
    return _SWAP[terminal_colour & 7] + (terminal_colour & 8)


def ansi(pc):
    """The terminal colour that shows PC colour pc."""
    return pc_colour(pc)


# --- The locale ---

def with_locale(environment, lang):
    """environment (a mapping) with the locale `lang` alone: LANG set and every LC_* and
    LANGUAGE gone. What a test starts must not take the caller's locale, which may be
    none (a bare login or cron has no LANG, and then Python itself puts LC_CTYPE=C.UTF-8 in
    its own environment), or one whose LC_ALL or LC_CTYPE would outrank the LANG a test
    gives its program."""
    chosen = {name: value for name, value in environment.items()
              if not name.startswith("LC_") and name != "LANGUAGE"}
    chosen["LANG"] = lang
    return chosen


# The tmux servers run in UTF-8 whatever the caller's locale, so that a pane shows what a
# program writes in either locale (the line-drawing set of one in C as such); each pane's
# program gets the LANG its test gives it, and only that.
_TMUX_ENVIRONMENT = with_locale(os.environ, "C.UTF-8")


# --- Temporary folders ---

def temp_folder(test, prefix="mox-e2e-"):
    """A fresh folder, removed with everything in it when the test ends."""
    path = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(_remove_folder, path)
    return path


def _remove_folder(path):
    # Permissions a test took away are given back first, so that everything can go.
    for folder, _, _ in os.walk(path):
        try:
            os.chmod(folder, stat.S_IRWXU)
        except OSError:
            pass
    shutil.rmtree(path, ignore_errors=True)


# --- The screen ---

class Cell:
    """One cell as tmux shows it. fg and bg are terminal colours (0-255), None for the
    terminal's default, ("rgb", r, g, b) for a direct colour; acs marks a letter of the
    line-drawing set, shown in a pane without UTF-8."""
    __slots__ = ("char", "fg", "bg", "bold", "blink", "reverse", "acs")

    def __init__(self, char, fg=None, bg=None, bold=False, blink=False, reverse=False,
                 acs=False):
        self.char, self.fg, self.bg = char, fg, bg
        self.bold, self.blink, self.reverse, self.acs = bold, blink, reverse, acs

    @property
    def glyph(self):
        return "acs:" + self.char if self.acs else self.char

    def describe(self):
        """Everything shown of the cell, for comparing cells whole."""
        return (self.glyph, self.fg, self.bg, self.bold, self.blink, self.reverse)

    def __repr__(self):
        return "%r fg=%s bg=%s%s%s%s" % (self.glyph, self.fg, self.bg,
                                         " bold" if self.bold else "",
                                         " blink" if self.blink else "",
                                         " reverse" if self.reverse else "")


def _apply_sgr(state, params):
    k = 0
    while k < len(params):
        p = params[k]
        if p == 0:
            state.update(fg=None, bg=None, bold=False, blink=False, reverse=False)
        elif p in (1, 5, 7):
            state[{1: "bold", 5: "blink", 7: "reverse"}[p]] = True
        elif p in (22, 25, 27):
            state[{22: "bold", 25: "blink", 27: "reverse"}[p]] = False
        elif 30 <= p <= 37:
            state["fg"] = p - 30
        elif 90 <= p <= 97:
            state["fg"] = p - 90 + 8
        elif p == 39:
            state["fg"] = None
        elif 40 <= p <= 47:
            state["bg"] = p - 40
        elif 100 <= p <= 107:
            state["bg"] = p - 100 + 8
        elif p == 49:
            state["bg"] = None
        elif p in (38, 48) and k + 2 < len(params) and params[k + 1] == 5:
            state["fg" if p == 38 else "bg"] = params[k + 2]
            k += 2
        elif p in (38, 48) and k + 4 < len(params) and params[k + 1] == 2:
            state["fg" if p == 38 else "bg"] = ("rgb",) + tuple(params[k + 2:k + 5])
            k += 4
        k += 1


def parse_capture(text):
    """Rows of Cells from `capture-pane -p -e -N` output. tmux writes an attribute only
    where it changes, so the state runs on across rows; Shift Out and Shift In (0x0E, 0x0F)
    bracket letters of the line-drawing set."""
    state = dict(fg=None, bg=None, bold=False, blink=False, reverse=False)
    line_drawing = False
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
                    _apply_sgr(state, [int(p) if p.isdigit() else 0
                                       for p in line[i + 2:j].split(";")])
                i = j + 1
            elif ch == "\x0e":
                line_drawing = True
                i += 1
            elif ch == "\x0f":
                line_drawing = False
                i += 1
            else:
                cells.append(Cell(ch, acs=line_drawing, **state))
                i += 1
        rows.append(cells)
    return rows


class Screen:
    """One capture of the pane. cells and lines are the terminal's rows as tmux has them
    (0-based; tmux leaves out cells at a line's end that were cleared and never written).
    The other calls count rows 1-25 and columns 1-80 as the PC does: in a terminal of
    another size the PC screen stands elsewhere, left being the terminal column (0-based)
    of PC column 1 and top the terminal row of PC row 1, -1 when the terminal leaves row 1
    out."""

    def __init__(self, capture, left=0, top=0):
        self.cells = parse_capture(capture)
        self.lines = ["".join(cell.char for cell in row) for row in self.cells]
        self.left, self.top = left, top

    def text_anywhere(self):
        return "\n".join(self.lines)

    def row_glyphs(self, line):
        """Terminal line `line` (0-based) as its glyphs joined."""
        return "".join(cell.glyph for cell in self.cells[line]) if line < len(self.cells) else ""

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
        """The PC colours (foreground, background) of a cell."""
        c = self.cell(column, row)
        return (pc_colour(c.fg), pc_colour(c.bg))

    def dump(self):
        """The terminal's lines, each behind the number of the PC row it shows."""
        rows = (line - self.top + 1 for line in range(len(self.lines)))
        return "\n".join("%2s|%s|" % (row if 1 <= row <= 25 else "", text)
                         for row, text in zip(rows, self.lines))


# --- Waiting ---

POLL = 0.02


def poll(get, done, timeout):
    """Calls get() until done(value) holds or the time is up; returns the last value."""
    deadline = time.monotonic() + timeout
    value = get()
    while not done(value) and time.monotonic() < deadline:
        time.sleep(POLL)
        value = get()
    return value


# --- What a program has read ---

def bytes_read(pid):
    """The bytes process pid has read so far, from every file (rchar of /proc/PID/io)."""
    with open("/proc/%d/io" % pid) as f:
        for line in f:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    raise AssertionError("no rchar in /proc/%d/io" % pid)


def _asleep(pid):
    with open("/proc/%d/stat" % pid) as f:
        status = f.read()
    return status[status.rfind(")") + 2:][:1] == "S"


def wait_until_read(pid, total, timeout=15.0):
    """Waits until process pid has read `total` bytes in all and is asleep again: it has
    taken in what it read and waits for more. A program that reads only its terminal once
    it runs has then read every byte sent to it so far."""
    def done():
        return bytes_read(pid) >= total and _asleep(pid)
    if not poll(done, bool, timeout):
        raise AssertionError("process %d read %d bytes, not %d" % (pid, bytes_read(pid), total))


# The escape delay the tests give the programs (ESCDELAY=25) and the probe has by default.
ESCAPE_DELAY = 0.025


def pause_beyond_the_escape_delay(pid, total):
    """The user's next key comes later than the escape delay after what went before: once
    process pid has read it all (`total` bytes in all, see wait_until_read), a pause of
    twice the delay. The pause is part of the input, counted from the program's own read,
    not a guess at how soon the program gets to it: however slow the machine, what comes
    next cannot reach the program within the delay of what it read before."""
    wait_until_read(pid, total)
    time.sleep(2 * ESCAPE_DELAY)


class TestCase(unittest.TestCase):
    def temp_folder(self, prefix="mox-e2e-"):
        return temp_folder(self, prefix)

    def assertBecomes(self, get, expected, msg=None, timeout=15.0):
        """Polls get() until it gives expected; fails with what it gave last."""
        value = poll(get, lambda v: v == expected, timeout)
        self.assertEqual(value, expected, msg)
        return value

    def assertEventually(self, condition, msg, timeout=15.0):
        """Polls condition() until it holds; msg may be a callable, called on failure."""
        if not poll(condition, bool, timeout):
            self.fail(msg() if callable(msg) else msg)


# --- The session ---

_sessions = itertools.count()


class TmuxSession:
    """command runs in a pane of columns x rows whose TERM is term, through sh in the
    folder cwd (a folder of the session's own when none is given), with env added to the
    environment; with stderr=True its standard error goes to a file (see stderr()), else
    to the pane. The session ends with the test."""

    def __init__(self, test, command, cwd=None, env=None, columns=80, rows=25,
                 term="tmux-256color", stderr=False):
        self.origin = (0, 0)  # where captures look for the PC screen (see Screen)
        self.socket = "mox-e2e-%d-%d" % (os.getpid(), next(_sessions))
        self.state = temp_folder(test, "mox-e2e-state-")
        self._closed = False
        # Cleanups run last first: the server goes before the folder its pane writes into.
        test.addCleanup(self.close)
        err = " 2> %s" % shlex.quote(self.state_file("err")) if stderr else ""
        # Each record is written aside and renamed, so that a file seen is a file complete.
        # No core files from the tests that crash a program on purpose.
        script = (
            "ulimit -c 0; cd {cwd}; {{ stty -g; stty -a; }} > {before}; {command}{err}; "
            "echo $? > {status}.tmp; mv {status}.tmp {status}; "
            "{{ stty -g; stty -a; }} > {after}.tmp; mv {after}.tmp {after}; exec sleep 600"
        ).format(cwd=shlex.quote(cwd or self.state), before=self._quoted("before"),
                 command=command, err=err, status=self._quoted("status"),
                 after=self._quoted("after"))
        # The programs show the PC's own colours on a 256-colour terminal unless told to keep
        # the terminal's 16; the goldens and cell checks are in those 16. A test of the
        # palette passes the variable itself (an empty value lets the program choose).
        # The mouse as the program chooses it, whatever the tests' own environment says.
        chosen = {"MOXSETUP_COLOURS": "terminal", "TERMINAL_PROBE_COLOURS": "terminal",
                  "MOXSETUP_MOUSE": ""}
        chosen.update(env or {})
        environment = []
        for name, value in chosen.items():
            environment += ["-e", "%s=%s" % (name, value)]
        self.tmux("-f", "/dev/null", "start-server", ";",
                  "set-option", "-g", "default-terminal", term, ";",
                  "set-option", "-g", "escape-time", "0", ";",
                  "new-session", "-d", "-x", str(columns), "-y", str(rows), "-s", "app",
                  *environment, "sh", "-c", script, check=True)

    def state_file(self, name):
        return os.path.join(self.state, name)

    def _quoted(self, name):
        return shlex.quote(self.state_file(name))

    def tmux(self, *args, check=False):
        """tmux of this session's server; gives its standard output."""
        run = subprocess.run(["tmux", "-u", "-L", self.socket] + list(args),
                             env=_TMUX_ENVIRONMENT, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             encoding="utf-8", errors="replace")
        if check and run.returncode != 0:
            raise AssertionError("tmux %s failed: %s" % (" ".join(args), run.stderr))
        return run.stdout

    def close(self):
        if self._closed:
            return
        self._closed = True
        socket_path = self.tmux("display", "-p", "#{socket_path}").strip()
        self.tmux("kill-server")
        # The server leaves its socket file behind; one per test would pile up.
        if socket_path and os.path.basename(socket_path) == self.socket:
            try:
                os.unlink(socket_path)
            except OSError:
                pass

    # --- Keys and the mouse ---
    def keys(self, *names):
        """tmux key names (Escape, NPage, PPage, M-s, Down, ...), sent in one call."""
        self.tmux("send-keys", "-t", "app", *names)

    def literal(self, text):
        # tmux takes an argument that ends in ';' for the end of its command, and an old
        # mouse report for row or column 26 ends so: the ';' is escaped to stay text.
        if text.endswith(";"):
            text = text[:-1] + "\\;"
        self.tmux("send-keys", "-t", "app", "-l", text)

    def escape(self):
        """A lone Esc. Nothing may follow it within the program's escape delay, or the two
        would read as Alt+key: the next key goes only once the screen shows the program's
        answer to the Esc."""
        self.keys("Escape")

    def mouse_report(self, button, x, y, release):
        """A mouse report for a 0-based terminal cell, in the encoding the pane asked for."""
        if self.display("#{mouse_sgr_flag}") == "1":
            return "\x1b[<%d;%d;%d%s" % (button, x + 1, y + 1, "m" if release else "M")
        return "\x1b[M" + chr(32 + (3 if release else button)) + chr(33 + x) + chr(33 + y)

    def click(self, column, row):
        """A left click on a 1-based cell of the PC screen."""
        x, y = column - 1 + self.origin[0], row - 1 + self.origin[1]
        self.literal(self.mouse_report(0, x, y, False))
        self.literal(self.mouse_report(0, x, y, True))

    def mouse_on(self):
        return self.display("#{mouse_any_flag}") == "1"

    def program_pid(self, timeout=15.0):
        """The process id of the command, the one child of the pane's shell."""
        shell = int(self.display("#{pane_pid}"))

        def child():
            children = []
            for name in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open("/proc/%s/stat" % name) as f:
                        status = f.read()
                except OSError:  # not a process, or one that has just ended
                    continue
                if int(status[status.rfind(")") + 2:].split()[1]) == shell:
                    children.append(int(name))
            return children[0] if len(children) == 1 else None
        pid = poll(child, bool, timeout)
        if pid is None:
            raise AssertionError("the pane's shell %d has not one child" % shell)
        return pid

    # --- What the pane shows ---
    def display(self, fmt):
        """display -p: one of tmux's formats (#{cursor_x}, #{pane_tty}, ...) for the pane."""
        return self.tmux("display", "-p", "-t", "app", fmt).rstrip("\n")

    def cursor(self):
        return self.display("#{cursor_x},#{cursor_y} #{cursor_flag}")

    def capture(self):
        capture = self.tmux("capture-pane", "-t", "app", "-p", "-e", "-N")
        return Screen(capture[:-1] if capture.endswith("\n") else capture, *self.origin)

    def terminal_lines(self):
        """The pane's lines as they stand, blanks at the ends dropped."""
        return [line.rstrip() for line in self.capture().lines]

    def contains(self, text):
        return text in self.capture().text_anywhere()

    def resize(self, columns, rows, origin=(0, 0)):
        self.tmux("resize-window", "-t", "app", "-x", str(columns), "-y", str(rows))
        self.origin = origin

    def wait_for(self, predicate, what, timeout=15.0):
        """Polls the screen until predicate(screen) holds; fails with the last screen."""
        screen = poll(self.capture, predicate, timeout)
        if not predicate(screen):
            raise AssertionError("timed out waiting for %s; the screen:\n%s"
                                 % (what, screen.dump()))
        return screen

    def wait_for_text(self, row, column, text, timeout=15.0):
        return self.wait_for(lambda s: s.text(row, column, column + len(text) - 1) == text,
                             "%r at column %d of row %d" % (text, column, row), timeout)

    def wait_for_anywhere(self, text, timeout=15.0):
        screen = poll(self.capture, lambda s: text in s.text_anywhere(), timeout)
        if text not in screen.text_anywhere():
            raise AssertionError("timed out waiting for %r; the terminal:\n%s"
                                 % (text, screen.dump()))
        return screen

    # --- The end ---
    def ended(self):
        return os.path.exists(self.state_file("status"))

    def wait_for_exit(self, timeout=15.0):
        """The program's exit status, once the shell has also recorded the modes after it."""
        if not poll(lambda: os.path.exists(self.state_file("after")), bool, timeout):
            raise AssertionError("the program did not end; the terminal:\n%s"
                                 % self.capture().dump())
        with open(self.state_file("status")) as f:
            return int(f.read().strip())

    def terminal_modes(self):
        """The terminal's modes (stty -g and -a) before and after the program."""
        with open(self.state_file("before")) as b, open(self.state_file("after")) as a:
            return b.read(), a.read()

    def stderr(self):
        """What the program wrote to standard error, with stderr=True; "" before any."""
        try:
            with open(self.state_file("err"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""


def cases(*values, name=str):
    """Makes a test method once for each value: under @with_cases, test_x marked so becomes
    test_x__<name(value)>(self), each calling test_x(self, value), a CTest test of its own."""
    def mark(method):
        method.cases = [(name(value), value) for value in values]
        return method
    return mark


def with_cases(cls):
    for attribute, method in list(vars(cls).items()):
        if not hasattr(method, "cases"):
            continue
        delattr(cls, attribute)
        for case, value in method.cases:
            def test(self, method=method, value=value):
                method(self, value)
            test.__name__ = "%s__%s" % (attribute, case)
            setattr(cls, test.__name__, test)
    return cls


def run_tests():
    """Runs the tests of the calling script: those named as Class.method on the command
    line, or all; with --list, prints their Class.method names, one a line, for CTest."""
    if sys.argv[1:] == ["--list"]:
        def names(suite):
            for test in suite:
                if isinstance(test, unittest.TestSuite):
                    yield from names(test)
                else:
                    yield test.id().split(".", 1)[1]
        suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules["__main__"])
        for name in names(suite):
            print(name)
        return
    unittest.main(module="__main__")
