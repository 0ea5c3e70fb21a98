#!/usr/bin/env python3
"""Writes Quorvex's embedded sounds, pictures, icon and the style sheets' arrow pictures
next to this script (the style sheets themselves are written by hand), and the icon as the
PNG pictures that a Linux desktop shows in its menus.

Python 3 standard library only, so anyone can re-run it: `python3 resources/generate.py`.
Everything is synthesised here; the output is deterministic and committed.
"""

import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

RATE = 44100
FULL_SCALE = 32767

RED = (0.88, 0.27, 0.23)
GREEN = (0.21, 0.66, 0.33)
BLUE = (0.23, 0.47, 0.85)
TEAM_COLOURS = (RED, GREEN, BLUE)
TURQUOISE = (0.11, 0.61, 0.58)
SLATE = (0.18, 0.31, 0.34)
WHITE = (1.0, 1.0, 1.0)


# ---------------------------------------------------------------- sounds


def raised_cosine(x):
    """0 at x <= 0, 1 at x >= 1, smooth in between."""
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * x)


def to_pcm16(samples, peak):
    """Scales floats so that the loudest one reaches `peak` of full scale."""
    loudest = max(abs(s) for s in samples)
    gain = peak * FULL_SCALE / loudest
    return [int(round(s * gain)) for s in samples]


def riff_chunk(chunk_id, payload):
    pad = b"\0" if len(payload) % 2 else b""
    return chunk_id + struct.pack("<I", len(payload)) + payload + pad


def wave_file(channels, frames, total_size=None, title=None):
    """A RIFF WAVE file: an 18-byte PCM `fmt ` chunk, an optional LIST/INFO chunk naming
    the sound (sized so that the file is exactly `total_size` bytes), then the samples."""
    data = struct.pack("<%dh" % len(frames), *frames)
    block_align = channels * 2
    fmt = struct.pack("<HHIIHHH", 1, channels, RATE, RATE * block_align, block_align, 16, 0)
    chunks = riff_chunk(b"fmt ", fmt)
    if title is not None:
        bare = 12 + len(chunks) + 8 + len(data)
        name_size = total_size - bare - 8 - 4 - 8
        name = title.encode("ascii")
        assert name_size > len(name) and name_size % 2 == 0, "no room for the title"
        info = b"INFO" + riff_chunk(b"INAM", name.ljust(name_size, b"\0"))
        chunks += riff_chunk(b"LIST", info)
    chunks += riff_chunk(b"data", data)
    whole = b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks
    assert total_size is None or len(whole) == total_size
    return whole


def start_chime():
    """A rising major triad struck on a bell: three notes, each with a few inharmonic
    partials that die away at their own rate, panned left, centre and right."""
    frames = 118656  # 474 624 bytes of 4-byte frames
    partials = (  # ratio to the fundamental, amplitude, decay time constant (s)
        (1.0, 1.0, 0.60),
        (1.0027, 0.35, 0.75),
        (2.0, 0.45, 0.40),
        (2.76, 0.28, 0.30),
        (5.40, 0.10, 0.14),
        (8.93, 0.04, 0.08),
    )
    notes = (  # onset (s), fundamental (Hz), pan 0 = left .. 1 = right, loudness
        (0.00, 523.25, 0.30, 0.80),
        (0.15, 659.26, 0.50, 0.85),
        (0.30, 783.99, 0.70, 1.00),
    )
    attack = 0.004
    fade_out = 0.45
    left = [0.0] * frames
    right = [0.0] * frames
    for onset, pitch, pan, loudness in notes:
        first = int(onset * RATE)
        gain_l = loudness * math.cos(pan * math.pi / 2)
        gain_r = loudness * math.sin(pan * math.pi / 2)
        for ratio, amplitude, decay in partials:
            step = 2.0 * math.pi * pitch * ratio / RATE
            fall = math.exp(-1.0 / (decay * RATE))
            level = amplitude
            for n in range(frames - first):
                value = level * math.sin(step * n) * raised_cosine(n / (attack * RATE))
                left[first + n] += gain_l * value
                right[first + n] += gain_r * value
                level *= fall
    fade_frames = int(fade_out * RATE)
    for n in range(fade_frames):
        shape = raised_cosine((fade_frames - 1 - n) / (fade_frames - 1))
        left[frames - fade_frames + n] *= shape
        right[frames - fade_frames + n] *= shape
    both = to_pcm16(left + right, 0.6)
    interleaved = [0] * (2 * frames)
    interleaved[0::2] = both[:frames]
    interleaved[1::2] = both[frames:]
    return wave_file(2, interleaved, total_size=474670)


