#!/usr/bin/env python3
"""Writes the four levels of world 1: data/maps/Level1_1.tmj ... Level1_4.tmj.

1-1 teaches running, jumping, coins and a first walker; 1-2 adds blocks, springs and one-way
platforms; 1-3 moving platforms, saws and pits; 1-4 puts them together with snails and shooters
and is the last level of the world. Each level: a start checkpoint and two or three more before
its hard stretches, coins along the way and a few off it, the finish flag before a closing wall,
world 1's backgrounds and music. Run from anywhere; the maps open in Tiled (1.8).

Measures the character is built for (the default Player prefab): it runs 3 units/s, a full jump
rises 3 units and carries it about 2.4 units forward, so a gap is 2 tiles,
steps at most 2 tiles, and anything higher has a spring, a lift or one-way platforms.
"""
import os
import random

from maplib import (Grid, Deco, Objects, prop, write_map, BUSH, FENCE, FLAT_TOPS, FLOWERS_RED,
                    FLOWERS_YELLOW, GRASS_TUFT, MUSHROOM, PEBBLES, ROCK, SIGN_ARROW, STUMP, TALL_GRASS,
                    TOP, VINE)

HERE = os.path.dirname(os.path.abspath(__file__))
MAPS = os.path.join(HERE, '..', 'data', 'maps')

GROUND = 4          # world y of the usual ground's top
# Standing decorations, picked at random along the flat ground (signs are placed by hand).
PLANTS = [GRASS_TUFT, GRASS_TUFT, TALL_GRASS, FLOWERS_RED, FLOWERS_YELLOW, BUSH, ROCK, MUSHROOM,
          PEBBLES, STUMP, FENCE]


