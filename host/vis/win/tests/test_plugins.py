"""The pack's visualization plug-ins on the kit, under the stand-in player:
every module's window is gone after the module's stop whatever came before
(a WM_DESTROY posted to it once left it open), and Morsk keeps nothing of
any of them over restarts, though it loads each child anew at every start
(each load once kept two handles and a TLS slot of the child's static
runtime, and its reserve for exceptions)."""

import os

from jktest import main, testhost
from visprobe import ProbeTest, write_mux_ini

UMBREK = "Zephrin Lite Jukora Plugin - Umbrek team, free to share"
# Every module: its plug-in, its index and its window's title.
MODULES = [("zavudev.dll", 0, "wake up"), ("zavudev.dll", 1, "dezo zaz iru"),
           ("yarnot.dll", 0, "Quorl I"), ("yarnot.dll", 1, "Quorl II"),
           ("yarnot.dll", 2, "Rot-Zoomer (fake perspective)"), ("yarnot.dll", 3, "Rot-Zoomer"),
           ("fennick.dll", 0, "3D Sound Wave"), ("fennick.dll", 1, "3D Sound Block"),
           ("fennick.dll", 2, "3D Sound Tunnel"), ("fennick.dll", 3, "3D Cube Plugin"),
           ("sabrith.dll", 0, "Lumbrin v2.00b"), ("umbrek.dll", 0, UMBREK)]


class VisPluginsTest(ProbeTest):
    def setUp(self):
        super().setUp()
        for name in {dll for dll, _, _ in MODULES} | {"morsk.dll", "zephrin.dat", "bump.BMP"}:
            self.copy_deliverable(name)

    def vis(self, dll, *args):
        """testhost vis on the copy in the test's folder, which is also the
        working folder (Yarnot opens its texture there)."""
        rc, data, err = testhost("vis", os.path.join(self.tmp, dll), *args, cwd=self.tmp)
        self.assertIsNotNone(data, err)
        self.assertEqual(data["violations"], [])
        self.assertEqual(rc, 0, err)
        return data

    def test_a_posted_destroy_leaves_no_window_after_the_stop(self):
        for dll, module, title in MODULES:
            with self.subTest(module=title):
                data = self.vis(dll, "--module", str(module), "--frames", "300", "--realtime",
                                "--do", "wait %s; post 2 0 0" % title)
                # The module took the message for the user's close.
                self.assertEqual(data["stopReason"], "quit")
                self.assertEqual([w["title"] for w in data["windows"] if w["open"]], [])


    def test_morsk_keeps_nothing_of_a_child_over_restarts(self):
        # The child, and the most memory twenty rounds may add (None: the
        # child's own starts add some, run directly too).
        for dll, memory in (("fennick.dll", None), ("sabrith.dll", None), ("umbrek.dll", None),
                            ("yarnot.dll", 512 << 10), ("zavudev.dll", 512 << 10)):
            with self.subTest(child=dll):
                write_mux_ini(os.path.join(self.tmp, "plugin.ini"),
                              (os.path.join(self.tmp, dll), 0))
                data = self.vis("morsk.dll", "--frames", "3", "--restarts", "20")
                self.assertEqual(data["restarts"]["startResults"], [0] * 20)
                first, last = data["restarts"]["nextHandle"]
                self.assertEqual(first, last)
                if memory is not None:
                    first, last = data["restarts"]["memoryBytes"]
                    self.assertLess(last - first, memory)


if __name__ == "__main__":
    main()
