"""No deliverable in a Windows tree carries code made for the tests:

- a settings back end: the kit's store in memory (MemoryProfile) and
  Sabrith's registry in memory and ini files through its portable parser
  (MemoryRegistry, IniFileOpener) live in libraries that only test programs,
  benchmarks, fuzz targets and tools link. Each is a class with virtual
  functions, whose type name stays in a file even when it is stripped, so the
  files in dist/ are read;
- Umbrek's board's reference spans, which the tests hold the fast paths to
  and which only the board's test build has. They are plain functions, named
  in the symbol table alone, so each deliverable is read as linked, in
  bin/unstripped/, with nm.

The test programs in bin/ and Umbrek's own test build, which carry them, show
that the check finds them."""

import glob
import os
import re
import subprocess
import sys
import unittest

NM = sys.argv.pop(1)
TREE = sys.argv.pop(1)
BACKENDS = (b"MemoryProfile", b"MemoryRegistry", b"IniFileOpener")
REFERENCE_SPANS = re.compile(
    r"\bumbrek::glide::(?:\(anonymous namespace\)::)?(?:referenceSpan|drawReference)\b")


def backends_in(path):
    with open(path, "rb") as f:
        data = f.read()
    return [name.decode("ascii") for name in BACKENDS if name in data]


def reference_spans_in(path):
    """The demangled names of the reference spans that PATH defines."""
    symbols = subprocess.run([NM, "--demangle", "--defined-only", path], capture_output=True,
                             text=True, check=True).stdout
    names = (line.split(" ", 2)[-1] for line in symbols.splitlines())
    return sorted({name for name in names if REFERENCE_SPANS.search(name)})


def deliverables(folder):
    return [f for f in glob.glob(os.path.join(TREE, folder, "*"))
            if f.lower().endswith((".dll", ".exe"))]


class TestBackends(unittest.TestCase):
    def test_no_deliverable_carries_one(self):
        files = deliverables("dist")
        self.assertTrue(files)
        for f in files:
            with self.subTest(file=os.path.basename(f)):
                self.assertEqual(backends_in(f), [])

    def test_the_test_programs_carry_them(self):
        found = set()
        for name in ("vis_profile_store_test.exe", "sabrith_core_test.exe"):
            path = os.path.join(TREE, "bin", name)
            if os.path.exists(path):
                found.update(backends_in(path))
        if not found:
            self.skipTest("no test program of the settings in this tree")
        self.assertEqual(found, {name.decode("ascii") for name in BACKENDS})


class TestReferenceSpans(unittest.TestCase):
    def test_no_deliverable_carries_one(self):
        files = deliverables(os.path.join("bin", "unstripped"))
        self.assertTrue(files)
        for f in files:
            with self.subTest(file=os.path.basename(f)):
                self.assertEqual(reference_spans_in(f), [])

    def test_the_test_build_of_umbrek_carries_them(self):
        path = os.path.join(TREE, "bin", "tests", "umbrek.dll")
        if not os.path.exists(path):
            self.skipTest("no test build of umbrek.dll in this tree")
        found = reference_spans_in(path)
        self.assertTrue(any("referenceSpan" in name for name in found), found)
        self.assertTrue(any("drawReference" in name for name in found), found)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
