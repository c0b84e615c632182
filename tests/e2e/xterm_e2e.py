"""End-to-end tests of the real moxsetup in a real terminal emulator: xterm under Xvfb, typed
into and clicked by xdotool, so that every key comes through xterm's own key encoding and the
paste through its selection, as a user's would. The screen is read back by xterm's own
print-screen action (bound to a key no test types, its output to a file). The saved
MOXEL.CFG is compared byte for byte. Skipped, with a message, only when Xvfb cannot start.

Run one: MOXSETUP_PROGRAM=build/moxsetup python3 tests/e2e/xterm_e2e.py \\
    XtermTest.test_keys_clicks_and_a_paste_through_xterm
"""

import os
import re
import select
import shlex
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moxsetup_e2e import DEFAULT_LINES, PROGRAM, PROGRAMS, file_of, indicator  # noqa: E402
from tmux_screen import TestCase, poll, run_tests, with_locale  # noqa: E402

TOOLS = ("xterm", "xdotool", "xclip", "xwd")
# GNU screen's settings for the tests (moxsetup_input_e2e.py says why).
GNU_SCREEN_CONFIGURATION = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                        "gnu_screen.rc")
# tmux's settings inside xterm (the file says why).
TMUX_CONFIGURATION = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                  "tmux_in_xterm.conf")
# The key that makes xterm print its screen: one that no keyboard test sends, and one of the
# X server's own keymap. For a keysym outside it (F24) xdotool maps a spare keycode to it,
# types that, and maps it back at once; an xterm that reads the key after the map has gone
# back finds no keysym, and the print never comes.
PRINT_KEY = "Pause"


def start_xvfb(test):
    """A display of our own (Xvfb picks a free number); skips the test when it cannot
    start."""
    if shutil.which("Xvfb") is None:
        test.skipTest("Xvfb cannot start: it is not installed (scripts/bootstrap test)")
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                               "-screen", "0", "1280x1024x24"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
    os.close(write_end)
    number = b""
    end = time.monotonic() + 15
    while not number.endswith(b"\n") and time.monotonic() < end:
        ready, _, _ = select.select([read_end], [], [], 0.2)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        elif server.poll() is not None:
            break
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        why = server.communicate()[1].decode(errors="replace").strip().splitlines()[-3:]
        test.skipTest("Xvfb cannot start: %s" % " / ".join(why))

    def stop():
        server.terminate()
        server.wait()
    test.addCleanup(stop)
    return ":" + number.decode().strip()


class XTerminal:
    """What the terminals under test share: a display of their own, the tools checked, a
    state folder, the window found and focused, xdotool on the display, the keys typed
    into it, the terminal closed at the end."""

    def __init__(self, test, prefix, tools):
        missing = [tool for tool in tools if shutil.which(tool) is None]
        if missing:
            raise AssertionError("missing %s: scripts/bootstrap test installs them"
                                 % ", ".join(missing))
        self.display = start_xvfb(test)
        self.state = test.temp_folder(prefix)
        self.env = dict(with_locale(os.environ, "C.UTF-8"), DISPLAY=self.display)
        # The terminal's own, outside any multiplexer that the tests themselves run in.
        for name in ("TERM", "TMUX", "STY", "MOXSETUP_MOUSE"):
            self.env.pop(name, None)

    def find_window(self):
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--pid",
                                   str(self.process.pid)).split()[0]

    def focus(self):
        # Without a window manager the keyboard follows the pointer: it stays in the window.
        self.xdotool("mousemove", "--window", self.window, "10", "10")
        self.xdotool("windowfocus", self.window)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()

    def xdotool(self, *args):
        run = subprocess.run(["xdotool"] + list(args), env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, encoding="utf-8", errors="replace")
        if run.returncode != 0:
            raise AssertionError("xdotool %s failed: %s" % (" ".join(args), run.stderr))
        return run.stdout

    def keys(self, *names, clear=True):
        """X key names (Next, Prior, Home, KP_1, shift+Tab, alt+s, ...), typed through the
        terminal; without clear the lock keys stay as they are."""
        for name in names:
            self.xdotool("key", *(["--clearmodifiers"] if clear else []), name)


