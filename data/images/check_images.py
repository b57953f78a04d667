#!/usr/bin/env python3
"""Checks the pictures of this folder against what the client expects of them.

    python3 data/images/check_images.py [folder]

Plain Python 3, no imaging library: PNG files are decoded here. Prints one
line per problem and exits with status 1 when there is any, else prints a
summary line and exits with 0.
"""

import os
import struct
import sys
import zlib

BOARD_SIZE = (882, 980)            # 9 x 10 cells of 98 pixels
BOARD_CELL = 98
SHEET_SIZE = (693, 198)            # 7 x 2 cells of 99 pixels
FIXED_SIZES = {
    "splash.png": (520, 354),
    "about.png": (72, 72),
    "gameover.png": (460, 220),
    "choking32.png": (32, 32),
    "hanking32.png": (32, 32),
    "tab_cho.png": (16, 16),
    "tab_han.png": (16, 16),
    "tab_bakbo.png": (16, 16),
}
MENU_ICONS = ["settings", "quit", "setup", "editsetup", "begingame", "analyze", "pass",
              "resetgame", "prevmove", "nextmove", "backhere", "movenow", "switchplayers",
              "savepgn", "loadpgn", "evalgraph", "rotate180", "about"]
for _name in MENU_ICONS:
    FIXED_SIZES[f"menu_{_name}.png"] = (16, 16)

PIECE_KINDS = ["king", "chariot", "cannon", "horse", "elephant", "advisor", "soldier"]


class Picture:
    """A decoded 8-bit PNG: size, channels (3 or 4) and rows of bytes."""

    def __init__(self, width, height, channels, rows):
        self.width, self.height, self.channels, self.rows = width, height, channels, rows

    def pixel(self, x, y):
        c = self.channels
        return tuple(self.rows[y][x * c:(x + 1) * c])

    def alpha(self, x, y):
        return self.rows[y][x * 4 + 3] if self.channels == 4 else 255


def read_png(path, decode=True):
    """The picture in path; with decode false only its size and channels.
    Raises ValueError naming what is wrong with the file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, header, idat = 8, None, []
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"expected 8-bit RGB or RGBA, not interlaced (depth {depth}, "
                         f"colour type {colour}, interlace {interlace})")
    if not decode:
        return Picture(width, height, channels, None)
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    if len(raw) != height * (stride + 1):
        raise ValueError("image data has the wrong length")
    rows, prior = [], bytearray(stride)
    bpp = channels
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                line[i] = (line[i] + prior[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prior[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prior[i]
                c = prior[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif kind != 0:
            raise ValueError(f"unknown filter {kind} in row {y}")
        rows.append(line)
        prior = line
    return Picture(width, height, channels, rows)


def luminance(px):
    return 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2]


def check_board(pic):
    """The lines have to run through the cell centres: the pixels along a line
    must differ clearly from those a quarter of a cell to either side."""
    problems = []
    if pic.channels == 4 and any(pic.alpha(x, y) != 255 for x, y in
                                 ((0, 0), (pic.width - 1, pic.height - 1), (441, 490))):
        problems.append("board picture is not opaque")
    half, quarter = BOARD_CELL // 2, BOARD_CELL // 4

    def away_from_crossings(n):
        # positions along a line that keep clear of the crossings and their marks
        return [v for v in range(half, n - half) if 20 < (v - half) % BOARD_CELL < BOARD_CELL - 20]

    def contrast(mean_at, centre):
        on = mean_at(centre - 1)
        return min(abs(on - mean_at(centre - 1 - quarter)), abs(on - mean_at(centre - 1 + quarter)))

    ys = away_from_crossings(pic.height)
    for f in range(9):
        column = lambda x: sum(luminance(pic.pixel(x, y)) for y in ys) / len(ys)
        if contrast(column, f * BOARD_CELL + half) < 25:
            problems.append(f"no line through the cell centres of file {'abcdefghi'[f]}")
            break
    xs = away_from_crossings(pic.width)
    for r in range(10):
        row = lambda y: sum(luminance(pic.pixel(x, y)) for x in xs) / len(xs)
        if contrast(row, r * BOARD_CELL + half) < 25:
            problems.append(f"no line through the cell centres of row {r}")
            break
    return problems


def check_sheet(pic):
    """7 x 2 square cells; each cell's last column and row transparent (the
    client cuts them off); a piece in the middle of each cut, empty corners,
    and the king larger than the chariot, the chariot larger than the soldier."""
    problems = []
    if pic.channels != 4:
        return ["piece sheet has no alpha channel"]
    w, h = pic.width // 7, pic.height // 2
    if pic.width % 7 or pic.height % 2 or w != h:
        return [f"piece sheet cells are not square: {pic.width} x {pic.height}"]
    for row, side in enumerate(("Han", "Cho")):
        area = {}
        for col, kind in enumerate(PIECE_KINDS):
            x0, y0 = col * w, row * h
            where = f"{side} {kind}"
            if any(pic.alpha(x0 + w - 1, y0 + i) or pic.alpha(x0 + i, y0 + h - 1) for i in range(w)):
                problems.append(f"{where}: the spare last column or row of its cell is not transparent")
            c = (w - 1) // 2
            if pic.alpha(x0 + c, y0 + c) != 255:
                problems.append(f"{where}: the centre of its cut is not opaque")
            if any(pic.alpha(x0 + dx, y0 + dy) for dx, dy in ((0, 0), (w - 2, 0), (0, h - 2), (w - 2, h - 2))):
                problems.append(f"{where}: the corners of its cut are not transparent")
            area[kind] = sum(1 for y in range(y0, y0 + h - 1) for x in range(x0, x0 + w - 1)
                             if pic.alpha(x, y) >= 128)
        if not area["king"] > area["chariot"] > area["soldier"]:
            problems.append(f"{side} pieces: the king should be largest and the soldier smallest "
                            f"(king {area['king']}, chariot {area['chariot']}, soldier {area['soldier']} pixels)")
    return problems


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    problems, checked = [], 0

    def check(name, size, content=None):
        nonlocal checked
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            problems.append(f"{name}: missing")
            return
        try:
            pic = read_png(path, decode=content is not None)
        except (ValueError, zlib.error, struct.error) as e:
            problems.append(f"{name}: {e}")
            return
        checked += 1
        if (pic.width, pic.height) != size:
            problems.append(f"{name}: {pic.width} x {pic.height}, expected {size[0]} x {size[1]}")
            return
        if content:
            problems.extend(f"{name}: {p}" for p in content(pic))

    for i in range(8):
        check(f"janggiboard{i}.png", BOARD_SIZE, check_board)
    for i in range(5):
        check(f"janggipieces{i}.png", SHEET_SIZE, check_sheet)
    for name, size in FIXED_SIZES.items():
        check(name, size)

    for p in problems:
        print(f"check_images: {p}")
    if problems:
        return 1
    print(f"check_images: {checked} pictures checked, all as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