def button_buzz():
    """A game-show buzzer: two slightly detuned band-limited square waves, so that they
    beat roughly, with a quick attack, a slight sag and a short release to silence."""
    frames = 8064  # 16 128 bytes of 2-byte frames
    attack = 0.004 * RATE
    release = 0.025 * RATE
    out = [0.0] * frames
    for pitch, amplitude in ((196.0, 1.0), (201.5, 0.7)):
        harmonics = [k for k in range(1, 200, 2) if k * pitch < 8000.0]
        for k in harmonics:
            step = 2.0 * math.pi * pitch * k / RATE
            weight = amplitude / k
            for n in range(frames):
                out[n] += weight * math.sin(step * n)
    for n in range(frames):
        sag = 1.0 - 0.25 * n / frames
        out[n] *= sag * raised_cosine(n / attack) * raised_cosine((frames - 1 - n) / release)
    return wave_file(1, to_pcm16(out, 0.7), total_size=16222, title="Quorvex: team button buzzer")


# ---------------------------------------------------------------- shapes
# Signed distance functions in pixels (negative inside). Each shape is (distance, box) where
# the box (x0, y0, x1, y1) bounds where it can cover anything, so drawing can skip the rest.


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r)


def ellipse(cx, cy, rx, ry):
    def distance(x, y):
        dx, dy = x - cx, y - cy
        g = (dx / rx) ** 2 + (dy / ry) ** 2 - 1.0
        grad = 2.0 * math.hypot(dx / (rx * rx), dy / (ry * ry))
        if grad < 1e-9:
            return -min(rx, ry)
        return g / grad

    return distance, (cx - rx, cy - ry, cx + rx, cy + ry)


def round_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def distance(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return distance, (x0, y0, x1, y1)


def capsule(x1, y1, x2, y2, width):
    """A straight stroke with round ends."""
    vx, vy = x2 - x1, y2 - y1
    length2 = vx * vx + vy * vy

    def distance(x, y):
        t = ((x - x1) * vx + (y - y1) * vy) / length2 if length2 else 0.0
        t = min(max(t, 0.0), 1.0)
        return math.hypot(x - x1 - t * vx, y - y1 - t * vy) - width / 2

    h = width / 2
    return distance, (min(x1, x2) - h, min(y1, y2) - h, max(x1, x2) + h, max(y1, y2) + h)


def arc(cx, cy, r, start, end, width):
    """A round-ended stroke along a circle from angle `start` to `end` (degrees, clockwise
    on screen since y grows downwards; end > start, both may exceed 360)."""
    a0, a1 = math.radians(start), math.radians(end)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def distance(x, y):
        angle = math.atan2(y - cy, x - cx)
        while angle < a0:
            angle += 2 * math.pi
        if angle <= a1:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - width / 2

    h = r + width / 2
    return distance, (cx - h, cy - h, cx + h, cy + h)


def polygon(points):
    """A convex polygon given clockwise on screen."""
    edges = []
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        length = math.hypot(bx - ax, by - ay)
        edges.append((ax, ay, (by - ay) / length, -(bx - ax) / length))

    def distance(x, y):
        return max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)

    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return distance, (min(xs), min(ys), max(xs), max(ys))


def union(*shapes):
    boxes = [s[1] for s in shapes]
    box = (min(b[0] for b in boxes), min(b[1] for b in boxes),
           max(b[2] for b in boxes), max(b[3] for b in boxes))
    return (lambda x, y: min(s[0](x, y) for s in shapes)), box


def above(shape, limit):
    """The part of `shape` above the line y = limit."""
    distance, box = shape
    return (lambda x, y: max(distance(x, y), y - limit)), (box[0], box[1], box[2], limit)


def scaled(shape, factor):
    distance, box = shape
    return (lambda x, y: distance(x / factor, y / factor) * factor), tuple(v * factor for v in box)


# ---------------------------------------------------------------- painting


def flat(colour, alpha=1.0):
    return lambda x, y: (colour, alpha)


def vertical(top_colour, bottom_colour, top, bottom, alpha=1.0):
    def paint(x, y):
        t = min(max((y - top) / (bottom - top), 0.0), 1.0)
        return mix(top_colour, bottom_colour, t), alpha

    return paint


