#!/usr/bin/python3
"""Draws every picture in this folder: the eight board pictures, the five piece
sheets, the splash, about and game-over pictures and the small icons.

Run it from anywhere with Debian's python3 (python3-pil, python3-numpy) and the
fonts of fonts-noto-cjk and fonts-arphic-ukai installed:

    /usr/bin/python3 data/images/make_images.py

The output is committed; the build never runs this. Every random texture comes
from a fixed seed, so a second run writes the same pixels.

Geometry the client relies on:
- A board picture is 882 x 980: exactly 9 x 10 cells of 98 pixels with no
  margin. The client scales it to 9 x 10 cells and puts cell (row, column) at
  ((column - 1) * cell, row * cell), so an intersection has to sit at the centre
  of its cell: x = 49 + 98 * file, y = 49 + 98 * row. Lines are 2 pixels wide
  on even pixel boundaries, so the 2:1 reduction to 49-pixel cells keeps them
  one crisp pixel wide.
- A piece sheet is 693 x 198: 7 x 2 cells of 99 pixels, Han's row on top,
  columns king, chariot, cannon, horse, elephant, advisor, soldier. The client
  cuts each cell without its last column and row, which leaves a 98 x 98
  picture: unscaled at the largest board and an exact halving at the smallest.
  The spare column and row stay transparent and each piece is centred on the
  middle of the 98 x 98 cut.
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))

CELL = 98                      # native board cell; the largest board size
BOARD_W, BOARD_H = 9 * CELL, 10 * CELL
SHEET_CELL = CELL + 1          # one spare column and row per sheet cell
SS = 4                         # supersampling factor for anti-aliased drawing

SERIF_BOLD = ("/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc", "Noto Serif CJK KR")
SANS_BOLD = ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", "Noto Sans CJK KR")
BRUSH = ("/usr/share/fonts/truetype/arphic/ukai.ttc", "AR PL UKai TW")

# Sheet columns, in the client's order, with the glyph of each side.
PIECE_KINDS = ["king", "chariot", "cannon", "horse", "elephant", "advisor", "soldier"]
GLYPHS = {
    "han": {"king": "漢", "chariot": "車", "cannon": "包", "horse": "馬",
            "elephant": "象", "advisor": "士", "soldier": "兵"},
    "cho": {"king": "楚", "chariot": "車", "cannon": "包", "horse": "馬",
            "elephant": "象", "advisor": "士", "soldier": "卒"},
}
# Half the flat-to-flat width of each octagon, in native pixels (cut of 98).
# A real set has three sizes: the king largest, advisors and soldiers smallest.
HALF_WIDTH = {"king": 45.0, "chariot": 39.0, "cannon": 39.0, "horse": 39.0,
              "elephant": 39.0, "advisor": 32.0, "soldier": 32.0}
GLYPH_SCALE = {"king": 1.02, "chariot": 1.0, "cannon": 1.0, "horse": 1.0,
               "elephant": 1.0, "advisor": 1.0, "soldier": 1.0}


# ---------------------------------------------------------------- fonts

_font_cache = {}


def font(face, size):
    """The face (font file, family name) at size pixels; stops with the package to
    install when the file is missing or the face is not in it."""
    path, family = face
    key = (path, family, size)
    if key in _font_cache:
        return _font_cache[key]
    if not os.path.exists(path):
        package = "fonts-arphic-ukai" if "arphic" in path else "fonts-noto-cjk"
        sys.exit(f"make_images: font file {path} is missing (apt-get install {package})")
    for index in range(16):
        try:
            f = ImageFont.truetype(path, size, index=index)
        except OSError:
            break
        if f.getname()[0] == family:
            _font_cache[key] = f
            return f
    sys.exit(f"make_images: no face '{family}' in {path}")


def require_glyphs(face, text):
    """Stops when a character would come out as the font's missing-glyph box."""
    f = font(face, 64)

    def signature(ch):
        mask = f.getmask(ch)
        return mask.size, bytes(mask)

    missing_box = signature("\U0010FFFD")
    absent = [ch for ch in text if not ch.isspace() and signature(ch) == missing_box]
    if absent:
        sys.exit(f"make_images: {face[1]} lacks {''.join(absent)}")


# ---------------------------------------------------------------- noise

def smooth_noise(rng, w, h, gx, gy):
    """Value noise in 0..1: a gx x gy random grid scaled smoothly to w x h."""
    grid = rng.random((gy, gx)).astype(np.float32)
    img = Image.fromarray(grid, "F").resize((w, h), Image.BICUBIC)
    return np.clip(np.asarray(img, dtype=np.float32), 0.0, 1.0)


def mix(a, b, t):
    """Per-pixel blend of colours a and b by t (h x w) into an h x w x 3 array."""
    a = np.asarray(a, dtype=np.float32)
    b = np.asarray(b, dtype=np.float32)
    return a + (b - a) * t[..., None]


def to_rgb(arr):
    return Image.fromarray(np.clip(arr + 0.5, 0, 255).astype(np.uint8), "RGB")


