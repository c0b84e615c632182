"""doorlink on a BBS whose archive processor is a DOS program, end to end: the BBS runs a
symbolic link to the built doorlink by its full path, the MOXEL.EXE beside the link is the
DOSBox wrapper that the install puts in share/moxel-tools, and the DOS program is a few bytes of 8086
code of our own that writes its command tail to a file. The program is named by
DOORLINK_PROGRAM (CTest sets it to the build's doorlink), the wrapper by DOORLINK_WRAPPER.

Skipped, saying so, on a machine without dosbox (scripts/bootstrap test installs it).

Run one: DOORLINK_PROGRAM=build/doorlink python3 tests/e2e/doorlink_dosbox_e2e.py \\
    DoorlinkInDosboxTest.test_a_long_line_arrives_cut
"""

import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from tmux_screen import TestCase, run_tests  # noqa: E402

PROGRAM = os.path.abspath(os.environ.get("DOORLINK_PROGRAM", "build/doorlink"))
# The wrapper as it is installed.
WRAPPER = os.path.abspath(os.environ.get("DOORLINK_WRAPPER", "package/dosbox-wrapper"))

# A .COM program: DOS loads it at offset 100h of its segment, behind the program segment
# prefix, whose bytes 80h-FFh hold the command tail (a length byte, the text, a CR). It
# copies those 128 bytes into TAIL.BIN in the current folder. DOS starts a file as a .COM
# program when it lacks the "MZ" mark, whatever its extension, so it serves as MOXEL.EXE.
TAIL_WRITER = bytes([
    0xB4, 0x3C,        # 100  mov ah,3Ch      create a file
    0x31, 0xC9,        # 102  xor cx,cx       with no attributes
    0xBA, 0x20, 0x01,  # 104  mov dx,0120h    named at 120h
    0xCD, 0x21,        # 107  int 21h
    0x72, 0x10,        # 109  jc 011Bh        not created: end
    0x89, 0xC3,        # 10B  mov bx,ax       the handle
    0xB4, 0x40,        # 10D  mov ah,40h      write
    0xB9, 0x80, 0x00,  # 10F  mov cx,0080h    128 bytes
    0xBA, 0x80, 0x00,  # 112  mov dx,0080h    from offset 80h, the tail
    0xCD, 0x21,        # 115  int 21h
    0xB4, 0x3E,        # 117  mov ah,3Eh      close the handle
    0xCD, 0x21,        # 119  int 21h
    0xB8, 0x00, 0x4C,  # 11B  mov ax,4C00h    end with exit code 0
    0xCD, 0x21,        # 11E  int 21h
]) + b"TAIL.BIN\x00"   # 120  the file name


def announced(line):
    return "INTERFACING... Parameters: " + line + "\n"