def radial(inner, outer, cx, cy, radius, alpha=1.0):
    def paint(x, y):
        t = min(math.hypot(x - cx, y - cy) / radius, 1.0)
        return mix(inner, outer, t * t), alpha

    return paint


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def shade(colour, amount):
    """Towards black for amount < 0, towards white for amount > 0."""
    return mix(colour, (0.0, 0.0, 0.0) if amount < 0 else WHITE, abs(amount))


class Canvas:
    """Premultiplied RGBA floats, painted with anti-aliased shapes."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def draw(self, shape, paint, softness=1.0):
        """Paints `shape` over what is there; `softness` widens the edge ramp (pixels)."""
        distance, (bx0, by0, bx1, by1) = shape
        margin = softness
        x0, y0 = max(int(bx0 - margin), 0), max(int(by0 - margin), 0)
        x1 = min(int(math.ceil(bx1 + margin)) + 1, self.width)
        y1 = min(int(math.ceil(by1 + margin)) + 1, self.height)
        for y in range(y0, y1):
            for x in range(x0, x1):
                px, py = x + 0.5, y + 0.5
                cover = min(max(0.5 - distance(px, py) / softness, 0.0), 1.0)
                if cover <= 0.0:
                    continue
                colour, alpha = paint(px, py)
                a = alpha * cover
                dst = self.pixels[y * self.width + x]
                keep = 1.0 - a
                dst[0] = colour[0] * a + dst[0] * keep
                dst[1] = colour[1] * a + dst[1] * keep
                dst[2] = colour[2] * a + dst[2] * keep
                dst[3] = a + dst[3] * keep

    def rgba(self, x, y):
        """Straight (not premultiplied) colour and alpha."""
        r, g, b, a = self.pixels[y * self.width + x]
        if a <= 0.0:
            return (0.0, 0.0, 0.0), 0.0
        return (r / a, g / a, b / a), a


def byte(value):
    return min(max(int(round(value * 255.0)), 0), 255)


# ---------------------------------------------------------------- PNG


def png_chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))


def filtered_rows(rows, bytes_per_pixel):
    """Each row with the PNG filter (None, Sub or Up) that leaves the smallest values."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        sub = bytes((row[i] - (row[i - bytes_per_pixel] if i >= bytes_per_pixel else 0)) & 255
                    for i in range(len(row)))
        up = bytes((row[i] - previous[i]) & 255 for i in range(len(row)))

        def cost(data):
            return sum(v if v < 128 else 256 - v for v in data)

        kind, data = min(((0, bytes(row)), (1, sub), (2, up)), key=lambda c: cost(c[1]))
        out.append(kind)
        out += data
        previous = row
    return bytes(out)


def png_file(width, height, colour_type, rows, palette=None, transparency=None):
    bytes_per_pixel = 4 if colour_type == 6 else 1
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
    if palette is not None:
        out += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if transparency is not None:
        out += png_chunk(b"tRNS", bytes(transparency))
    out += png_chunk(b"IDAT", zlib.compress(filtered_rows(rows, bytes_per_pixel), 9))
    return out + png_chunk(b"IEND", b"")


def rgba_png(canvas):
    rows = []
    for y in range(canvas.height):
        row = bytearray()
        for x in range(canvas.width):
            colour, alpha = canvas.rgba(x, y)
            row += bytes(byte(c) for c in colour) + bytes((byte(alpha),))
        rows.append(bytes(row))
    return png_file(canvas.width, canvas.height, 6, rows)


def palette_png_over_white(canvas, levels=16):
    """An 8-bit palette picture: untouched pixels take the one transparent entry (index 0);
    every other pixel is opaque, its edge blended with white (the window's background) and
    coverage rounded to `levels` steps so that the palette stays small."""
    palette = [(255, 255, 255)]
    index_of = {}
    rows = []
    for y in range(canvas.height):
        row = bytearray()
        for x in range(canvas.width):
            colour, alpha = canvas.rgba(x, y)
            alpha = round(alpha * (levels - 1)) / (levels - 1)
            if alpha <= 0.0:
                row.append(0)
                continue
            rgb = tuple(byte(c) for c in mix(WHITE, colour, alpha))
            if rgb not in index_of:
                index_of[rgb] = len(palette)
                palette.append(rgb)
            row.append(index_of[rgb])
        rows.append(bytes(row))
    assert len(palette) <= 256, "too many colours for a palette"
    return png_file(canvas.width, canvas.height, 3, rows, palette=palette, transparency=[0])