class Level:
    def __init__(self, number, width, height):
        self.number = number
        self.W, self.H = width, height
        self.g = Grid(width, height)
        self.deco = Deco(self.g)
        self.objs = Objects(height)
        self.keep_clear = set()     # columns where no random decoration goes
        self.count = {}
        # Closing walls at both ends, up to the top of the map.
        self.g.fill(0, 2, 0, height)
        self.g.fill(width - 2, width, 0, height)

    def opening(self, x1):
        """Ground from the left wall to x1, the player and the start checkpoint at x 4, a sign."""
        self.ground(2, x1)
        self.add('Player', 4, GROUND + 0.05, name='Player')
        self.checkpoint(4)
        self.sign(7)

    # Terrain ---------------------------------------------------------------------------------

    def ground(self, x0, x1, top=GROUND):
        self.g.fill(x0, x1, 0, top)

    def ledge(self, x0, x1, y, thick=1):
        """Floating ground whose top is at y."""
        self.g.fill(x0, x1, y - thick, y)

    def pit(self, x0, x1):
        """A gap down out of the level: the fall out of view ends in a kill zone."""
        self.g.clear(x0, x1, 0, self.H)
        self.objs.rect('KillZone', x0, -3, x1, 1, name='Pit %d' % x0)
        self.keep_clear.update(range(x0 - 1, x1 + 1))

    def water(self, x0, x1):
        """A pool in a gap (a multiple of the water's 6 units wide): deadly, and seen to be."""
        assert (x1 - x0) % 6 == 0, 'water comes in 6-unit pieces'
        self.g.clear(x0, x1, 0, self.H)
        for x in range(x0, x1, 6):
            self.objs.point('Water', x + 3, 1.6)
        self.objs.rect('KillZone', x0, -3, x1, 2, name='Pool %d' % x0)
        self.keep_clear.update(range(x0 - 1, x1 + 1))

    # Objects ---------------------------------------------------------------------------------

    def add(self, cls, x, y, name='', props=None):
        self.count[cls] = self.count.get(cls, 0) + 1
        return self.objs.point(cls, x, y, name=name or '%s %d' % (cls, self.count[cls]), props=props)

    def coin(self, x, y, hidden=False):
        self.add('Coin', x, y, name=('Hidden coin %d' if hidden else 'Coin %d') % (self.count.get('Coin', 0) + 1))

    def coins(self, x0, x1, y, hidden=False):
        """Coins at the cell centres x0+0.5 .. x1-0.5, their centres at y."""
        for x in range(x0, x1):
            self.coin(x + 0.5, y, hidden)

    def arc(self, x0, x1, y, h):
        """Coins over a jump from x0 to x1 (cell edges) whose top is h above y."""
        n = x1 - x0
        for i in range(n):
            t = (i + 0.5) / n
            self.coin(x0 + i + 0.5, round(y + 0.8 + h * 4 * t * (1 - t), 2))

    def checkpoint(self, x, y=GROUND):
        n = self.count.get('CheckPoint', 0)
        self.add('CheckPoint', x, y, name='Start' if n == 0 else 'Check %d' % n)
        self.keep_clear.add(int(x))

    def block(self, cls, x, y, props=None):
        """A block in the cell whose bottom-left corner is (x, y)."""
        self.add(cls, x + 0.5, y + 0.5, props=props)

    def moving_platform(self, x0, y_top, width, waypoints, name, **fields):
        """A platform whose top is at y_top, its left edge at x0, travelling its waypoints
        (relative to where it starts)."""
        props = [prop('localWaypoints', 'string', str([list(p) for p in waypoints]))]
        for k, v in fields.items():
            props.append(prop(k, 'float', float(v)))
        self.count['MovingPlatform'] = self.count.get('MovingPlatform', 0) + 1
        return self.objs.rect('MovingPlatform', x0, y_top - 1, x0 + width, y_top, name=name, props=props)

    def saw(self, x, y, waypoints, name, **fields):
        props = [prop('localWaypoints', 'string', str([list(p) for p in waypoints]))]
        for k, v in fields.items():
            props.append(prop(k, 'float', float(v)))
        return self.add('Saw', x, y, name=name, props=props)

    def sign(self, x):
        self.deco.stand(x, SIGN_ARROW)
        self.keep_clear.add(x)

    def finish(self, x, y=GROUND, timer=120, alarm=60, name='', next_level='', last=False):
        self.add('GameFinishFlag', x, y, name='Finish')
        self.keep_clear.update(range(int(x) - 1, int(x) + 2))
        bounds = self.objs.rect('CameraBounds', 0, 0, self.W, self.H, name='CameraBounds')
        props = [prop('CameraFollow.Bounds', 'object', bounds['id']),
                 prop('LevelManager.LevelName', 'string', name),
                 prop('LevelManager.timer', 'int', timer),
                 prop('LevelManager.alarmTimeLess', 'int', alarm),
                 prop('SoundManager.musicsGame', 'file', '../sounds/music_world1.ogg')]
        if next_level:
            props.append(prop('LevelManager.nextLevelName', 'string', next_level))
        if last:
            props.append(prop('LevelManager.isLastLevelOfWorld', 'bool', True))
        self.objs.point('LevelRig', 10, 8, name='LevelRig', props=props)
        self.objs.point('Backgrounds', 10, 8, name='Backgrounds')

    def decorate(self, seed, every=3):
        """Plants on about one flat ground cell in `every`, never next to the level's openings."""
        rnd = random.Random(seed)
        taken = {x for (x, _r) in self.deco.cells}
        for x in range(3, self.W - 3):
            if x in self.keep_clear or x in taken or rnd.randrange(every):
                continue
            y = self.g.surface(x)
            if self.g.tile_at(x, y - 1) not in FLAT_TOPS or self.g.tile_at(x, y) is not None:
                continue
            # Keep a bush or a fence off the ends of a surface, where it would hang over the edge.
            tile = rnd.choice(PLANTS)
            if tile in (BUSH, FENCE, STUMP) and self.g.tile_at(x, y - 1) != TOP:
                tile = GRASS_TUFT
            self.deco.stand(x, tile, y)

    def write(self):
        path = os.path.join(MAPS, 'Level1_%d.tmj' % self.number)
        write_map(path, self.g, self.deco.gids(), self.objs)


