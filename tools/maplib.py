"""Helpers the map generators share: a grid of terrain cells drawn with the grass tiles of
data/tiles/terrain.tsj, slopes from the tileset's 45 and 80 degree strips, one-way platform rows,
decorations, map objects in world units (y up) and the Tiled JSON writer.

World units: one tile is one unit, x to the right, y up from the map's bottom edge. A cell "at
world y" is the cell whose bottom is at y.
"""
import json
import os

T = 32              # pixels per tile

# Local tile ids of the grass world in data/tiles/terrain.tsj (firstgid 1).
TOP_LEFT, TOP, TOP_RIGHT, LEFT, FILL, RIGHT = 0, 1, 2, 3, 4, 5
BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT = 6, 7, 8
BLOCK, COLUMN_TOP, COLUMN, COLUMN_BOTTOM = 9, 10, 11, 12
LEDGE_LEFT, LEDGE, LEDGE_RIGHT = 13, 14, 15
SLOPE45_UP_RIGHT, SLOPE45_UP_LEFT = 16, 17
SLOPE80_UP_RIGHT_FOOT, SLOPE80_UP_RIGHT = 18, 19    # pieces 0..5 follow
SLOPE80_UP_LEFT_FOOT, SLOPE80_UP_LEFT = 25, 26
THROUGH_LEFT, THROUGH, THROUGH_RIGHT, THROUGH_SINGLE = 32, 33, 34, 35
GRASS_TUFT, FLOWERS_RED, FLOWERS_YELLOW, BUSH, ROCK, MUSHROOM, SIGN_ARROW = 36, 37, 38, 39, 40, 41, 42
FENCE, STUMP, VINE, TALL_GRASS, PEBBLES = 43, 44, 45, 46, 47

THROUGH_TILES = {THROUGH_LEFT, THROUGH, THROUGH_RIGHT, THROUGH_SINGLE}
# Tiles whose top is a flat walkable surface a standing decoration may sit on.
FLAT_TOPS = {TOP_LEFT, TOP, TOP_RIGHT, BLOCK, COLUMN_TOP, LEDGE_LEFT, LEDGE, LEDGE_RIGHT}
# Tiles whose underside is flat ground a hanging decoration may hang from.
FLAT_BOTTOMS = {BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT, BLOCK, LEDGE_LEFT, LEDGE, LEDGE_RIGHT, COLUMN_BOTTOM}
HANGING = {VINE}


