"""The terrain tileset: three worlds of ground, slopes, one-way platforms and decoration.

Solid shapes are rendered as whole pieces of terrain from a mask in world
pixels and then cut into tiles, so neighbouring tiles always meet seamlessly
(the fill texture repeats every 32 px). Each world takes three rows of 16
tiles; the layout is the same for every world (see TILE_NAMES).
"""
import math

import numpy as np
from PIL import Image

from . import deco
from .core import (OUTLINE, ellipse, new, periodic_noise, quantize, rect, rgba,
                   save_png, shade, write_json, line, px, poly)
from .palettes import PAL, WORLDS

T = 32
COLUMNS = 16
ROWS_PER_WORLD = 3
TAN80 = math.tan(math.radians(80))          # 5.671...
STRIP_H = 6                                  # an 80 degree strip is six tiles tall
STRIP_SLIVER = STRIP_H / TAN80 - 1           # how far the face starts left of its column

# Local ids within one world's block of 48 tiles.
TILE_NAMES = [
    'top_left', 'top', 'top_right', 'left', 'fill', 'right', 'bottom_left', 'bottom', 'bottom_right',
    'block', 'column_top', 'column', 'column_bottom', 'ledge_left', 'ledge', 'ledge_right',
    'slope45_up_right', 'slope45_up_left',
    'slope80_up_right_foot', 'slope80_up_right_0', 'slope80_up_right_1', 'slope80_up_right_2',
    'slope80_up_right_3', 'slope80_up_right_4', 'slope80_up_right_5',
    'slope80_up_left_foot', 'slope80_up_left_0', 'slope80_up_left_1', 'slope80_up_left_2',
    'slope80_up_left_3', 'slope80_up_left_4', 'slope80_up_left_5',
    'through_left', 'through', 'through_right', 'through_single',
] + ['deco_%d' % i for i in range(12)]


def fill_texture(world, seed):
    """A 32x32 tileable fill for the world's ground."""
    p = PAL[world]
    rng = np.random.default_rng(seed)
    n = periodic_noise(rng, T, T, 4, 4) * 0.65 + periodic_noise(rng, T, T, 8, 8) * 0.35
    n = (n - n.min()) / (n.max() - n.min() + 1e-9)
    img = quantize(n * 0.95, p['fill'][1:], dither=True)
    a = np.array(img)

    def wpx(x, y, c):
        a[y % T, x % T] = rgba(c)

    if world == 'grass':
        for _ in range(6):
            x, y = rng.integers(0, T, 2)
            r = int(rng.integers(1, 3))
            for dy in range(-r, r + 1):
                for dx in range(-r - 1, r + 2):
                    if dx * dx / (r + 1.2) ** 2 + dy * dy / (r + 0.2) ** 2 <= 1:
                        wpx(x + dx, y + dy, p['fill'][3])
            wpx(x - r, y - r + 1, p['pebble'][1])
            for dx in range(-r, r + 2):
                wpx(x + dx, y + r + 1, p['pebble'][0])
    elif world == 'snow':
        # brick-like ice blocks with light streaks
        for y in (7, 23):
            for x in range(T):
                wpx(x, y, p['fill'][0])
        for (x, y0) in ((5, 0), (21, 8), (13, 24)):
            for y in range(y0, y0 + 8 if y0 else 7):
                wpx(x, y, p['fill'][0])
        for _ in range(5):
            x, y = rng.integers(0, T, 2)
            for k in range(3):
                wpx(x + k, y - k, p['pebble'][1])
    else:
        # a few faint glowing cracks in basalt
        for (x, y, n) in ((5, 9, 6), (20, 22, 5), (24, 4, 3)):
            for i in range(n):
                wpx(x, y, '#8a2e1a' if i in (0, n - 1) else '#e0601e')
                x += 1
                y += (1 if (i + x) % 3 == 0 else 0) - (1 if i % 4 == 3 else 0)
        for _ in range(6):
            x, y = rng.integers(0, T, 2)
            wpx(x, y, p['pebble'][0])
            wpx(x + 1, y, p['pebble'][0])
            wpx(x, y - 1, p['fill'][3])
    return a


