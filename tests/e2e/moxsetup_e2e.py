"""End-to-end tests of the real moxsetup in a real terminal (tmux, 80 x 25, tmux-256color).

Each test starts the program in a fresh temporary folder, sends keys as a user types them,
and reads the screen back, characters and colours; files are compared byte for byte. The
program is named by the environment variable MOXSETUP_PROGRAM (CTest sets it to the build's
moxsetup).

Run one: MOXSETUP_PROGRAM=build/moxsetup python3 tests/e2e/moxsetup_e2e.py \\
    MoxsetupTest.test_main_screen_and_every_page
"""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from page_goldens import COLOURS, PAGES  # noqa: E402
from tmux_screen import TestCase, TmuxSession, run_tests  # noqa: E402

PROGRAM = os.path.abspath(os.environ.get("MOXSETUP_PROGRAM", "build/moxsetup"))

# Colours by PC number
BLACK, BLUE, CYAN, RED, GREY = 0, 1, 3, 4, 7
LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_MAGENTA, YELLOW, WHITE = 9, 10, 11, 13, 14, 15

CRLF = b"\r\n"
DEFAULT_LINES = [
    "1", "C:\\WORK", "C:\\BBS\\BANNER.TXT", "C:\\BBS\\COMMENT.TXT", "C:\\BBS\\SCAN.EXE",
    "/A /NOMEM /NOEXPIRE /SUB", "C:\\BBS\\BAD", "C:\\BBS\\DOOR.SYS", "C:\\BBS\\PKZIP.EXE",
    "C:\\BBS\\PKUNZIP.EXE", "-m -q -r -p", "C:\\BBS\\ARJ.EXE", "m -r", "C:\\BBS\\LHA.EXE",
    "m -r", "Y", "640", "480", "256", "Y", "01", "01", "1993", "Y", "Y", "Y", "N", "Y", "Y",
    "10", "", "", "", "", "N", ""]

# The mouse pointer after the driver's reset: the centre of the screen.
POINTER_COLUMN, POINTER_ROW = 41, 13


def elf_machine(path):
    """The CPU that an ELF file is built for (its e_machine field)."""
    with open(path, "rb") as f:
        header = f.read(20)
    if len(header) < 20 or header[:4] != b"\x7fELF":
        raise AssertionError("%s is not an ELF file" % path)
    return int.from_bytes(header[18:20], "little" if header[5] == 1 else "big")


PROGRAMS = ["scan.exe", "pkzip.exe", "pkunzip.exe", "arj.exe", "lha.exe"]

HELP = "ESC-Quit  ALT+S-Save  PAGEDOWN-Next Screen  PAGEUP-Prev Screen"
TITLES = {1: (30, "General Configuration"), 2: (30, "Archive Configuration"),
          3: (30, "GIF Test Configuration"), 4: (29, "Other/Misc Configuration"),
          5: (32, "Extended Features")}


def file_of(lines):
    return b"".join(line.encode("cp437") + CRLF for line in lines)


def indicator(page):
    return " Page %d of 5 " % page