def wood(w, h, seed, light, dark, period, warp, contrast, figure=0.0):
    """Plank wood with its grain running along the height: late-wood lines
    whose spacing wanders, fine fibres, and an optional broad figure."""
    rng = np.random.default_rng(seed)
    x = np.arange(w, dtype=np.float32)[None, :] * np.ones((h, 1), np.float32)
    bend = smooth_noise(rng, w, h, 5, 4)
    wobble = smooth_noise(rng, w, h, 60, 6)
    phase = x / period + warp * bend + 0.35 * wobble
    rings = 0.5 + 0.5 * np.sin(2 * math.pi * phase)
    rings = rings ** 4
    fibre = smooth_noise(rng, w, h, w // 2, 14)
    broad = smooth_noise(rng, w, h, 4, 3)
    t = contrast * rings + 0.10 * (fibre - 0.5) + figure * (broad - 0.5)
    return mix(light, dark, np.clip(0.25 + t, 0.0, 1.0))


def paper(w, h, seed, base, fibre_colour, amount):
    """Mulberry paper: a fine mottle with a few longer fibres."""
    rng = np.random.default_rng(seed)
    mottle = smooth_noise(rng, w, h, w // 6, h // 6)
    cloud = smooth_noise(rng, w, h, 7, 8)
    t = amount * (0.6 * (mottle - 0.5) + 0.4 * (cloud - 0.5)) + 0.5
    arr = mix(base, fibre_colour, np.clip(t * 0.25, 0, 1))
    img = to_rgb(arr)
    d = ImageDraw.Draw(img, "RGBA")
    for _ in range(260):
        x0, y0 = rng.random() * w, rng.random() * h
        ang = rng.random() * math.pi
        length = 6 + rng.random() * 22
        pts = [(x0, y0)]
        for _ in range(4):
            ang += (rng.random() - 0.5) * 0.8
            x0 += math.cos(ang) * length / 4
            y0 += math.sin(ang) * length / 4
            pts.append((x0, y0))
        d.line(pts, fill=tuple(fibre_colour) + (int(24 + rng.random() * 30),), width=1)
    return np.asarray(img, dtype=np.float32)


def flat(w, h, seed, base, shade):
    """A plain colour with a barely visible cloud, so it is not dead flat."""
    rng = np.random.default_rng(seed)
    cloud = smooth_noise(rng, w, h, 6, 7)
    return mix(base, shade, cloud * 0.35)


# ---------------------------------------------------------------- boards

def centre(file_or_row):
    """Native pixel coordinate of an intersection (continuous coordinates)."""
    return CELL * file_or_row + CELL / 2


def board_line_mask(line_width=2.0, frame=True):
    """The ink of a board as an L mask: grid, palaces, point marks, frame.
    Drawn SS times larger and reduced with a box filter, so axis lines on
    even boundaries stay sharp and the diagonals are anti-aliased."""
    W, H = BOARD_W * SS, BOARD_H * SS
    m = Image.new("L", (W, H), 0)
    d = ImageDraw.Draw(m)
    hw = line_width * SS / 2

    def hline(y, x0, x1, half=hw):
        d.rectangle([x0 - half, y - half, x1 + half - 1, y + half - 1], fill=255)

    def vline(x, y0, y1, half=hw):
        d.rectangle([x - half, y0 - half, x + half - 1, y1 + half - 1], fill=255)

    left, right = centre(0) * SS, centre(8) * SS
    top, bottom = centre(0) * SS, centre(9) * SS
    for r in range(10):
        hline(centre(r) * SS, left, right)
    for f in range(9):
        vline(centre(f) * SS, top, bottom)

    # Palace diagonals, files d..f, rows 0..2 and 7..9.
    for r0 in (0, 7):
        for (f0, ra, f1, rb) in ((3, r0, 5, r0 + 2), (5, r0, 3, r0 + 2)):
            a = (centre(f0) * SS, centre(ra) * SS)
            b = (centre(f1) * SS, centre(rb) * SS)
            d.line([a, b], fill=255, width=int(round(line_width * SS * 1.05)))

    # Point marks: small corner brackets around the soldiers' and cannons'
    # starting points, left out on the side that faces the board's edge.
    # Offsets are even so that the marks stay sharp at half size.
    gap, arm = 4 * SS, 12 * SS
    points = [(f, r) for r in (3, 6) for f in (0, 2, 4, 6, 8)]
    points += [(f, r) for r in (2, 7) for f in (1, 7)]
    for f, r in points:
        cx, cy = centre(f) * SS, centre(r) * SS
        for sx in (-1, 1):
            if (f == 0 and sx < 0) or (f == 8 and sx > 0):
                continue
            for sy in (-1, 1):
                # centre lines of the bracket's two arms
                ox, oy = cx + sx * (2 * hw + gap), cy + sy * (2 * hw + gap)
                xa, xb = sorted((ox - sx * hw, ox + sx * arm))
                ya, yb = sorted((oy - sy * hw, oy + sy * arm))
                d.rectangle([xa, oy - hw, xb - 1, oy + hw - 1], fill=255)
                d.rectangle([ox - hw, ya, ox + hw - 1, yb - 1], fill=255)

    if frame:
        # A heavier frame outside the grid, 4 pixels on even boundaries.
        o = 11 * SS
        t = 2 * SS
        d.rectangle([left - o - t, top - o - t, right + o + t - 1, top - o + t - 1], fill=255)
        d.rectangle([left - o - t, bottom + o - t, right + o + t - 1, bottom + o + t - 1], fill=255)
        d.rectangle([left - o - t, top - o - t, left - o + t - 1, bottom + o + t - 1], fill=255)
        d.rectangle([right + o - t, top - o - t, right + o + t - 1, bottom + o + t - 1], fill=255)
    return m.resize((BOARD_W, BOARD_H), Image.BOX)


def edge_shade(arr, depth, strength, colour=(0, 0, 0)):
    """Darkens the picture's rim, as the bevelled edge of a board block."""
    h, w = arr.shape[:2]
    y = np.arange(h, dtype=np.float32)[:, None]
    x = np.arange(w, dtype=np.float32)[None, :]
    dist = np.minimum(np.minimum(x, w - 1 - x), np.minimum(y, h - 1 - y))
    t = np.clip(1.0 - dist / depth, 0, 1) ** 2 * strength
    return arr * (1 - t[..., None]) + np.asarray(colour, np.float32) * t[..., None]


def compose_board(base, ink, ink_alpha=0.92, rim=(8, 0.35), rim_colour=(30, 16, 6)):
    mask = np.asarray(board_line_mask(), dtype=np.float32) / 255.0 * ink_alpha
    arr = base * (1 - mask[..., None]) + np.asarray(ink, np.float32) * mask[..., None]
    if rim:
        arr = edge_shade(arr, rim[0], rim[1], rim_colour)
    return to_rgb(arr)


def make_boards():
    W, H = BOARD_W, BOARD_H
    boards = [
        # 0: light golden wood, the common club board
        lambda: compose_board(wood(W, H, 101, (232, 196, 128), (198, 150, 82), 23.0, 1.3, 0.32, 0.10),
                              (52, 30, 14)),
        # 1: honey-coloured ginkgo with a calm, wide grain
        lambda: compose_board(wood(W, H, 202, (222, 176, 100), (182, 128, 60), 37.0, 1.0, 0.36, 0.14),
                              (46, 26, 10)),
        # 2: reddish cherry
        lambda: compose_board(wood(W, H, 303, (200, 124, 80), (156, 82, 48), 19.0, 1.5, 0.36, 0.12),
                              (40, 16, 8), rim_colour=(40, 10, 4)),
        # 3: dark walnut with light inlaid lines
        lambda: compose_board(wood(W, H, 404, (122, 82, 52), (80, 50, 30), 17.0, 1.8, 0.45, 0.12),
                              (238, 214, 170), ink_alpha=0.88, rim_colour=(20, 10, 4)),
        # 4: pale maple, almost white with a fine grain
        lambda: compose_board(wood(W, H, 505, (240, 220, 178), (214, 186, 136), 13.0, 1.1, 0.30, 0.08),
                              (60, 40, 22)),
        # 5: mulberry paper with ink lines
        lambda: compose_board(paper(W, H, 606, (242, 234, 214), (170, 150, 112), 1.0),
                              (26, 22, 18), rim=(5, 0.25), rim_colour=(90, 70, 40)),
        # 6: plain sand
        lambda: compose_board(flat(W, H, 707, (226, 206, 160), (214, 190, 140)),
                              (70, 50, 30), rim=(5, 0.25), rim_colour=(80, 60, 30)),
        # 7: plain sage green
        lambda: compose_board(flat(W, H, 808, (196, 212, 184), (178, 198, 166)),
                              (34, 52, 38), rim=(5, 0.25), rim_colour=(30, 50, 30)),
    ]
    for i, make in enumerate(boards):
        img = make()
        img.save(os.path.join(HERE, f"janggiboard{i}.png"), optimize=True)


# ---------------------------------------------------------------- pieces

def octagon(cx, cy, half_width):
    """A regular octagon with flat top, bottom and sides."""
    r = half_width / math.cos(math.pi / 8)
    return [(cx + r * math.cos(math.pi / 8 + k * math.pi / 4),
             cy + r * math.sin(math.pi / 8 + k * math.pi / 4)) for k in range(8)]


def poly_mask(size, pts):
    m = Image.new("L", size, 0)
    ImageDraw.Draw(m).polygon(pts, fill=255)
    return m


def glyph_mask(size, ch, face, px, cx, cy):
    """The glyph as an L mask, its ink box centred on (cx, cy)."""
    f = font(face, int(round(px)))
    box = f.getbbox(ch)
    m = Image.new("L", size, 0)
    x = cx - (box[0] + box[2]) / 2
    y = cy - (box[1] + box[3]) / 2
    ImageDraw.Draw(m).text((x, y), ch, font=f, fill=255)
    return m


def radial(size, cx, cy, radius, inner, outer, power=1.0):
    """An h x w x 3 array fading from inner at (cx, cy) to outer at radius."""
    w, h = size
    y = np.arange(h, dtype=np.float32)[:, None]
    x = np.arange(w, dtype=np.float32)[None, :]
    t = np.clip(np.hypot(x - cx, y - cy) / radius, 0, 1) ** power
    return mix(inner, outer, t)


def paint(canvas, colour_arr, mask, opacity=1.0):
    """Paints an RGB array (or one colour) through an L mask onto an RGBA canvas."""
    w, h = canvas.size
    if not isinstance(colour_arr, np.ndarray):
        colour_arr = np.ones((h, w, 3), np.float32) * np.asarray(colour_arr, np.float32)
    layer = to_rgb(colour_arr).convert("RGBA")
    a = np.asarray(mask, dtype=np.float32) * opacity
    layer.putalpha(Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), "L"))
    canvas.alpha_composite(layer)


