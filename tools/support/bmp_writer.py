"""Windows bitmap files written by hand, for the fuzzer's seed corpus and the real-window
tests: every field is written as given, so a file can be made odd on purpose.

Import it with this folder on sys.path (the scripts that use it put it there).
"""
import struct


def pack_rows(rows, bits):
    """rows: lists of values, in the order the file stores them; each row padded to four
    bytes. Below 8 bits the values are packed high bits first; from 8 bits on each value is
    stored little-endian (24 bits: blue, green, red for 0xRRGGBB)."""
    out = b""
    for row in rows:
        if bits < 8:
            acc, used, packed = 0, 0, bytearray()
            for v in row:
                acc = (acc << bits) | v
                used += bits
                if used == 8:
                    packed.append(acc)
                    acc, used = 0, 0
            if used:
                packed.append((acc << (8 - used)) & 0xFF)
        else:
            packed = bytearray()
            for v in row:
                packed += v.to_bytes(bits // 8, "little")
        while len(packed) % 4:
            packed.append(0)
        out += bytes(packed)
    return out


def bmp(width, height, bits, pixels, compression=0, pal=b"", masks=b"", colors_used=0, core=False):
    """A whole file: BITMAPFILEHEADER, the 40-byte BITMAPINFOHEADER (or with core=True the
    12-byte core header), masks, palette and pixels. A negative height means top-down rows."""
    if core:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                           len(pixels), 2835, 2835, colors_used, 0)
    off = 14 + len(info) + len(masks) + len(pal)
    head = b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off)
    return head + info + masks + pal + pixels


def bmp24(width, height, colour):
    """A classic 24-bit file of the picture whose pixel (x, y), y = 0 the top row, has the
    colour colour(x, y) = (red, green, blue)."""
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = []
        for x in range(width):
            r, g, b = colour(x, y)
            row.append((r << 16) | (g << 8) | b)
        rows.append(row)
    return bmp(width, height, 24, pack_rows(rows, 24))
