"""Placeholder surface textures, generated: the school's plaster, floor boards and the like
until painted ones replace them. Each is a small grey-scale-ish RGB image that tiles, tinted
by the look's colour when drawn (one repeat a metre).

Writes content/textures/<name>.png. Run: python3 content/tools/textures.py
"""
import os
import random
import struct
import zlib

SIZE = 64
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "textures")


def write_png(name, pixels):
    """pixels: SIZE rows of SIZE (r, g, b) tuples, 0..255."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def grey(v):
    v = max(0, min(255, int(v)))
    return (v, v, v)


def noise(rng, amount):
    return rng.uniform(-amount, amount)


def plaster(rng):
    """Worn wall plaster: a light surface with faint blotches."""
    blotch = [[noise(rng, 1) for _ in range(8)] for _ in range(8)]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            b = blotch[y * 8 // SIZE][x * 8 // SIZE]
            row.append(grey(215 + 18 * b + noise(rng, 10)))
        rows.append(row)
    return rows


def boards(rng):
    """Floor boards: four planks a tile with grain along them and dark seams."""
    tone = [rng.uniform(0.8, 1.1) for _ in range(4)]
    rows = []
    for y in range(SIZE):
        plank = y * 4 // SIZE
        row = []
        for x in range(SIZE):
            seam = y % (SIZE // 4) == 0 or (x + plank * 23) % SIZE == 0
            grain = 12 * ((x * 7 + y * 3 + plank * 11) % 9 == 0)
            v = 60 if seam else 200 * tone[plank] - grain + noise(rng, 8)
            row.append(grey(v))
        rows.append(row)
    return rows


def tiles(rng):
    """Square stone tiles with grout, for ramps and stairs."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            grout = x % 32 < 2 or y % 32 < 2
            row.append(grey(90 if grout else 205 + noise(rng, 14)))
        rows.append(row)
    return rows


def main():
    rng = random.Random(7)  # the same files every run
    for name, make in (("plaster", plaster), ("boards", boards), ("tiles", tiles)):
        write_png(name, make(rng))


if __name__ == "__main__":
    main()