def level1():
    """Running, jumping, coins and a first walker."""
    L = Level(1, 180, 18)
    L.opening(30)
    L.coins(10, 15, GROUND + 0.8)
    # Two one-tile steps to jump up, a gentle slope down.
    L.ground(30, 36, GROUND + 1)
    L.coins(31, 35, GROUND + 1.8)
    L.ground(36, 44, GROUND + 2)
    L.coins(38, 42, GROUND + 4)
    L.g.slope45_down(44, GROUND, 2)
    L.ground(46, 50)
    # The first walker, pacing in a shallow trough: stomp it or jump over it.
    L.checkpoint(48)
    L.ground(50, 60, GROUND - 1)
    L.add('Walker', 56, GROUND - 1, name='First walker')
    L.coins(51, 53, GROUND + 1.5)
    L.ground(60, 72)
    # Off the path: a one-way platform over the ground, and a higher one above it.
    L.g.through_row(63, 67, GROUND + 2)
    L.coins(63, 67, GROUND + 2.8)
    L.g.through_row(66, 69, GROUND + 4)
    L.coins(66, 69, GROUND + 4.8, hidden=True)
    # The first gap, then a hill with the slope tiles.
    L.pit(72, 74)
    L.arc(72, 74, GROUND, 2)
    L.ground(74, 80)
    L.g.slope45_up(80, GROUND, 3)
    L.ground(83, 90, GROUND + 3)
    L.coins(84, 89, GROUND + 3.8)
    L.g.slope45_down(90, GROUND, 3)
    L.ground(93, 102)
    # Two gaps with an island between them.
    L.pit(102, 104)
    L.arc(102, 104, GROUND, 2)
    L.ground(104, 106)
    L.pit(106, 108)
    L.arc(106, 108, GROUND, 2)
    L.ground(108, 142)
    L.checkpoint(111)
    # Two walkers, each pacing between low walls and the stairs.
    L.ground(118, 119, GROUND + 2)
    L.add('Walker', 127, GROUND)
    L.add('Walker', 139, GROUND)
    L.coins(121, 133, GROUND + 2.6)
    L.ground(134, 135, GROUND + 2)
    # Hidden: a platform up from the second wall.
    L.g.through_row(136, 139, GROUND + 4)
    L.coins(136, 139, GROUND + 4.8, hidden=True)
    # Stairs up to a last, wider gap that lands lower.
    L.ground(142, 145, GROUND + 1)
    L.ground(145, 148, GROUND + 2)
    L.ground(148, 152, GROUND + 3)
    L.pit(152, 154)
    L.arc(152, 154, GROUND + 1, 3)
    L.ground(154, 178, GROUND + 1)
    L.finish(170.5, GROUND + 1, timer=120, alarm=30, name='World 01-01', next_level='Level1_2')
    L.decorate(11)
    return L


