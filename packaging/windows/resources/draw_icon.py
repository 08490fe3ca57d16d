#!/usr/bin/env python3
"""Draws the programs' icon, a drop of oil with its viscosity falling against
temperature through the two measured points, and writes it as one Windows
icon file with every size Windows asks for.

    draw_icon.py ICON_FILE [PNG_FILE]

The small sizes are 32-bit bitmaps with an alpha channel (every Windows
version reads them), the 256-pixel one is PNG-compressed, as Windows Vista
and later read it. PNG_FILE, when given, gets the 256-pixel image alone.
Only Python's standard library is used, and the output is the same bytes on
every run.
"""
import math
import struct
import sys
import zlib

SIZES = (16, 32, 48, 256)
# Samples per pixel along each axis: the edges are smoothed by averaging them.
SUPERSAMPLING = {16: 8, 32: 6, 48: 4, 256: 3}

# The drop: a circle and the cone from its apex to the circle's tangents, in
# units of the icon's side, y pointing down.
APEX = (0.5, 0.04)
CENTRE = (0.5, 0.63)
RADIUS = 0.33
OUTLINE = 0.035

DARK_OIL = (0x5a, 0x2e, 0x05)
LIGHT_OIL = (0xe8, 0xa8, 0x22)
EDGE = (0x3a, 0x1c, 0x02)
CURVE = (0xff, 0xf6, 0xdc)


def viscosity_curve(x):
    """The curve's height at x across the drop: a fall like viscosity's with temperature."""
    return 0.88 - 0.40 * math.exp(-4.0 * (x - 0.27))


def curve_slope(x):
    return 4.0 * 0.40 * math.exp(-4.0 * (x - 0.27))


# The points of the two measurements, at 100 and 210 degrees F.
MEASURED = (0.37, 0.62)


def drop_distance(px, py):
    """How far (px, py) lies inside the drop's edge: positive inside, negative outside."""
    ax, ay = APEX
    cx, cy = CENTRE
    inside_circle = RADIUS - math.hypot(px - cx, py - cy)
    axis = math.hypot(cx - ax, cy - ay)
    half_angle = math.asin(RADIUS / axis)
    along = py - ay
    tangent_depth = axis * math.cos(half_angle) ** 2
    if 0.0 < along <= tangent_depth:
        # Distance to the nearer of the cone's two sides.
        across = abs(px - ax)
        inside_cone = along * math.sin(half_angle) - across * math.cos(half_angle)
        return max(inside_circle, inside_cone)
    return inside_circle


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def sample(px, py, side):
    """The colour and coverage of one sample point: (r, g, b, alpha)."""
    depth = drop_distance(px, py)
    if depth < 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    # Light from the upper left, dark oil towards the lower right.
    shade = min(max((px - 0.2) * 0.6 + (py - 0.1) * 0.9, 0.0), 1.0)
    colour = mix(LIGHT_OIL, DARK_OIL, shade)
    if depth < OUTLINE:
        colour = EDGE
    elif side >= 32:
        # The curve and its points have no room at 16 pixels.
        width = 0.045 if side >= 48 else 0.06
        height = viscosity_curve(px)
        distance = abs(py - height) / math.sqrt(1.0 + curve_slope(px) ** 2)
        on_points = any(math.hypot(px - mx, py - viscosity_curve(mx)) < width * 1.3 for mx in MEASURED)
        # The curve stops short of the edge, so that the edge stays whole.
        if (distance < width / 2 and px > 0.25 and depth > 2 * OUTLINE) or on_points:
            colour = CURVE
    else:
        # A highlight that reads as a drop even at 16 pixels.
        if math.hypot(px - 0.39, py - 0.55) < 0.08:
            colour = CURVE
    return colour + (1.0,)


def render(side):
    """The image as rows of (r, g, b, a) bytes, top row first."""
    n = SUPERSAMPLING[side]
    rows = []
    for y in range(side):
        row = []
        for x in range(side):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = sample((x + (sx + 0.5) / n) / side, (y + (sy + 0.5) / n) / side, side)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            coverage = total[3]
            if coverage == 0.0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / coverage) for c in total[:3]) + (round(255 * coverage / (n * n)),))
        rows.append(row)
    return rows


def png(rows):
    side = len(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def dib(rows):
    """A device-independent bitmap as icons hold it: BGRA rows bottom up, then the transparency mask."""
    side = len(rows)
    mask_row_bytes = (side + 31) // 32 * 4
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    # The height counts both the colour image and the mask.
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def icon(images):
    """The .ico file: its directory, then each image."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = b"", b""
    for side, image in images:
        # 0 stands for 256 in the one-byte width and height.
        entries += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(image), offset + len(data))
        data += image
    return directory + entries + data


def main(arguments):
    if len(arguments) not in (2, 3):
        sys.exit("usage: draw_icon.py ICON_FILE [PNG_FILE]")
    images = []
    for side in SIZES:
        rows = render(side)
        images.append((side, png(rows) if side == 256 else dib(rows)))
        if side == 256 and len(arguments) == 3:
            with open(arguments[2], "wb") as out:
                out.write(png(rows))
    with open(arguments[1], "wb") as out:
        out.write(icon(images))


if __name__ == "__main__":
    main(sys.argv)
