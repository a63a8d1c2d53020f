#!/usr/bin/env python3
"""Pixel checks over screenshots of the running game, for play.sh.

Screenshots and pictures are binary PPM files (P6, 8 bits a sample), as written by
`import -depth 8 ppm:FILE` and `convert FILE -depth 8 ppm:OUT`. Coordinates are screen pixels.

A board layout is written row by row, rows separated by '/', cells by ',': a cell holds the
home number of the piece it shows (1 is the top-left piece of the picture), '_' for the
blank (the panel colour all over) or '?' for anything else.

Every command prints what it found; a check exits 1 when what the player sees is not what
was asked for, 2 on a usage error.
"""

import argparse
import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "support"))
from bmp_writer import bmp24  # noqa: E402

PANEL = (128, 128, 192)
PURPLE = (128, 0, 128)


class Image:
    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise SystemExit(f"pixel ({x},{y}) is outside the {self.width}x{self.height} image")
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def block(self, x, y, w, h):
        """The bytes of a rectangle, row after row."""
        if x < 0 or y < 0 or x + w > self.width or y + h > self.height:
            raise SystemExit(f"rectangle {w}x{h}+{x}+{y} is outside the {self.width}x{self.height} image")
        rows = []
        for yy in range(y, y + h):
            i = (yy * self.width + x) * 3
            rows.append(self.data[i:i + w * 3])
        return b"".join(rows)


def read_ppm(path):
    with open(path, "rb") as f:
        raw = f.read()
    fields = []
    pos = 0
    # Header: magic, width, height, maxval, separated by white space, comments allowed.
    while len(fields) < 4:
        while pos < len(raw) and raw[pos:pos + 1].isspace():
            pos += 1
        if raw[pos:pos + 1] == b"#":
            while pos < len(raw) and raw[pos:pos + 1] != b"\n":
                pos += 1
            continue
        start = pos
        while pos < len(raw) and not raw[pos:pos + 1].isspace():
            pos += 1
        fields.append(raw[start:pos])
    pos += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    data = raw[pos:pos + width * height * 3]
    if len(data) != width * height * 3:
        raise SystemExit(f"{path}: truncated")
    return Image(width, height, data)


def colour(text):
    parts = [int(p) for p in text.split(",")]
    if len(parts) != 3:
        raise argparse.ArgumentTypeError("a colour is R,G,B")
    return tuple(parts)


def pair(text):
    parts = [int(p) for p in text.split(",")]
    if len(parts) != 2:
        raise argparse.ArgumentTypeError("expected A,B")
    return tuple(parts)


# ---------------------------------------------------------------- layouts

def parse_layout(text):
    return [row.split(",") for row in text.split("/")]


def format_layout(cells):
    return "/".join(",".join(row) for row in cells)


class Board:
    """The board as laid out on screen: tile (1,1) at origin, tiles of side `tile`."""

    def __init__(self, origin, tile, grid, picture, blank=PANEL):
        self.x0, self.y0 = origin
        self.tile = tile
        self.cols, self.rows = grid
        self.blank_block = bytes(blank) * (tile * tile)
        self.blank = bytes(blank)
        self.pieces = {}
        for r in range(self.rows):
            for c in range(self.cols):
                piece = picture.block(c * tile, r * tile, tile, tile)
                # Two equal pieces could not be told apart on screen.
                self.pieces.setdefault(piece, str(r * self.cols + c + 1))

    def cell_origin(self, r, c):
        """Screen position of cell (r, c), counted from 0."""
        return self.x0 + c * self.tile, self.y0 + r * self.tile

    def layout(self, shot):
        cells = []
        for r in range(self.rows):
            row = []
            for c in range(self.cols):
                x, y = self.cell_origin(r, c)
                b = shot.block(x, y, self.tile, self.tile)
                if b == self.blank_block:
                    row.append("_")
                else:
                    row.append(self.pieces.get(b, "?"))
            cells.append(row)
        return cells

    def _blank_lines(self, shot, x, y, w, h, horizontal):
        """For each column (horizontal pair) or row (vertical pair) of the rectangle: all blank?"""
        result = []
        if horizontal:
            for dx in range(w):
                result.append(shot.block(x + dx, y, 1, h) == self.blank * h)
        else:
            for dy in range(h):
                result.append(shot.block(x, y + dy, w, 1) == self.blank * w)
        return result

    def sliding(self, shot):
        """A tile caught between two cells: the two cells show the blank except for a whole
        piece standing at an offset from the cells that is not a multiple of the tile side."""
        s = self.tile
        found = []
        for r in range(self.rows):
            for c in range(self.cols):
                for horizontal in (True, False):
                    r2, c2 = (r, c + 1) if horizontal else (r + 1, c)
                    if r2 >= self.rows or c2 >= self.cols:
                        continue
                    x, y = self.cell_origin(r, c)
                    w, h = (2 * s, s) if horizontal else (s, 2 * s)
                    lines = self._blank_lines(shot, x, y, w, h, horizontal)
                    lead = 0
                    while lead < len(lines) and lines[lead]:
                        lead += 1
                    trail = 0
                    while trail < len(lines) and lines[len(lines) - 1 - trail]:
                        trail += 1
                    if not (0 < lead < s and lead + trail == s):
                        continue
                    px, py = (x + lead, y) if horizontal else (x, y + lead)
                    piece = self.pieces.get(shot.block(px, py, s, s))
                    if piece is None:
                        continue
                    found.append({
                        "piece": piece,
                        "cells": ((r + 1, c + 1), (r2 + 1, c2 + 1)),
                        "offset": lead,
                        "horizontal": horizontal,
                        "x": px, "y": py,
                    })
        return found