def shift(mask, dx, dy):
    return ImageChops.offset(mask, int(round(dx)), int(round(dy)))


def wood_face(size, seed, light, dark):
    w, h = size
    arr = wood(w, h, seed, light, dark, 9.0 * SS, 1.2, 0.30, 0.06)
    return arr


STYLES = {
    # Boxwood with engraved, colour-filled characters.
    "classic": dict(face="wood", face_light=(236, 206, 150), face_dark=(214, 176, 112),
                    side=(150, 104, 54), rim=(190, 146, 86), ring=None,
                    han=(176, 28, 30), cho=(0, 100, 66), font=SERIF_BOLD, glyph=0.60,
                    engrave=True),
    # Ivory with a coloured ring and coloured characters.
    "ivory": dict(face="radial", face_light=(252, 248, 236), face_dark=(226, 214, 188),
                  side=(176, 160, 130), rim=(214, 200, 170), ring=0.84,
                  han=(196, 32, 36), cho=(22, 72, 168), font=SERIF_BOLD, glyph=0.58,
                  engrave=False),
    # Flat colour with white characters.
    "flat": dict(face="flat", han_face=(200, 46, 46), cho_face=(30, 92, 176),
                 side=None, rim=None, ring=0.86, han=(255, 255, 255), cho=(255, 255, 255),
                 font=SANS_BOLD, glyph=0.56, engrave=False),
    # Black lacquer, gold rim, bright characters.
    "dark": dict(face="radial", face_light=(70, 62, 58), face_dark=(28, 24, 24),
                 side=(12, 10, 10), rim=(196, 160, 84), ring=0.88,
                 han=(240, 86, 74), cho=(74, 206, 140), font=SERIF_BOLD, glyph=0.58,
                 engrave=False),
    # Pale wood with brush characters.
    "brush": dict(face="wood", face_light=(244, 226, 190), face_dark=(226, 202, 158),
                  side=(128, 88, 48), rim=(176, 136, 84), ring=None,
                  han=(168, 24, 24), cho=(20, 60, 120), font=BRUSH, glyph=0.70,
                  engrave=False, embolden=5),
}
SET_ORDER = ["classic", "ivory", "flat", "dark", "brush"]


