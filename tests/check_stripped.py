"""The deliverables in a Windows tree's dist/ carry no symbol table and no
debug sections, which nearly double their size for nothing a user runs; each
is kept as linked, with both, in bin/unstripped/ for debugging."""

import glob
import os
import subprocess
import sys
import unittest

OBJDUMP = sys.argv.pop(1)
TREE = sys.argv.pop(1)


def objdump(option, path):
    return subprocess.run([OBJDUMP, option, path], capture_output=True, text=True,
                          check=True).stdout


def debug_sections(path):
    """The names of the sections objdump marks DEBUGGING: each section's line
    ("Idx Name Size ...") is followed by a line of its flags."""
    lines = [l.split() for l in objdump("-h", path).splitlines()]
    return [head[1] for head, flags in zip(lines, lines[1:])
            if head and head[0].isdigit() and "DEBUGGING" in flags]


def file_flags(path):
    """The file's BFD flags, listed on the line after "architecture: ..., flags 0x...:"."""
    lines = objdump("-f", path).splitlines()
    after = next(i for i, l in enumerate(lines) if l.startswith("architecture:")) + 1
    return {f.strip() for f in lines[after].split(",")}


class Stripped(unittest.TestCase):
    def deliverables(self):
        files = [f for f in glob.glob(os.path.join(TREE, "dist", "*"))
                 if f.lower().endswith((".dll", ".exe"))]
        self.assertTrue(files)
        return files

    def test_deliverables_have_no_symbols_or_debug_sections(self):
        for f in self.deliverables():
            with self.subTest(file=os.path.basename(f)):
                self.assertEqual(debug_sections(f), [])
                self.assertFalse(file_flags(f) & {"HAS_SYMS", "HAS_DEBUG"})

    def test_each_is_kept_with_its_symbols(self):
        for f in self.deliverables():
            with self.subTest(file=os.path.basename(f)):
                kept = os.path.join(TREE, "bin", "unstripped", os.path.basename(f))
                self.assertTrue(os.path.isfile(kept), kept)
                self.assertIn("HAS_SYMS", file_flags(kept))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