def describe(cells):
    """blank=R,C (or none), blanks, unknown, misplaced pieces, repeated pieces."""
    rows, cols = len(cells), len(cells[0])
    blanks = [(r + 1, c + 1) for r in range(rows) for c in range(cols) if cells[r][c] == "_"]
    unknown = sum(1 for row in cells for v in row if v == "?")
    numbers = [v for row in cells for v in row if v not in ("_", "?")]
    misplaced = sum(1 for r in range(rows) for c in range(cols)
                    if cells[r][c] not in ("_", "?") and cells[r][c] != str(r * cols + c + 1))
    repeated = len(numbers) - len(set(numbers))
    missing = [str(n) for n in range(1, rows * cols + 1) if str(n) not in numbers]
    blank = f"{blanks[0][0]},{blanks[0][1]}" if len(blanks) == 1 else "none"
    return (f"blank={blank} blanks={len(blanks)} unknown={unknown} misplaced={misplaced} "
            f"repeated={repeated} missing={','.join(missing) or 'none'}")


def solved(cells):
    """The completion the game checks for: every piece home and the blank in the last cell."""
    rows, cols = len(cells), len(cells[0])
    return all(cells[r][c] == ("_" if (r, c) == (rows - 1, cols - 1) else str(r * cols + c + 1))
               for r in range(rows) for c in range(cols))


# ---------------------------------------------------------------- commands

def board_from(args):
    return Board(args.origin, args.tile, args.grid, read_ppm(args.picture))


def cmd_layout(args):
    print(format_layout(board_from(args).layout(read_ppm(args.shot))))
    return 0


def cmd_sliding(args):
    found = board_from(args).sliding(read_ppm(args.shot))
    for f in found:
        (r1, c1), (r2, c2) = f["cells"]
        print(f"piece {f['piece']} between cells {r1},{c1} and {r2},{c2}, "
              f"{f['offset']} px past the cell edge, at screen {f['x']},{f['y']}")
    return 0 if found else 1


def cmd_frame(args):
    """The layout on the first line, then the tiles caught between two cells, if any."""
    board = board_from(args)
    shot = read_ppm(args.shot)
    print(format_layout(board.layout(shot)))
    for f in board.sliding(shot):
        (r1, c1), (r2, c2) = f["cells"]
        print(f"piece {f['piece']} between cells {r1},{c1} and {r2},{c2}, "
              f"{f['offset']} px past the cell edge, at screen {f['x']},{f['y']}")
    return 0


def cmd_pick_move(args):
    """A cell next to the single blank whose tile may be clicked without completing the
    picture (which would open the completion question); printed as R,C."""
    cells = parse_layout(args.layout)
    rows, cols = len(cells), len(cells[0])
    blanks = [(r, c) for r in range(rows) for c in range(cols) if cells[r][c] == "_"]
    if len(blanks) != 1:
        print(f"{len(blanks)} blank cells")
        return 1
    br, bc = blanks[0]
    for r, c in ((br - 1, bc), (br, bc + 1), (br + 1, bc), (br, bc - 1)):
        if not (0 <= r < rows and 0 <= c < cols) or cells[r][c] in ("_", "?"):
            continue
        moved = [row[:] for row in cells]
        moved[br][bc], moved[r][c] = moved[r][c], moved[br][bc]
        if not solved(moved):
            print(f"{r + 1},{c + 1}")
            return 0
    print("no tile next to the blank")
    return 1


