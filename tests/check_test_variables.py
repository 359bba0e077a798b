"""The deliverables read no test variable: no file in a Windows tree's dist/
names an environment variable the tests set (JK_..., TEST_TMPDIR). Only test
builds, which live in bin/, may read them; Umbrek's test build does, which
shows the check finds such a name."""

import glob
import os
import re
import sys
import unittest

TREE = sys.argv.pop(1)
# The names as a program holds them: in ASCII, and in UTF-16 for the wide API.
NAMES = re.compile(rb"JK_[A-Z0-9_]+|TEST_TMPDIR")
WIDE_NAMES = re.compile(rb"J\0K\0_\0(?:[A-Z0-9_]\0)+|" + "TEST_TMPDIR".encode("utf-16-le"))


def variables_named(path):
    with open(path, "rb") as f:
        data = f.read()
    found = {m.decode("ascii") for m in NAMES.findall(data)}
    found |= {m.decode("utf-16-le") for m in WIDE_NAMES.findall(data)}
    return sorted(found)


class TestVariables(unittest.TestCase):
    def test_no_deliverable_names_one(self):
        files = [f for f in glob.glob(os.path.join(TREE, "dist", "*"))
                 if f.lower().endswith((".dll", ".exe"))]
        self.assertTrue(files)
        for f in files:
            with self.subTest(file=os.path.basename(f)):
                self.assertEqual(variables_named(f), [])

    def test_the_test_build_of_umbrek_names_its_options(self):
        path = os.path.join(TREE, "bin", "tests", "umbrek.dll")
        if not os.path.exists(path):
            self.skipTest("no test build of umbrek.dll in this tree")
        self.assertIn("JK_GLIDE_OPTIONS", variables_named(path))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