class Grid:
    """Terrain cells: solid cells are drawn by their neighbours (autotile: tops, sides, undersides,
    one-tile-high ledges, columns, single blocks), special cells as given."""

    def __init__(self, w, h):
        self.W, self.H = w, h
        self.solid = [[False] * w for _ in range(h)]
        self.special = {}   # (x, row) -> tile id, drawn as is
        self.art = {}       # (x, row) -> tile id on the layer without collision

    def row(self, y):
        """Tile row of the cell whose bottom is at world y."""
        return self.H - 1 - y

    def fill(self, x0, x1, y0, y1):
        """Solid square cells for world x in [x0, x1) and y in [y0, y1)."""
        for x in range(max(x0, 0), min(x1, self.W)):
            for y in range(max(y0, 0), min(y1, self.H)):
                self.solid[self.row(y)][x] = True

    def clear(self, x0, x1, y0, y1):
        for x in range(max(x0, 0), min(x1, self.W)):
            for y in range(max(y0, 0), min(y1, self.H)):
                self.solid[self.row(y)][x] = False
                self.special.pop((x, self.row(y)), None)

    def put(self, x, y, tile):
        self.special[(x, self.row(y))] = tile
        self.solid[self.row(y)][x] = False

    def draw_only(self, x, y, tile):
        self.art[(x, self.row(y))] = tile

    def cell_solid(self, x, y):
        """Whether the cell at world (x, y) holds ground (a square or a slope piece)."""
        return self.is_solid(x, self.row(y))

    def is_solid(self, x, r):
        if x < 0 or x >= self.W or r < 0 or r >= self.H:
            return True
        if (x, r) in self.special:
            return self.special[(x, r)] not in THROUGH_TILES
        return self.solid[r][x]

    def tile_at(self, x, y):
        """The tile drawn at world (x, y) on the terrain layer, or None."""
        r = self.row(y)
        if (x, r) in self.special:
            return self.special[(x, r)]
        return self.autotile(x, r) if self.solid[r][x] else None

    def gids(self):
        data = []
        for r in range(self.H):
            for x in range(self.W):
                t = self.tile_at(x, self.H - 1 - r)
                data.append(0 if t is None else t + 1)
        return data

    def autotile(self, x, r):
        up, down = self.is_solid(x, r - 1), self.is_solid(x, r + 1)
        left, right = self.is_solid(x - 1, r), self.is_solid(x + 1, r)
        if not left and not right:
            if not up and not down:
                return BLOCK
            return COLUMN_TOP if not up else COLUMN_BOTTOM if not down else COLUMN
        if not down:
            if not up:
                return LEDGE_LEFT if not left else LEDGE_RIGHT if not right else LEDGE
            return BOTTOM_LEFT if not left else BOTTOM_RIGHT if not right else BOTTOM
        if not up:
            return TOP_LEFT if not left else TOP_RIGHT if not right else TOP
        return LEFT if not left else RIGHT if not right else FILL

    # Slopes and platforms -------------------------------------------------------------------

    def slope45_up(self, x, y, n):
        """A 45 degree slope rising to the right from ground whose top is at y, n tiles up:
        columns x .. x+n-1 (solid below each slope tile). The ground right of it must be at y+n."""
        for i in range(n):
            self.fill(x + i, x + i + 1, 0, y + i)
            self.put(x + i, y + i, SLOPE45_UP_RIGHT)

    def slope45_down(self, x, y, n):
        """A 45 degree slope falling to the right from ground at y+n down to y: columns x .. x+n-1."""
        for i in range(n):
            self.fill(x + i, x + i + 1, 0, y + n - 1 - i)
            self.put(x + i, y + n - 1 - i, SLOPE45_UP_LEFT)

    def slope80_up(self, c, y):
        """An 80 degree face rising to the right in column c from ground at y to ground at y+6
        (see tools/README.md): a foot sliver in column c-1, the strip in column c."""
        self.put(c - 1, y, SLOPE80_UP_RIGHT_FOOT)
        for k in range(6):
            self.put(c, y + k, SLOPE80_UP_RIGHT + k)
        self.fill(c, c + 1, 0, y)

    def slope80_down(self, c, y):
        """The mirror: a face in column c falling to the right from ground at y+6 to y; foot in c+1."""
        for k in range(6):
            self.put(c, y + k, SLOPE80_UP_LEFT + k)
        self.put(c + 1, y, SLOPE80_UP_LEFT_FOOT)
        self.fill(c, c + 1, 0, y)

    def through_row(self, x0, x1, y):
        """One-way platform tiles for x in [x0, x1) whose top is at world y."""
        for x in range(x0, x1):
            if x1 - x0 == 1:
                t = THROUGH_SINGLE
            else:
                t = THROUGH_LEFT if x == x0 else THROUGH_RIGHT if x == x1 - 1 else THROUGH
            self.put(x, y - 1, t)

    def surface(self, x):
        """World y of the top of the highest solid cell of column x (0 when none)."""
        for y in range(self.H - 1, -1, -1):
            if self.cell_solid(x, y):
                return y + 1
        return 0


