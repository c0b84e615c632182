"""End-to-end test of the demo tree that `make run` starts moxsetup in: laid out by
scripts/demo-tree, with drive C mapped as the Makefile maps it, a newcomer's first save
must find every program, warn about nothing, and create the bad-files folder.

Run: MOXSETUP_PROGRAM=build/moxsetup python3 tests/e2e/demo_tree_e2e.py
"""

import os
import shlex
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from tmux_screen import TestCase, TmuxSession, run_tests  # noqa: E402

PROGRAM = os.path.abspath(os.environ.get("MOXSETUP_PROGRAM", "build/moxsetup"))
DEMO_TREE = os.path.join(HERE, "..", "..", "scripts", "demo-tree")


class DemoTreeTest(TestCase):
    def setUp(self):
        self.root = self.temp_folder("mox-e2e-demo-")
        self.tree = os.path.join(self.root, "run")

    def lay_out(self):
        subprocess.run([DEMO_TREE, self.tree], check=True, timeout=30)

    def test_the_first_save_finds_everything_and_creates_the_bad_files_folder(self):
        self.lay_out()
        session = TmuxSession(self, shlex.quote(PROGRAM), self.tree, {
            "LANG": "C.UTF-8", "MOXSETUP_DRIVE_C": os.path.join(self.tree, "c")})
        session.wait_for_text(20, 35, " Page 1 of 5 ")
        session.keys("M-s")
        # The box's interior starts at column 11 of row 10; the work folder gets no warning.
        expected = [
            "Searching for C:\\BBS\\BAD...Not Found!  Creating...",
            "Searching for C:\\BBS\\SCAN.EXE...Found!",
            "Searching for C:\\BBS\\PKZIP.EXE...Found!",
            "Searching for C:\\BBS\\PKUNZIP.EXE...Found!",
            "Searching for C:\\BBS\\ARJ.EXE...Found!",
            "Searching for C:\\BBS\\LHA.EXE...Found!",
        ]
        screen = session.wait_for_text(15, 11, expected[-1])
        for row, text in enumerate(expected, start=10):
            self.assertEqual(screen.text(row, 11, 69).rstrip(), text, screen.dump())
        self.assertEqual(session.wait_for_exit(), 0, session.capture().dump())
        self.assertTrue(os.path.isdir(os.path.join(self.tree, "c", "BBS", "BAD")))
        self.assertTrue(os.path.isfile(os.path.join(self.tree, "MOXEL.CFG")))

        # Laid out again over a tree in use, it keeps what is there.
        scanner = os.path.join(self.tree, "c", "BBS", "SCAN.EXE")
        with open(scanner, "wb") as f:
            f.write(b"MZ")
        self.lay_out()
        with open(scanner, "rb") as f:
            self.assertEqual(f.read(), b"MZ")
        self.assertEqual(sorted(os.listdir(self.tree)), ["MOXEL.CFG", "c"])
        self.assertEqual(sorted(os.listdir(os.path.join(self.tree, "c", "BBS"))),
                         ["ARJ.EXE", "BAD", "LHA.EXE", "PKUNZIP.EXE", "PKZIP.EXE", "SCAN.EXE"])


if __name__ == "__main__":
    run_tests()