class MoxsetupTest(TestCase):
    def setUp(self):
        self.root = self.temp_folder()
        self.work = os.path.join(self.root, "work")
        self.drive_c = os.path.join(self.root, "drive_c")
        os.mkdir(self.work)
        os.mkdir(self.drive_c)

    def start(self, env=None, args="", wrapper="", cwd=None, first_page=True):
        full_env = {"ESCDELAY": "25", "LANG": "C.UTF-8"}
        full_env.update(env or {})
        session = TmuxSession(self, "%s %s %s" % (wrapper, shlex.quote(PROGRAM), args),
                              cwd or self.work, full_env)
        self.session = session
        if first_page:
            session.wait_for_text(20, 35, indicator(1))
        return session

    def start_at_unsavable_notice(self, reason, wrapper=""):
        """Started on a MOXEL.CFG that cannot be saved: the notice, before any page."""
        s = self.start(wrapper=wrapper, first_page=False)
        notice = ("MOXEL.CFG cannot be saved: %s: %s. Edits made now would be lost at the "
                  "save. Enter edits it anyway; Esc or Ctrl+C ends the program."
                  % (self.real_config_path(), reason))
        # From row 2 on, wrapped at word gaps.
        screen = s.wait_for(lambda sc: " ".join(
            sc.row(row).strip() for row in range(2, 10) if sc.row(row).strip()) == notice,
            "the notice")
        self.assertEqual(screen.row(1).strip(), "")
        self.assertNotIn(indicator(1), screen.text_anywhere())
        return s

    def config_path(self):
        return os.path.join(self.work, "MOXEL.CFG")

    def real_config_path(self):
        """The file as the program names it: from the folder's absolute, resolved path."""
        return os.path.join(os.path.realpath(self.work), "MOXEL.CFG")

    def read_config(self):
        with open(self.config_path(), "rb") as f:
            return f.read()

    def prepare_drive_c(self, missing=()):
        os.makedirs(os.path.join(self.drive_c, "bbs"))
        for name in PROGRAMS:
            if name not in missing:
                with open(os.path.join(self.drive_c, "bbs", name), "wb") as f:
                    f.write(b"MZ")
        return {"MOXSETUP_DRIVE_C": self.drive_c}

    def assert_colours(self, screen, column, row, expected, what):
        self.assertEqual(screen.colours(column, row), expected,
                         "%s at column %d of row %d\n%s" % (what, column, row, screen.dump()))

    def assert_page(self, screen, page):
        self.assertEqual(screen.text(20, 35, 47), indicator(page), screen.dump())
        for row, text, letters in PAGES[page]:
            self.assertEqual(screen.text(row, 6, 74), text,
                             "page %d row %d\n%s" % (page, row, screen.dump()))
            got = [screen.colours(column, row) for column in range(6, 75)]
            want = [COLOURS[letter] for letter in letters]
            if row == POINTER_ROW:
                # The mouse pointer, where the driver's reset put it, shows its cell with
                # the attribute's colour bits inverted.
                fg, bg = want[POINTER_COLUMN - 6]
                want[POINTER_COLUMN - 6] = (fg ^ 7, bg ^ 7)
            self.assertEqual(got, want, "colours of page %d row %d" % (page, row))

    def finish(self, status=0):
        got = self.session.wait_for_exit()
        self.assertEqual(got, status, self.session.capture().dump())
        before, after = self.session.terminal_modes()
        self.assertEqual(after, before, "the terminal's modes are back as they were")

    def save_despite_problems(self):
        """Alt+S, and N to correcting what the path check found."""
        self.session.keys("M-s")
        self.session.wait_for(lambda sc: "Would you like to correct the problem(s)?" in
                              sc.row(18) + sc.row(19) + sc.row(20), "the question to correct")
        self.session.keys("n")

    def quit_without_saving(self):
        self.session.escape()
        self.session.wait_for_text(12, 25, "Would you like to save config? ")
        self.session.keys("n")

    # --- The tests ---

    def test_main_screen_and_every_page(self):
        s = self.start()
        screen = s.wait_for_text(9, 30, "General Configuration")
        self.assertEqual(screen.text(3, 31, 49), "Moxel Setup Utility")
        self.assertEqual(screen.text(4, 33, 48), "Version 1.8 \u00dfeta")
        self.assertEqual(screen.text(24, 10, 71), HELP)
        self.assertEqual(screen.text(2, 20, 60), "\u250c" + "\u2500" * 39 + "\u2510")
        self.assertEqual(screen.text(8, 5, 75), "\u2554" + "\u2550" * 69 + "\u2557")
        self.assertEqual(screen.text(22, 1, 80), "\u2591" * 80)
        for column, row, colours, what in [
                (1, 1, (WHITE, BLUE), "blank ticker row"),
                (1, 22, (WHITE, BLUE), "shaded background"),
                (20, 2, (WHITE, BLUE), "title box frame"),
                (31, 3, (WHITE, BLUE), "title"),
                (61, 3, (GREY, BLACK), "title box shadow"),
                (40, 7, (GREY, BLACK), "title box shadow"),
                (5, 8, (YELLOW, BLUE), "page frame"),
                (76, 12, (GREY, BLACK), "page frame shadow"),
                (5, 23, (CYAN, BLUE), "help bar frame"),
                (10, 24, (WHITE, BLUE), "help text"),
                (36, 20, (WHITE, BLUE), "indicator"),
                (41, 20, (LIGHT_GREEN, BLUE), "page number")]:
            self.assert_colours(screen, column, row, colours, what)
        self.assert_page(screen, 1)

        for page in range(2, 6):
            s.keys("NPage")
            column, title = TITLES[page]
            screen = s.wait_for_text(9, column, title)
            screen = s.wait_for_text(20, 35, indicator(page))
            self.assert_page(screen, page)
        s.keys("NPage")  # page 5 again
        s.keys("Down")
        s.literal("x")
        screen = s.wait_for_text(12, 43, "X_")
        self.assertEqual(screen.text(20, 35, 47), indicator(5))
        for page in (4, 3, 2, 1, 1):
            s.keys("PPage")
            s.wait_for_text(9, TITLES[page][0], TITLES[page][1])
            s.wait_for_text(20, 35, indicator(page))
        self.quit_without_saving()
        self.finish(0)
        self.assertEqual(os.listdir(self.work), [], "quitting without saving writes nothing")

    def test_editing_a_field_and_a_switch_saves_the_file_byte_for_byte(self):
        # Started elsewhere, it works in the folder named on the command line.
        s = self.start(args=shlex.quote(os.path.relpath(self.work, self.root)), cwd=self.root)
        s.keys("Down")
        s.literal("x\\")
        s.wait_for_text(12, 43, "C:\\WORKX\\_")
        s.keys("NPage")
        s.wait_for_text(9, 30, "Archive Configuration")
        s.keys("Down", "Down")
        s.literal(" -Ex")  # archiver parameters keep their case
        s.wait_for_text(14, 43, "-m -q -r -p -Ex_")
        s.keys("NPage")
        s.wait_for_text(9, 30, "GIF Test Configuration")
        s.keys("Right")  # "Use GIF Resolution checking?" to NO
        screen = s.wait_for(lambda sc: sc.colours(71, 11) == (WHITE, LIGHT_BLUE), "NO chosen")
        self.assert_colours(screen, 67, 11, (YELLOW, BLACK), "YES no longer chosen")
        s.keys("NPage")
        s.wait_for_text(9, 29, "Other/Misc Configuration")
        s.keys("Down", "Down", "Down", "Right")  # "Test Files against Age Constraint?" to NO
        s.wait_for(lambda sc: sc.colours(71, 12) == (WHITE, LIGHT_BLUE), "NO chosen")
        s.keys("M-s")
        s.wait_for_text(9, 31, "\u2524Checking Paths...\u251c")
        s.wait_for(lambda sc: "Would you like to correct the problem(s)?" in sc.row(18) +
                   sc.row(19) + sc.row(20), "the question to correct")
        s.keys("n")
        self.finish(0)
        expected = list(DEFAULT_LINES)
        expected[1] = "C:\\WORKX"  # one trailing backslash removed when page 1 was left
        expected[10] = "-m -q -r -p -Ex"
        expected[15] = "NO"  # a page-3 switch keeps the word
        expected[23] = "N"  # a page-4 switch its first letter
        self.assertEqual(self.read_config(), file_of(expected))
        self.assertEqual(os.listdir(self.work), ["MOXEL.CFG"])
        self.assertEqual(sorted(os.listdir(self.root)), ["drive_c", "work"])

    def test_save_question_and_going_back_to_correct(self):
        s = self.start()
        s.keys("NPage")
        s.wait_for_text(20, 35, indicator(2))
        s.literal("q")
        s.wait_for_text(12, 43, "C:\\BBS\\PKZIP.EXEQ")
        s.escape()
        screen = s.wait_for_text(12, 25, "Would you like to save config? ")
        self.assertEqual(screen.text(10, 20, 60), "\u2553" + "\u2500" * 39 + "\u2556")
        self.assert_colours(screen, 25, 12, (WHITE, CYAN), "the question")
        s.keys("F1", "Left", "x", "Enter", "Tab")  # all ignored
        s.keys("y")
        s.wait_for_text(9, 31, "\u2524Checking Paths...\u251c")
        s.wait_for(lambda sc: "Would you like to correct the problem(s)?" in sc.row(18) +
                   sc.row(19) + sc.row(20), "the question to correct")
        s.keys("y")
        screen = s.wait_for_text(9, 30, "General Configuration")
        self.assertEqual(screen.text(20, 35, 47), indicator(1))
        s.keys("NPage")
        s.wait_for_text(12, 43, "C:\\BBS\\PKZIP.EXEQ")  # edits kept
        self.assertFalse(os.path.exists(self.config_path()))
        self.quit_without_saving()
        self.finish(0)
        self.assertEqual(os.listdir(self.work), [])

    def test_path_check_against_a_prepared_tree(self):
        env = self.prepare_drive_c()
        s = self.start(env)
        s.keys("M-s")
        s.wait_for_text(10, 11, "Searching for C:\\BBS\\BAD...Not Found!  Creating...")
        screen = s.wait_for_text(15, 11, "Searching for C:\\BBS\\LHA.EXE...Found!")
        self.assertEqual(screen.text(11, 11, 48), "Searching for C:\\BBS\\SCAN.EXE...Found!")
        self.assert_colours(screen, 11, 11, (WHITE, CYAN), "report line")
        # No problem: no question, the file is saved and the program ends.
        self.finish(0)
        self.assertTrue(os.path.isdir(os.path.join(self.drive_c, "bbs", "BAD")))
        self.assertEqual(self.read_config(), file_of(DEFAULT_LINES))

    def test_path_check_finds_the_drives_of_the_emulator_configuration(self):
        self.prepare_drive_c()
        conf = os.path.join(self.root, "dosbox.conf")
        with open(conf, "w") as f:
            f.write("[autoexec]\n@echo off\nmount C \"%s\" -t dir\nc:\n" % self.drive_c)
        s = self.start(args="--dosbox-conf ../dosbox.conf")
        s.keys("M-s")
        s.wait_for_text(10, 11, "Searching for C:\\BBS\\BAD...Not Found!  Creating...")
        s.wait_for_text(15, 11, "Searching for C:\\BBS\\LHA.EXE...Found!")
        self.finish(0)
        self.assertTrue(os.path.isdir(os.path.join(self.drive_c, "bbs", "BAD")))
        self.assertEqual(self.read_config(), file_of(DEFAULT_LINES))

    def test_path_check_warns_and_asks(self):
        env = self.prepare_drive_c(missing=("arj.exe",))
        os.makedirs(os.path.join(self.drive_c, "work"))
        os.makedirs(os.path.join(self.drive_c, "bbs", "bad"))
        s = self.start(env)
        s.keys("M-s")
        screen = s.wait_for_text(10, 11, "WARNING!!!! WORK DIRECTORY FOUND (C:\\WORK)")
        self.assert_colours(screen, 11, 10, (RED, LIGHT_CYAN), "warning")
        s.wait_for_text(11, 11, "Searching for C:\\BBS\\BAD...Found!")
        s.wait_for_text(15, 11, "Searching for C:\\BBS\\ARJ.EXE...Not Found!")
        s.wait_for_text(18, 11, "Would you like to correct the problem(s)? ")
        s.keys("y")
        screen = s.wait_for_text(9, 30, "General Configuration")
        self.assertEqual(screen.text(10, 11, 30), " " * 20, "the box is gone")
        self.quit_without_saving()
        self.finish(0)
        self.assertEqual(os.listdir(self.work), [])

    def test_a_click_makes_another_field_current(self):
        s = self.start()
        s.wait_for(lambda sc: s.mouse_on(), "mouse reporting")
        s.click(50, 15)
        s.wait_for(lambda sc: sc.colours(7, 15) == (LIGHT_MAGENTA, BLUE), "field 5 current")
        s.literal("z")
        s.wait_for_text(15, 43, "C:\\BBS\\SCAN.EXEZ")
        self.quit_without_saving()
        self.finish(0)

    def test_the_end_names_the_file_saved_and_the_drives_without_a_folder(self):
        # Quitting without a save checked no path and saved nothing: nothing to say.
        s = self.start()
        self.quit_without_saving()
        self.finish(0)
        text = "".join(s.terminal_lines())
        self.assertNotIn("moxsetup:", text)
        self.assertEqual(os.listdir(self.work), [], "nothing saved")

        # The COM port field is full (one cell) and its cursor after the value: a digit is
        # refused (the next field's edit shows that it was read) until Backspace has made
        # room.
        s = self.start()
        s.literal("2")
        s.keys("Tab")
        s.literal("x")
        screen = s.wait_for_text(12, 43, "C:\\WORKX_")
        self.assertEqual(screen.text(11, 72, 72), "1")
        s.keys("BTab", "BSpace")
        s.wait_for_text(11, 72, "_")
        s.literal("2")
        s.wait_for_text(11, 72, "2")
        # Without a folder for drive C every path of the defaults reads "Not Found!": once
        # the terminal is the user's again, one line says why and how to give it one, and
        # the last one which file was saved, as the box that said so has gone.
        self.save_despite_problems()
        self.finish(0)
        # The rows joined, as a long line wraps.
        text = "".join(s.terminal_lines())
        self.assertTrue(text.endswith("moxsetup: saved %s" % self.real_config_path()),
                        s.capture().dump())
        self.assertIn("moxsetup: drive C has no folder: give it one with "
                      "MOXSETUP_DRIVE_C=FOLDER or with --dosbox-conf FILE", text)
        expected = list(DEFAULT_LINES)
        expected[0] = "2"
        expected[1] = "C:\\WORKX"
        self.assertEqual(self.read_config(), file_of(expected))

    def test_a_file_that_cannot_be_saved_is_said_before_editing(self):
        # No write permission at all is the DOS read-only attribute: refused to every user,
        # the superuser too.
        old = file_of(DEFAULT_LINES[:10])
        with open(self.config_path(), "wb") as f:
            f.write(old)
        os.chmod(self.config_path(), 0o444)
        s = self.start_at_unsavable_notice("Permission denied")
        s.literal("x")
        s.keys("M-s", "Down")  # no answer: the notice stays
        s.escape()
        self.finish(1)
        # The rows joined, as a long line wraps.
        self.assertTrue("".join(s.terminal_lines()).endswith(
            "moxsetup: MOXEL.CFG cannot be saved: %s: Permission denied; ended before editing"
            % self.real_config_path()), s.capture().dump())
        self.assertEqual(self.read_config(), old)
        self.assertEqual(os.listdir(self.work), ["MOXEL.CFG"])

        # Enter edits anyway; quitting without a save ends as ever.
        s = self.start_at_unsavable_notice("Permission denied")
        s.keys("Enter")
        s.wait_for_text(20, 35, indicator(1))
        s.wait_for_text(12, 43, "C:\\WORK_")
        self.quit_without_saving()
        self.finish(0)
        self.assertEqual(self.read_config(), old)

    def test_a_failed_save_is_reported_and_the_old_file_stays(self):
        # Paths on a drive without a mapping, so that the check makes no folder here.
        old = file_of(["Q:\\%02d" % i + "x" * 66 for i in range(1, 37)])
        with open(self.config_path(), "wb") as f:
            f.write(old)
        # A file-size limit of 512 bytes: the new file of about 2.5 kB cannot be written.
        # The limit is the program's alone: the pane's shell still records the modes after.
        s = self.start(wrapper="prlimit --fsize=512")
        self.save_despite_problems()
        self.finish(101)
        screen = s.capture()
        self.assertIn("Runtime Error 101: Disk write error.", "\n".join(screen.lines))
        # After the report, the file and the host's reason; the rows joined, as a long line
        # wraps.
        self.assertIn("moxsetup: could not save %s: File too large" % self.real_config_path(),
                      "".join(screen.lines))
        self.assertEqual(self.read_config(), old)
        self.assertEqual(os.listdir(self.work), ["MOXEL.CFG"], "no temporary file left")

    def test_a_read_only_file_is_refused_and_stays(self):
        old = file_of(DEFAULT_LINES[:10])
        with open(self.config_path(), "wb") as f:
            f.write(old)
        os.chmod(self.config_path(), 0o444)
        wrapper = ""
        if os.geteuid() == 0:
            # A superuser may write any file: the program runs as an ordinary user.
            if shutil.which("setpriv") is None:
                self.skipTest("needs setpriv to run as an ordinary user")
            for path in (self.root, self.work):
                os.chmod(path, 0o777)
            wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups"
        s = self.start_at_unsavable_notice("Permission denied", wrapper=wrapper)
        s.keys("Enter")
        s.wait_for_text(20, 35, indicator(1))
        self.save_despite_problems()
        self.finish(5)
        lines = s.capture().lines
        self.assertIn("Runtime Error 5: File access denied.", "\n".join(lines))
        self.assertIn("moxsetup: could not save %s: Permission denied" % self.real_config_path(),
                      "".join(lines))
        self.assertEqual(self.read_config(), old)
        self.assertEqual(os.listdir(self.work), ["MOXEL.CFG"])

    def test_a_writable_file_in_a_read_only_folder_is_saved_in_place(self):
        with open(self.config_path(), "wb") as f:
            f.write(file_of(DEFAULT_LINES))
        os.chmod(self.config_path(), 0o666)
        inode = os.stat(self.config_path()).st_ino
        wrapper = ""
        if os.geteuid() == 0:
            # The superuser may write into any folder: the program runs as an ordinary user.
            if shutil.which("setpriv") is None:
                self.skipTest("needs setpriv to run as an ordinary user")
            os.chmod(self.root, 0o755)
            wrapper = "setpriv --reuid=65534 --regid=65534 --clear-groups"
        os.chmod(self.work, 0o555)
        self.addCleanup(os.chmod, self.work, 0o755)
        s = self.start(wrapper=wrapper)
        s.keys("Down")
        s.literal("x")
        s.wait_for_text(12, 43, "C:\\WORKX_")
        self.save_despite_problems()
        self.finish(0)
        expected = list(DEFAULT_LINES)
        expected[1] = "C:\\WORKX"
        self.assertEqual(self.read_config(), file_of(expected))
        self.assertEqual(os.stat(self.config_path()).st_ino, inode, "the same file, rewritten")
        self.assertEqual(os.listdir(self.work), ["MOXEL.CFG"])

    def run_beside(self, cwd):
        """The program started beside a running one, without a terminal of its own."""
        return subprocess.run([PROGRAM], cwd=cwd, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True, timeout=10)

    def assert_runs_the_program(self, pid):
        """Process pid is a moxsetup of this build. A program built for another CPU runs in
        the emulator that binfmt hands it to (qemu-user), which is then the process's
        executable: that one must have the program's own file mapped."""
        program = os.path.realpath(PROGRAM)
        executable = os.readlink("/proc/%d/exe" % pid)
        if elf_machine(program) == elf_machine(os.readlink("/proc/self/exe")):
            self.assertEqual(executable, program)
            return
        self.assertRegex(os.path.basename(executable), r"^qemu-", "an emulator runs the program")
        inode = os.stat(program).st_ino
        with open("/proc/%d/maps" % pid) as f:
            mapped = [line.split(None, 5) for line in f]
        self.assertIn((str(inode), program),
                      [(m[4], m[5].strip()) for m in mapped if len(m) == 6],
                      "the emulator runs this build's program")

    def assert_refused(self, run):
        """A refusal naming the running moxsetup; gives that one's process id."""
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(run.stdout, "")
        match = re.fullmatch(r"moxsetup: MOXEL\.CFG in (.+) is being edited by another "
                             r"moxsetup \(process (\d+)\)\n", run.stderr)
        self.assertIsNotNone(match, run.stderr)
        self.assertEqual(match.group(1), os.path.realpath(self.work))
        pid = int(match.group(2))
        self.assert_runs_the_program(pid)
        self.assertEqual(os.readlink("/proc/%d/cwd" % pid), os.path.realpath(self.work))
        return pid

    def test_a_second_instance_in_the_same_folder_is_refused(self):
        old = file_of(DEFAULT_LINES[:5])
        with open(self.config_path(), "wb") as f:
            f.write(old)
        # What a save killed before its rename left behind.
        with open(os.path.join(self.work, ".~MOXEL.CFG.0badcafe"), "wb") as f:
            f.write(old)
        first = self.start()
        first.keys("Down")
        first.literal("x")
        first.wait_for_text(12, 43, "C:\\WORKX_")
        self.assertEqual(sorted(os.listdir(self.work)), ["MOXEL.CFG"], "the stale file is gone")

        self.assert_refused(self.run_beside(self.work))
        self.assertEqual(self.read_config(), old)
        self.assertEqual(os.listdir(self.work), ["MOXEL.CFG"])

        # In another folder a third one starts, and ends as usual.
        other = os.path.join(self.root, "other")
        os.mkdir(other)
        self.start(cwd=other)
        self.quit_without_saving()
        self.finish(0)
        self.assertEqual(os.listdir(other), [])

        # The first one goes on where it was and saves its edit.
        self.session = first
        first.wait_for_text(12, 43, "C:\\WORKX_")
        self.save_despite_problems()
        self.finish(0)
        self.assertEqual(self.read_config().split(CRLF)[1], b"C:\\WORKX")

    def test_the_lock_goes_with_a_killed_instance(self):
        self.start()
        pid = self.assert_refused(self.run_beside(self.work))
        os.kill(pid, signal.SIGKILL)
        self.assertEqual(self.session.wait_for_exit(), 128 + signal.SIGKILL)
        # No lock file to clear by hand: the next one starts at once.
        self.start()
        self.quit_without_saving()
        self.finish(0)
        self.assertEqual(os.listdir(self.work), [])

    def test_two_names_of_one_file_have_one_editor_and_both_see_the_save(self):
        # The BBS reads the other name: a hard link of MOXEL.CFG in a folder of its own.
        with open(self.config_path(), "wb") as f:
            f.write(file_of(DEFAULT_LINES))
        other = os.path.join(self.root, "bbs")
        os.mkdir(other)
        other_name = os.path.join(other, "MOXEL.CFG")
        os.link(self.config_path(), other_name)
        inode = os.stat(self.config_path()).st_ino
        s = self.start()
        s.keys("Down")
        s.literal("x")
        s.wait_for_text(12, 43, "C:\\WORKX_")

        # A --set under the other name is refused while the editor holds the file.
        run = subprocess.run([PROGRAM, "--set", "27=yes", other], stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             universal_newlines=True, timeout=10)
        self.assertEqual(run.returncode, 1, run.stderr)
        match = re.fullmatch(r"moxsetup: MOXEL\.CFG in (.+) \(the same file as a MOXEL\.CFG "
                             r"of another folder\) is being edited by another moxsetup "
                             r"\(process (\d+)\)\n", run.stderr)
        self.assertIsNotNone(match, run.stderr)
        self.assertEqual(match.group(1), os.path.realpath(other))
        self.assertEqual(os.readlink("/proc/%s/cwd" % match.group(2)), os.path.realpath(self.work))

        self.save_despite_problems()
        self.finish(0)
        expected = list(DEFAULT_LINES)
        expected[1] = "C:\\WORKX"
        for name in (self.config_path(), other_name):
            with open(name, "rb") as f:
                self.assertEqual(f.read(), file_of(expected), name)
            self.assertEqual(os.stat(name).st_ino, inode, name)
            self.assertEqual(os.stat(name).st_nlink, 2, name)
        self.assertEqual(os.listdir(self.work), ["MOXEL.CFG"])
        self.assertEqual(os.listdir(other), ["MOXEL.CFG"])

    def test_help_and_version_touch_neither_terminal_nor_files(self):
        for option, needles in (("--help", ["MOXEL.CFG", "MOXSETUP_DRIVE_", "PgDn", "Alt+S",
                                            "[FOLDER]", "--print", "--check", "--dosbox-conf",
                                            "MOXSETUP_DOSBOX_CONF", "--set LINE=VALUE",
                                            "configuration-management",
                                            "MOXSETUP_MOUSE=on", "pressing twice",
                                            "metaSendsEscape", "Esc and then Y"]),
                                ("--version", ["moxsetup 1.8 beta\n"])):
            run = subprocess.run([PROGRAM, option], cwd=self.work, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 universal_newlines=True, timeout=10)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stderr, "")
            for needle in needles:
                self.assertIn(needle, run.stdout)
        self.assertEqual(os.listdir(self.work), [])


if __name__ == "__main__":
    run_tests()
