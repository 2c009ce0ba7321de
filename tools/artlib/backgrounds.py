"""Parallax backgrounds (three layers a world) and water, all tileable horizontally."""
import math

import numpy as np
from PIL import Image

from .core import (BAYER4, Sheet, ellipse, line, mix, new, poly, quantize, rect,
                   rgba, shade)
from .palettes import PAL, WORLDS

W, H = 640, 360


def _wave(x, terms, width=W):
    """Periodic height profile: sum of (amplitude, whole-number frequency, phase)."""
    return sum(a * np.sin(2 * np.pi * k * x / width + ph) for a, k, ph in terms)


def _dither_bands(values, colors):
    return np.array(quantize(np.clip(values, 0, 1), colors, dither=True))


def _wrap_draw(img, fn, x, *args):
    for off in (-W, 0, W):
        fn(img, x + off, *args)


def sky(world):
    p = PAL[world]
    yy = np.linspace(0, 1, H)[:, None] * np.ones((1, W))
    arr = _dither_bands(yy ** 0.9, p['sky'])
    img = Image.fromarray(arr, 'RGBA')
    rng = np.random.default_rng(11 + WORLDS.index(world))
    x = np.arange(W)
    if world == 'grass':
        for i in range(7):
            cx, cy = int(rng.integers(0, W)), int(rng.integers(30, 170))
            for k in range(5):
                r = int(rng.integers(12, 24))
                dx = (k - 2) * 16
                _wrap_draw(img, lambda im, xx, yy_, rr: ellipse(im, (xx - rr, yy_ - rr // 2 - 4, xx + rr, yy_ + rr // 2), '#ffffff'),
                           cx + dx, cy + (k % 2) * 4, r)
            _wrap_draw(img, lambda im, xx, yy_: rect(im, (xx - 40, yy_ + 6, xx + 40, yy_ + 10), '#e4f6fc'), cx, cy)
        ellipse(img, (470, 40, 530, 100), '#fff4c0')
        ellipse(img, (478, 48, 522, 92), '#ffffff')
    elif world == 'snow':
        for _ in range(120):
            sx, sy = int(rng.integers(0, W)), int(rng.integers(0, 200))
            img.putpixel((sx, sy), rgba('#ffffff' if rng.random() < 0.5 else '#b4c8f0'))
        # aurora ribbon
        a = np.array(img)
        for xx in range(W):
            yc = 70 + _wave(np.array([xx]), [(18, 2, 0.3), (8, 5, 1.1)])[0]
            for dy in range(-10, 11):
                y = int(yc + dy)
                if 0 <= y < H and (BAYER4[y % 4, xx % 4] < 0.55 - abs(dy) / 22):
                    a[y, xx] = rgba('#7af0c8')
        img = Image.fromarray(a, 'RGBA')
        ellipse(img, (120, 40, 160, 80), '#f4f8ff')
        ellipse(img, (128, 46, 140, 58), '#dce6f4')
        ellipse(img, (144, 60, 150, 66), '#dce6f4')
    else:
        for _ in range(80):
            sx, sy = int(rng.integers(0, W)), int(rng.integers(0, 260))
            img.putpixel((sx, sy), rgba('#ff8a3a' if rng.random() < 0.6 else '#ffd06a'))
    # far range of mountains close to the horizon
    far = p['far']
    h = 230 + _wave(x, [(28, 3, 0.5), (14, 7, 2.0), (6, 13, 0.7)])
    a = np.array(img)
    for xx in range(W):
        top = int(h[xx])
        a[top:, xx] = rgba(far[0])
        a[top:top + 2, xx] = rgba(far[1])
    return Image.fromarray(a, 'RGBA')


def hills(world):
    p = PAL[world]
    x = np.arange(W)
    a = np.zeros((H, W, 4), np.uint8)
    cols = [rgba(c) for c in p['mid']]
    if world == 'snow':
        h = 200 + _wave(x, [(50, 2, 0.2), (25, 5, 1.3), (8, 11, 0.4)])
        peaks = True
    elif world == 'lava':
        h = 190 + _wave(x, [(40, 3, 1.0), (20, 6, 0.1), (10, 15, 2.2)])
        peaks = True
    else:
        h = 230 + _wave(x, [(30, 2, 0.0), (18, 5, 1.7), (6, 9, 0.3)])
        peaks = False
    for xx in range(W):
        top = int(h[xx])
        slope = h[(xx + 1) % W] - h[xx - 1]
        for y in range(max(0, top), H):
            d = (y - top) / 80.0
            v = 1 - min(1, d) * 0.7 - (0.25 if slope > 0 else 0)
            idx = min(2, max(0, int(v * 3 + BAYER4[y % 4, xx % 4] - 0.5)))
            a[y, xx] = cols[idx]
        if top >= 0:
            a[top, xx] = cols[2]
    img = Image.fromarray(a, 'RGBA')
    if world == 'snow':
        # snow caps on the upper part of the range
        a = np.array(img)
        for xx in range(W):
            top = int(h[xx])
            cap = int(12 + 6 * math.sin(xx * 0.21))
            if h[xx] < 200:
                a[top:top + cap, xx] = rgba('#ffffff')
        img = Image.fromarray(a, 'RGBA')
    if world == 'lava':
        # lava rivers running down the slopes
        a = np.array(img)
        for cx in (90, 300, 520):
            for y in range(int(h[cx]) + 4, H, 2):
                xx = (cx + int(6 * math.sin(y * 0.08))) % W
                a[y:y + 2, xx:xx + 2] = rgba('#ff7a1e')
        img = Image.fromarray(a, 'RGBA')
    if world == 'grass':
        # a second, nearer rolling line of hills
        a = np.array(img)
        h2 = 290 + _wave(x, [(16, 3, 2.0), (8, 7, 0.4)])
        for xx in range(W):
            top = int(h2[xx])
            a[top:, xx] = rgba('#2e7a48')
            a[top, xx] = rgba('#58a860')
        img = Image.fromarray(a, 'RGBA')
    return img


def _tree(img, x, base, h, world, rng_val):
    p = PAL[world]
    near = [rgba(c) for c in p['near']]
    if world == 'grass':
        rect(img, (x - 3, base - h // 2, x + 3, base), '#3a2418')
        for (dx, dy, r) in ((0, -h, h // 3), (-h // 4, -h * 3 // 4, h // 4), (h // 4, -h * 3 // 4, h // 4)):
            ellipse(img, (x + dx - r, base + dy - r, x + dx + r, base + dy + r), near[1])
        ellipse(img, (x - h // 5, base - h - h // 5, x + h // 10, base - h + h // 10), near[2])
    elif world == 'snow':
        rect(img, (x - 2, base - h // 5, x + 2, base), '#2a1e1e')
        for k in range(4):
            y = base - h // 5 - k * h // 5
            w = (4 - k) * h // 10 + 4
            poly(img, [(x - w, y), (x, y - h // 4 - 6), (x + w, y)], near[1] if k % 2 else near[0])
            poly(img, [(x - w, y), (x - w // 2, y - 4), (x, y - 2), (x + w // 2, y - 5), (x + w, y)], near[2])
    else:
        pts = [(x - h // 5, base), (x - h // 12, base - h), (x + h // 14, base - h * 0.8), (x + h // 5, base)]
        poly(img, pts, near[1])
        line(img, [(x - h // 18, base - 4), (x, base - h // 2), (x - h // 20, base - h * 0.8)], near[2])


def near(world):
    p = PAL[world]
    img = new(W, H)
    rng = np.random.default_rng(31 + WORLDS.index(world))
    near_c = [rgba(c) for c in p['near']]
    x = np.arange(W)
    ground = 338 + _wave(x, [(5, 4, 0.2), (3, 9, 1.0)])
    a = np.array(img)
    for xx in range(W):
        a[int(ground[xx]):, xx] = near_c[0]
    img = Image.fromarray(a, 'RGBA')
    n = 7 if world != 'lava' else 9
    for i in range(n):
        cx = int(i * W / n + rng.integers(-20, 20))
        hgt = int(rng.integers(40, 80))
        for off in (-W, 0, W):
            _tree(img, cx + off, int(ground[cx % W]) + 4, hgt, world, rng.random())
    if world == 'grass':
        for i in range(14):
            cx = int(rng.integers(0, W))
            for off in (-W, 0, W):
                ellipse(img, (cx + off - 14, int(ground[cx]) - 10, cx + off + 14, int(ground[cx]) + 8), near_c[2])
    return img


def water(world):
    """A tileable 64x64 body and a 64x16 surface strip (lava for the lava world)."""
    c = [rgba(v) for v in PAL[world]['water']]
    alpha = 255 if world == 'lava' else 200
    body = np.zeros((64, 64, 4), np.uint8)
    for y in range(64):
        for x in range(64):
            v = 0.5 + 0.25 * math.sin(2 * math.pi * (x / 64 * 2 + y / 64)) + 0.25 * math.sin(
                2 * math.pi * (x / 64 - y / 64 * 2))
            v = v * 0.8 + (y / 64) * -0.3 + 0.2
            idx = int(np.clip(v * 2 + BAYER4[y % 4, x % 4] - 0.5, 0, 2))
            body[y, x] = c[idx][:3] + (alpha,)
        # highlight streaks
    for (x0, y0) in ((6, 10), (38, 28), (20, 48), (52, 56)):
        for k in range(6):
            body[(y0) % 64, (x0 + k) % 64] = c[3][:3] + (alpha,)
    surf = np.zeros((16, 64, 4), np.uint8)
    for x in range(64):
        top = int(5 + 2.5 * math.sin(2 * math.pi * x / 32))
        for y in range(top, 16):
            idx = 3 if y == top else 2 if y < top + 3 else 1 if y < top + 6 else int(
                np.clip(1 + BAYER4[y % 4, x % 4] - 0.5, 0, 1))
            surf[y, x] = c[idx][:3] + (alpha if y > top else 255,)
    return Image.fromarray(body, 'RGBA'), Image.fromarray(surf, 'RGBA')


def build(folder):
    for world in WORLDS:
        for layer, fn in (('far', sky), ('mid', hills), ('near', near)):
            img = fn(world)
            s = Sheet('bg_%s_%s' % (world, layer), W, H, (0.5, 0.5))
            s.clip('default', [img], fps=1, loop=True)
            s.save(folder)
        body, surf = water(world)
        name = 'lava' if world == 'lava' else 'water_' + world
        s = Sheet(name, 64, 64, (0.5, 0.5))
        s.clip('default', [body], fps=1, loop=True)
        s.save(folder)
        s = Sheet(name + '_surface', 64, 16, (0.5, 1.0))
        s.clip('default', [surf], fps=1, loop=True)
        s.save(folder)
