"""Each visualization plug-in of the 32-bit build (every vis DLL of dist/ but
those in ELSEWHERE, whose checks are their own) hosted by the 32-bit testhost
for one run beside its 64-bit twin: the same report, and with "picture" the
same screenshot. The test probe runs too, so that the run itself is exercised
whatever lands in dist/. Fennick's run shows that the emulated 32-bit Wine
gives it an OpenGL context: its start fails without one. Sabrith also starts
once with its largest skin stored as its setting.

A plug-in's entry in RUNS gives it options of its own; one without an entry
gets DEFAULT_RUN, so that a new plug-in is run from the day it lands in dist/,
and a failure of that run names it. Each run has a folder of its own for each
twin, holding a copy of the plug-in (its settings file goes beside it) and the
files of dist/ that the plug-in reads from the working folder; testhost runs
there."""

import glob
import os
import shutil

from bmp_writer import write_bmp
from jktest import BIN_DIR, DIST_DIR, main, run_windows
from twins import BUILDS, WIN32, TwinTest, read_bytes, win_path
from visprobe import read_bmp

# DLL: (testhost vis options, whether the pictures must match the twin's bit for
# bit, files of dist/ that the plug-in reads from the working folder).
# Fennick draws through the emulated 32-bit Mesa (software, on the display's
# GLX), whose rounding need not be the 64-bit one's: its pictures may differ.
RUNS = {
    "vis_probe.dll": (["--frames", "10", "--signal", "sweep"], True, []),
    "zavudev.dll": (["--frames", "30", "--signal", "sweep"], False, []),
    "yarnot.dll": (["--module", "3", "--frames", "30", "--signal", "sweep"], True,
                   ["bump.BMP"]),
    "fennick.dll": (["--frames", "10", "--signal", "sweep"], False, []),
    # Umbrek's effect choices follow the time it starts at.
    "umbrek.dll": (["--frames", "30", "--signal", "sweep"], False, ["zephrin.dat"]),
    # Sabrith's bars, its default effect, from a clean settings key.
    "sabrith.dll": (["--frames", "30", "--signal", "sweep"], True, []),
}
# A plug-in without an entry: its report as the twin's, its picture free to
# differ (a new plug-in's drawing may round differently on the two builds).
DEFAULT_RUN = (["--frames", "30", "--signal", "sweep"], False, [])
# Vis DLLs of dist/ checked elsewhere, and where: Morsk starts nothing without
# children named in its plugin.ini.
ELSEWHERE = {"morsk.dll": "test_morsk.py, with probe children"}
# Settings keys deleted before each twin's run, so that both start alike.
REGISTRY_KEYS = {"sabrith.dll": "HKCU\\Software\\Lumbrin"}
# Sabrith's largest skin, a Tovrel design of 16384 x 2048, whose face is a
# 64 x 32 picture of one colour at its top left.
SCREEN_SKIN = "[General]\nBitmap=face.bmp\nWindowWidth=16384\nWindowHeight=2048\n"
FACE_COLOUR = (40, 160, 90)
# What differs between any two runs: handles, times, where the pictures went,
# and the memory a process peaks at (pointers and system DLLs are twice the
# size on the 64-bit twin).
VOLATILE = ("hostWindow", "windows", "screenshots", "renderMs", "peakMemoryBytes",
            "hostMessages", "hostMessagesPosted")
# Host messages a plug-in sends by the clock, not by the frames: how many a run
# gets depends on where its seconds fall, and the emulated 32-bit twin takes
# longer over the same frames. Sabrith asks for the player's skin folder (1024
# with 201) at its start and about once a second after. These are compared by
# which of them came, not how often; every other message strictly, in order.
PERIODIC = {(1024, 201)}


def vis_plugins():
    """The vis DLLs of dist/ (by what testhost info says of them) less those
    checked elsewhere, and the probe."""
    found = [os.path.join(BIN_DIR, "vis_probe.dll")]
    for path in sorted(glob.glob(os.path.join(DIST_DIR, "*.dll"))):
        if os.path.basename(path) in ELSEWHERE:
            continue
        rc, data, out, err = WIN32.testhost("info", path)
        if data and data.get("kind") == "vis":
            found.append(path)
    return found


def host_messages(data):
    """The messages the host window got: a list of (message, posted) to be
    compared in order, and the sorted set of the periodic ones."""
    strict, periodic = [], set()
    for m, posted in zip(data["hostMessages"], data["hostMessagesPosted"]):
        if (m[0], m[2]) in PERIODIC:
            # The first parameter is the address of the buffer for the answer.
            periodic.add((m[0], m[2], posted))
        else:
            strict.append((m, posted))
    return strict, sorted(periodic)


