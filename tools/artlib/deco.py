"""One-way platform tiles and decoration tiles (drawing only) for each world."""
import math

import numpy as np

from .core import (OUTLINE, ellipse, line, mix, new, outline, poly, px, rect,
                   rgba, shade)
from .palettes import PAL

T = 32

DECO_NAMES = {
    'grass': ['grass_tuft', 'flowers_red', 'flowers_yellow', 'bush', 'rock', 'mushroom',
              'sign_arrow', 'fence', 'stump', 'vine', 'tall_grass', 'pebbles'],
    'snow': ['snow_tuft', 'snowy_bush', 'ice_crystal', 'snowy_rock', 'icicles', 'snowman',
             'sign_arrow', 'fence', 'pine', 'ice_shards', 'snow_pile', 'frozen_grass'],
    'lava': ['dry_tuft', 'bones', 'skull', 'crystal', 'stalagmite', 'stalactite',
             'sign_arrow', 'ember_vent', 'rock', 'chain', 'glow_mushroom', 'torch'],
}


def through_tiles(world):
    p = PAL[world]
    c0, c1, c2, dk = [rgba(c) for c in p['through']]
    out = {}
    for name, left, right in (('through_left', True, False), ('through', False, False),
                              ('through_right', False, True), ('through_single', True, True)):
        img = new(T, T)
        h = 9
        if world == 'grass':
            # wooden planks on a beam
            rect(img, (0, 0, T - 1, h - 1), c1)
            rect(img, (0, 0, T - 1, 1), c2)
            rect(img, (0, h - 2, T - 1, h - 1), c0)
            for x in (0, 16):
                rect(img, (x, 0, x, h - 1), dk)
            for x in (4, 20):
                px(img, x, 4, dk)
                px(img, x + 8, 4, dk)
            if left:
                rect(img, (3, h, 7, h + 10), c0)
                line(img, [(4, h), (4, h + 9)], c1)
            if right:
                rect(img, (T - 8, h, T - 4, h + 10), c0)
                line(img, [(T - 7, h), (T - 7, h + 9)], c1)
        elif world == 'snow':
            # an ice slab with a snow cap
            rect(img, (0, 2, T - 1, h - 1), c1)
            rect(img, (0, 0, T - 1, 2), (255, 255, 255, 255))
            rect(img, (0, h - 2, T - 1, h - 1), c0)
            for x in range(2, T, 7):
                line(img, [(x, 4), (x + 3, 3)], c2)
            for x in range(3, T, 8):
                poly(img, [(x, h), (x + 3, h), (x + 1, h + 3 + (x % 3))], c2)
        else:
            # an iron grate with rivets
            rect(img, (0, 0, T - 1, h - 1), c1)
            rect(img, (0, 0, T - 1, 1), c2)
            rect(img, (0, h - 2, T - 1, h - 1), c0)
            for x in range(2, T, 6):
                rect(img, (x, 3, x + 2, h - 3), dk)
            for x in (1, T - 3):
                px(img, x, 1, (255, 170, 80, 255))
            if left:
                line(img, [(2, h), (8, h + 8)], c0, width=2)
            if right:
                line(img, [(T - 3, h), (T - 9, h + 8)], c0, width=2)
        img = outline(img)
        a = np.array(img)
        # no outline across the tile joins, so runs of platform read as one piece
        if not left:
            a[:, 0][np.all(a[:, 0] == rgba(OUTLINE), axis=1)] = 0
            a[0:h, 0] = np.array(img)[0:h, 1]
        if not right:
            a[:, T - 1][np.all(a[:, T - 1] == rgba(OUTLINE), axis=1)] = 0
            a[0:h, T - 1] = np.array(img)[0:h, T - 2]
        from PIL import Image
        out[name] = Image.fromarray(a, 'RGBA')
    return out


def _tuft(img, col, x0, blades, hmax, base=31):
    for i in range(blades):
        x = x0 + i * 2
        hh = hmax - (i % 3) * 2
        lean = (i % 2) * 2 - 1
        line(img, [(x, base), (x + lean, base - hh)], col[i % len(col)], width=1)
        line(img, [(x + 1, base), (x + 1, base - hh + 2)], col[(i + 1) % len(col)], width=1)