def cmd_describe(args):
    print(describe(parse_layout(args.layout)))
    return 0


def cmd_home(args):
    cols, rows = args.grid
    print(format_layout([[str(r * cols + c + 1) for c in range(cols)] for r in range(rows)]))
    return 0


def cmd_swap(args):
    cells = parse_layout(args.layout)
    (r1, c1), (r2, c2) = args.a, args.b
    cells[r1 - 1][c1 - 1], cells[r2 - 1][c2 - 1] = cells[r2 - 1][c2 - 1], cells[r1 - 1][c1 - 1]
    print(format_layout(cells))
    return 0


def cmd_pixel(args):
    print(*read_ppm(args.shot).pixel(args.x, args.y))
    return 0


def cmd_uniform(args):
    """All pixels of the rectangle of the colour (with --not: none of them)."""
    shot = read_ppm(args.shot)
    points = [(x, y) for y in range(args.y, args.y + args.h) for x in range(args.x, args.x + args.w)]
    if args.none:
        bad = [p for p in points if shot.pixel(*p) == args.colour]
        if bad:
            print(f"{len(bad)} of {len(points)} pixels are {args.colour}; first at {bad[0][0]},{bad[0][1]}")
            return 1
        print(f"none of {len(points)} pixels is {args.colour}: {shot.pixel(*points[0])} at {points[0][0]},{points[0][1]}")
        return 0
    bad = [p for p in points if shot.pixel(*p) != args.colour]
    if bad:
        x, y = bad[0]
        print(f"{len(bad)} of {len(points)} pixels differ from {args.colour}; first at {x},{y}: "
              f"{shot.pixel(x, y)}")
        return 1
    print(f"all {len(points)} pixels are {args.colour}")
    return 0


def cmd_span(args):
    """The run of pixels that are not the background through (x, y), across and down."""
    shot = read_ppm(args.shot)
    bg = args.bg
    if shot.pixel(args.x, args.y) == bg:
        print("none")
        return 1
    left = args.x
    while left > 0 and shot.pixel(left - 1, args.y) != bg:
        left -= 1
    right = args.x
    while right + 1 < shot.width and shot.pixel(right + 1, args.y) != bg:
        right += 1
    top = args.y
    while top > 0 and shot.pixel(args.x, top - 1) != bg:
        top -= 1
    bottom = args.y
    while bottom + 1 < shot.height and shot.pixel(args.x, bottom + 1) != bg:
        bottom += 1
    print(left, top, right - left + 1, bottom - top + 1)
    return 0


def cmd_picture(args):
    """The screen rectangle at (x, y) shows the top-left w x h of the picture, pixel for pixel."""
    shot = read_ppm(args.shot)
    picture = read_ppm(args.picture)
    w = args.w if args.w else picture.width
    h = args.h if args.h else picture.height
    bad = 0
    first = None
    for dy in range(h):
        a = shot.block(args.x, args.y + dy, w, 1)
        b = picture.block(0, dy, w, 1)
        if a != b:
            for dx in range(w):
                if a[dx * 3:dx * 3 + 3] != b[dx * 3:dx * 3 + 3]:
                    bad += 1
                    if first is None:
                        first = (dx, dy, tuple(a[dx * 3:dx * 3 + 3]), tuple(b[dx * 3:dx * 3 + 3]))
    if bad:
        dx, dy, seen, want = first
        print(f"{bad} of {w * h} pixels differ; first at picture {dx},{dy}: screen {seen}, picture {want}")
        return 1
    print(f"{w}x{h} pixels match the picture")
    return 0


def cmd_same(args):
    """The rectangle unchanged between two screenshots (with --differ: changed)."""
    a = read_ppm(args.a).block(args.x, args.y, args.w, args.h)
    b = read_ppm(args.b).block(args.x, args.y, args.w, args.h)
    if a != b:
        bad = sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
        print(f"{bad} of {args.w * args.h} pixels changed")
        return 0 if args.differ else 1
    print(f"{args.w}x{args.h} pixels unchanged")
    return 1 if args.differ else 0