def level2():
    """Blocks, springs and one-way platforms."""
    L = Level(2, 200, 22)
    L.opening(30)
    # A row of blocks to jump into from below.
    L.block('BrickBlock', 10, GROUND + 3)
    L.block('CoinBlock', 11, GROUND + 3)
    L.block('BrickBlock', 12, GROUND + 3)
    L.block('MultiCoinBlock', 13, GROUND + 3)
    L.block('BrickBlock', 14, GROUND + 3)
    L.coins(17, 21, GROUND + 0.8)
    # A spring up a wall too high to jump.
    L.add('Spring', 25, GROUND, props=[prop('Spring.pushUp', 'float', 21.0)])
    L.ground(27, 38, GROUND + 5)
    L.coins(29, 36, GROUND + 5.8)
    L.add('Walker', 34, GROUND + 5)
    L.ground(38, 64)
    # One-way platforms up a tall wall, each two units over the last.
    L.checkpoint(40)
    L.coins(42, 46, GROUND + 0.8)
    L.g.through_row(47, 51, GROUND + 2)
    L.g.through_row(51, 55, GROUND + 4)
    L.g.through_row(55, 59, GROUND + 6)
    L.g.through_row(59, 63, GROUND + 8)
    L.coins(59, 63, GROUND + 8.8)
    L.ground(63, 66, GROUND + 8)
    # Hidden: on top of the climb, one more platform up.
    L.g.through_row(56, 59, GROUND + 10)
    L.coins(56, 59, GROUND + 10.8, hidden=True)
    # Over the wall a one-way floor: drop through it (down) to the way on, under an overhang.
    L.ground(66, 90)
    L.g.through_row(66, 78, GROUND + 4)
    L.coins(68, 77, GROUND + 0.8)
    L.ledge(78, 80, L.H, thick=L.H - GROUND - 4)
    L.deco.hang(78, GROUND + 3, VINE)
    # Bricks with a walker on them: bump it off from below.
    L.checkpoint(82)
    L.block('BrickBlock', 85, GROUND + 3)
    L.block('BrickBlock', 86, GROUND + 3)
    L.block('CoinBlock', 87, GROUND + 3)
    L.block('BrickBlock', 88, GROUND + 3)
    L.block('BrickBlock', 89, GROUND + 3)
    L.add('Walker', 87.5, GROUND + 4, name='Walker on bricks')
    L.ground(90, 100)
    # A pit with a one-way platform in the middle.
    L.pit(100, 107)
    L.g.through_row(102, 105, GROUND + 2)
    L.arc(102, 105, GROUND + 2, 0.5)
    L.ground(107, 136)
    L.checkpoint(109)
    L.ground(111, 112, GROUND + 1)       # keeps the walker below off the landing
    # High road and low road: a spring to a ledge with a block of coins, a walker below.
    L.add('Spring', 115, GROUND, props=[prop('Spring.pushUp', 'float', 21.0)])
    L.ledge(117, 127, GROUND + 5)
    L.coins(118, 126, GROUND + 5.8)
    L.block('MultiCoinBlock', 121, GROUND + 8)
    L.add('Walker', 124, GROUND)
    L.coins(127, 131, GROUND + 0.8)
    # One-way steps to a plateau, a wide gap down to the last stretch.
    L.g.through_row(133, 136, GROUND + 2)
    L.ground(136, 152, GROUND + 4)
    L.block('CoinBlock', 141, GROUND + 7)
    L.block('BrickBlock', 142, GROUND + 7)
    L.block('CoinBlock', 143, GROUND + 7)
    L.pit(152, 154)
    L.arc(152, 154, GROUND + 2, 3)
    L.ground(154, 198, GROUND + 1)
    L.ground(158, 159, GROUND + 2)       # keeps the walkers off the landing
    L.add('Walker', 166, GROUND + 1)
    L.ground(178, 179, GROUND + 2)
    L.add('Walker', 184, GROUND + 1)
    L.coins(161, 165, GROUND + 1.8)
    L.finish(188.5, GROUND + 1, timer=180, alarm=40, name='World 01-02', next_level='Level1_3')
    L.decorate(12)
    return L


