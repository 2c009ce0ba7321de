"""Level objects: pickups, blocks, springs, hazards, flags, platforms and effects."""
import math

import numpy as np
from PIL import Image

from .core import (OUTLINE, Sheet, ellipse, flip_x, line, mix, new, outline,
                   paste, poly, px, rect, rgba, rotate, set_alpha, shade)

GOLD = ['#8a5a10', '#d89a1a', '#ffd23a', '#fff4b0']


def _coin_frame(phase):
    img = new(32, 32)
    w = max(1, int(round(abs(math.cos(phase)) * 11)))
    cx, cy = 16, 16
    edge = rgba(GOLD[0])
    if w <= 2:
        rect(img, (cx - 1, cy - 11, cx + 1, cy + 11), GOLD[1])
        rect(img, (cx, cy - 10, cx, cy + 10), GOLD[3])
        return outline(img)
    ellipse(img, (cx - w, cy - 11, cx + w, cy + 11), GOLD[1])
    ellipse(img, (cx - w + 1, cy - 10, cx + w - 1, cy + 10), GOLD[2])
    if w > 4:
        iw = w - 4
        ellipse(img, (cx - iw, cy - 7, cx + iw, cy + 7), GOLD[1])
        ellipse(img, (cx - iw + 1, cy - 6, cx + iw, cy + 7), GOLD[2])
        # a flame mark on the face
        fx = cx
        poly(img, [(fx - max(1, iw // 2), cy + 4), (fx, cy - 5), (fx + max(1, iw // 2), cy + 4)], GOLD[0])
    line(img, [(cx - w + 2, cy - 5), (cx - w + 2, cy + 3)], GOLD[3])
    return outline(img)


def coin(folder):
    s = Sheet('coin', 32, 32, (0.5, 0.5))
    s.clip('spin', [_coin_frame(i / 8 * math.pi) for i in range(8)], fps=12, loop=True)
    s.save(folder)


def _heart_shape(img, cx, cy, r, col, hi):
    ellipse(img, (cx - 2 * r, cy - r, cx, cy + r), col)
    ellipse(img, (cx, cy - r, cx + 2 * r, cy + r), col)
    poly(img, [(cx - 2 * r, cy + 1), (cx + 2 * r, cy + 1), (cx, cy + 2 * r + 2)], col)
    ellipse(img, (cx - 2 * r + 2, cy - r + 2, cx - r + 1, cy), hi)


def heart(folder):
    s = Sheet('heart', 32, 32, (0.5, 0.5))
    frames = []
    for i in range(4):
        img = new(32, 32)
        dy = [0, -1, -2, -1][i]
        r = 5 if i != 2 else 6
        _heart_shape(img, 16, 13 + dy, r, '#e8283c', '#ffb0b8')
        img = outline(img)
        if i == 1:
            px(img, 24, 6, '#ffffff')
            px(img, 23, 7, '#ffffff'), px(img, 25, 7, '#ffffff'), px(img, 24, 8, '#ffffff')
        frames.append(img)
    s.clip('default', frames, fps=6, loop=True)
    s.save(folder)


def bullets(folder):
    # ammunition pickup: a small crate with three shells
    s = Sheet('bullet_pickup', 32, 32, (0.5, 0.5))
    frames = []
    for i in range(4):
        img = new(32, 32)
        dy = [0, -1, -1, 0][i]
        rect(img, (6, 15 + dy, 25, 27 + dy), '#6a7a3a')
        rect(img, (6, 15 + dy, 25, 16 + dy), '#8a9a4a')
        rect(img, (6, 21 + dy, 25, 21 + dy), '#4a5a2a')
        for k, x in enumerate((9, 14, 19)):
            rect(img, (x, 6 + dy, x + 3, 15 + dy), '#d89a1a')
            rect(img, (x, 6 + dy, x + 3, 8 + dy), '#c0c8d8')
            rect(img, (x + 1, 6 + dy, x + 1, 13 + dy), '#fff4b0')
        img = outline(img)
        if i == 2:
            px(img, 21, 5, '#ffffff'), px(img, 22, 4, '#ffffff')
        frames.append(img)
    s.clip('default', frames, fps=6, loop=True)
    s.save(folder)
    # the flying shot: an ember bolt pointing right
    s = Sheet('bullet', 24, 16, (0.5, 0.5))
    frames = []
    for i in range(4):
        img = new(24, 16)
        tail = [(1, 8), (8, 5 - i % 2), (8, 11 + i % 2)]
        poly(img, tail, (255, 120, 40, 160))
        ellipse(img, (8, 4, 20, 12), '#ff8a2a')
        ellipse(img, (11, 5, 19, 11), '#ffd04a')
        ellipse(img, (14, 6, 18, 10), '#fff8d0')
        frames.append(outline(img))
    s.clip('default', frames, fps=16, loop=True)
    s.save(folder)
    # enemy shot: a violet orb
    s = Sheet('enemy_bullet', 16, 16, (0.5, 0.5))
    frames = []
    for i in range(4):
        img = new(16, 16)
        r = 5 + (i % 2)
        ellipse(img, (8 - r, 8 - r, 8 + r, 8 + r), '#8a3ad0')
        ellipse(img, (8 - r + 2, 8 - r + 2, 8 + r - 2, 8 + r - 2), '#d08aff')
        px(img, 6, 6, '#ffffff')
        frames.append(outline(img))
    s.clip('default', frames, fps=12, loop=True)
    s.save(folder)


GEMS = {
    'red': ['#7a1020', '#d02a3a', '#ff7a7a', '#ffe0e0'],
    'green': ['#1a5a2a', '#2ab04a', '#7aee8a', '#e0ffe0'],
    'blue': ['#1a2a7a', '#2a6ae0', '#7ab8ff', '#e0f0ff'],
    'purple': ['#4a1a6a', '#9a3ad0', '#d08aff', '#f4e0ff'],
}


def gems(folder):
    s = Sheet('gem', 32, 32, (0.5, 0.5))
    for name, c in GEMS.items():
        frames = []
        for i in range(4):
            img = new(32, 32)
            dy = [0, -1, -1, 0][i]
            top, mid, bot = 8 + dy, 14 + dy, 26 + dy
            poly(img, [(8, mid), (12, top), (20, top), (24, mid), (16, bot)], c[1])
            poly(img, [(8, mid), (24, mid), (16, bot)], c[0])
            poly(img, [(12, top), (16, mid), (20, top)], c[2])
            poly(img, [(8, mid), (12, top), (16, mid)], c[2] if i % 2 else c[1])
            line(img, [(11, mid + 1), (16, bot - 2)], c[1])
            img = outline(img)
            sx, sy = [(11, 10), (19, 9), (22, 14), (14, 12)][i]
            px(img, sx, sy + dy, c[3]), px(img, sx + 1, sy + dy, c[3])
            frames.append(img)
        s.clip(name, frames, fps=6, loop=True)
    s.save(folder)


def _brick(img, dy, tint=1.0):
    base = [shade(c, tint) for c in (rgba('#8a3a22'), rgba('#c05a32'), rgba('#e0845a'))]
    rect(img, (0, dy, 31, 31 + dy), base[1])
    for y in (dy + 7, dy + 15, dy + 23):
        rect(img, (0, y, 31, y), base[0])
    for row, y0 in enumerate((dy, dy + 8, dy + 16, dy + 24)):
        off = 0 if row % 2 == 0 else 8
        for x in range(off, 32, 16):
            rect(img, (x, y0, x, y0 + 6), base[0])
            rect(img, (x + 1, y0, x + 7, y0), base[2])
    rect(img, (0, dy, 31, dy), base[2])


def _bonus(img, dy, phase, used=False):
    if used:
        rect(img, (0, dy, 31, 31 + dy), '#6a5a4a')
        rect(img, (1, dy + 1, 30, 30 + dy), '#8a7a64')
        for (x, y) in ((3, 3), (27, 3), (3, 27), (27, 27)):
            rect(img, (x, y + dy, x + 1, y + 1 + dy), '#4a3e34')
        return
    rect(img, (0, dy, 31, 31 + dy), '#c07a12')
    rect(img, (1, dy + 1, 30, 30 + dy), '#f0a822')
    rect(img, (1, dy + 1, 30, dy + 2), '#ffd86a')
    rect(img, (1, dy + 28, 30, dy + 30), '#b0600e')
    for (x, y) in ((3, 4), (27, 4), (3, 26), (27, 26)):
        rect(img, (x, y + dy, x + 1, y + 1 + dy), '#8a4a0a')
    # a star mark that glints
    glow = ['#fff4b0', '#ffffff', '#fff4b0', '#ffe070'][phase % 4]
    cx, cy = 16, 16 + dy
    pts = []
    for k in range(10):
        r = 8 if k % 2 == 0 else 3.5
        a = math.pi * k / 5 - math.pi / 2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(img, [(x + 1, y + 1) for x, y in pts], '#8a4a0a')
    poly(img, pts, glow)


def blocks(folder):
    s = Sheet('block_brick', 32, 48, (0.5, 0.5))
    bump = [0, -4, -6, -2]

    def frame(drawfn, dy, *a):
        img = new(32, 48)
        sub = new(32, 32)
        drawfn(sub, 0, *a)
        paste(img, outline_box(sub), 0, 8 + dy)
        return img

    s.clip('idle', [frame(_brick, 0)], fps=1, loop=True)
    s.clip('hit', [frame(_brick, d) for d in bump], fps=16, loop=False)
    s.save(folder)
    s = Sheet('block_bonus', 32, 48, (0.5, 0.5))
    s.clip('idle', [frame(_bonus, 0, i) for i in range(4)], fps=6, loop=True)
    s.clip('hit', [frame(_bonus, d, 1) for d in bump], fps=16, loop=False)
    s.clip('used', [frame(_bonus, 0, 0, True)], fps=1, loop=True)
    s.save(folder)
    # a used-up block: the same clip names, so its animator plays the bump on the used picture
    s = Sheet('block_used', 32, 48, (0.5, 0.5))
    s.clip('idle', [frame(_bonus, 0, 0, True)], fps=1, loop=True)
    s.clip('hit', [frame(_bonus, d, 0, True) for d in bump], fps=16, loop=False)
    s.save(folder)
    # fragments of a shattered brick
    s = Sheet('block_fragment', 16, 16, (0.5, 0.5))
    frames = []
    shapes = [[(2, 3), (12, 1), (14, 10), (5, 13)], [(1, 6), (9, 2), (14, 7), (10, 14), (3, 12)],
              [(3, 2), (13, 4), (11, 13), (2, 10)], [(4, 1), (14, 5), (8, 14)]]
    for pts in shapes:
        img = new(16, 16)
        poly(img, pts, '#c05a32')
        poly(img, [pts[0], pts[1], ((pts[0][0] + pts[1][0]) // 2, (pts[0][1] + pts[1][1]) // 2 + 3)], '#e0845a')
        frames.append(outline(img))
    for i, f in enumerate(frames):
        s.clip('piece%d' % i, [f], fps=1, loop=True)
    s.save(folder)


def outline_box(img):
    """A 1 px dark frame inside the image edge (for full-tile blocks)."""
    a = np.array(img)
    a[0, :] = a[-1, :] = a[:, 0] = a[:, -1] = rgba(OUTLINE)
    return Image.fromarray(a, 'RGBA')


def spring(folder):
    s = Sheet('spring', 32, 48, (0.5, 0.0))

    def frame(h):
        img = new(32, 48)
        base_y = 47
        rect(img, (4, base_y - 4, 27, base_y), '#5a5a6a')
        rect(img, (4, base_y - 4, 27, base_y - 4), '#8a8a9a')
        top = base_y - 4 - h
        coils = 4
        for k in range(coils):
            y0 = base_y - 5 - k * h // coils
            y1 = base_y - 5 - (k + 1) * h // coils
            line(img, [(8, y0), (24, (y0 + y1) // 2), (8, y1)], '#c0c8d8', width=2)
        rect(img, (2, top - 5, 29, top), '#e03a3a')
        rect(img, (2, top - 5, 29, top - 4), '#ff8a7a')
        rect(img, (2, top, 29, top), '#8a1a2a')
        return outline(img)

    s.clip('idle', [frame(12)], fps=1, loop=True)
    s.clip('bounce', [frame(h) for h in (4, 22, 28, 18, 14, 12)], fps=18, loop=False)
    s.save(folder)


def saw(folder):
    s = Sheet('saw', 48, 48, (0.5, 0.5))
    frames = []
    for i in range(4):
        img = new(48, 48)
        cx = cy = 24
        pts = []
        teeth = 12
        for k in range(teeth * 2):
            a = 2 * math.pi * k / (teeth * 2) + i * (2 * math.pi / teeth / 4)
            r = 22 if k % 2 == 0 else 17
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        poly(img, pts, '#a8b0c0')
        ellipse(img, (cx - 15, cy - 15, cx + 15, cy + 15), '#c8d0dc')
        ellipse(img, (cx - 12, cy - 12, cx + 12, cy + 12), '#9098a8')
        for k in range(3):
            a = i * math.pi / 6 + k * 2 * math.pi / 3
            line(img, [(cx + 4 * math.cos(a), cy + 4 * math.sin(a)), (cx + 11 * math.cos(a), cy + 11 * math.sin(a))],
                 '#e8ecf4', width=2)
        ellipse(img, (cx - 4, cy - 4, cx + 4, cy + 4), '#5a6070')
        ellipse(img, (cx - 2, cy - 2, cx + 1, cy + 1), '#e8ecf4')
        frames.append(outline(img))
    s.clip('spin', frames, fps=20, loop=True)
    s.save(folder)


def spikes(folder):
    s = Sheet('spikes', 32, 32, (0.5, 0.0))
    img = new(32, 32)
    rect(img, (0, 26, 31, 31), '#4a4a5a')
    rect(img, (0, 26, 31, 26), '#7a7a8a')
    for x in range(0, 32, 8):
        poly(img, [(x, 26), (x + 4, 12), (x + 7, 26)], '#c8d0dc')
        line(img, [(x + 1, 25), (x + 4, 13)], '#ffffff')
        line(img, [(x + 6, 25), (x + 5, 16)], '#7a8294')
    s.clip('default', [outline(img)], fps=1, loop=True)
    s.save(folder)


def _flame(img, cx, base, height, width, phase):
    rng = np.random.default_rng(phase + 7)
    layers = [('#c8200c', 1.0, 1.0), ('#ff6a1a', 0.8, 0.75), ('#ffc83a', 0.55, 0.5), ('#fff4c0', 0.3, 0.25)]
    for col, hs, ws in layers:
        h = height * hs
        w = width * ws
        pts = [(cx - w, base)]
        n = 6
        for k in range(1, n):
            t = k / n
            wob = (rng.random() - 0.5) * 4
            pts.append((cx - w * (1 - t) + wob, base - h * t))
        pts.append((cx + (rng.random() - 0.5) * 4, base - h))
        for k in range(n - 1, 0, -1):
            t = k / n
            wob = (rng.random() - 0.5) * 4
            pts.append((cx + w * (1 - t) + wob, base - h * t))
        pts.append((cx + w, base))
        poly(img, pts, col)


def flame_jet(folder):
    s = Sheet('flame_jet', 32, 96, (0.5, 0.0))

    def nozzle(img):
        rect(img, (6, 84, 25, 95), '#4a4a5a')
        rect(img, (4, 82, 27, 86), '#6a6a7a')
        rect(img, (4, 82, 27, 82), '#9a9aaa')
        rect(img, (10, 80, 21, 82), '#2a2a34')
        for x in (8, 23):
            px(img, x, 90, '#9a9aaa')

    def frame(height, width, phase):
        img = new(32, 96)
        if height > 0:
            _flame(img, 16, 81, height, width, phase)
        body = new(32, 96)
        nozzle(body)
        img.alpha_composite(outline(body))
        return img

    s.clip('idle', [frame(4, 3, 0), frame(6, 3, 1)], fps=6, loop=True)
    seq = [(14, 5), (40, 8), (70, 10), (78, 11), (74, 10), (78, 11), (72, 10), (50, 8), (24, 6), (8, 4)]
    s.clip('fire', [frame(h, w, i + 2) for i, (h, w) in enumerate(seq)], fps=12, loop=False)
    s.save(folder)


def stone(folder):
    s = Sheet('stone', 32, 32, (0.5, 0.5))
    base = new(32, 32)
    poly(base, [(5, 12), (11, 5), (21, 4), (28, 11), (28, 21), (22, 28), (11, 28), (4, 21)], '#7a7280')
    poly(base, [(8, 12), (12, 7), (19, 7), (14, 12)], '#a8a0b0')
    poly(base, [(20, 26), (26, 20), (26, 23), (22, 27)], '#4a4450')
    line(base, [(12, 16), (17, 19), (15, 24)], '#4a4450')
    px(base, 21, 13, '#4a4450'), px(base, 22, 14, '#4a4450')
    frames = [outline(rotate(base, -90 * i)) for i in range(4)]
    s.clip('default', frames, fps=10, loop=True)
    s.save(folder)


def target(folder):
    """A practice target: a round board on a wooden post; 'hit' shakes it and flashes it white."""
    s = Sheet('target', 32, 48, (0.5, 0.0))

    def frame(dx, flash):
        img = new(32, 48)
        rect(img, (14, 26, 17, 47), '#7a4a22')
        rect(img, (14, 26, 14, 47), '#a8703a')
        rect(img, (9, 44, 22, 47), '#5a3418')
        cx, cy = 16 + dx, 15
        rings = ['#f4f0e4', '#d83a2a', '#f4f0e4', '#d83a2a']
        for k, col in enumerate(rings):
            r = 13 - 3 * k
            ellipse(img, (cx - r, cy - r, cx + r, cy + r), mix(col, '#ffffff', 0.7) if flash else col)
        ellipse(img, (cx - 3, cy - 3, cx + 2, cy + 2), '#ffe08a' if flash else '#f8c23a')
        return outline(img)

    s.clip('idle', [frame(0, False)], fps=1, loop=True)
    s.clip('hit', [frame(2, True), frame(-2, False), frame(1, False), frame(0, False)], fps=20, loop=False)
    s.save(folder)


def flags(folder):
    s = Sheet('checkpoint', 32, 64, (0.5, 0.0))

    def frame(flag_y, wave, lit):
        img = new(32, 64)
        rect(img, (6, 4, 8, 63), '#8a8a9a')
        rect(img, (6, 4, 6, 63), '#c8c8d4')
        ellipse(img, (4, 1, 10, 7), '#ffd23a' if lit else '#8a8a9a')
        rect(img, (2, 59, 12, 63), '#5a5a6a')
        col = '#3ac85a' if lit else '#c83a3a'
        dk = '#1a8a3a' if lit else '#8a1a2a'
        pts = [(9, flag_y)]
        for k in range(6):
            x = 9 + k * 3.5
            pts.append((x, flag_y + 1 + math.sin(wave + k) * 1.5))
        pts += [(29, flag_y + 6), (29 - 0, flag_y + 7)]
        for k in range(5, -1, -1):
            x = 9 + k * 3.5
            pts.append((x, flag_y + 12 + math.sin(wave + k) * 1.5))
        poly(img, pts, col)
        line(img, [(10, flag_y + 10), (26, flag_y + 8)], dk)
        if lit:
            px(img, 17, flag_y + 5, '#ffffff')
        return outline(img)

    s.clip('down', [frame(46, 0, False)], fps=1, loop=True)
    s.clip('raise', [frame(y, i, True) for i, y in enumerate((38, 26, 14, 7))], fps=12, loop=False)
    s.clip('raised', [frame(6, i * 1.5, True) for i in range(4)], fps=8, loop=True)
    s.save(folder)

    s = Sheet('finish_flag', 64, 96, (0.5, 0.0))
    frames = []
    for i in range(4):
        img = new(64, 96)
        rect(img, (14, 6, 17, 95), '#c8c8d4')
        rect(img, (14, 6, 14, 95), '#ffffff')
        ellipse(img, (11, 0, 20, 8), '#ffd23a')
        rect(img, (8, 88, 23, 95), '#5a5a6a')
        # checkered banner
        for cy in range(4):
            for cx in range(6):
                x0 = 18 + cx * 7
                yoff = math.sin(i * 1.57 + cx * 0.9) * 2.5
                y0 = 10 + cy * 6 + yoff
                col = '#ffffff' if (cx + cy) % 2 == 0 else '#2a2a3a'
                rect(img, (x0, int(y0), x0 + 6, int(y0) + 5), col)
        frames.append(outline(img))
    s.clip('default', frames, fps=8, loop=True)
    s.save(folder)


def platform(folder):
    s = Sheet('platform', 96, 32, (0.5, 0.5))
    styles = {
        'grass': ('#9a6436', '#c8925a', '#5a3420', '#4fae3a'),
        'snow': ('#5a94c8', '#8cc4ec', '#2c5a8a', '#ffffff'),
        'lava': ('#5c5668', '#8a8498', '#2a2630', '#ff8a2a'),
    }
    for world, (c1, c2, dk, top) in styles.items():
        img = new(96, 32)
        rect(img, (2, 8, 93, 23), c1)
        rect(img, (2, 8, 93, 9), c2)
        rect(img, (2, 21, 93, 23), dk)
        for x in range(2, 94, 23):
            rect(img, (x, 8, x, 23), dk)
        for x in (8, 86):
            ellipse(img, (x - 2, 13, x + 2, 17), c2)
            px(img, x, 15, dk)
        rect(img, (2, 6, 93, 8), top)
        if world == 'lava':
            for x in range(20, 80, 14):
                rect(img, (x, 14, x + 6, 16), top)
        if world == 'grass':
            for x in range(4, 92, 6):
                px(img, x, 9, '#2a6a30')
        s.clip(world, [outline(img)], fps=1, loop=True)
    s.save(folder)


def gate(folder):
    s = Sheet('gate', 32, 96, (0.5, 0.0))
    img = new(32, 96)
    rect(img, (2, 0, 29, 95), '#3a3440')
    for x in (5, 12, 19, 26):
        rect(img, (x, 0, x + 2, 90), '#8a8498')
        rect(img, (x, 0, x, 90), '#b8b4c4')
        poly(img, [(x - 1, 90), (x + 3, 90), (x + 1, 95)], '#8a8498')
    for y in (10, 40, 70):
        rect(img, (2, y, 29, y + 3), '#5c5668')
        rect(img, (2, y, 29, y), '#8a8498')
    s.clip('default', [outline(img)], fps=1, loop=True)
    s.save(folder)


def effects(folder):
    # jump dust: two puffs spreading sideways
    s = Sheet('fx_jump_dust', 48, 24, (0.5, 0.0))
    frames = []
    for i in range(5):
        img = new(48, 24)
        t = i / 4
        for side in (-1, 1):
            for k in range(3):
                r = int(4 + 2 * t - k)
                x = 24 + side * (5 + 14 * t + k * 4)
                y = 20 - k * 2 - t * 4
                a = int(230 * (1 - t * 0.8))
                if r > 0:
                    ellipse(img, (x - r, y - r, x + r, y + r), (240, 230, 214, a))
        frames.append(img)
    s.clip('default', frames, fps=14, loop=False)
    s.save(folder)

    s = Sheet('fx_hit_spark', 32, 32, (0.5, 0.5))
    frames = []
    for i in range(4):
        img = new(32, 32)
        r1 = 4 + i * 4
        r0 = max(0, r1 - 6)
        for k in range(8):
            a = k * math.pi / 4 + (math.pi / 8 if i % 2 else 0)
            line(img, [(16 + r0 * math.cos(a), 16 + r0 * math.sin(a)), (16 + r1 * math.cos(a), 16 + r1 * math.sin(a))],
                 '#fff4b0' if k % 2 else '#ffffff', width=2 if i < 2 else 1)
        if i < 2:
            ellipse(img, (12 - i, 12 - i, 20 + i, 20 + i), '#ffffff')
        frames.append(img)
    s.clip('default', frames, fps=20, loop=False)
    s.save(folder)

    s = Sheet('fx_explosion', 64, 64, (0.5, 0.5))
    frames = []
    rng = np.random.default_rng(5)
    blobs = [(rng.uniform(-12, 12), rng.uniform(-12, 12), rng.uniform(6, 12)) for _ in range(9)]
    for i in range(7):
        img = new(64, 64)
        t = i / 6
        for (bx, by, br) in blobs:
            r = br * (0.5 + t * 1.2)
            x, y = 32 + bx * (0.6 + t), 32 + by * (0.6 + t) - t * 6
            if t < 0.5:
                cols = ['#ff6a1a', '#ffc83a', '#fff4c0']
            elif t < 0.8:
                cols = ['#8a3a2a', '#ff6a1a', '#ffc83a']
            else:
                cols = ['#4a4450', '#6a6270', '#8a8290']
            ellipse(img, (x - r, y - r, x + r, y + r), cols[0])
            ellipse(img, (x - r * 0.7, y - r * 0.7, x + r * 0.6, y + r * 0.6), cols[1])
            if t < 0.8:
                ellipse(img, (x - r * 0.35, y - r * 0.35, x + r * 0.25, y + r * 0.25), cols[2])
        if i == 0:
            ellipse(img, (20, 20, 44, 44), '#ffffff')
        if t > 0.8:
            img = set_alpha(img, 150)
        frames.append(img)
    s.clip('default', frames, fps=16, loop=False)
    s.save(folder)

    s = Sheet('fx_coin_sparkle', 32, 32, (0.5, 0.5))
    frames = []
    for i in range(5):
        img = new(32, 32)
        for k, (dx, dy) in enumerate(((-6, -6), (7, -3), (-2, 7), (5, 6))):
            r = [1, 3, 4, 2, 1][(i + k) % 5]
            x, y = 16 + dx * (1 + i * 0.2), 16 + dy * (1 + i * 0.2)
            col = '#fff4b0' if k % 2 else '#ffffff'
            line(img, [(x - r, y), (x + r, y)], col)
            line(img, [(x, y - r), (x, y + r)], col)
        frames.append(img)
    s.clip('default', frames, fps=14, loop=False)
    s.save(folder)

    s = Sheet('fx_death_puff', 48, 48, (0.5, 0.5))
    frames = []
    for i in range(6):
        img = new(48, 48)
        t = i / 5
        for k in range(7):
            a = k * 2 * math.pi / 7
            d = 4 + 14 * t
            r = 7 - 5 * t + (k % 2)
            x, y = 24 + d * math.cos(a), 24 + d * math.sin(a) - t * 4
            ellipse(img, (x - r, y - r, x + r, y + r), (230, 226, 240, int(255 * (1 - t * 0.7))))
            ellipse(img, (x - r + 2, y - r + 1, x + r - 2, y + r - 3), (255, 255, 255, int(255 * (1 - t * 0.7))))
        if i < 2:
            ellipse(img, (16, 16, 32, 32), (255, 255, 255, 255))
        frames.append(img)
    s.clip('default', frames, fps=14, loop=False)
    s.save(folder)


def build(folder):
    coin(folder)
    heart(folder)
    bullets(folder)
    gems(folder)
    blocks(folder)
    spring(folder)
    saw(folder)
    spikes(folder)
    flame_jet(folder)
    stone(folder)
    target(folder)
    flags(folder)
    platform(folder)
    gate(folder)
    effects(folder)
