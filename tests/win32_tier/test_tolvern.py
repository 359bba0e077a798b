"""The 32-bit tolvern.exe in batch mode beside its 64-bit twin: the bundled
demo YM (LHA-packed) becomes an XM and sample files byte-identical to the
twin's."""

import os
import shutil

from jktest import SOURCE_DIR, main
from twins import BUILDS, WIN32, TwinTest, read_bytes

DEMO = os.path.join(SOURCE_DIR, "tolvern", "demo", "demo.ym")


class TolvernTest(TwinTest):
    def test_the_demo_converts_as_the_twin(self):
        files = {}
        for b in BUILDS:
            folder = self.folder[b]
            shutil.copy(DEMO, os.path.join(folder, "demo.ym"))
            rc, out, err = b.run(b.dist("tolvern.exe"), "demo.ym", cwd=folder, timeout=120)
            self.assertEqual(rc, 0, "%d-bit: %s%s" % (b.bits, out, err))
            files[b] = {name: read_bytes(os.path.join(folder, name))
                        for name in sorted(os.listdir(folder))}
        self.assertIn("demo.xm", files[WIN32])
        self.assertTwins({b: sorted(f) for b, f in files.items()}, "the files written")
        for name in files[WIN32]:
            self.assertTwins({b: f[name] for b, f in files.items()}, name)

    def test_no_file_the_run_names_is_written_over(self):
        # The first YM is named as the drum's sample file; the second's drum
        # would go there too. Both are refused and keep their bytes.
        with open(DEMO, "rb") as f:
            song = f.read()
        for b in BUILDS:
            folder = self.folder[b]
            for name in ("sample16.smp", "a.ym"):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(song)
            rc, out, err = b.run(b.dist("tolvern.exe"), "sample16.smp", "a.ym", cwd=folder,
                                 timeout=120)
            self.assertEqual(rc, 1, "%d-bit: %s%s" % (b.bits, out, err))
            self.assertEqual(sorted(os.listdir(folder)), ["a.ym", "sample16.smp"], b.bits)
            for name in ("sample16.smp", "a.ym"):
                self.assertEqual(read_bytes(os.path.join(folder, name)), song, b.bits)


if __name__ == "__main__":
    main()