class DoorlinkInDosboxTest(TestCase):
    def setUp(self):
        if shutil.which("dosbox") is None:
            self.skipTest("dosbox not found on PATH: the DOS emulator test is skipped "
                          "(scripts/bootstrap test installs the package dosbox)")
        self.root = self.temp_folder("mox-e2e-dosbox-")
        # DOSBox writes its settings into ~/.dosbox on first start: a home of the test's own.
        for folder in ("home", "bbs", "c/MOXEL", "door"):
            os.makedirs(self.path(folder))
        self.write("c/MOXEL/MOXEL.EXE", TAIL_WRITER)
        self.write("c/MOXEL/MOXEL.CFG", b"1\r\n")
        self.put_wrapper(self.path("c"))
        # Installed as doorlink(1) says: a link beside MOXEL.EXE to the program elsewhere.
        os.symlink(PROGRAM, self.path("door/doorlink"))

    def put_wrapper(self, drive_c):
        """The installed wrapper copied as door/MOXEL.EXE, its drive C: set to drive_c, as
        its own comment tells the sysop."""
        with open(WRAPPER) as f:
            wrapper = f.read()
        self.assertTrue(wrapper.startswith("#!/bin/sh\n"), wrapper[:40])
        documented = "drive_c=/srv/bbs/c "
        self.assertIn(documented, wrapper)
        wrapper = wrapper.replace(documented, "drive_c=%s " % drive_c, 1)
        self.write("door/MOXEL.EXE", wrapper.encode())
        os.chmod(self.path("door/MOXEL.EXE"), 0o755)

    def path(self, relative):
        return os.path.join(self.root, relative)

    def write(self, relative, content):
        with open(self.path(relative), "wb") as f:
            f.write(content)

    def read(self, relative):
        with open(self.path(relative), "rb") as f:
            return f.read()

    def run_door(self, args, cwd):
        """Runs the link by its full path in the folder cwd, as a BBS would, and gives what
        it wrote; the lines come on standard output, as there is no controlling terminal."""
        run = subprocess.run([self.path("door/doorlink")] + args, cwd=self.path(cwd),
                             env=dict(os.environ, HOME=self.path("home")),
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, start_new_session=True, timeout=60)
        output = run.stdout.decode("utf-8", "replace")
        self.assertEqual(run.returncode, 0, output)
        return output

    def take_tail(self):
        """The command tail that the DOS program found, the text behind the length byte,
        which is then removed for the next run. A tail whose CR is not where its length
        says comes with a note, so that it fails loudly."""
        try:
            tail = self.read("c/MOXEL/TAIL.BIN")
            os.remove(self.path("c/MOXEL/TAIL.BIN"))
        except FileNotFoundError:
            tail = b""
        if len(tail) != 128:
            return "(TAIL.BIN holds %d bytes)" % len(tail)
        length = tail[0]
        if length > 126 or tail[1 + length] != ord("\r"):
            return "(no CR behind the tail)" + tail.decode("latin-1")
        return tail[1:1 + length].decode("latin-1")

    def test_the_dos_program_gets_the_rebuilt_line(self):
        # The DOS shell hands a program its tail behind one blank, as COMMAND.COM does.
        for args, cwd, tail in [
                (["a", "b", "c", "d"], "bbs", " /F:a /B:b c d SKIP"),
                ([], "bbs", " /F: /B: SKIP"),
                (["UPLOAD.ZIP", "38400"], "bbs", " /F:UPLOAD.ZIP /B:38400 SKIP"),
                # The words of the joined command tail: no quoting.
                (["a b", "c"], "bbs", " /F:a /B:b c SKIP"),
                # The debug call starts the MOXEL.EXE of the current folder.
                (["D", "x"], "door", " DEBUG SKIP"),
                # Neither the wrapper's shell nor DOSBox does anything with these.
                (["a;b", "$(touch x)", "'q'", "\"w\"", "*", "`y`"], "bbs",
                 " /F:a;b /B:$(touch x) 'q' \"w\" * `y` SKIP")]:
            with self.subTest(args=args):
                output = self.run_door(args, cwd)
                self.assertIn(announced(tail[1:]), output)
                self.assertNotIn("Error", output)
                self.assertEqual(self.take_tail(), tail, output)
        self.assertEqual(os.listdir(self.path("bbs")), [])
        self.assertEqual(sorted(os.listdir(self.path("c/MOXEL"))), ["MOXEL.CFG", "MOXEL.EXE"])

    def test_dosbox_output_is_kept_in_a_log_beside_the_wrapper(self):
        self.run_door(["a", "b"], "bbs")
        self.run_door(["c"], "bbs")
        log = self.read("door/dosbox.log").decode("utf-8", "replace")
        # One block a run, headed by the time and the command, then DOSBox's own lines,
        # which name the configuration it read.
        runs = [line for line in log.split("\n") if line.startswith("--- ")]
        self.assertEqual(len(runs), 2, log)
        self.assertTrue(runs[0].endswith(" MOXEL.EXE /F:a /B:b SKIP"), runs[0])
        self.assertTrue(runs[1].endswith(" MOXEL.EXE /F:c /B: SKIP"), runs[1])
        self.assertIn("DOSBox version", log)
        self.assertIn(self.path("home/.dosbox/dosbox-"), log)
        # A refusal of the wrapper's own goes there too.
        self.run_door(["100%"], "bbs")
        log = self.read("door/dosbox.log").decode("utf-8", "replace")
        self.assertTrue(log.endswith("MOXEL.EXE: DOSBox would act on % < > | in: /F:100% /B: SKIP\n"),
                        log[-200:])

    def test_a_drive_c_the_bbs_user_may_not_write_is_named(self):
        if os.geteuid() != 0:
            self.skipTest("needs root, to run the door as another user than the folder's")
        nobody = 65534
        for folder in ("door", "bbs", "home"):
            os.chown(self.path(folder), nobody, nobody)
        os.chmod(self.root, 0o755)
        run = subprocess.run([self.path("door/doorlink"), "a"], cwd=self.path("bbs"),
                             env=dict(os.environ, HOME=self.path("home")),
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, start_new_session=True, timeout=60,
                             user=nobody, group=nobody)
        output = run.stdout.decode("utf-8", "replace")
        line = "MOXEL.EXE: %s may not be written by nobody, the user the BBS runs as\n" % (
            self.path("c/MOXEL"))
        self.assertIn(line, output)
        self.assertIn(line, self.read("door/dosbox.log").decode())
        self.assertEqual(self.take_tail(), "(TAIL.BIN holds 0 bytes)")

    def test_a_long_line_arrives_cut(self):
        p1, p2 = "1" * 100, "2" * 40
        output = self.run_door([p1, p2, "c"], "bbs")
        line = "/F:" + p1 + " /B:" + p2 + " c SKIP"
        self.assertIn(announced(line), output)
        # doorlink passes the first 126 characters, "/F:", the 1s, " /B:" and 19 2s; behind
        # the DOS shell's blank there is room for 125 of them.
        self.assertEqual(line[:126], "/F:" + p1 + " /B:" + "2" * 19)
        self.assertEqual(self.take_tail(), " " + line[:125])

    def test_what_the_dos_shell_would_act_on_is_refused(self):
        for param in (">MOXEL.CFG", "<MOXEL.CFG", "a|b", "100%", "%PATH%"):
            with self.subTest(param=param):
                output = self.run_door([param], "bbs")
                self.assertIn("MOXEL.EXE: DOSBox would act on %% < > | in: /F:%s /B: SKIP\n"
                              % param, output)
                self.assertEqual(self.read("c/MOXEL/MOXEL.CFG"), b"1\r\n")
                self.assertEqual(sorted(os.listdir(self.path("c/MOXEL"))),
                                 ["MOXEL.CFG", "MOXEL.EXE"])

    def test_a_dos_program_not_where_the_wrapper_says_is_named(self):
        # A drive folder that is not the emulator's, and one where the folder lacks the
        # program: DOSBox would start, find nothing and say so where nobody reads it.
        os.makedirs(self.path("other/MOXEL"))
        for drive_c in (self.path("nowhere"), self.path("other")):
            with self.subTest(drive_c=drive_c):
                self.put_wrapper(drive_c)
                missing = drive_c + "/MOXEL/MOXEL.EXE"
                output = self.run_door(["a", "b"], "bbs")
                self.assertIn(announced("/F:a /B:b SKIP"), output)
                self.assertIn("MOXEL.EXE: no DOS archive processor at %s\n" % missing, output)
                self.assertEqual(self.take_tail(), "(TAIL.BIN holds 0 bytes)")
                wrapper = subprocess.run([self.path("door/MOXEL.EXE"), "/F:a"],
                                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(wrapper.returncode, 1)
                self.assertEqual(wrapper.stderr.decode(),
                                 "MOXEL.EXE: no DOS archive processor at %s\n" % missing)


if __name__ == "__main__":
    run_tests()