def surface_depth(world, x):
    """Depth of the top layer (grass, snow, crust) at world pixel column x; period 32."""
    x %= T
    if world == 'grass':
        pattern = [7, 8, 9, 8, 7, 7, 8, 10, 9, 8, 7, 7, 8, 9, 8, 7, 7, 7, 8, 9, 10, 9, 8, 7, 7, 8, 9, 8, 7, 7, 8, 8]
    elif world == 'snow':
        pattern = [int(round(7 + 2 * math.sin(2 * math.pi * (x2 / 16.0)) + (1 if x2 % 8 in (3, 4) else 0)))
                   for x2 in range(T)]
    else:
        pattern = [5 + (1 if (x2 * 7) % 11 < 4 else 0) for x2 in range(T)]
    return pattern[x]


def render_terrain(mask, world, seed, surface=True, extra_depth=0):
    """Draw solid terrain for a boolean mask (rows = y down) in world pixels."""
    p = PAL[world]
    h, w = mask.shape
    tex = fill_texture(world, seed)
    reps = (h // T + 1, w // T + 1, 1)
    img = np.tile(tex, reps)[:h, :w].copy()
    m = mask
    pad = np.pad(m, 3, mode='edge')

    def air_at(dx, dy):
        return ~pad[3 + dy:3 + dy + h, 3 + dx:3 + dx + w]

    fill0 = np.array(rgba(p['fill'][0]), np.uint8)
    fill3 = np.array(rgba(p['fill'][3]), np.uint8)
    # shading: dark toward the right and bottom, a light rim on the left
    dark = m & (air_at(1, 0) | air_at(2, 0) | air_at(0, 1) | air_at(0, 2) | air_at(0, 3))
    img[dark] = fill0
    light = m & (air_at(-2, 0)) & ~air_at(-1, 0)
    img[light] = fill3

    if surface:
        depth = np.zeros((h, w), np.int32)
        top_air = ~pad[2, 3:3 + w]  # the row just above the region
        run = np.where(top_air, 0, 99).astype(np.int32)
        for y in range(h):
            run = np.where(m[y], run + 1, 0)
            depth[y] = run
        top = [np.array(rgba(c), np.uint8) for c in p['top']]
        for x in range(w):
            d = surface_depth(world, x) + extra_depth
            col = depth[:, x]
            for y in np.nonzero((col >= 1) & (col <= d + 1))[0]:
                k = col[y]
                if world == 'grass':
                    c = top[3] if k == 1 else top[2] if k <= 3 else top[1] if k < d else top[0] if k == d else fill0
                    if k == 2 and (x % 5 == 0):
                        c = top[3]
                elif world == 'snow':
                    c = top[3] if k <= 2 else top[2] if k < d - 1 else top[1] if k < d else top[0] if k == d else fill0
                    if k == 3 and x % 7 == 2:
                        c = top[3]
                else:
                    c = top[2] if k <= 2 else top[1] if k < d else top[0] if k == d else fill0
                    if k <= 2 and (x * 5) % 9 < 2:
                        c = top[3]
                    if k == 2 and (x * 3) % 13 == 0:
                        c = top[3]
                img[y, x] = c

    edge = m & (air_at(1, 0) | air_at(-1, 0) | air_at(0, 1) | air_at(0, -1))
    img[edge] = np.array(rgba(OUTLINE), np.uint8)
    img[~m] = 0
    return Image.fromarray(img, 'RGBA')


def _grid_mask(layout):
    """Mask from rows of '#' (solid) and '.' (air) tiles."""
    rows = len(layout)
    cols = len(layout[0])
    m = np.zeros((rows * T, cols * T), bool)
    for r, line_ in enumerate(layout):
        for c, ch in enumerate(line_):
            if ch == '#':
                m[r * T:(r + 1) * T, c * T:(c + 1) * T] = True
    return m


def _cut(img, col, row):
    return img.crop((col * T, row * T, (col + 1) * T, (row + 1) * T))


def _slope45_mask(up_right):
    # 4 x 3 tiles: ground below, slope tile at (1,1), higher ground beside it
    m = _grid_mask(['....', '..##' if up_right else '##..', '####'])
    if not up_right:
        m = _grid_mask(['....', '##..', '####'])
    yy, xx = np.mgrid[0:T, 0:T]
    tri = (yy >= (T - 1 - xx)) if up_right else (yy >= xx)
    col = 1 if up_right else 2
    m[T:2 * T, col * T:(col + 1) * T] = tri
    return m, col


def face80_x(h, up_right):
    """x (tiles, relative to the strip column's left edge) of the 80 degree face at height h."""
    x = -STRIP_SLIVER + h / TAN80
    return x if up_right else 1 - x


def slope80_polygons(up_right):
    """Collision polygons (tile pixels, y down) of the foot and pieces 0..5.

    The faces lean a hair under 80 degrees (79.995) so that rounding the points can never tip a
    piece past the steepest slope a character climbs; the drawn face differs by well under a pixel.
    """
    out = []
    tan_c = math.tan(math.radians(79.995))
    s = STRIP_SLIVER * T
    y_cross = T - s * tan_c                             # where the face crosses the column edge in row 0

    def face_x(h):
        return -STRIP_SLIVER + h / tan_c
    foot = [(T - s, T), (T, y_cross), (T, T)]
    out.append(foot)
    for k in range(STRIP_H):
        xb = face_x(k) * T
        xt = face_x(k + 1) * T
        if k == 0:
            pts = [(0, y_cross), (xt, 0), (T, 0), (T, T), (0, T)]
        elif k == STRIP_H - 1:
            pts = [(xb, T), (T, max(0.0, T - (T - xb) * tan_c)), (T, T)]
        else:
            pts = [(xb, T), (xt, 0), (T, 0), (T, T)]
        out.append(pts)
    if not up_right:
        out = [[(T - x, y) for (x, y) in reversed(pts)] for pts in out]
    return [[(round(x, 4), round(y, 4)) for (x, y) in pts] for pts in out]


def _slope80_mask(up_right):
    # columns: 0 air, 1 foot, 2 strip, 3 solid, 4 solid (mirrored for up-left); rows: 1 air + 6 + 1 ground
    cols, rows = 5, STRIP_H + 2
    h, w = rows * T, cols * T
    yy, xx = np.mgrid[0:h, 0:w]
    height = (STRIP_H + 1) - (yy + 0.5) / T           # tiles above the ground line
    if up_right:
        xs = (xx + 0.5) / T - 2                        # relative to the strip column
        solid = xs > face80_x(height, True)
    else:
        xs = (xx + 0.5) / T - 2
        solid = xs < face80_x(height, False)
    solid &= height < STRIP_H
    solid |= height < 0
    return solid, 2


def world_tiles(world, wi):
    """The 48 tiles of one world, in TILE_NAMES order."""
    seed = 100 + wi * 17
    tiles = {}
    big = render_terrain(_grid_mask(['.....', '.###.', '.###.', '.###.', '.....']), world, seed)
    names3 = [['top_left', 'top', 'top_right'], ['left', 'fill', 'right'],
              ['bottom_left', 'bottom', 'bottom_right']]
    for r in range(3):
        for c in range(3):
            tiles[names3[r][c]] = _cut(big, c + 1, r + 1)
    tiles['block'] = _cut(render_terrain(_grid_mask(['...', '.#.', '...']), world, seed), 1, 1)
    col = render_terrain(_grid_mask(['...', '.#.', '.#.', '.#.', '...']), world, seed)
    tiles['column_top'], tiles['column'], tiles['column_bottom'] = (_cut(col, 1, 1), _cut(col, 1, 2),
                                                                    _cut(col, 1, 3))
    row = render_terrain(_grid_mask(['.....', '.###.', '.....']), world, seed)
    tiles['ledge_left'], tiles['ledge'], tiles['ledge_right'] = _cut(row, 1, 1), _cut(row, 2, 1), _cut(row, 3, 1)
    for up_right, name in ((True, 'slope45_up_right'), (False, 'slope45_up_left')):
        m, c = _slope45_mask(up_right)
        tiles[name] = _cut(render_terrain(m, world, seed, extra_depth=3), c, 1)
    for up_right, d in ((True, 'up_right'), (False, 'up_left')):
        m, c = _slope80_mask(up_right)
        img = render_terrain(m, world, seed, surface=False)
        foot_col = c - 1 if up_right else c + 1
        tiles['slope80_%s_foot' % d] = _cut(img, foot_col, STRIP_H)
        for k in range(STRIP_H):
            tiles['slope80_%s_%d' % (d, k)] = _cut(img, c, STRIP_H - k)
    for name, img in deco.through_tiles(world).items():
        tiles[name] = img
    for i, img in enumerate(deco.decorations(world)):
        tiles['deco_%d' % i] = img
    return [tiles[n] for n in TILE_NAMES]


DECO_NAMES = deco.DECO_NAMES


def _objectgroup(shapes):
    objs = []
    for i, s in enumerate(shapes, 1):
        o = {'id': i, 'name': '', 'type': '', 'rotation': 0, 'visible': True}
        if s[0] == 'rect':
            o.update(x=s[1], y=s[2], width=s[3], height=s[4])
        else:
            o.update(x=0, y=0, width=0, height=0,
                     polygon=[{'x': x, 'y': y} for (x, y) in s[1]])
        objs.append(o)
    return {'draworder': 'index', 'id': 2, 'name': '', 'objects': objs, 'opacity': 1,
            'type': 'objectgroup', 'visible': True, 'x': 0, 'y': 0}


THROUGH_HEIGHT = 10


def tile_info(name):
    """(kind, shapes, class) for a tile name."""
    full = [('rect', 0, 0, T, T)]
    if name.startswith('slope45'):
        pts = [(0, T), (T, 0), (T, T)] if 'up_right' in name else [(0, 0), (T, T), (0, T)]
        return 'slope45', [('poly', pts)], ''
    if name.startswith('slope80'):
        up_right = 'up_right' in name
        polys = slope80_polygons(up_right)
        idx = 0 if name.endswith('foot') else int(name[-1]) + 1
        return 'slope80', [('poly', polys[idx])], ''
    if name.startswith('through'):
        return 'through', [('rect', 0, 0, T, THROUGH_HEIGHT)], 'Through'
    if name.startswith('deco'):
        return 'decoration', [], ''
    return 'ground', full, ''


def build(folder):
    sheet_rows = ROWS_PER_WORLD * len(WORLDS)
    img = new(COLUMNS * T, sheet_rows * T)
    tiles_json = []
    for wi, world in enumerate(WORLDS):
        tiles = world_tiles(world, wi)
        for li, (name, t) in enumerate(zip(TILE_NAMES, tiles)):
            tid = wi * COLUMNS * ROWS_PER_WORLD + li
            img.alpha_composite(t, ((tid % COLUMNS) * T, (tid // COLUMNS) * T))
            kind, shapes, cls = tile_info(name)
            label = DECO_NAMES[world][int(name[5:])] if name.startswith('deco') else name
            entry = {'id': tid}
            if cls:
                entry['type'] = cls
            entry['properties'] = [
                {'name': 'kind', 'type': 'string', 'value': kind},
                {'name': 'name', 'type': 'string', 'value': label},
                {'name': 'world', 'type': 'string', 'value': world},
            ]
            if shapes:
                entry['objectgroup'] = _objectgroup(shapes)
            tiles_json.append(entry)
    save_png(img, folder + '/terrain.png')
    write_json({
        'type': 'tileset', 'version': '1.8', 'tiledversion': '1.8.2', 'name': 'terrain',
        'tilewidth': T, 'tileheight': T, 'tilecount': COLUMNS * sheet_rows, 'columns': COLUMNS,
        'image': 'terrain.png', 'imagewidth': img.width, 'imageheight': img.height,
        'margin': 0, 'spacing': 0, 'tiles': tiles_json,
    }, folder + '/terrain.tsj')
    return img, tiles_json
