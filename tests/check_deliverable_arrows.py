"""A deliverable's own code (its core, win/, tools/, assets/ and demo/: all but
its tests/, fuzz/ and bench/ folders) reaches neither the stand-in player nor
the tests: it includes no header of testhost/ or of a tests/ folder, and its
Python imports no test helper (tools/pylib) and no module of a tests/ folder.
A program built on those is a test program and lives in tests/, as zavudev's
core_check and Pelmit's demo maker do."""

import os
import re
import subprocess
import sys
import unittest

SOURCE = sys.argv.pop(1)
DELIVERABLES = ("pelmit", "kalvo", "morsk", "tolvern", "zavudev", "yarnot", "fennick", "sabrith",
                "umbrek")
TEST_FOLDERS = {"tests", "fuzz", "bench"}
CODE = (".c", ".cpp", ".h", ".rc", ".py")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# "import a, b" and "from a.b import c": the modules named.
IMPORT = re.compile(r"^\s*(?:from\s+([\w.]+)\s+import|import\s+([\w., ]+))", re.M)


def tracked():
    out = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z"], capture_output=True,
                         check=True).stdout.decode()
    return [f for f in out.split("\0") if f]


def read_text(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def test_modules(files):
    """The module names a deliverable must not import: the test helpers."""
    return {os.path.splitext(os.path.basename(f))[0] for f in files if f.endswith(".py") and (
        f.startswith("tools/pylib/") or "tests" in f.split("/")[:-1])}


def arrows(path, text, helpers):
    """What `path` reaches that a deliverable must not."""
    found = []
    if not path.endswith(".py"):
        for include in INCLUDE.findall(text):
            folders = include.split("/")[:-1]
            if folders[:1] == ["testhost"] or "tests" in folders:
                found.append(include)
    else:
        for source, names in IMPORT.findall(text):
            # "import a.b as c": the module is a.b, its package a.
            for name in ([source] if source else [n.split()[0] for n in names.split(",")]):
                if name.split(".")[0] in helpers:
                    found.append(name)
    return found


class Arrows(unittest.TestCase):
    def test_deliverables_reach_no_test_code(self):
        files = tracked()
        helpers = test_modules(files)
        self.assertIn("jktest", helpers, "the test helpers of tools/pylib were not found")
        own = [f for f in files
               if f.split("/")[0] in DELIVERABLES and not TEST_FOLDERS & set(f.split("/")[1:-1])
               and f.endswith(CODE)]
        self.assertTrue(own, "git lists no deliverable file under " + SOURCE)
        wrong = {f: a for f in own for a in [arrows(f, read_text(f), helpers)] if a}
        self.assertEqual(wrong, {}, "deliverable files that reach testhost/ or the tests")


if __name__ == "__main__":
    unittest.main()
