"""Skins for the tests. Sabrith's own format: a face with
see-through (magenta) rounded corners, insets that leave the effect its room,
and a Play button at the bottom right, a grey square; a file with two such
skins of different sizes and colours. A Nerrit folder and a Tovrel design:
the C++ tests' fixtures (sabrith/skin/tests/foreign_skin_fixtures.h says what
they hold), written by sabrith_skin_fixtures."""

import os

from bmp_writer import write_bmp
from jktest import BIN_DIR, run_windows
from visprobe import win_path

# Left, top, right and bottom insets of the fixture skin.
FIXTURE_INSETS = (6, 20, 6, 20)
FACE_GREY = (64, 64, 96)

SKIN_HEADER = """[Lumbrin Skin]
SkinVersion=2
NumSkins=1
SkinName=Fixture
Skin_1=Main Skin
"""

MAIN_SKIN = """[Main Skin]
MinWidth=120
MinHeight=60
TopInset={top}
LeftInset={left}
RightInset={right}
BottomInset={bottom}
NumImages=2
Image_1=Face
Image_2=Play
[Face]
Size=275,116
Bitmap=Face Bitmap
SeeThrough=Yes
SeeThroughColor=255,0,255
Transparency=Masked
MaskColor=0,0,0
[Play]
Size=16,16
HorizontalAlignment=Right
VerticalAlignment=Bottom
Offset=8,2
Action=Play
Bitmap=Face Bitmap
Location=20,0
[Face Bitmap]
Image=face.bmp
"""

def face_picture(insets):
    """The face: a grey frame with 8-pixel magenta corners, black (masked,
    so the effect shows) inside the insets."""
    left, top, right, bottom = insets

    def pixel(x, y):
        if left <= x < 275 - right and top <= y < 116 - bottom:
            return (0, 0, 0)
        cx = 8 - x if x < 8 else x - 266 if x > 266 else 0
        cy = 8 - y if y < 8 else y - 107 if y > 107 else 0
        return (255, 0, 255) if cx * cx + cy * cy > 64 else FACE_GREY
    return pixel


def main_skin(insets):
    left, top, right, bottom = insets
    return MAIN_SKIN.format(left=left, top=top, right=right, bottom=bottom)


def write_skin(folder, insets=FIXTURE_INSETS):
    """Writes fixture.lbs and face.bmp into folder; returns the .lbs path."""
    write_bmp(os.path.join(folder, "face.bmp"), 275, 116, face_picture(insets))
    path = os.path.join(folder, "fixture.lbs")
    with open(path, "w", newline="\r\n") as f:
        f.write(SKIN_HEADER + main_skin(insets))
    return path


# The second skin of the two-skin file: at least 320 x 160, an orange frame
# without see-through parts around a wider effect area.
WIDE_ORANGE = (160, 96, 32)
WIDE_SKIN = """[Wide Skin]
MinWidth=320
MinHeight=160
TopInset=30
LeftInset=10
RightInset=10
BottomInset=30
NumImages=1
Image_1=Wide Face
[Wide Face]
Size=320,160
Bitmap=Wide Bitmap
Transparency=Masked
MaskColor=0,0,0
[Wide Bitmap]
Image=wide.bmp
"""


def write_two_skins(folder):
    """Writes two.lbs, whose first skin is the fixture skin held to 275 x 116
    at most and whose second is the wide one, with their faces; returns the
    .lbs path."""
    write_bmp(os.path.join(folder, "face.bmp"), 275, 116, face_picture(FIXTURE_INSETS))
    write_bmp(os.path.join(folder, "wide.bmp"), 320, 160,
              lambda x, y: (0, 0, 0) if 10 <= x < 310 and 30 <= y < 130 else WIDE_ORANGE)
    header = SKIN_HEADER.replace("NumSkins=1", "NumSkins=2") + "Skin_2=Wide Skin\n"
    main = main_skin(FIXTURE_INSETS).replace(
        "MinHeight=60\n", "MinHeight=60\nMaxWidth=275\nMaxHeight=116\n")
    path = os.path.join(folder, "two.lbs")
    with open(path, "w", newline="\r\n") as f:
        f.write(header + main + WIDE_SKIN)
    return path


def write_file(path, data):
    with open(path, "wb") as f:
        f.write(data)


# sabrith/skin/tests/foreign_skin_fixtures.h says what the program writes.
SKIN_FIXTURES = os.path.join(BIN_DIR, "sabrith_skin_fixtures.exe")


def write_foreign_skin(folder, kind, first):
    rc, out, err = run_windows(SKIN_FIXTURES, win_path(folder), kind)
    if rc != 0:
        raise RuntimeError("sabrith_skin_fixtures %s failed: %s" % (kind, out + err))
    return os.path.join(folder, first)


def write_nerrit_skin(folder):
    """Writes skin.ini, MainUp.bmp and MainDown.bmp; returns skin.ini's path."""
    return write_foreign_skin(folder, "nerrit", "skin.ini")


# What the tests expect of the Tovrel fixture's buttons (tovrelButtons and
# tovrelHoverLift in foreign_skin_fixtures.cpp; keep them equal): name, left
# edge, colour; 20 x 16 at y 85, the colour inside a white (masked) top row
# and left column.
TOVREL_BUTTONS = (("Play", 20, (32, 128, 32)), ("Stop", 45, (128, 32, 32)),
                  ("Minimize", 200, (32, 32, 128)), ("Close", 230, (128, 128, 32)))
# A button's face under the mouse is each component of its colour plus this.
TOVREL_HOVER_LIFT = 64


def write_tovrel_skin(folder):
    """Writes skin.design and its bitmaps; returns skin.design's path."""
    return write_foreign_skin(folder, "tovrel", "skin.design")