def level3():
    """Moving platforms, saws and pits."""
    L = Level(3, 220, 20)
    L.opening(18)
    L.coins(9, 14, GROUND + 0.8)
    # A ferry over a pool.
    L.water(18, 30)
    L.moving_platform(18, GROUND, 3, [(0, 0), (9, 0)], 'Ferry 1')
    L.coins(21, 28, GROUND + 2)
    L.ground(30, 52)
    # Saws sweeping the ground: jump them.
    L.checkpoint(32)
    L.saw(36, GROUND + 0.65, [(0, 0), (5, 0)], 'Saw 1')
    L.saw(46, GROUND + 0.65, [(0, 0), (4, 0)], 'Saw 2', speed=2.5)
    L.coins(38, 41, GROUND + 3.2)
    # Islands over the gaps.
    L.pit(52, 54)
    L.ground(54, 56, GROUND + 1)
    L.pit(56, 58)
    L.arc(56, 58, GROUND + 1, 2)
    L.ground(58, 61, GROUND + 1)
    L.pit(61, 63)
    L.ground(63, 80)
    # A lift up a tall wall; the wall can also be climbed by wall jumps.
    L.g.clear(66, 69, GROUND - 1, GROUND)          # the lift rests in a notch
    L.moving_platform(66, GROUND, 3, [(0, 0), (0, 6)], 'Lift', waitTime=1)
    L.ground(69, 82, GROUND + 6)
    L.coins(71, 80, GROUND + 6.8)
    L.saw(78, GROUND + 8.5, [(0, 0), (0, -1.5)], 'Saw 3', speed=1.5)
    # Off the path: a one-way platform over the plateau.
    L.g.through_row(71, 74, GROUND + 8)
    L.coins(71, 74, GROUND + 8.8, hidden=True)
    L.g.slope80_down(82, GROUND)
    L.ground(83, 90)
    # Two ferries over a long pool.
    L.checkpoint(86)
    L.water(90, 108)
    # They meet in the middle of the pool, one a step higher than the other, and wait there.
    L.moving_platform(90, GROUND, 3, [(0, 0), (6, 0)], 'Ferry 2', waitTime=1)
    L.moving_platform(105, GROUND + 1, 3, [(0, 0), (-6, 0)], 'Ferry 3', waitTime=1)
    L.coins(93, 97, GROUND + 2)
    L.coins(102, 106, GROUND + 3)
    L.ground(108, 124)
    L.coins(110, 114, GROUND + 0.8)
    # A saw going up and down in a gap: cross when it is low.
    L.pit(124, 126)
    L.saw(125, GROUND - 2, [(0, 0), (0, 5)], 'Saw 4', speed=2.5, waitTime=1)
    L.ground(126, 150)
    L.checkpoint(130)
    # Gaps between floating ledges, then a ferry under a sweeping saw.
    L.pit(136, 138)
    L.ground(138, 141, GROUND + 1)
    L.pit(141, 143)
    L.ground(143, 150, GROUND + 1)
    L.water(150, 162)
    L.moving_platform(150, GROUND + 1, 3, [(0, 0), (9, 0)], 'Ferry 4')
    L.saw(152, GROUND + 4.5, [(0, 0), (8, 0)], 'Saw 5', speed=1.5, waitTime=1)
    L.coins(153, 159, GROUND + 2.6)
    L.ground(162, 218, GROUND + 1)
    # Hidden: up on a ledge over the last stretch.
    L.g.through_row(168, 171, GROUND + 3)
    L.coins(168, 171, GROUND + 3.8, hidden=True)
    L.saw(176, GROUND + 1.65, [(0, 0), (6, 0)], 'Saw 6', speed=2)
    L.ground(186, 187, GROUND + 2)       # the walker's pen
    L.ground(198, 199, GROUND + 2)
    L.add('Walker', 192, GROUND + 1)
    L.coins(184, 188, GROUND + 1.8)
    L.finish(206.5, GROUND + 1, timer=200, alarm=45, name='World 01-03', next_level='Level1_4')
    L.decorate(13)
    return L