# ---------------------------------------------------------------- pictures


def buzzer(canvas, cx, base_y, colour, size=1.0):
    """A round buzzer button on its housing, seen slightly from above."""
    s = size
    canvas.draw(ellipse(cx, base_y + 24 * s, 52 * s, 12 * s),
                flat((0.05, 0.15, 0.15), 0.25), softness=9.0)
    housing_top = base_y
    canvas.draw(union(round_rect(cx - 45 * s, housing_top, cx + 45 * s, housing_top + 16 * s, 1),
                      ellipse(cx, housing_top + 16 * s, 45 * s, 13 * s)),
                vertical((0.27, 0.31, 0.33), (0.16, 0.19, 0.20), housing_top, housing_top + 29 * s))
    canvas.draw(ellipse(cx, housing_top, 45 * s, 13 * s),
                vertical((0.47, 0.53, 0.56), (0.36, 0.41, 0.44),
                         housing_top - 13 * s, housing_top + 13 * s))
    cap_top = housing_top - 12 * s
    canvas.draw(union(round_rect(cx - 32 * s, cap_top, cx + 32 * s, housing_top, 1),
                      ellipse(cx, housing_top, 32 * s, 9 * s)),
                vertical(shade(colour, -0.25), shade(colour, -0.55), cap_top, housing_top + 9 * s))
    canvas.draw(union(above(ellipse(cx, cap_top, 32 * s, 20 * s), cap_top),
                      ellipse(cx, cap_top, 32 * s, 9 * s)),
                radial(shade(colour, 0.45), shade(colour, -0.15),
                       cx - 12 * s, cap_top - 12 * s, 44 * s))
    canvas.draw(ellipse(cx - 12 * s, cap_top - 12 * s, 10 * s, 4.5 * s),
                flat(WHITE, 0.6), softness=2.5)


def image1():
    """344 x 264 RGBA: three buzzers in the team colours under a question bubble, on a soft
    turquoise card whose edge fades out. The window shows the top-left 328 x 237 from the
    third row on, so everything is composed inside that part."""
    canvas = Canvas(344, 264)
    card = round_rect(8, 10, 320, 231, 28)
    canvas.draw(card, vertical((0.88, 0.96, 0.95), (0.74, 0.89, 0.87), 10, 231), softness=8.0)
    for (x, y, r), colour in zip(((52, 56, 26), (282, 70, 32), (250, 150, 18), (70, 140, 16)),
                                 (GREEN, RED, BLUE, RED)):
        canvas.draw(circle(x, y, r), flat(shade(colour, 0.55), 0.35), softness=6.0)
    bubble = union(round_rect(112, 20, 216, 112, 24), polygon([(168, 104), (196, 104), (174, 132)]))
    shadow_distance, (bx0, by0, bx1, by1) = bubble
    canvas.draw(((lambda x, y: shadow_distance(x - 3, y - 4)), (bx0 + 3, by0 + 4, bx1 + 3, by1 + 4)),
                flat((0.05, 0.25, 0.25), 0.18), softness=6.0)
    canvas.draw(bubble, flat(WHITE))
    canvas.draw(arc(164, 49, 16, 190, 405, 12), flat(TURQUOISE))
    canvas.draw(capsule(175.3, 60.3, 164, 72, 12), flat(TURQUOISE))
    canvas.draw(capsule(164, 72, 164, 77, 12), flat(TURQUOISE))
    canvas.draw(circle(164, 96, 7.5), flat(TURQUOISE))
    for x, y, colour in ((40, 28, BLUE), (96, 100, GREEN), (236, 34, GREEN),
                         (300, 120, BLUE), (28, 100, RED), (238, 104, RED)):
        canvas.draw(circle(x, y, 4), flat(colour, 0.8))
    for x, colour in zip((70, 164, 258), TEAM_COLOURS):
        buzzer(canvas, x, 178, colour)
    return rgba_png(canvas)


# A monoline alphabet for the wordmark: strokes on an x-height of 14 px from the baseline,
# each letter given as (advance, strokes) in a box whose origin is the left end of the baseline.
STROKE = 3.0
X_HEIGHT = 14.0