def draw_piece(style_name, side, kind, seed):
    """One piece on a transparent SHEET_CELL x SHEET_CELL picture."""
    st = STYLES[style_name]
    S = SHEET_CELL * SS
    size = (S, S)
    cx = cy = CELL / 2 * SS                # centre of the 98 x 98 cut
    a = HALF_WIDTH[kind] * SS
    thick = (3.0 if kind == "king" else 2.5) * SS
    top_cy = cy - thick / 2                # the top face sits above its side
    canvas = Image.new("RGBA", size, (0, 0, 0, 0))

    top = poly_mask(size, octagon(cx, top_cy, a))
    body = poly_mask(size, octagon(cx, top_cy + thick, a))

    # Soft contact shadow, then the piece's side (its thickness).
    shadow = shift(body, 0.5 * SS, 1.0 * SS).filter(ImageFilter.GaussianBlur(1.5 * SS))
    paint(canvas, (0, 0, 0), shadow, 0.45)
    side_colour = st["side"]
    if side_colour is None:
        face_col = st["han_face"] if side == "han" else st["cho_face"]
        side_colour = tuple(int(c * 0.62) for c in face_col)
    paint(canvas, side_colour, ImageChops.lighter(body, top))

    # The top face.
    if st["face"] == "wood":
        face = wood_face(size, seed, st["face_light"], st["face_dark"])
        light = radial(size, cx - 0.4 * a, top_cy - 0.5 * a, 2.4 * a, (1.06, 1.06, 1.06), (0.90, 0.90, 0.90))
        face = face * light
    elif st["face"] == "radial":
        face = radial(size, cx - 0.35 * a, top_cy - 0.45 * a, 2.1 * a, st["face_light"], st["face_dark"], 1.2)
    else:
        col = st["han_face"] if side == "han" else st["cho_face"]
        face = radial(size, cx - 0.3 * a, top_cy - 0.4 * a, 2.2 * a,
                      tuple(min(255, c * 1.10 + 8) for c in col), tuple(c * 0.92 for c in col))
    paint(canvas, face, top)

    # A bevel: a lighter rim along the top-left edges, darker bottom-right.
    if st["rim"] is not None:
        inner = poly_mask(size, octagon(cx, top_cy, a - 2.6 * SS))
        rim_band = ImageChops.subtract(top, inner)
        y = np.arange(S, dtype=np.float32)[:, None]
        x = np.arange(S, dtype=np.float32)[None, :]
        t = np.clip(0.5 + ((x - cx) + (y - top_cy)) / (2.6 * a), 0, 1)
        rim_arr = mix(tuple(min(255, c * 1.18 + 12) for c in st["rim"]), tuple(c * 0.72 for c in st["rim"]), t)
        paint(canvas, rim_arr, rim_band, 0.95)

    ink = st["han"] if side == "han" else st["cho"]
    if st["ring"]:
        outer = poly_mask(size, octagon(cx, top_cy, a * st["ring"]))
        inner = poly_mask(size, octagon(cx, top_cy, a * st["ring"] - 1.6 * SS))
        paint(canvas, ink, ImageChops.subtract(outer, inner), 0.9)

    # The character, sized by the piece so a king's reads largest.
    ch = GLYPHS[side][kind]
    px = 2 * a * st["glyph"] * GLYPH_SCALE[kind]
    g = glyph_mask(size, ch, st["font"], px, cx, top_cy)
    if st.get("embolden"):
        # The brush face is drawn thin; thicken its strokes a little so they
        # still read at the smallest board.
        g = g.filter(ImageFilter.MaxFilter(st["embolden"]))
    if st["engrave"]:
        # Cut into the wood: a dark lip above-left, a light one below-right.
        paint(canvas, (70, 40, 14), shift(g, -0.7 * SS, -0.7 * SS), 0.55)
        paint(canvas, (255, 240, 210), shift(g, 0.7 * SS, 0.7 * SS), 0.55)
    elif style_name == "dark":
        glow = g.filter(ImageFilter.GaussianBlur(1.2 * SS))
        paint(canvas, ink, glow, 0.35)
    elif style_name == "flat":
        paint(canvas, (0, 0, 0), shift(g, 0.5 * SS, 0.7 * SS).filter(ImageFilter.GaussianBlur(0.6 * SS)), 0.25)
    paint(canvas, ink, g)

    small = canvas.resize((SHEET_CELL, SHEET_CELL), Image.LANCZOS)
    # The client never uses the cell's last column and row: keep them empty.
    px_ = small.load()
    for i in range(SHEET_CELL):
        px_[SHEET_CELL - 1, i] = (0, 0, 0, 0)
        px_[i, SHEET_CELL - 1] = (0, 0, 0, 0)
    return small