def cmd_bmp(args):
    """A 24-bit bitmap with the 40-byte header, every pixel different from its neighbours'
    pieces: red grows to the right, green downwards, blue in a checker of 10-pixel squares."""
    w, h = args.w, args.h

    def colour(x, y):
        r = (x * 255) // max(1, w - 1)
        g = (y * 255) // max(1, h - 1)
        b = 200 if ((x // 10) + (y // 10)) % 2 else 40
        return r, g, b

    with open(args.out, "wb") as f:
        f.write(bmp24(w, h, colour))
    with open(args.out, "rb") as f:
        head = f.read(54)
    size, width, height, planes, bits = struct.unpack("<IiiHH", head[14:30])
    if head[:2] != b"BM" or size != 40 or (width, height, bits) != (w, h, 24):
        print(f"{args.out}: header came out wrong")
        return 1
    print(f"{args.out}: {w}x{h}, 24 bits, 40-byte header")
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="command", required=True)

    def board_args(q):
        q.add_argument("shot")
        q.add_argument("--origin", type=pair, required=True, help="screen X,Y of the top-left tile")
        q.add_argument("--tile", type=int, required=True)
        q.add_argument("--grid", type=pair, required=True, help="COLUMNS,ROWS")
        q.add_argument("--picture", required=True, help="the source picture (PPM)")

    q = sub.add_parser("layout", help="what each cell of the board shows")
    board_args(q)
    q.set_defaults(run=cmd_layout)
    q = sub.add_parser("sliding", help="a tile caught between two cells")
    board_args(q)
    q.set_defaults(run=cmd_sliding)
    q = sub.add_parser("frame", help="layout and tiles between cells, in one pass")
    board_args(q)
    q.set_defaults(run=cmd_frame)
    q = sub.add_parser("pick-move", help="a tile next to the blank to click")
    q.add_argument("layout")
    q.set_defaults(run=cmd_pick_move)
    q = sub.add_parser("describe", help="summary of a layout")
    q.add_argument("layout")
    q.set_defaults(run=cmd_describe)
    q = sub.add_parser("home", help="the home layout of a board")
    q.add_argument("--grid", type=pair, required=True)
    q.set_defaults(run=cmd_home)
    q = sub.add_parser("swap", help="a layout with two cells exchanged")
    q.add_argument("layout")
    q.add_argument("a", type=pair)
    q.add_argument("b", type=pair)
    q.set_defaults(run=cmd_swap)
    q = sub.add_parser("pixel")
    q.add_argument("shot")
    q.add_argument("x", type=int)
    q.add_argument("y", type=int)
    q.set_defaults(run=cmd_pixel)
    q = sub.add_parser("uniform", help="a rectangle all of one colour")
    q.add_argument("shot")
    for n in ("x", "y", "w", "h"):
        q.add_argument(n, type=int)
    q.add_argument("colour", type=colour)
    q.add_argument("--not", dest="none", action="store_true", help="no pixel of that colour")
    q.set_defaults(run=cmd_uniform)
    q = sub.add_parser("span", help="extent of the non-background run through a point")
    q.add_argument("shot")
    q.add_argument("x", type=int)
    q.add_argument("y", type=int)
    q.add_argument("--bg", type=colour, default=PURPLE)
    q.set_defaults(run=cmd_span)
    q = sub.add_parser("picture", help="a screen rectangle equal to a picture")
    q.add_argument("shot")
    q.add_argument("x", type=int)
    q.add_argument("y", type=int)
    q.add_argument("picture")
    q.add_argument("--w", type=int, default=0)
    q.add_argument("--h", type=int, default=0)
    q.set_defaults(run=cmd_picture)
    q = sub.add_parser("same", help="a rectangle unchanged between two screenshots")
    q.add_argument("a")
    q.add_argument("b")
    for n in ("x", "y", "w", "h"):
        q.add_argument(n, type=int)
    q.add_argument("--differ", action="store_true", help="succeed when the rectangle changed")
    q.set_defaults(run=cmd_same)
    q = sub.add_parser("bmp", help="write the test bitmap")
    q.add_argument("out")
    q.add_argument("w", type=int)
    q.add_argument("h", type=int)
    q.set_defaults(run=cmd_bmp)

    args = p.parse_args()
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