def _flowers(img, stem, petal, centre):
    for i, (x, h) in enumerate([(8, 10), (15, 14), (22, 9)]):
        line(img, [(x, 31), (x, 31 - h)], stem)
        line(img, [(x, 31 - h // 2), (x + 2, 31 - h // 2 - 2)], stem)
        cx, cy = x, 31 - h
        for dx, dy in ((0, -2), (2, 0), (0, 2), (-2, 0)):
            ellipse(img, (cx + dx - 1, cy + dy - 1, cx + dx + 1, cy + dy + 1), petal)
        px(img, cx, cy, centre)


def _bush(img, cols, snow=False):
    for (cx, cy, r) in ((10, 24, 7), (21, 23, 8), (16, 19, 8)):
        ellipse(img, (cx - r, cy - r, cx + r, cy + r), cols[1])
    for (cx, cy, r) in ((13, 18, 3), (20, 17, 3)):
        ellipse(img, (cx - r, cy - r, cx + r, cy + r), cols[2])
    rect(img, (4, 28, 28, 31), cols[0])
    if snow:
        for (cx, cy, r) in ((16, 13, 6), (9, 19, 4), (23, 17, 5)):
            ellipse(img, (cx - r, cy - r // 2 - 1, cx + r, cy + r // 2 - 1), (250, 252, 255, 255))


def _rock(img, cols, snow=False, x0=6, w=20, hgt=13):
    poly(img, [(x0, 31), (x0 + 2, 31 - hgt + 4), (x0 + 7, 31 - hgt), (x0 + w - 5, 31 - hgt + 1),
               (x0 + w, 31 - hgt + 6), (x0 + w, 31)], cols[1])
    poly(img, [(x0 + 3, 31 - hgt + 5), (x0 + 7, 31 - hgt + 1), (x0 + 11, 31 - hgt + 2), (x0 + 6, 31 - hgt + 6)],
         cols[2])
    rect(img, (x0 + 1, 29, x0 + w, 31), cols[0])
    if snow:
        poly(img, [(x0 + 2, 31 - hgt + 4), (x0 + 7, 31 - hgt - 1), (x0 + w - 5, 31 - hgt), (x0 + w, 31 - hgt + 5),
                   (x0 + w - 6, 31 - hgt + 4), (x0 + 6, 31 - hgt + 6)], (250, 252, 255, 255))


def _crystal(img, cols):
    for (x, h, w) in ((10, 16, 5), (17, 22, 6), (23, 12, 4)):
        poly(img, [(x - w // 2, 31), (x - w // 2, 31 - h + 3), (x, 31 - h), (x + w // 2, 31 - h + 3), (x + w // 2, 31)],
             cols[1])
        line(img, [(x, 30), (x, 31 - h + 1)], cols[2])
        line(img, [(x - w // 2, 31), (x - w // 2, 31 - h + 3)], cols[0])


def _mushroom(img, cap, stem, dots):
    rect(img, (13, 22, 18, 31), stem)
    ellipse(img, (6, 13, 25, 25), cap)
    rect(img, (6, 20, 25, 25), (0, 0, 0, 0))
    rect(img, (7, 19, 24, 20), shade(cap, 0.7))
    for (x, y) in ((11, 16), (18, 15), (15, 18)):
        ellipse(img, (x - 1, y - 1, x + 1, y + 1), dots)


def _sign(img, wood, dark, snow=False):
    rect(img, (14, 16, 17, 31), dark)
    poly(img, [(5, 8), (22, 8), (27, 13), (22, 18), (5, 18)], wood)
    line(img, [(8, 13), (20, 13)], dark)
    line(img, [(17, 10), (20, 13), (17, 16)], dark)
    if snow:
        rect(img, (5, 6, 22, 8), (250, 252, 255, 255))


def _fence(img, wood, dark, snow=False):
    for x in (3, 14, 25):
        rect(img, (x, 12, x + 4, 31), wood)
        poly(img, [(x, 12), (x + 2, 9), (x + 4, 12)], wood)
        line(img, [(x + 3, 13), (x + 3, 31)], dark)
        if snow:
            rect(img, (x, 9, x + 4, 11), (250, 252, 255, 255))
    rect(img, (0, 16, 31, 18), wood)
    rect(img, (0, 24, 31, 26), wood)
    line(img, [(0, 18), (31, 18)], dark)
    line(img, [(0, 26), (31, 26)], dark)


def _hanging(img, cols, kind):
    if kind == 'vine':
        for x, ln in ((8, 20), (15, 26), (23, 16)):
            line(img, [(x, 0), (x + 1, ln // 2), (x, ln)], cols[1])
            for y in range(3, ln, 5):
                ellipse(img, (x - 2, y - 1, x + 1, y + 1), cols[2])
    elif kind == 'icicles':
        for x, ln in ((5, 14), (11, 22), (17, 10), (23, 18), (28, 8)):
            poly(img, [(x - 2, 0), (x + 2, 0), (x, ln)], cols[1])
            line(img, [(x - 1, 0), (x - 1, ln // 2)], cols[2])
    elif kind == 'stalactite':
        for x, ln, w in ((9, 22, 5), (19, 28, 7), (26, 14, 4)):
            poly(img, [(x - w, 0), (x + w, 0), (x, ln)], cols[1])
            line(img, [(x - w + 2, 0), (x - 1, ln - 5)], cols[2])
    elif kind == 'chain':
        for y in range(0, 30, 5):
            rect(img, (14, y, 17, y + 4), cols[1])
            rect(img, (15, y + 1, 16, y + 3), (0, 0, 0, 0))
        poly(img, [(12, 26), (19, 26), (15, 31)], cols[1])


def _snowman(img):
    w = (250, 252, 255, 255)
    ellipse(img, (7, 18, 25, 31), w)
    ellipse(img, (10, 8, 22, 19), w)
    px(img, 13, 12, OUTLINE)
    px(img, 18, 12, OUTLINE)
    poly(img, [(16, 14), (21, 15), (16, 16)], (255, 140, 40, 255))
    rect(img, (9, 4, 23, 6), (60, 60, 80, 255))
    rect(img, (12, 0, 20, 5), (60, 60, 80, 255))
    rect(img, (7, 18, 24, 19), (220, 60, 60, 255))
    for y in (22, 26):
        px(img, 16, y, OUTLINE)


def _pine(img, dark, mid):
    rect(img, (14, 25, 17, 31), (90, 60, 40, 255))
    for i, (y, w) in enumerate(((22, 12), (15, 9), (8, 6))):
        poly(img, [(16 - w, y + 5), (16, y - 6), (16 + w, y + 5)], mid if i % 2 else dark)
        poly(img, [(16 - w, y + 5), (16, y + 1), (16 + w, y + 5), (16 + w - 2, y + 6), (16 - w + 2, y + 6)],
             (250, 252, 255, 255))


def _stump(img, wood, ring, dark):
    rect(img, (7, 18, 24, 31), wood)
    ellipse(img, (7, 15, 24, 21), ring)
    ellipse(img, (11, 17, 20, 19), wood)
    poly(img, [(4, 31), (7, 26), (9, 31)], wood)
    poly(img, [(22, 31), (25, 26), (28, 31)], wood)
    for x in (11, 17, 21):
        line(img, [(x, 23), (x, 30)], dark)


def _bones(img):
    b = (230, 220, 200, 255)
    line(img, [(6, 29), (20, 25)], b, width=2)
    for (x, y) in ((6, 29), (20, 25)):
        ellipse(img, (x - 2, y - 2, x + 1, y + 1), b)
    line(img, [(14, 30), (26, 28)], b, width=2)
    ellipse(img, (24, 26, 28, 30), b)


def _skull(img):
    b = (230, 220, 200, 255)
    ellipse(img, (8, 13, 24, 27), b)
    rect(img, (11, 24, 21, 30), b)
    ellipse(img, (10, 18, 14, 22), OUTLINE)
    ellipse(img, (18, 18, 22, 22), OUTLINE)
    px(img, 16, 24, OUTLINE)
    for x in (13, 16, 19):
        line(img, [(x, 27), (x, 30)], OUTLINE)


def _vent(img, rock, glow):
    poly(img, [(3, 31), (9, 20), (23, 20), (29, 31)], rock)
    ellipse(img, (11, 18, 21, 23), OUTLINE)
    ellipse(img, (12, 19, 20, 22), glow)
    for (x, y) in ((14, 12), (18, 8), (15, 4)):
        px(img, x, y, glow)
        px(img, x + 1, y + 1, (255, 230, 120, 255))


def _torch(img):
    rect(img, (14, 14, 17, 31), (90, 60, 40, 255))
    rect(img, (12, 12, 19, 15), (70, 70, 80, 255))
    poly(img, [(11, 12), (16, 0), (20, 12)], (255, 110, 30, 255))
    poly(img, [(13, 12), (16, 4), (18, 12)], (255, 220, 90, 255))


def decorations(world):
    p = PAL[world]
    top = [rgba(c) for c in p['top']]
    imgs = []
    names = DECO_NAMES[world]
    wood, wood_dk = rgba('#9a6436'), rgba('#5a3420')
    for n in names:
        img = new(T, T)
        if n in ('grass_tuft', 'snow_tuft', 'dry_tuft', 'frozen_grass'):
            cols = {'grass_tuft': [top[1], top[2], top[0]], 'snow_tuft': [rgba('#6a9a7a'), rgba('#8ab89a')],
                    'dry_tuft': [rgba('#8a6a4a'), rgba('#6a4a3a')],
                    'frozen_grass': [rgba('#9ac8d8'), rgba('#d0eef8')]}[n]
            _tuft(img, cols, 9, 7, 11)
            if n == 'snow_tuft':
                ellipse(img, (6, 26, 26, 34), rgba('#ffffff'))
        elif n == 'tall_grass':
            _tuft(img, [top[0], top[1], top[2]], 3, 13, 22)
        elif n == 'flowers_red':
            _flowers(img, top[0], rgba('#e83c3c'), rgba('#ffe070'))
        elif n == 'flowers_yellow':
            _flowers(img, top[0], rgba('#ffd23a'), rgba('#e86a1a'))
        elif n == 'bush':
            _bush(img, [top[0], top[1], top[2]])
        elif n == 'snowy_bush':
            _bush(img, [rgba('#2a5a4a'), rgba('#3a7a5a'), rgba('#5a9a6a')], snow=True)
        elif n == 'rock':
            if world == 'lava':
                _rock(img, [rgba(c) for c in p['fill'][1:]])
            else:
                _rock(img, [rgba('#5a5a6a'), rgba('#8a8a9a'), rgba('#b4b4c4')])
        elif n == 'snowy_rock':
            _rock(img, [rgba('#4a5a7a'), rgba('#6a7a9a'), rgba('#9aa8c4')], snow=True)
        elif n == 'pebbles':
            for (x, y, r) in ((7, 29, 2), (13, 30, 1), (20, 28, 3), (26, 30, 1)):
                ellipse(img, (x - r - 1, y - r, x + r + 1, y + r), rgba('#8a8a9a'))
                px(img, x - r, y - r + 1, rgba('#c4c4d4'))
        elif n == 'mushroom':
            _mushroom(img, rgba('#e0402a'), rgba('#f4e4c8'), rgba('#ffffff'))
        elif n == 'glow_mushroom':
            _mushroom(img, rgba('#8a4ad0'), rgba('#c8b0d8'), rgba('#ffe070'))
        elif n == 'sign_arrow':
            _sign(img, wood if world != 'lava' else rgba('#6a5a5a'), wood_dk, snow=(world == 'snow'))
        elif n == 'fence':
            _fence(img, wood, wood_dk, snow=(world == 'snow'))
        elif n == 'stump':
            _stump(img, wood, rgba('#d8b07a'), wood_dk)
        elif n == 'vine':
            _hanging(img, [top[0], top[1], top[2]], 'vine')
        elif n == 'icicles':
            _hanging(img, [None, rgba('#a8d8f8'), rgba('#e8f8ff')], 'icicles')
        elif n == 'stalactite':
            _hanging(img, [None, rgba(p['fill'][2]), rgba(p['fill'][3])], 'stalactite')
        elif n == 'chain':
            _hanging(img, [None, rgba('#6a6a7a')], 'chain')
        elif n == 'stalagmite':
            for x, ln, w in ((10, 18, 5), (20, 26, 7), (27, 12, 3)):
                poly(img, [(x - w, 31), (x + w, 31), (x, 31 - ln)], rgba(p['fill'][2]))
                line(img, [(x - w + 2, 31), (x - 1, 31 - ln + 5)], rgba(p['fill'][3]))
        elif n == 'ice_crystal':
            _crystal(img, [rgba('#5a9ad0'), rgba('#a8dcf8'), rgba('#ffffff')])
        elif n == 'crystal':
            _crystal(img, [rgba('#a02a8a'), rgba('#e05ac8'), rgba('#ffc0f0')])
        elif n == 'ice_shards':
            for (x, a, ln) in ((8, -20, 14), (15, 5, 20), (23, 25, 12)):
                dx = math.sin(math.radians(a)) * ln
                poly(img, [(x - 2, 31), (x + 2, 31), (x + dx, 31 - ln)], rgba('#a8d8f8'))
                line(img, [(x, 31), (x + dx, 31 - ln)], rgba('#ffffff'))
        elif n == 'snowman':
            _snowman(img)
        elif n == 'pine':
            _pine(img, rgba('#1e4a3a'), rgba('#2a6a4a'))
        elif n == 'snow_pile':
            ellipse(img, (2, 22, 30, 40), rgba('#e6f0fa'))
            ellipse(img, (8, 20, 22, 34), rgba('#ffffff'))
        elif n == 'bones':
            _bones(img)
        elif n == 'skull':
            _skull(img)
        elif n == 'ember_vent':
            _vent(img, rgba(p['fill'][2]), rgba('#ff8a2a'))
        elif n == 'torch':
            _torch(img)
        imgs.append(outline(img))
    return imgs