def make_piece_sheets():
    sheets = []
    for n, style in enumerate(SET_ORDER):
        sheet = Image.new("RGBA", (7 * SHEET_CELL, 2 * SHEET_CELL), (0, 0, 0, 0))
        for row, side in enumerate(("han", "cho")):
            for col, kind in enumerate(PIECE_KINDS):
                seed = 1000 * n + 10 * col + row
                sheet.paste(draw_piece(style, side, kind, seed), (col * SHEET_CELL, row * SHEET_CELL))
        sheet.save(os.path.join(HERE, f"janggipieces{n}.png"), optimize=True)
        sheets.append(sheet)
    return sheets


def cut(sheet, side, kind):
    """The client's cut of one piece: its cell less the last column and row."""
    col = PIECE_KINDS.index(kind)
    row = 0 if side == "han" else 1
    x, y = col * SHEET_CELL, row * SHEET_CELL
    return sheet.crop((x, y, x + SHEET_CELL - 1, y + SHEET_CELL - 1))


# ---------------------------------------------------------------- windows

BACKGROUND = (238, 232, 219)       # the dialogs' light background
TITLE_BROWN = (131, 103, 52)


def place(img, piece, cx, cy, size):
    p = piece.resize((size, size), Image.LANCZOS)
    img.alpha_composite(p, (int(round(cx - size / 2)), int(round(cy - size / 2))))


def fade_mask(w, h, fade_from, fade_to, axis="x"):
    """An L mask that is opaque before fade_from and clear after fade_to."""
    n = w if axis == "x" else h
    t = np.clip((np.arange(n, dtype=np.float32) - fade_from) / max(1.0, fade_to - fade_from), 0, 1)
    t = 1 - t * t * (3 - 2 * t)
    arr = np.tile(t[None, :], (h, 1)) if axis == "x" else np.tile(t[:, None], (1, w))
    return Image.fromarray((arr * 255 + 0.5).astype(np.uint8), "L")


