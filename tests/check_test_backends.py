"""No deliverable in a Windows tree's dist/ carries a settings back end made
for the tests: the kit's store in memory (MemoryProfile) and Sabrith's
registry in memory and ini files through its portable parser (MemoryRegistry,
IniFileOpener) live in libraries that only test programs, benchmarks, fuzz
targets and tools link. Each is a class with virtual functions, whose type
name stays in a file even when it is stripped; the test programs in bin/,
which carry them, show that the check finds them."""

import glob
import os
import sys
import unittest

TREE = sys.argv.pop(1)
BACKENDS = (b"MemoryProfile", b"MemoryRegistry", b"IniFileOpener")


def backends_in(path):
    with open(path, "rb") as f:
        data = f.read()
    return [name.decode("ascii") for name in BACKENDS if name in data]


class TestBackends(unittest.TestCase):
    def test_no_deliverable_carries_one(self):
        files = [f for f in glob.glob(os.path.join(TREE, "dist", "*"))
                 if f.lower().endswith((".dll", ".exe"))]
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


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