class Xterm(XTerminal):
    """moxsetup (through sh, in folder, with env) in an xterm of 80 x 25 on a display of
    its own, with TERM set to term and the resources given; the shell records the exit
    status in the state folder. With a multiplexer ("tmux" or "screen"), moxsetup runs in
    it, each with no configuration of the user's, and its standard error goes to a file
    (stderr())."""

    def __init__(self, test, folder, env, term="xterm-256color", resources=(),
                 print_attributes=0, multiplexer=None):
        super().__init__(test, "mox-e2e-xterm-", TOOLS)
        self.test = test
        screen_file = os.path.join(self.state, "screen")
        exports = " ".join("%s=%s" % (name, shlex.quote(value)) for name, value in env.items())
        self.stderr_file = os.path.join(self.state, "stderr")
        # The status is written aside and renamed, so that a file seen is a file complete.
        status = shlex.quote(os.path.join(self.state, "status"))
        run = "cd %s && %s %s%s; echo $? > %s.tmp; mv %s.tmp %s" % (
            shlex.quote(folder), exports, shlex.quote(PROGRAM),
            " 2> %s" % shlex.quote(self.stderr_file) if multiplexer else "",
            status, status, status)
        # Either multiplexer ends with the xterm, the program in it too, rather than staying
        # on detached when a test ends early.
        if multiplexer == "tmux":
            run = "TMUX_TMPDIR=%s tmux -f %s new-session sh -c %s" % (
                shlex.quote(self.state), shlex.quote(TMUX_CONFIGURATION), shlex.quote(run))
        elif multiplexer == "screen":
            screen_dir = os.path.join(self.state, "screen-sockets")
            os.makedirs(screen_dir, mode=0o700)
            run = "SCREENDIR=%s screen -c %s sh -c %s" % (
                shlex.quote(screen_dir), shlex.quote(GNU_SCREEN_CONFIGURATION), shlex.quote(run))
        script = run + "; exec sleep 600"
        self.screen_file = screen_file
        self.process = subprocess.Popen(
            ["xterm", "-geometry", "80x25+0+0", "-b", "0", "-tn", term,
             "-xrm", "XTerm*printAttributes: %d" % print_attributes,
             "-xrm", "XTerm*printerAutoClose: true",
             # Each print in a file of its own, renamed once whole: a print that is seen is
             # complete, even where a slow one overlaps the next. (xterm wants a program
             # first, and then hands the line to a shell.)
             "-xrm", "XTerm*printerCommand: sh -c %s" % shlex.quote(
                 't=$(mktemp %s.XXXXXX) && cat > "$t" && mv "$t" %s'
                 % (shlex.quote(screen_file), shlex.quote(screen_file))),
             "-xrm", "XTerm*VT100.translations: #override <Key>%s: print()" % PRINT_KEY,
             *[arg for resource in resources for arg in ("-xrm", "XTerm*" + resource)],
             "-e", "sh", "-c", script],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        test.addCleanup(self.close)
        self.find_window()
        geometry = dict(line.split("=") for line in
                        self.xdotool("getwindowgeometry", "--shell", self.window).split())
        self.cell = (int(geometry["WIDTH"]) / 80, int(geometry["HEIGHT"]) / 25)
        self.focus()

    def click(self, column, row):
        """A left click on the middle of a 1-based cell."""
        x = int((column - 0.5) * self.cell[0])
        y = int((row - 0.5) * self.cell[1])
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def paste_selection(self, text):
        """text as the X primary selection, pasted by xterm (Shift+Insert)."""
        owner = subprocess.Popen(["xclip", "-selection", "primary", "-quiet"],
                                 stdin=subprocess.PIPE, env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        owner.stdin.write(text.encode())
        owner.stdin.close()

        def stop():
            owner.kill()
            owner.wait()
        self.test.addCleanup(stop)

        def served():
            run = subprocess.run(["xclip", "-o", "-selection", "primary"], env=self.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            return run.returncode == 0 and run.stdout == text.encode()
        if not poll(served, bool, 10):
            raise AssertionError("xclip did not take the selection")
        self.keys("shift+Insert")

    def printed(self):
        """The screen as xterm prints it: 25 lines, each a list of (character, SGR
        parameters) where xterm prints attributes, else of (character, ()). A parameter is
        a number, or a text for a palette colour in xterm's own form ("38:5:19")."""
        try:
            os.unlink(self.screen_file)
        except FileNotFoundError:
            pass
        self.xdotool("key", PRINT_KEY)
        # No print left on its way: the next one cannot find this one's file.
        if not poll(lambda: os.path.exists(self.screen_file), bool, 20):
            raise AssertionError("xterm printed no screen in 20 s")
        with open(self.screen_file, encoding="utf-8", errors="replace") as f:
            text = f.read().replace("\f", "").replace("\r", "")
        rows = []
        for line in text.split("\n"):
            cells, attributes = [], ()
            # xterm prints each cell's attributes before it (SGR), and a line's width (#5).
            for sgr, character in re.findall(r"(\x1b\[[0-9;:]*m|\x1b#5)|(.)", line):
                if sgr.startswith("\x1b["):
                    attributes = tuple(p if ":" in p else int(p)
                                       for p in sgr[2:-1].split(";") if p)
                elif character:
                    cells.append((character, attributes))
            rows.append(cells)
        return (rows + [[] for _ in range(25)])[:25]

    def pixels(self):
        """The window as xwd reads it from the X server: a function of (x, y) that gives
        the pixel's (red, green, blue)."""
        run = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if run.returncode != 0:
            raise AssertionError("xwd failed: %s" % run.stderr.decode(errors="replace"))
        return xwd_pixels(run.stdout)

    def cell_colours(self, pixel, column, row):
        """The colours of a 1-based cell's pixels, the most frequent first (for a cell
        with a character: its background, then its foreground)."""
        counts = {}
        for y in range(int((row - 1) * self.cell[1]), int(row * self.cell[1])):
            for x in range(int((column - 1) * self.cell[0]), int(column * self.cell[0])):
                rgb = pixel(x, y)
                counts[rgb] = counts.get(rgb, 0) + 1
        return sorted(counts, key=lambda rgb: -counts[rgb])

    def lines(self):
        """The screen as xterm prints it: 25 lines of text."""
        return ["".join(c for c, _ in row) for row in self.printed()]

    def text(self, lines, row, column, length):
        return lines[row - 1][column - 1:column - 1 + length]

    def wait_for_text(self, row, column, text, timeout=15.0):
        lines = poll(self.lines, lambda ls: self.text(ls, row, column, len(text)) == text,
                     timeout)
        if self.text(lines, row, column, len(text)) != text:
            raise AssertionError("timed out waiting for %r at column %d of row %d; xterm "
                                 "shows:\n%s" % (text, column, row, "\n".join(lines)))
        return lines

    def stderr(self):
        with open(self.stderr_file, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_for_exit(self, timeout=20.0):
        status = os.path.join(self.state, "status")
        if not poll(lambda: os.path.exists(status), bool, timeout):
            raise AssertionError("moxsetup did not end; xterm shows:\n%s"
                                 % "\n".join(self.lines()))
        with open(status) as f:
            return int(f.read().strip())


def xwd_pixels(data):
    """The pixels of a window dump in xwd's format (a ZPixmap of 24 or 32 bits a pixel, as
    Xvfb's 24-bit screen gives): a function of (x, y) that gives (red, green, blue)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format = fields[0], fields[1], fields[2]
    width, height, byte_order = fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    masks = fields[14:17]
    colours = fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise AssertionError("an xwd dump of another kind: version %d, format %d, %d bits"
                             % (version, pixmap_format, bits_per_pixel))
    start = header_size + 12 * colours
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    def pixel(x, y):
        if not (0 <= x < width and 0 <= y < height):
            raise AssertionError("pixel (%d, %d) outside %d x %d" % (x, y, width, height))
        at = start + y * bytes_per_line + x * step
        value = int.from_bytes(data[at:at + step], order)
        return tuple((value & mask) >> shift(mask) for mask in masks)
    return pixel


def work_and_drive_c(test):
    """The work folder and a drive C with the programs that the path check looks for."""
    root = test.temp_folder()
    work = os.path.join(root, "work")
    drive_c = os.path.join(root, "drive_c")
    os.makedirs(work)
    os.makedirs(os.path.join(drive_c, "bbs"))
    for name in PROGRAMS:
        with open(os.path.join(drive_c, "bbs", name), "wb") as f:
            f.write(b"MZ")
    return work, drive_c


class XtermTest(TestCase):
    def folders(self):
        return work_and_drive_c(self)

    def quit_without_saving(self, x):
        """Esc, the save question, N: the program ends with status 0."""
        x.keys("Escape")
        question = "Would you like to save config?"
        lines = poll(x.lines, lambda ls: any(question in line for line in ls), 15)
        self.assertTrue(any(question in line for line in lines), "\n".join(lines))
        x.keys("n")
        self.assertEqual(x.wait_for_exit(), 0)

    def test_keys_clicks_and_a_paste_through_xterm(self):
        work, drive_c = self.folders()
        x = Xterm(self, work, {"MOXSETUP_DRIVE_C": drive_c, "ESCDELAY": "25"})
        x.wait_for_text(20, 35, indicator(1))
        # PgDn and PgUp through the pages.
        x.keys("Next")
        x.wait_for_text(9, 30, "Archive Configuration")
        x.keys("Next")
        x.wait_for_text(9, 30, "GIF Test Configuration")
        x.keys("Prior", "Prior")
        x.wait_for_text(9, 30, "General Configuration")
        # Shift+Tab from the first field to the last, DOOR.SYS's path; there Home, Delete,
        # Insert, End and Backspace edit it.
        x.keys("shift+Tab", "Home", "Delete")
        x.wait_for_text(18, 43, ":\\BBS\\DOOR.SYS_")
        x.keys("Insert", "e", "End", "BackSpace", "BackSpace", "BackSpace", "d", "a", "t")
        x.wait_for_text(18, 43, "E:\\BBS\\DOOR.DAT_")
        # The keypad's digits with NumLock on, the keypad in application mode.
        x.keys("Num_Lock")
        x.keys("KP_1", "KP_2", clear=False)
        x.keys("Num_Lock")
        x.wait_for_text(18, 43, "E:\\BBS\\DOOR.DAT12_")
        # A click on the banner file's label makes it current; the X selection pasted there
        # is text in it: its line end and Tab are no keys (xterm itself sends the Esc as a
        # blank, which the field takes).
        x.click(10, 13)
        x.paste_selection(".bak\r\nx\t\x1by")
        x.wait_for_text(13, 43, "C:\\BBS\\BANNER.TXT.BAKX Y_")
        lines = x.lines()
        self.assertNotIn("Would you like to save config?", "\n".join(lines))
        # Alt+S saves: the path check finds everything and the program ends.
        x.keys("alt+s")
        self.assertEqual(x.wait_for_exit(), 0, "\n".join(x.lines()))
        expected = list(DEFAULT_LINES)
        expected[2] = "C:\\BBS\\BANNER.TXT.BAKX Y"
        expected[7] = "E:\\BBS\\DOOR.DAT12"
        with open(os.path.join(work, "MOXEL.CFG"), "rb") as f:
            self.assertEqual(f.read(), file_of(expected))

    def test_alt_s_saves_where_alt_types_a_character_of_its_own(self):
        # An xterm set up as mlterm is by default: TERM names mlterm, and Alt with a key
        # sends the key's character with its eighth bit set (in UTF-8, Alt+S is "\u00f3"),
        # unless the program asks for Esc and the key instead (mode 1036), which mlterm
        # takes as xterm does.
        work, drive_c = self.folders()
        x = Xterm(self, work, {"MOXSETUP_DRIVE_C": drive_c}, term="mlterm",
                  resources=("metaSendsEscape: false", "altSendsEscape: false",
                             "eightBitInput: true"))
        x.wait_for_text(20, 35, indicator(1))
        x.keys("alt+s")
        self.assertEqual(x.wait_for_exit(), 0, "\n".join(x.lines()))
        with open(os.path.join(work, "MOXEL.CFG"), "rb") as f:
            self.assertEqual(f.read(), file_of(DEFAULT_LINES))

    def alt_s_inside(self, multiplexer):
        """moxsetup in the multiplexer in an xterm with everybody's defaults (TERM=xterm,
        Alt as xterm's 8-bit Meta), Alt+S typed; the saved file, the exit status, what
        moxsetup said on stderr and whether Alt+S saved."""
        if shutil.which(multiplexer) is None:
            raise AssertionError("missing %s: scripts/bootstrap test installs it" % multiplexer)
        work, drive_c = self.folders()
        x = Xterm(self, work, {"MOXSETUP_DRIVE_C": drive_c}, term="xterm",
                  multiplexer=multiplexer)
        x.wait_for_text(20, 35, indicator(1))
        x.keys("alt+s")
        question = "Would you like to save config?"
        # The save's path check reports each program "Found!" and ends the program.
        status = os.path.join(x.state, "status")
        saved = poll(lambda: os.path.exists(status) or "Found!" in "\n".join(x.lines()),
                     bool, 5)
        if not saved:
            # Alt+S came as a letter, which the first field (digits) refuses: Esc and Y.
            lines = x.lines()
            self.assertEqual(x.text(lines, 20, 35, len(indicator(1))), indicator(1),
                             "\n".join(lines))
            x.keys("Escape")
            lines = poll(x.lines, lambda ls: any(question in line for line in ls), 15)
            self.assertTrue(any(question in line for line in lines), "\n".join(lines))
            x.keys("y")
        self.assertEqual(x.wait_for_exit(), 0, "\n".join(x.lines()))
        with open(os.path.join(work, "MOXEL.CFG"), "rb") as f:
            self.assertEqual(f.read(), file_of(DEFAULT_LINES))
        return saved, x.stderr()

    def test_alt_s_inside_gnu_screen_in_xterm_with_its_defaults(self):
        # GNU screen keeps the request for Esc and the key to itself but passes a string
        # on to xterm: Alt+S saves, and nothing is said about it.
        saved, stderr = self.alt_s_inside("screen")
        self.assertTrue(saved, "Alt+S did not save inside GNU screen")
        self.assertNotIn("metaSendsEscape", stderr)

    def test_alt_s_inside_tmux_in_xterm_with_its_defaults(self):
        # tmux as it comes passes nothing on: Alt+S arrives as "\u00f3", which cannot be
        # told from the letter typed. Esc and then Y saves, and the program says once how
        # to make Alt+S work there.
        saved, stderr = self.alt_s_inside("tmux")
        self.assertFalse(saved, "Alt+S saved inside tmux: the hint is then needless")
        hints = [line for line in stderr.splitlines() if "metaSendsEscape" in line]
        self.assertEqual(len(hints), 1, stderr)
        self.assertIn("Esc and then Y", hints[0])

    def test_the_pcs_palette_under_xterms_own_term(self):
        # xterm's own TERM, xterm, says 8 colours, yet xterm shows the 256-colour palette
        # and says so when asked: the page is in the PC's colours, not the theme's (xterm's
        # blue is #0000EE, the PC's #0000AA). Bright colours used to go as bold there, which
        # xterm draws by striking the glyph again a pixel to the right: a trail of dots
        # stayed behind the marquee. No cell is ever bold.
        x = Xterm(self, self.temp_folder(), {"TERM": "xterm", "ESCDELAY": "25"},
                  print_attributes=2)
        x.wait_for_text(9, 30, "General Configuration")

        def marquee(rows):
            return "".join(character for character, _ in rows[0])

        def title(rows):
            return {attributes for _, attributes in rows[8][29:50]}
        palette = {(0, "38:5:83", "48:5:19")}
        rows = None
        for _ in range(3):  # three prints, the marquee moved on between one and the next
            before = rows
            # The palette's answer may come after the first frame, which is drawn again then.
            rows = poll(x.printed, lambda now: title(now) == palette and
                        (before is None or marquee(now) != marquee(before)), 15)
            if before is not None and marquee(rows) == marquee(before):
                self.fail("the marquee stands still: %r" % marquee(rows))
            bold = ["row %d column %d" % (y + 1, column + 1) for y, row in enumerate(rows)
                    for column, (_, attributes) in enumerate(row) if 1 in attributes]
            self.assertEqual(bold[:8], [], "%d bold cells" % len(bold))
            # The title: light green on blue, as palette entries (xterm prints them in its
            # own form), the pointer's cell apart.
            self.assertEqual(title(rows), palette, rows[8][29:50])
        # And as xterm draws them: the page's blank rows, the title's letters, a field's
        # black cells and its white text, each within a step of the palette of the PC's
        # colour (the PC's light green is #55FF55, its blue #0000AA).
        pixel = x.pixels()
        blue, light_green, white, black = (0x00, 0x00, 0xAA), (0x55, 0xFF, 0x55), \
            (0xFF, 0xFF, 0xFF), (0x00, 0x00, 0x00)

        def near(rgb, pc):
            return max(abs(a - b) for a, b in zip(rgb, pc)) <= 0x30
        wrong = []
        for column, row, want in [(10, 10, [blue]), (60, 19, [blue]),
                                  (31, 9, [blue, light_green]),  # the G of the title
                                  (44, 12, [black, white])]:     # the C of C:\WORK
            got = x.cell_colours(pixel, column, row)[:len(want)]
            if len(got) != len(want) or not all(near(g, w) for g, w in zip(got, want)):
                wrong.append("column %d row %d: %s, not near %s" % (
                    column, row, ["#%02x%02x%02x" % c for c in got],
                    ["#%02x%02x%02x" % c for c in want]))
        self.assertEqual(wrong, [])
        self.quit_without_saving(x)

    def test_bright_colours_as_colours_in_the_terminals_own_colours(self):
        # With the terminal's own colours asked for, TERM=xterm's 8-colour entry still gets
        # the bright ones as colours (SGR 90-97 and 100-107), never as bold.
        x = Xterm(self, self.temp_folder(),
                  {"TERM": "xterm", "ESCDELAY": "25", "MOXSETUP_COLOURS": "terminal"},
                  print_attributes=2)
        x.wait_for_text(9, 30, "General Configuration")
        rows = x.printed()
        bold = ["row %d column %d" % (y + 1, column + 1) for y, row in enumerate(rows)
                for column, (_, attributes) in enumerate(row) if 1 in attributes]
        self.assertEqual(bold[:8], [], "%d bold cells" % len(bold))
        # The title: light green on blue (SGR 92 and 44).
        title = {attributes for _, attributes in rows[8][29:50]}
        self.assertEqual(title, {(0, 92, 44)}, rows[8][29:50])
        self.quit_without_saving(x)

    def test_no_padding_text_under_vt100(self):
        # vt100's strings carry delays ($<5> and the like) that tputs turns into waits:
        # written as text they showed between the words, broke the boxes and stayed after
        # the end.
        x = Xterm(self, self.temp_folder(), {"TERM": "vt100", "ESCDELAY": "25"})
        lines = x.wait_for_text(9, 30, "General Configuration")
        self.assertNotIn("$<", "\n".join(lines))
        self.assertEqual(x.text(lines, 24, 10, 62),
                         "ESC-Quit  ALT+S-Save  PAGEDOWN-Next Screen  PAGEUP-Prev Screen")
        x.keys("alt+s")  # the path check, line by line, then its question
        question = "Would you like to correct the problem(s)?"
        lines = poll(x.lines, lambda ls: any(question in line for line in ls), 20)
        self.assertTrue(any(question in line for line in lines), "\n".join(lines))
        self.assertNotIn("$<", "\n".join(lines))
        x.keys("n")
        self.assertEqual(x.wait_for_exit(), 0)
        lines = x.lines()
        self.assertNotIn("$<", "\n".join(lines))


if __name__ == "__main__":
    run_tests()
