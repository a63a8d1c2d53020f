#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: one small, valid file of each form the readers know.

Run it from anywhere: python3 fuzz/make_corpus.py. It replaces fuzz/corpus/ whole; the
files are committed so fuzzing needs no Python. Small on purpose: the fuzzer mutates
them byte by byte, and small seeds reach the interesting checks sooner.
"""
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "tools", "support"))
from bmp_writer import bmp, pack_rows  # noqa: E402


def palette(count, entry=4):
    out = b""
    for i in range(count):
        bgr = bytes(((i * 29 + 50) % 256, (i * 151 + 30) % 256, (i * 73 + 40) % 256))
        out += bgr + (b"\0" if entry == 4 else b"")
    return out


def grid(width, height, fn):
    return [[fn(x, y) for x in range(width)] for y in range(height)]


def files():
    w, h = 7, 5
    yield "bmp1.bmp", bmp(w, h, 1, pack_rows(grid(w, h, lambda x, y: (x + y) % 2), 1), pal=palette(2))
    yield "bmp4.bmp", bmp(w, h, 4, pack_rows(grid(w, h, lambda x, y: (x * 3 + y) % 16), 4), pal=palette(16))
    yield "bmp4-short-palette.bmp", bmp(w, h, 4, pack_rows(grid(w, h, lambda x, y: (x + y) % 7), 4),
                                        pal=palette(6), colors_used=6)
    yield "bmp8.bmp", bmp(w, h, 8, pack_rows(grid(w, h, lambda x, y: (x * 5 + y * 3) % 24), 8),
                          pal=palette(24), colors_used=24)
    yield "bmp16-555.bmp", bmp(w, h, 16, pack_rows(grid(w, h, lambda x, y: (x * 4 << 10) | (y * 6 << 5) | (x + y)), 16))
    yield "bmp16-565-bitfields.bmp", bmp(w, h, 16, pack_rows(grid(w, h, lambda x, y: (x * 4 << 11) | (y * 12 << 5) | (x + y)), 16),
                                         compression=3, masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F))
    yield "bmp24.bmp", bmp(w, h, 24, pack_rows(grid(w, h, lambda x, y: (x * 36 << 16) | (y * 50 << 8) | (x * y * 7)), 24))
    yield "bmp24-top-down.bmp", bmp(w, -h, 24, pack_rows(grid(w, h, lambda x, y: (y * 50 << 16) | (x * 36 << 8) | 99), 24))
    yield "bmp32.bmp", bmp(4, 3, 32, pack_rows(grid(4, 3, lambda x, y: (x * 60 << 16) | (y * 80 << 8) | 17), 32))
    yield "bmp32-bitfields.bmp", bmp(4, 3, 32, pack_rows(grid(4, 3, lambda x, y: (x * 300 << 20) | (y * 400 << 10) | 5), 32),
                                     compression=3, masks=struct.pack("<III", 0x3FF00000, 0x000FFC00, 0x000003FF))
    yield "core8.bmp", bmp(5, 3, 8, pack_rows(grid(5, 3, lambda x, y: x + y * 5), 8), pal=palette(256, 3), core=True)
    yield "core24.bmp", bmp(3, 2, 24, pack_rows(grid(3, 2, lambda x, y: (x * 80 << 16) | (y * 90 << 8) | 5), 24), core=True)
    # Runs, absolute runs (one padded), a delta, end of line and end of bitmap.
    rle8 = bytes([3, 1, 0, 3, 2, 3, 2, 0, 0, 0,
                  2, 0, 0, 2, 2, 0, 2, 3, 0, 0,
                  0, 4, 3, 2, 1, 0, 0, 1])
    yield "rle8.bmp", bmp(6, 3, 8, rle8, compression=1, pal=palette(4), colors_used=4)
    rle4 = bytes([5, 0x12, 4, 0x33, 0, 0,
                  0, 3, 0x45, 0x60, 0, 6, 0x78, 0x9A, 0xBC, 0, 0, 0,
                  2, 0x01, 0, 2, 2, 0, 2, 0x44, 0, 1])
    yield "rle4.bmp", bmp(9, 3, 4, rle4, compression=2, pal=palette(16))
    # Rows that run on over their padding pixels, as some writers make them: runs and
    # absolute runs that cross each row's end.
    rle8_over = bytes([4, 1, 0, 4, 2, 3, 4, 5, 0, 0,
                       0, 3, 6, 7, 8, 0, 5, 9, 0, 0, 0, 1])
    yield "rle8-past-rows.bmp", bmp(5, 2, 8, rle8_over, compression=1, pal=palette(10), colors_used=10)
    rle4_over = bytes([0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 5, 0x67, 0, 1])
    yield "rle4-past-rows.bmp", bmp(3, 2, 4, rle4_over, compression=2, pal=palette(16))

    image = bytes(40)
    yield "icon.ico", struct.pack("<HHH", 0, 1, 2) + \
        struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 32, len(image), 6 + 32) + \
        struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(image), 6 + 32 + len(image)) + image + image

    meta_header = struct.pack("<HHHIHIH", 1, 9, 0x0300, 12, 0, 3, 0) + struct.pack("<IH", 3, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 2880, 1440, 1440, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    yield "placeable.wmf", placeable + struct.pack("<H", checksum) + meta_header
    yield "plain.wmf", meta_header

    emf = struct.pack("<II", 1, 108) + struct.pack("<8i", 0, 0, 99, 49, 0, 0, 2540, 1270) + b" EMF"
    emf += struct.pack("<IIIHHIIIiiii", 0x10000, 128, 2, 1, 0, 0, 0, 0, 1920, 1080, 508, 286)
    emf += bytes(108 - len(emf)) + struct.pack("<IIIII", 14, 20, 0, 16, 20)
    yield "frame.emf", emf


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    for name, data in files():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
