#!/usr/bin/env python3
"""Writes data/maps/Playground.tmj: a level to try every move in.

Left to right: flat ground, a 45 degree hill, an 80 degree hill (the steepest a character
climbs and descends), an 85 degree ramp (too steep: a wall), a shaft between two facing walls
for wall jumps, three stacked one-way platforms, a ledge, a pit with water and a step,
a trigger that moves the camera's left limit, a practice target near the start and enemies from
the ledge on. Run from anywhere; the map opens in Tiled.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'data', 'maps', 'Playground.tmj')

W, H = 140, 30      # tiles
T = 32              # pixels per tile
GROUND = 5          # world y of the ground's top

# Local tile ids of the grass world in data/tiles/terrain.tsj (firstgid 1).
TOP_LEFT, TOP, TOP_RIGHT, LEFT, FILL, RIGHT = 0, 1, 2, 3, 4, 5
BLOCK, COLUMN_TOP, COLUMN, COLUMN_BOTTOM = 9, 10, 11, 12
LEDGE_LEFT, LEDGE, LEDGE_RIGHT = 13, 14, 15
SLOPE45_UP_RIGHT, SLOPE45_UP_LEFT = 16, 17
SLOPE80_UP_RIGHT_FOOT, SLOPE80_UP_RIGHT = 18, 19    # pieces 0..5 follow
SLOPE80_UP_LEFT_FOOT, SLOPE80_UP_LEFT = 25, 26
THROUGH_LEFT, THROUGH, THROUGH_RIGHT = 32, 33, 34
GRASS_TUFT, FLOWERS_RED, FLOWERS_YELLOW, BUSH, ROCK, MUSHROOM, SIGN_ARROW = 36, 37, 38, 39, 40, 41, 42


def row(y):
    """Tile row of the cell whose bottom is at world y."""
    return H - 1 - y


class Grid:
    def __init__(self):
        self.solid = [[False] * W for _ in range(H)]
        self.special = {}   # (x, row) -> tile id, drawn as is
        self.art = {}       # (x, row) -> tile id on the layer without collision

    def fill(self, x0, x1, y0, y1):
        """Solid square cells for world x in [x0, x1) and y in [y0, y1)."""
        for x in range(x0, x1):
            for y in range(y0, y1):
                self.solid[row(y)][x] = True

    def clear(self, x0, x1, y0, y1):
        for x in range(x0, x1):
            for y in range(y0, y1):
                self.solid[row(y)][x] = False

    def put(self, x, y, tile):
        self.special[(x, row(y))] = tile
        self.solid[row(y)][x] = False

    def draw_only(self, x, y, tile):
        self.art[(x, row(y))] = tile

    def is_solid(self, x, r):
        if x < 0 or x >= W or r < 0 or r >= H:
            return True
        return self.solid[r][x] or (x, r) in self.special

    def gids(self):
        data = []
        for r in range(H):
            for x in range(W):
                if (x, r) in self.special:
                    data.append(self.special[(x, r)] + 1)
                elif self.solid[r][x]:
                    data.append(self.autotile(x, r) + 1)
                else:
                    data.append(0)
        return data

    def autotile(self, x, r):
        up = self.is_solid(x, r - 1)
        left = self.solid[r][x - 1] if x > 0 else True
        right = self.solid[r][x + 1] if x < W - 1 else True
        if (x - 1, r) in self.special or (x + 1, r) in self.special:
            left = left or (x - 1, r) in self.special
            right = right or (x + 1, r) in self.special
        if not left and not right:
            return COLUMN_TOP if not up else COLUMN
        if not up:
            return TOP_LEFT if not left else TOP_RIGHT if not right else TOP
        return LEFT if not left else RIGHT if not right else FILL


def build_terrain():
    g = Grid()
    g.fill(0, W, 0, GROUND)                 # the ground
    g.fill(0, 2, GROUND, H)                 # walls at both ends
    g.fill(W - 2, W, GROUND, H)

    # 45 degrees: three tiles up to a plateau at 8, three down.
    for i in range(3):
        g.fill(15 + i, 16 + i, GROUND, GROUND + i)
        g.put(15 + i, GROUND + i, SLOPE45_UP_RIGHT)
    g.fill(18, 22, GROUND, GROUND + 3)
    for i in range(3):
        g.put(22 + i, GROUND + 2 - i, SLOPE45_UP_LEFT)
        g.fill(22 + i, 23 + i, GROUND, GROUND + 2 - i)

    # 80 degrees: a foot tile, a strip of six pieces, a plateau at 11, and the mirror image.
    g.put(34, GROUND, SLOPE80_UP_RIGHT_FOOT)
    for k in range(6):
        g.put(35, GROUND + k, SLOPE80_UP_RIGHT + k)
    g.fill(36, 42, GROUND, GROUND + 6)
    for k in range(6):
        g.put(42, GROUND + k, SLOPE80_UP_LEFT + k)
    g.put(43, GROUND, SLOPE80_UP_LEFT_FOOT)

    # Two facing walls: the left one hangs from 8 so the shaft can be walked into.
    g.fill(53, 54, 8, 21)
    g.fill(58, 59, GROUND, 21)
    g.fill(59, 65, 20, 21)                  # a ledge at the top of the climb

    # A ledge to walk off (air jumps after a walk-off), low enough to jump onto.
    g.fill(78, 85, GROUND, GROUND + 2)

    # A pit with a floor at 1 and a step in the middle.
    g.clear(92, 98, 1, GROUND)
    g.fill(94, 96, 1, 3)
    return g


def through_row(g, x0, x1, y):
    """One-way platform tiles whose top is at world y."""
    for x in range(x0, x1):
        t = THROUGH_LEFT if x == x0 else THROUGH_RIGHT if x == x1 - 1 else THROUGH
        g.put(x, y - 1, t)


def px(x, y):
    return x * T, (H - y) * T


class Objects:
    def __init__(self):
        self.items = []
        self.next_id = 1

    def add(self, cls, name='', **kw):
        o = {'id': self.next_id, 'name': name, 'type': cls, 'rotation': 0, 'visible': True,
             'x': 0, 'y': 0, 'width': 0, 'height': 0}
        o.update(kw)
        self.next_id += 1
        self.items.append(o)
        return o

    def point(self, cls, x, y, name='', props=None):
        px_, py_ = px(x, y)
        o = self.add(cls, name, x=px_, y=py_, point=True)
        if props:
            o['properties'] = props
        return o

    def rect(self, cls, x0, y0, x1, y1, name='', props=None):
        """A rectangle from world (x0, y0) to (x1, y1)."""
        left, top = px(x0, y1)
        o = self.add(cls, name, x=left, y=top, width=(x1 - x0) * T, height=(y1 - y0) * T)
        if props:
            o['properties'] = props
        return o

    def polygon(self, cls, points, name=''):
        """A polygon from world points; the object sits at the first one."""
        ox, oy = px(*points[0])
        rel = []
        for (x, y) in points:
            qx, qy = px(x, y)
            rel.append({'x': round(qx - ox, 4), 'y': round(qy - oy, 4)})
        return self.add(cls, name, x=ox, y=oy, polygon=rel)


def prop(name, type_, value):
    return {'name': name, 'type': type_, 'value': value}


def main():
    g = build_terrain()
    # A jump rises 2.875: two units apart, each is reached from the one below.
    for y in (7, 9, 11):
        through_row(g, 68, 74, y)

    deco = [0] * (W * H)
    for (x, r), t in g.art.items():
        deco[r * W + x] = t + 1
    for x, t in ((4, GRASS_TUFT), (8, FLOWERS_RED), (11, BUSH), (27, FLOWERS_YELLOW), (30, ROCK),
                 (46, SIGN_ARROW), (50, MUSHROOM), (66, GRASS_TUFT), (76, BUSH), (88, FLOWERS_RED),
                 (101, SIGN_ARROW), (108, GRASS_TUFT), (112, ROCK), (121, BUSH), (129, FLOWERS_YELLOW)):
        deco[row(GROUND) * W + x] = t + 1

    objs = Objects()
    bounds = objs.rect('CameraBounds', 0, 0, W, H, name='CameraBounds')
    objs.point('LevelRig', 8, 8, props=[prop('CameraFollow.Bounds', 'object', bounds['id']),
                                         prop('LevelManager.LevelName', 'string', 'Playground'),
                                         prop('LevelManager.nextLevelName', 'string', 'FlowTest'),
                                         prop('SoundManager.musicsGame', 'file', '../sounds/music_world1.ogg')])
    objs.point('Player', 5, GROUND + 0.05, props=[prop('Player.numberOfJumpMax', 'int', 2)])
    # The leftmost checkpoint is the start; one after each section, and the flag before the end wall.
    for i, x in enumerate((5, 30, 66, 101)):
        objs.point('CheckPoint', x, GROUND, name='Start' if i == 0 else 'Check %d' % i)
    objs.rect('GameFinishFlag', 132, GROUND, 133, GROUND + 6, name='Finish')
    objs.point('Backgrounds', 8, 8)
    objs.point('Water', 95, 2, props=[])
    # Its centre becomes the camera's lower-left limit: at y 3 the view keeps two units of ground.
    objs.rect('ResetBoundCamera', 104, GROUND - 7, 105, GROUND + 3)
    # Enemies: a walker pacing on the ledge, a charger between the ledge and the pit, a snail and
    # a shooter beyond the pit.
    objs.point('Walker', 81.5, GROUND + 2, name='Walker')
    objs.point('Charger', 89, GROUND, name='Charger')
    objs.point('Snail', 110, GROUND, name='Snail')
    objs.point('Shooter', 122, GROUND, name='Shooter')
    # Steeper than 80 degrees: stops a walker like a wall; jump over it.
    run = 2 / math.tan(math.radians(85))
    objs.polygon('Solid', [(47, GROUND), (47 + run, GROUND + 2), (49, GROUND + 2), (49, GROUND)], name='ramp85')
    # Something to strike (X) and shoot (F) at, a few steps from the start.
    objs.point('PracticeTarget', 12, GROUND, name='Target')

    layers = [
        {'id': 1, 'name': 'Terrain', 'type': 'tilelayer', 'width': W, 'height': H, 'x': 0, 'y': 0,
         'opacity': 1, 'visible': True, 'data': g.gids()},
        {'id': 2, 'name': 'Decoration', 'type': 'tilelayer', 'width': W, 'height': H, 'x': 0, 'y': 0,
         'opacity': 1, 'visible': True, 'data': deco, 'properties': [prop('collision', 'bool', False)]},
        {'id': 3, 'name': 'Objects', 'type': 'objectgroup', 'draworder': 'topdown', 'x': 0, 'y': 0,
         'opacity': 1, 'visible': True, 'objects': objs.items},
    ]
    m = {
        'compressionlevel': -1, 'type': 'map', 'version': '1.8', 'tiledversion': '1.8.2',
        'orientation': 'orthogonal', 'renderorder': 'right-down', 'infinite': False,
        'width': W, 'height': H, 'tilewidth': T, 'tileheight': T,
        'nextlayerid': len(layers) + 1, 'nextobjectid': objs.next_id,
        'tilesets': [{'firstgid': 1, 'source': '../tiles/terrain.tsj'}],
        'layers': layers,
    }
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, 'w') as f:
        json.dump(m, f, indent=1)
        f.write('\n')
    print('wrote', os.path.relpath(OUT))


if __name__ == '__main__':
    main()