def letter_strokes(letter):
    h, w = X_HEIGHT, STROKE / 2
    top = -h + w
    if letter == "Q":
        return 21, [arc(10, -10, 8.5, 0, 360, STROKE), capsule(12.5, -5, 19.5, 1.5, STROKE)]
    if letter == "u":
        return 12, [capsule(w, top, w, -6, STROKE), arc(6, -6, 4.5, 0, 180, STROKE),
                    capsule(12 - w, top, 12 - w, -w, STROKE)]
    if letter == "o":
        return 14, [arc(7, -7, 7 - w, 0, 360, STROKE)]
    if letter == "r":
        return 9, [capsule(w, top, w, -w, STROKE), arc(w + 4.5, top + 4.5, 4.5, 180, 300, STROKE)]
    if letter == "v":
        return 12, [capsule(w, top, 6, -w, STROKE), capsule(12 - w, top, 6, -w, STROKE)]
    if letter == "e":
        return 14, [arc(7, -7, 7 - w, 40, 360, STROKE), capsule(w, -7, 14 - w, -7, STROKE)]
    if letter == "x":
        return 12, [capsule(w, top, 12 - w, -w, STROKE), capsule(12 - w, top, w, -w, STROKE)]
    raise ValueError(letter)


def moved(shape, dx, dy):
    distance, box = shape
    return ((lambda x, y: distance(x - dx, y - dy)),
            (box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy))


def image2():
    """117 x 63, 8-bit palette with one transparent entry: the word "Quorvex" in strokes,
    its Q in turquoise, over three dots in the team colours joined by a thin line."""
    canvas = Canvas(117, 63)
    word, gap, baseline = "Quorvex", 3.0, 36.0
    letters = [letter_strokes(c) for c in word]
    width = sum(advance for advance, _ in letters) + gap * (len(word) - 1)
    x = (canvas.width - width) / 2
    for index, (advance, strokes) in enumerate(letters):
        colour = TURQUOISE if index == 0 else SLATE
        for stroke in strokes:
            canvas.draw(moved(stroke, x, baseline), flat(colour))
        x += advance + gap
    centre, dots_y = canvas.width / 2, 50.0
    canvas.draw(capsule(centre - 16, dots_y, centre + 16, dots_y, 1.5), flat(SLATE, 0.6))
    for offset, colour in zip((-16, 0, 16), TEAM_COLOURS):
        canvas.draw(circle(centre + offset, dots_y, 4.2), flat(colour))
    return palette_png_over_white(canvas)


def combo_arrow(colour):
    """9 x 6 RGBA: the down arrow of the combo boxes' drop-down button, for a style sheet."""
    canvas = Canvas(9, 6)
    canvas.draw(polygon([(0.5, 0.5), (8.5, 0.5), (4.5, 5.5)]), flat(colour))
    return rgba_png(canvas)


# ---------------------------------------------------------------- icon


def icon_canvas(size):
    """The program icon: a red buzzer on its housing, drawn from one unit-square design."""
    canvas = Canvas(size, size)
    k = float(size)

    def unit(shape):
        return scaled(shape, k)

    canvas.draw(unit(union(round_rect(0.05, 0.56, 0.95, 0.74, 0.01), ellipse(0.5, 0.74, 0.45, 0.2))),
                vertical((0.27, 0.31, 0.33), (0.14, 0.17, 0.18), 0.56 * k, 0.94 * k))
    canvas.draw(unit(ellipse(0.5, 0.56, 0.45, 0.2)),
                vertical((0.55, 0.61, 0.64), (0.38, 0.43, 0.46), 0.36 * k, 0.76 * k))
    canvas.draw(unit(union(round_rect(0.16, 0.46, 0.84, 0.56, 0.01), ellipse(0.5, 0.56, 0.34, 0.13))),
                vertical(shade(RED, -0.3), shade(RED, -0.6), 0.46 * k, 0.69 * k))
    canvas.draw(unit(union(above(ellipse(0.5, 0.46, 0.34, 0.38), 0.46), ellipse(0.5, 0.46, 0.34, 0.13))),
                radial(shade(RED, 0.5), shade(RED, -0.15), 0.37 * k, 0.24 * k, 0.48 * k))
    canvas.draw(unit(ellipse(0.36, 0.24, 0.09, 0.05)), flat(WHITE, 0.65))
    return canvas


