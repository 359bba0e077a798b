"""Every deliverable DLL of the 32-bit build, loaded and freed again and again
by the 32-bit testhost, and its twin by the 64-bit one: the process holds no
more handles, TLS slots and heap memory after the last free than after the
first. A player may load a plug-in for each use and Morsk loads its children
at each start; each load of the 32-bit build once kept a TLS slot and two
handles of its static runtime, and after about a thousand loads the runtime
found no free slot and ended the process. Morsk's unload once made its form's
guarded static, whose thread record and locks (some 530 bytes) each load
kept.

The 32-bit static runtime keeps 224 bytes of every load by itself: the
thread library's record of the loading thread and two locks, made as it
registers the library's frame tables and held in lists and locks of its
own. The test probe, built with the same runtime, shows that share, and a
deliverable may keep no more; the 64-bit runtime keeps nothing."""

import glob
import os

from jktest import DIST_DIR, main
from twins import BUILDS, TwinTest

LOADS = 5


class ReloadTest(TwinTest):
    def reload(self, b, dll):
        rc, data, out, err = b.testhost("reload", dll, "--times", LOADS)
        self.assertEqual(rc, 0, out + err)
        return {key: data[key][1] - data[key][0]
                for key in ("freeTlsSlots", "nextHandle", "heapBytes", "memoryBytes")}

    def test_every_deliverable_gives_back_what_a_load_took(self):
        dlls = sorted(os.path.basename(p) for p in glob.glob(os.path.join(DIST_DIR, "*.dll")))
        self.assertIn("pelmit.dll", dlls)
        for b in BUILDS:
            runtime = self.reload(b, b.bin("vis_probe.dll"))["heapBytes"]
            if b.bits == 64:
                self.assertEqual(runtime, 0, "the 64-bit probe kept heap memory")
            for dll in dlls:
                with self.subTest(dll=dll, bits=b.bits):
                    kept = self.reload(b, b.dist(dll))
                    self.assertEqual(kept["freeTlsSlots"], 0, "TLS slots kept")
                    self.assertEqual(kept["nextHandle"], 0, "handles kept")
                    self.assertEqual(kept["heapBytes"], runtime, "heap memory kept")
                    # Emulated, the 32-bit address space grows at every load of
                    # any library, Wine's own too: there the heaps tell.
                    if b.bits == 64:
                        self.assertEqual(kept["memoryBytes"], 0, "memory kept")


if __name__ == "__main__":
    main()
