"""Every deliverable DLL of the 32-bit build, loaded and freed again and again
by the 32-bit testhost, and its twin by the 64-bit one: the process holds no
more handles and TLS slots after the last free than after the first. A player
may load a plug-in for each use and Morsk loads its children at each start;
each load of the 32-bit build once kept a TLS slot and two handles of its
static runtime, and after about a thousand loads the runtime found no free
slot and ended the process."""

import glob
import os

from jktest import DIST_DIR, main
from twins import BUILDS, TwinTest

LOADS = 5


class ReloadTest(TwinTest):
    def test_every_deliverable_gives_back_what_a_load_took(self):
        dlls = sorted(os.path.basename(p) for p in glob.glob(os.path.join(DIST_DIR, "*.dll")))
        self.assertIn("pelmit.dll", dlls)
        for dll in dlls:
            for b in BUILDS:
                with self.subTest(dll=dll, bits=b.bits):
                    rc, data, out, err = b.testhost("reload", b.dist(dll), "--times", LOADS)
                    self.assertEqual(rc, 0, out + err)
                    first, last = data["freeTlsSlots"]
                    self.assertEqual(last, first, "TLS slots kept")
                    first, last = data["nextHandle"]
                    self.assertEqual(last, first, "handles kept")


if __name__ == "__main__":
    main()