class Deco:
    """The decoration layer: tiles without collision, each checked to stand on (or hang from) a
    flat piece of ground, so nothing floats."""

    def __init__(self, grid):
        self.g = grid
        self.cells = {}

    def stand(self, x, tile, y=None):
        """A decoration in the air cell above the ground of column x (or at the given y)."""
        g = self.g
        if y is None:
            y = g.surface(x)
        below = g.tile_at(x, y - 1)
        if below not in FLAT_TOPS or g.tile_at(x, y) is not None:
            raise ValueError('decoration %d at (%d, %d) would not stand on flat ground' % (tile, x, y))
        self.cells[(x, g.row(y))] = tile

    def hang(self, x, y, tile):
        """A hanging decoration in the cell at world y, under ground at y+1."""
        g = self.g
        if g.tile_at(x, y + 1) not in FLAT_BOTTOMS or g.tile_at(x, y) is not None:
            raise ValueError('hanging decoration %d at (%d, %d) has nothing to hang from' % (tile, x, y))
        self.cells[(x, g.row(y))] = tile

    def gids(self):
        data = [0] * (self.g.W * self.g.H)
        for (x, r), t in self.g.art.items():
            data[r * self.g.W + x] = t + 1
        for (x, r), t in self.cells.items():
            data[r * self.g.W + x] = t + 1
        return data


def prop(name, type_, value):
    return {'name': name, 'type': type_, 'value': value}


class Objects:
    """Map objects placed in world units; the map's height converts them to Tiled pixels."""

    def __init__(self, h):
        self.H = h
        self.items = []
        self.next_id = 1

    def px(self, x, y):
        return x * T, (self.H - y) * T

    def add(self, cls, name='', **kw):
        o = {'id': self.next_id, 'name': name, 'type': cls, 'rotation': 0, 'visible': True,
             'x': 0, 'y': 0, 'width': 0, 'height': 0}
        o.update(kw)
        self.next_id += 1
        self.items.append(o)
        return o

    def point(self, cls, x, y, name='', props=None):
        px_, py_ = self.px(x, y)
        o = self.add(cls, name, x=px_, y=py_, point=True)
        if props:
            o['properties'] = props
        return o

    def rect(self, cls, x0, y0, x1, y1, name='', props=None):
        """A rectangle from world (x0, y0) to (x1, y1)."""
        left, top = self.px(x0, y1)
        o = self.add(cls, name, x=left, y=top, width=(x1 - x0) * T, height=(y1 - y0) * T)
        if props:
            o['properties'] = props
        return o

    def polygon(self, cls, points, name='', key='polygon'):
        """A polygon (or polyline, key='polyline') from world points; the object sits at the first."""
        ox, oy = self.px(*points[0])
        rel = []
        for (x, y) in points:
            qx, qy = self.px(x, y)
            rel.append({'x': round(qx - ox, 4), 'y': round(qy - oy, 4)})
        return self.add(cls, name, x=ox, y=oy, **{key: rel})


def write_map(path, grid, deco_gids, objs):
    """Writes the map as Tiled 1.8 JSON: the terrain, the decoration layer (no collision) and one
    object layer."""
    w, h = grid.W, grid.H
    layers = [
        {'id': 1, 'name': 'Terrain', 'type': 'tilelayer', 'width': w, 'height': h, 'x': 0, 'y': 0,
         'opacity': 1, 'visible': True, 'data': grid.gids()},
        {'id': 2, 'name': 'Decoration', 'type': 'tilelayer', 'width': w, 'height': h, 'x': 0, 'y': 0,
         'opacity': 1, 'visible': True, 'data': deco_gids, 'properties': [prop('collision', 'bool', False)]},
        {'id': 3, 'name': 'Objects', 'type': 'objectgroup', 'draworder': 'topdown', 'x': 0, 'y': 0,
         'opacity': 1, 'visible': True, 'objects': objs.items},
    ]
    m = {
        'compressionlevel': -1, 'type': 'map', 'version': '1.8', 'tiledversion': '1.8.2',
        'orientation': 'orthogonal', 'renderorder': 'right-down', 'infinite': False,
        'width': w, 'height': h, 'tilewidth': T, 'tileheight': T,
        'nextlayerid': len(layers) + 1, 'nextobjectid': objs.next_id,
        'tilesets': [{'firstgid': 1, 'source': '../tiles/terrain.tsj'}],
        'layers': layers,
    }
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(m, f, indent=1)
        f.write('\n')
    print('wrote', os.path.relpath(path))