class VisTest(TwinTest):
    def store_sabrith_skin(self, path):
        """Sabrith's settings from a clean key, with `path` as its skin."""
        key = REGISTRY_KEYS["sabrith.dll"]
        run_windows("reg", "delete", key, "/f")
        rc, _, err = run_windows("reg", "add", key + "\\Lumbrin", "/v", "Skin", "/d",
                                 win_path(path), "/f")
        self.assertEqual(rc, 0, err)

    def test_each_plugin_runs_as_the_twin(self):
        for path in vis_plugins():
            dll = os.path.basename(path)
            options, picture, files = RUNS.get(dll, DEFAULT_RUN)
            with self.subTest(dll):
                reports, shots = {}, {}
                for b in BUILDS:
                    source = b.bin_dir if path.startswith(BIN_DIR) else b.dist_dir
                    folder = os.path.join(self.folder[b], os.path.splitext(dll)[0])
                    os.mkdir(folder)
                    for name in [dll] + files:
                        shutil.copy(os.path.join(source, name), folder)
                    shot = os.path.join(folder, "shot.bmp")
                    if dll in REGISTRY_KEYS:
                        run_windows("reg", "delete", REGISTRY_KEYS[dll], "/f")
                    rc, data, out, err = b.testhost("vis", win_path(os.path.join(folder, dll)),
                                                    *options, "--shot", win_path(shot),
                                                    cwd=folder, timeout=300)
                    self.assertEqual(rc, 0, "%d-bit: %s%s" % (b.bits, out, err))
                    self.assertIsNotNone(data, err)
                    reports[b] = {k: v for k, v in data.items() if k not in VOLATILE}
                    (reports[b]["hostMessages"],
                     reports[b]["periodicHostMessages"]) = host_messages(data)
                    reports[b]["windowTitles"] = sorted(w["title"] for w in data["windows"])
                    shots[b] = read_bytes(shot)
                self.assertEqual(reports[WIN32]["startResult"], 0)
                self.assertEqual(reports[WIN32]["violations"], [])
                self.assertTwins(reports, dll + " report")
                if picture:
                    self.assertTwins(shots, dll + " screenshot")

    def test_sabrith_starts_with_the_largest_skin_stored(self):
        # Stored as the skin setting, as a run with it leaves it. Its window
        # took longer to redraw than a tick under emulation, and the timer
        # redrew it at every tick: the host never saw a frame. Its face
        # stands below the title and gauges at the window's top left; the
        # title scrolls with the ticks, so the pictures are not compared whole.
        faces = {}
        for b in BUILDS:
            folder = self.folder[b]
            shutil.copy(b.dist("sabrith.dll"), folder)
            write_bmp(os.path.join(folder, "face.bmp"), 64, 32, lambda x, y: FACE_COLOUR)
            design = os.path.join(folder, "screen.design")
            with open(design, "w", newline="\r\n") as f:
                f.write(SCREEN_SKIN)
            self.store_sabrith_skin(design)
            shot = os.path.join(folder, "shot.bmp")
            rc, data, out, err = b.testhost("vis", win_path(os.path.join(folder, "sabrith.dll")),
                                            "--frames", "5", "--timeout", "120", "--shot",
                                            win_path(shot), cwd=folder)
            self.assertEqual(rc, 0, "%d-bit: %s%s" % (b.bits, out, err))
            self.assertEqual(data["stopReason"], "frames", "%d-bit" % b.bits)
            [window] = data["windows"]
            left, top, right, bottom = window["client"]
            _, _, rows = read_bmp(shot)
            faces[b] = ((right - left, bottom - top), rows[20][2:64], rows[40][2:64])
        self.assertEqual(faces[WIN32][:2], ((16384, 2048), [FACE_COLOUR] * 62))
        self.assertEqual(faces[WIN32][2], [(0, 0, 0)] * 62, "black below the face")
        self.assertTwins(faces, "the largest skin's window and face")

    def test_sabrith_refuses_a_skin_file_too_large_to_hold(self):
        # A skin's header followed by 900 MB never written (a sparse file),
        # stored as the skin setting. The plug-in read a skin's text file
        # whole, and the 32-bit one threw out of its start when it could not
        # hold it, which ends the player; the file is refused unread, as any
        # unreadable skin, and the window keeps its own face and size.
        windows = {}
        for b in BUILDS:
            folder = self.folder[b]
            shutil.copy(b.dist("sabrith.dll"), folder)
            skin = os.path.join(folder, "huge.lbs")
            with open(skin, "wb") as f:
                f.write(b"[Lumbrin Skin]\r\nSkinVersion=2\r\n")
                f.truncate(900 << 20)
            self.store_sabrith_skin(skin)
            rc, data, out, err = b.testhost("vis", win_path(os.path.join(folder, "sabrith.dll")),
                                            "--frames", "5", "--timeout", "120", cwd=folder)
            self.assertEqual(rc, 0, "%d-bit: %s%s" % (b.bits, out, err))
            self.assertIsNotNone(data, err)
            self.assertEqual((data["startResult"], data["stopReason"], data["errors"]),
                             (0, "frames", []), "%d-bit" % b.bits)
            [window] = data["windows"]
            left, top, right, bottom = window["client"]
            windows[b] = (right - left, bottom - top)
        self.assertEqual(windows[WIN32], (275, 116))
        self.assertTwins(windows, "the window without the skin")


if __name__ == "__main__":
    main()
