"""Windows bitmap files: the textures and skins the deliverables ship and the
pictures the tests load. It writes well-formed files only (and refuses what
it cannot write so); a test that needs a damaged one changes the fields it is
about in the bytes (see the offsets below).

Asset scripts reach it through PYTHONPATH, which for them holds this folder
alone, so that nothing shipped is made by test code."""

import struct

# Offsets of the fields in a file with the Windows header.
OFFSET_WIDTH, OFFSET_HEIGHT, OFFSET_BITS, OFFSET_COMPRESSION = 18, 22, 28, 30
OFFSET_COLOURS_USED = 46

# 72 dots per inch, both ways.
PIXELS_PER_METRE = 2835


def pixel_rows(width, height, pixel, bits=24):
    """The pixel block of a picture, bottom row first, each row padded to
    whole words. 24 bits: pixel(x, y) gives (r, g, b); 8 bits: a palette
    index. y = 0 is the top row."""
    stride = (width * bits // 8 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            value = pixel(x, y)
            row += bytes((value[2], value[1], value[0])) if bits == 24 else bytes((value,))
        data += row + bytes(stride - len(row))
    return bytes(data)


def bmp_bytes(width, height, pixel=None, bits=24, palette=(), data=None, compression=0,
              info_size=40):
    """A whole file: the headers, PALETTE of (r, g, b), and the pixels of
    pixel(x, y) (see pixel_rows) or DATA as given, such as RLE8 codes with
    compression 1. An INFO_SIZE past 40 writes zeros after the Windows
    header's fields, as a later header of that size would."""
    if info_size < 40:
        raise ValueError("an info header of %d bytes cannot hold the Windows header" % info_size)
    if data is None:
        if bits not in (8, 24):
            raise ValueError("pixels of %d bits are not written from pixel(x, y)" % bits)
        data = pixel_rows(width, height, pixel, bits)
    offset = 14 + info_size + 4 * len(palette)
    header = struct.pack("<2sIHHIIiiHHIIiiII", b"BM", offset + len(data), 0, 0, offset, info_size,
                         width, height, 1, bits, compression, len(data), PIXELS_PER_METRE,
                         PIXELS_PER_METRE, len(palette), 0)
    header += bytes(info_size - 40)
    return header + b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + bytes(data)


def write_bmp(path, width, height, pixel, **options):
    """Writes bmp_bytes(width, height, pixel, **options) to PATH: by default
    an uncompressed 24-bit picture."""
    with open(path, "wb") as f:
        f.write(bmp_bytes(width, height, pixel, **options))
