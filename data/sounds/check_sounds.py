#!/usr/bin/env python3
"""Checks the six sound cues of this folder: each file is there, small, and
starts with an MPEG-1 layer III frame at 44.1 kHz.

    python3 data/sounds/check_sounds.py [folder]

Prints one line per problem and exits with status 1 when there is any.
"""

import os
import sys

CUES = ["begin.mp3", "gameover.mp3", "illegal.mp3", "move.mp3", "pass.mp3", "ready.mp3"]
MAX_BYTES = 20000                  # a cue is a fraction of a second


def first_frame(data):
    """Offset of the first frame header, past an ID3v2 tag; -1 when none."""
    pos = 0
    if data[:3] == b"ID3" and len(data) >= 10:
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        pos = 10 + size
    while pos + 4 <= len(data):
        if data[pos] == 0xFF and data[pos + 1] & 0xE0 == 0xE0:
            return pos
        pos += 1
    return -1


def check(path):
    with open(path, "rb") as f:
        data = f.read()
    if not 500 <= len(data) <= MAX_BYTES:
        return f"{len(data)} bytes, expected 500 to {MAX_BYTES}"
    pos = first_frame(data)
    if pos < 0:
        return "no MPEG audio frame"
    b1, b2 = data[pos + 1], data[pos + 2]
    version, layer, rate = (b1 >> 3) & 3, (b1 >> 1) & 3, (b2 >> 2) & 3
    if version != 3 or layer != 1:
        return "not MPEG-1 layer III"
    if rate != 0:
        return "sample rate is not 44.1 kHz"
    return None


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    problems = []
    for name in CUES:
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            problems.append(f"{name}: missing")
            continue
        fault = check(path)
        if fault:
            problems.append(f"{name}: {fault}")
    for p in problems:
        print(f"check_sounds: {p}")
    if problems:
        return 1
    print(f"check_sounds: {len(CUES)} cues checked, all as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