def median_cut(colours, count):
    """Up to `count` representative colours for a list of RGB tuples."""
    boxes = [sorted(set(colours))]
    while len(boxes) < count:
        spans = [(max(max(c[i] for c in box) - min(c[i] for c in box) for i in range(3)), n)
                 for n, box in enumerate(boxes) if len(box) > 1]
        if not spans:
            break
        _, n = max(spans)
        box = boxes.pop(n)
        axis = max(range(3), key=lambda i: max(c[i] for c in box) - min(c[i] for c in box))
        box.sort(key=lambda c: c[axis])
        half = len(box) // 2
        boxes += [box[:half], box[half:]]
    return [tuple(sum(c[i] for c in box) // len(box) for i in range(3)) for box in boxes]


def dib_rows(size, row_bytes):
    """Bottom-up rows, each padded to a multiple of four bytes."""
    stride = (len(row_bytes(0)) + 3) // 4 * 4
    return b"".join(row_bytes(y).ljust(stride, b"\0") for y in reversed(range(size)))


def and_mask(size, transparent):
    def row(y):
        bits = bytearray((size + 7) // 8)
        for x in range(size):
            if transparent(x, y):
                bits[x // 8] |= 0x80 >> (x % 8)
        return bytes(bits)

    return dib_rows(size, row)


def dib_header(size, bit_count, image_bytes, colours_used):
    return struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bit_count, 0, image_bytes, 0, 0,
                       colours_used, 0)


def icon_bitmap_8bit(size):
    """256 colours from a palette of the picture's own, with a 1-bit mask for transparency."""
    canvas = icon_canvas(size)
    pixels = [canvas.rgba(x, y) for y in range(size) for x in range(size)]
    opaque = [[byte(v) for v in colour] for colour, alpha in pixels if alpha >= 0.5]
    palette = median_cut([tuple(c) for c in opaque], 256)
    nearest = {}

    def index(rgb):
        if rgb not in nearest:
            nearest[rgb] = min(range(len(palette)),
                               key=lambda i: sum((palette[i][k] - rgb[k]) ** 2 for k in range(3)))
        return nearest[rgb]

    def row(y):
        out = bytearray()
        for x in range(size):
            colour, alpha = pixels[y * size + x]
            out.append(index(tuple(byte(v) for v in colour)) if alpha >= 0.5 else 0)
        return bytes(out)

    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    colour_table = colour_table.ljust(256 * 4, b"\0")
    bits = dib_rows(size, row) + and_mask(size, lambda x, y: pixels[y * size + x][1] < 0.5)
    return dib_header(size, 8, len(bits), 256) + colour_table + bits


def icon_bitmap_32bit(size):
    """BGRA with straight alpha; the mask marks the fully transparent pixels."""
    canvas = icon_canvas(size)

    def row(y):
        out = bytearray()
        for x in range(size):
            (r, g, b), alpha = canvas.rgba(x, y)
            out += bytes((byte(b), byte(g), byte(r), byte(alpha)))
        return bytes(out)

    bits = dib_rows(size, row) + and_mask(size, lambda x, y: byte(canvas.rgba(x, y)[1]) == 0)
    return dib_header(size, 32, len(bits), 0) + bits


def icon_file():
    images = [(s, 8, icon_bitmap_8bit(s)) for s in (16, 24, 32, 48)]
    images += [(s, 32, icon_bitmap_32bit(s)) for s in (16, 24, 32, 48, 256)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bit_count, data in images:
        side = size % 256  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, bit_count, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


# The sizes of the desktop's icon theme folders (hicolor) that the installation fills.
DESKTOP_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


# ---------------------------------------------------------------- main


def main():
    outputs = {
        "sounds/START.wav": start_chime,
        "sounds/BUTTON.wav": button_buzz,
        "images/Image1.png": image1,
        "images/Image2.png": image2,
        "icons/MAINICON.ico": icon_file,
        # In the text colour of the style sheet that uses each.
        "styles/ArrowTurquoiseGray.png": lambda: combo_arrow(hex_colour("1f3235")),
        "styles/ArrowIcebergClassico.png": lambda: combo_arrow(hex_colour("1c2b38")),
    }
    for size in DESKTOP_ICON_SIZES:
        outputs[f"icons/hicolor/{size}x{size}.png"] = lambda size=size: rgba_png(icon_canvas(size))
    for name, make in outputs.items():
        path = HERE / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(make())
        print(f"{name}: {path.stat().st_size} bytes")


if __name__ == "__main__":
    main()
