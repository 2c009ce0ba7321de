#!/usr/bin/env python3
"""Writes data/maps/Playground.tmj: a level to try every move in.

Left to right: flat ground, a 45 degree hill, an 80 degree hill (the steepest a character
climbs and descends), an 85 degree ramp (too steep: a wall), a shaft between two facing walls
for wall jumps, three stacked one-way platforms, a ledge, a pit with water and a step,
a trigger that moves the camera's left limit, a practice target near the start and enemies from
the ledge on. Run from anywhere; the map opens in Tiled.
"""
import math
import os

from maplib import (Grid, Deco, Objects, prop, write_map, BUSH, FLOWERS_RED, FLOWERS_YELLOW, GRASS_TUFT,
                    MUSHROOM, ROCK, SIGN_ARROW, SLOPE45_UP_LEFT, SLOPE45_UP_RIGHT, SLOPE80_UP_LEFT,
                    SLOPE80_UP_LEFT_FOOT, SLOPE80_UP_RIGHT, SLOPE80_UP_RIGHT_FOOT)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'data', 'maps', 'Playground.tmj')

W, H = 140, 30      # tiles
GROUND = 5          # world y of the ground's top


def build_terrain():
    g = Grid(W, H)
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


def main():
    g = build_terrain()
    # A jump rises 2.875: two units apart, each is reached from the one below.
    for y in (7, 9, 11):
        g.through_row(68, 74, y)

    deco = Deco(g)
    for x, t in ((4, GRASS_TUFT), (8, FLOWERS_RED), (11, BUSH), (27, FLOWERS_YELLOW), (30, ROCK),
                 (46, SIGN_ARROW), (50, MUSHROOM), (66, GRASS_TUFT), (76, BUSH), (88, FLOWERS_RED),
                 (101, SIGN_ARROW), (108, GRASS_TUFT), (112, ROCK), (121, BUSH), (129, FLOWERS_YELLOW)):
        deco.stand(x, t, GROUND)

    objs = Objects(H)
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
    write_map(OUT, g, deco.gids(), objs)


if __name__ == '__main__':
    main()