def level4():
    """Everything together, with snails and shooters: the last level of world 1."""
    L = Level(4, 240, 22)
    L.opening(26)
    L.coins(8, 11, GROUND + 0.8)
    # A snail: the first stomp shuts it in its shell, a second one breaks it.
    L.add('Snail', 18, GROUND)
    L.add('BulletItem', 23.5, GROUND + 0.8)
    # A shooter up a step: its shots fly over a player below; go up to it when it walks away,
    # and shoot it (three hits) or strike it.
    L.ground(26, 32, GROUND + 2)
    L.coins(27, 31, GROUND + 2.8)
    L.ground(32, 44, GROUND + 3)
    L.add('Shooter', 38, GROUND + 3)
    L.pit(44, 46)
    L.arc(44, 46, GROUND + 2, 2.5)
    L.ground(46, 60)
    L.checkpoint(49)
    # Flame jets and spikes on the ground between blocks.
    L.block('CoinBlock', 50, GROUND + 3)
    L.add('FlameJet', 53.5, GROUND)
    L.add('Spikes', 57.5, GROUND)
    L.ground(60, 62, GROUND + 2)
    L.ground(62, 70)
    L.add('Snail', 67, GROUND)
    # A spring to one-way platforms over a pool, a saw guarding the way down.
    L.add('Spring', 71, GROUND, props=[prop('Spring.pushUp', 'float', 21.0)])
    L.ground(70, 74)
    L.water(74, 86)
    L.g.through_row(74, 78, GROUND + 5)
    L.g.through_row(80, 84, GROUND + 5)
    L.coins(75, 83, GROUND + 5.8)
    L.ground(86, 110)
    L.saw(89, GROUND + 0.65, [(0, 0), (5, 0)], 'Saw 1')
    L.checkpoint(96)
    # A shooter behind a low wall: its shots pass under a player standing on the wall, who can
    # strike it from there; health and bullets on the way.
    L.add('HealthItem', 96.5, GROUND + 0.8)
    L.add('BulletItem', 97.5, GROUND + 0.8)
    L.ground(99, 101, GROUND + 1)
    L.add('Shooter', 107, GROUND)
    L.pit(110, 112)
    L.ground(112, 128)
    L.ground(114, 115, GROUND + 1)       # keeps the charger off the landing
    L.ground(125, 126, GROUND + 1)       # and off the lift
    L.add('Charger', 120, GROUND)
    L.coins(116, 121, GROUND + 0.8)
    # A lift to a ledge road with a snail, a ferry over the next pool.
    L.ground(128, 131, GROUND - 1)                # the lift rests in a notch
    L.moving_platform(128, GROUND, 3, [(0, 0), (0, 5)], 'Lift', waitTime=1)
    L.ground(131, 146, GROUND + 5)
    L.add('Snail', 140, GROUND + 5)
    L.coins(133, 138, GROUND + 5.8)
    L.water(146, 158)
    L.moving_platform(146, GROUND + 5, 3, [(0, 0), (9, 0)], 'Ferry')
    L.saw(152, GROUND + 9, [(0, 0), (0, -1.5)], 'Saw 2', speed=1.5)
    L.ground(158, 168, GROUND + 5)
    L.checkpoint(160, GROUND + 5)
    L.g.slope45_down(168, GROUND, 5)
    L.ground(173, 238)
    # The last stretch: flame jets between a snail and a shooter, hidden coins over a gap.
    L.add('FlameJet', 178.5, GROUND)
    L.g.clear(182, 187, GROUND - 1, GROUND)  # a snail in a trough between two flame jets
    L.add('Snail', 185, GROUND - 1)
    L.coins(182, 187, GROUND + 2)
    L.add('FlameJet', 190.5, GROUND)
    L.pit(194, 196)
    L.arc(194, 196, GROUND, 2.5)
    L.g.through_row(199, 202, GROUND + 2)
    L.g.through_row(202, 205, GROUND + 4)
    L.coins(202, 205, GROUND + 4.8, hidden=True)
    L.ground(207, 209, GROUND + 1)       # a shooter between two low walls
    L.add('Shooter', 213, GROUND)
    L.ground(216, 218, GROUND + 1)
    L.coins(203, 207, GROUND + 0.8)
    L.finish(226.5, GROUND, timer=220, alarm=50, name='World 01-04', last=True)
    L.decorate(14)
    return L


def main():
    for make in (level1, level2, level3, level4):
        make().write()


if __name__ == '__main__':
    main()