def make_splash(sheet):
    """520 x 354: a strip of board with a few pieces along the top; the
    middle and the bottom are left plain for the title, subtitle and date."""
    W, H = 520, 354
    img = Image.new("RGBA", (W, H), BACKGROUND + (255,))
    board = Image.open(os.path.join(HERE, "janggiboard0.png")).convert("RGBA")
    # A cut of the board at 49-pixel cells: Han's palace and the front rows.
    small = board.resize((BOARD_W // 2, BOARD_H // 2), Image.LANCZOS)
    strip = small.crop((0, 0, 441, 160)).resize((520, int(160 * 520 / 441)), Image.LANCZOS)
    strip = strip.crop((0, 0, 520, 176))
    strip.putalpha(fade_mask(520, 176, 120, 176, axis="y"))
    img.alpha_composite(strip, (0, 0))
    cell = 49 * 520 / 441
    pos = [("chariot", 0, 0), ("horse", 1, 0), ("elephant", 2, 0), ("advisor", 3, 0),
           ("advisor", 5, 0), ("elephant", 6, 0), ("horse", 7, 0), ("chariot", 8, 0),
           ("king", 4, 1), ("cannon", 1, 2), ("cannon", 7, 2)]
    # Han's back ranks as a game starts; Cho's king is in its palace, below.
    check_janggi_scene([("han", kind, f, r) for kind, f, r in pos] + [("cho", "king", 4, 8)])
    for kind, f, r in pos:
        size = int(round(cell * 0.98))
        place(img, cut(sheet, "han", kind), cell * (f + 0.5), cell * (r + 0.5), size)
    # The two kings either side of the title band (y 190..290, kept plain).
    place(img, cut(sheet, "cho", "king"), 58, 240, 64)
    place(img, cut(sheet, "han", "king"), W - 58, 240, 64)
    d = ImageDraw.Draw(img)
    d.line([(60, 304), (460, 304)], fill=TITLE_BROWN + (110,), width=1)
    return img.convert("RGB")


def make_about(sheets):
    """72 x 72: the two kings overlapping, drawn at four times and reduced."""
    S = 288
    img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    place(img, cut(sheets[0], "han", "king"), S * 0.62, S * 0.38, int(S * 0.66))
    place(img, cut(sheets[0], "cho", "king"), S * 0.38, S * 0.62, int(S * 0.66))
    return img.resize((72, 72), Image.LANCZOS)


def check_janggi_scene(pieces):
    """Stops unless the pieces (side, kind, file 0..8, row 0..9 from Han's
    side) can stand so in a Janggi game: one piece a square, no more pieces
    of a kind than a side has, kings and advisors in their palace, soldiers
    never behind the rank they start on, and no king in check from a chariot
    or a horse (the kinds these pictures use besides kings and advisors)."""
    counts = {"king": 1, "advisor": 2, "chariot": 2, "cannon": 2, "horse": 2, "elephant": 2, "soldier": 5}
    at = {}
    for side, kind, f, r in pieces:
        if not (0 <= f <= 8 and 0 <= r <= 9) or (f, r) in at:
            sys.exit(f"make_images: {side} {kind} cannot stand on file {f}, row {r}")
        at[(f, r)] = (side, kind)
    for side in ("han", "cho"):
        for kind, n in counts.items():
            if sum(1 for s, k, _, _ in pieces if s == side and k == kind) > n:
                sys.exit(f"make_images: more than {n} {side} {kind}")
    for side, kind, f, r in pieces:
        palace_rows = range(0, 3) if side == "han" else range(7, 10)
        if kind in ("king", "advisor") and not (3 <= f <= 5 and r in palace_rows):
            sys.exit(f"make_images: the {side} {kind} on file {f}, row {r} is outside its palace")
        if kind == "soldier" and (r < 3 if side == "han" else r > 6):
            sys.exit(f"make_images: the {side} soldier on file {f}, row {r} is behind its start")

    def empty(f, r):
        return (f, r) not in at

    for side, kind, f, r in pieces:
        if kind != "king":
            continue
        for (s, k), (af, ar) in ((at[sq], sq) for sq in at):
            if s == side:
                continue
            if k == "chariot" and (af == f or ar == r):
                df, dr = (f > af) - (f < af), (r > ar) - (r < ar)
                x, y = af + df, ar + dr
                while (x, y) != (f, r) and empty(x, y):
                    x, y = x + df, y + dr
                if (x, y) == (f, r):
                    sys.exit(f"make_images: the {side} king is in check from a chariot")
            if k == "horse":
                for (sf, sr), ends in (((0, -1), ((-1, -2), (1, -2))), ((0, 1), ((-1, 2), (1, 2))),
                                       ((-1, 0), ((-2, -1), (-2, 1))), ((1, 0), ((2, -1), (2, 1)))):
                    if empty(af + sf, ar + sr) and (f - af, r - ar) in ends:
                        sys.exit(f"make_images: the {side} king is in check from a horse")


def make_gameover(sheet):
    """460 x 220: the result text goes at (16, 50), 192 x 64, and the OK
    button at the lower left, so the left part stays plain. On the right a
    corner of the board around Cho's palace late in a game: Cho's king with an
    advisor, a chariot and a horse against Han's chariot and horse, no side
    ahead, which fits a win of either side and a draw alike. Han's king stands
    in its own palace, beyond the picture."""
    W, H = 460, 220
    img = Image.new("RGBA", (W, H), BACKGROUND + (255,))
    board = Image.open(os.path.join(HERE, "janggiboard0.png")).convert("RGBA")
    k = 44                                                       # cell of the fragment
    small = board.resize((9 * k, 10 * k), Image.LANCZOS)
    # Files d..i, rows 5..9, fading in from the left.
    first_file = 3
    frag = small.crop((first_file * k, 5 * k, 9 * k, 10 * k))    # 264 x 220
    fw = frag.size[0]
    frag.putalpha(fade_mask(fw, H, fw - 56, fw, axis="x").transpose(Image.FLIP_LEFT_RIGHT))
    x0 = W - fw
    img.alpha_composite(frag, (x0, 0))

    # (side, kind, file (0 = a), row of the whole board (0 = Han's back rank))
    shown = [("cho", "king", 4, 8), ("cho", "advisor", 5, 9), ("cho", "chariot", 8, 9),
             ("cho", "horse", 6, 7), ("han", "chariot", 6, 5), ("han", "horse", 4, 6)]
    check_janggi_scene(shown + [("han", "king", 4, 1)])
    for side, kind, f, r in shown:
        place(img, cut(sheet, side, kind), x0 + k * (f - first_file + 0.5), k * (r - 5 + 0.5), k - 1)
    return img.convert("RGB")


def make_icons(sheets):
    out = {}
    # The player panels' king pictures, 32 x 32.
    out["choking32.png"] = cut(sheets[0], "cho", "king").resize((32, 32), Image.LANCZOS)
    out["hanking32.png"] = cut(sheets[0], "han", "king").resize((32, 32), Image.LANCZOS)
    # Tab icons of the new-game dialog, 16 x 16.
    out["tab_cho.png"] = cut(sheets[2], "cho", "king").resize((16, 16), Image.LANCZOS)
    out["tab_han.png"] = cut(sheets[2], "han", "king").resize((16, 16), Image.LANCZOS)
    bakbo = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    place(bakbo, cut(sheets[2], "han", "soldier"), 22, 22, 40)
    place(bakbo, cut(sheets[2], "cho", "soldier"), 42, 42, 40)
    out["tab_bakbo.png"] = bakbo.resize((16, 16), Image.LANCZOS)
    out.update(make_menu_icons())
    for name, img in out.items():
        img.save(os.path.join(HERE, name), optimize=True)


# ---------------------------------------------------------------- menu icons

INK = (70, 60, 50, 255)
RED = (190, 40, 40, 255)
BLUE = (30, 84, 168, 255)
GREEN = (40, 140, 70, 255)


def icon(draw_fn):
    S = 16 * SS
    img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    draw_fn(ImageDraw.Draw(img), SS)
    return img.resize((16, 16), Image.LANCZOS)


def _gear(d, k):
    c, r_out, r_in = 8 * k, 7.2 * k, 5.2 * k
    pts = []
    for i in range(32):
        ang = i * math.pi / 16
        r = r_out if (i // 2) % 2 == 0 else r_in
        pts.append((c + r * math.cos(ang), c + r * math.sin(ang)))
    d.polygon(pts, fill=INK)
    d.ellipse([c - 2.3 * k, c - 2.3 * k, c + 2.3 * k, c + 2.3 * k], fill=(0, 0, 0, 0))


def _quit(d, k):
    d.rectangle([2 * k, 2 * k, 9 * k, 14 * k], outline=INK, width=int(1.3 * k))
    d.line([(6 * k, 8 * k), (14 * k, 8 * k)], fill=RED, width=int(1.8 * k))
    d.polygon([(14.8 * k, 8 * k), (11 * k, 4.6 * k), (11 * k, 11.4 * k)], fill=RED)


def _board(d, k, colour=INK):
    d.rectangle([1.5 * k, 1.5 * k, 14.5 * k, 14.5 * k], fill=(226, 190, 120, 255), outline=colour, width=int(1.2 * k))
    for v in (5.8, 10.2):
        d.line([(v * k, 1.5 * k), (v * k, 14.5 * k)], fill=colour, width=int(0.9 * k))
        d.line([(1.5 * k, v * k), (14.5 * k, v * k)], fill=colour, width=int(0.9 * k))


def _new_game(d, k):
    _board(d, k)
    d.ellipse([8.5 * k, 8.5 * k, 15.5 * k, 15.5 * k], fill=GREEN)
    d.line([(12 * k, 10 * k), (12 * k, 14 * k)], fill=(255, 255, 255, 255), width=int(1.3 * k))
    d.line([(10 * k, 12 * k), (14 * k, 12 * k)], fill=(255, 255, 255, 255), width=int(1.3 * k))


def _edit(d, k):
    _board(d, k)
    d.polygon([(5 * k, 13.5 * k), (6 * k, 10.5 * k), (13 * k, 3.5 * k), (15 * k, 5.5 * k),
               (8 * k, 12.5 * k)], fill=BLUE)


def _begin(d, k):
    d.polygon([(4 * k, 2 * k), (14 * k, 8 * k), (4 * k, 14 * k)], fill=GREEN)


def _analyse(d, k):
    d.ellipse([1.5 * k, 1.5 * k, 10.5 * k, 10.5 * k], outline=INK, width=int(1.6 * k))
    d.line([(9 * k, 9 * k), (14.5 * k, 14.5 * k)], fill=INK, width=int(2.4 * k))


def _pass(d, k):
    d.arc([2 * k, 2 * k, 14 * k, 14 * k], 200, 520, fill=INK, width=int(1.6 * k))
    d.polygon([(1 * k, 8.5 * k), (5.5 * k, 8.5 * k), (3.2 * k, 12.5 * k)], fill=INK)


def _reset(d, k):
    d.arc([2 * k, 2 * k, 14 * k, 14 * k], 300, 600, fill=RED, width=int(1.6 * k))
    d.polygon([(8 * k, 0.2 * k), (8 * k, 5.6 * k), (4.6 * k, 2.9 * k)], fill=RED)


def _prev(d, k):
    d.polygon([(11 * k, 2.5 * k), (4 * k, 8 * k), (11 * k, 13.5 * k)], fill=INK)


def _next(d, k):
    d.polygon([(5 * k, 2.5 * k), (12 * k, 8 * k), (5 * k, 13.5 * k)], fill=INK)


def _back_here(d, k):
    d.polygon([(8 * k, 2 * k), (1.5 * k, 8 * k), (8 * k, 14 * k)], fill=BLUE)
    d.polygon([(14.5 * k, 2 * k), (8 * k, 8 * k), (14.5 * k, 14 * k)], fill=BLUE)


def _move_now(d, k):
    d.polygon([(9.5 * k, 0.8 * k), (3 * k, 9 * k), (7.5 * k, 9 * k), (6 * k, 15.2 * k),
               (13 * k, 6.5 * k), (8.5 * k, 6.5 * k)], fill=(214, 150, 20, 255))


def _switch(d, k):
    d.line([(2 * k, 5 * k), (12 * k, 5 * k)], fill=RED, width=int(1.6 * k))
    d.polygon([(15 * k, 5 * k), (11 * k, 1.8 * k), (11 * k, 8.2 * k)], fill=RED)
    d.line([(4 * k, 11 * k), (14 * k, 11 * k)], fill=BLUE, width=int(1.6 * k))
    d.polygon([(1 * k, 11 * k), (5 * k, 7.8 * k), (5 * k, 14.2 * k)], fill=BLUE)


def _save(d, k):
    # a floppy disk: body with a cut corner, metal shutter, paper label
    d.polygon([(1.5 * k, 1.5 * k), (12 * k, 1.5 * k), (14.5 * k, 4 * k), (14.5 * k, 14.5 * k),
               (1.5 * k, 14.5 * k)], fill=BLUE)
    d.rectangle([4.5 * k, 1.5 * k, 11 * k, 6 * k], fill=(200, 208, 220, 255))
    d.rectangle([8.6 * k, 2.3 * k, 10 * k, 5.2 * k], fill=BLUE)
    d.rectangle([3.5 * k, 8.5 * k, 12.5 * k, 14.5 * k], fill=(255, 255, 255, 255))
    d.line([(5 * k, 11 * k), (11 * k, 11 * k)], fill=(150, 160, 180, 255), width=int(0.8 * k))


def _load(d, k):
    d.polygon([(1.5 * k, 4 * k), (6 * k, 4 * k), (7.5 * k, 5.5 * k), (14.5 * k, 5.5 * k),
               (14.5 * k, 13.5 * k), (1.5 * k, 13.5 * k)], fill=(214, 170, 70, 255))
    d.polygon([(3 * k, 7.5 * k), (15.5 * k, 7.5 * k), (14.5 * k, 13.5 * k), (1.5 * k, 13.5 * k)],
              fill=(240, 200, 100, 255))


def _graph(d, k):
    d.line([(1.5 * k, 8 * k), (14.5 * k, 8 * k)], fill=INK, width=int(0.9 * k))
    for i, h in enumerate((-4, -2, 3, 5, 1, -3)):
        x = (2.5 + i * 2) * k
        colour = BLUE if h > 0 else RED
        y0, y1 = sorted((8 * k, (8 - h) * k))
        d.rectangle([x, y0, x + 1.4 * k, y1], fill=colour)


def _rotate(d, k):
    d.arc([2 * k, 2 * k, 14 * k, 14 * k], 20, 160, fill=INK, width=int(1.5 * k))
    d.arc([2 * k, 2 * k, 14 * k, 14 * k], 200, 340, fill=INK, width=int(1.5 * k))
    d.polygon([(14.6 * k, 6 * k), (11.4 * k, 6 * k), (13 * k, 9.2 * k)], fill=INK)
    d.polygon([(1.4 * k, 10 * k), (4.6 * k, 10 * k), (3 * k, 6.8 * k)], fill=INK)


def _about(d, k):
    d.ellipse([1 * k, 1 * k, 15 * k, 15 * k], fill=BLUE)
    d.ellipse([7 * k, 3.2 * k, 9 * k, 5.2 * k], fill=(255, 255, 255, 255))
    d.rectangle([7.1 * k, 6.6 * k, 8.9 * k, 12.6 * k], fill=(255, 255, 255, 255))


MENU_ICONS = {
    "menu_settings.png": _gear, "menu_quit.png": _quit,
    "menu_setup.png": _new_game, "menu_editsetup.png": _edit, "menu_begingame.png": _begin,
    "menu_analyze.png": _analyse, "menu_pass.png": _pass, "menu_resetgame.png": _reset,
    "menu_prevmove.png": _prev, "menu_nextmove.png": _next, "menu_backhere.png": _back_here,
    "menu_movenow.png": _move_now, "menu_switchplayers.png": _switch,
    "menu_savepgn.png": _save, "menu_loadpgn.png": _load,
    "menu_evalgraph.png": _graph, "menu_rotate180.png": _rotate, "menu_about.png": _about,
}


def make_menu_icons():
    return {name: icon(fn) for name, fn in MENU_ICONS.items()}


# ---------------------------------------------------------------- main

def main():
    for face in (SERIF_BOLD, SANS_BOLD, BRUSH):
        require_glyphs(face, "漢楚車包馬象士兵卒")
    make_boards()
    sheets = make_piece_sheets()
    make_splash(sheets[0]).save(os.path.join(HERE, "splash.png"), optimize=True)
    make_about(sheets).save(os.path.join(HERE, "about.png"), optimize=True)
    make_gameover(sheets[0]).save(os.path.join(HERE, "gameover.png"), optimize=True)
    make_icons(sheets)


if __name__ == "__main__":
    main()
