#!/usr/bin/env python3
"""Writes data/maps/Bestiary.tmj: a short level that shows every special enemy, launcher and
spawner in turn.

Left to right: a hanging bird that chases once the player comes near, a fish to shoot, a pool with
a leaping fish, a creature hanging on its rope over the path, a fireball leaping out of the ground,
a launcher firing across the path, a message zone that starts a spawner's den, a group of enemies
hidden until the player enters their zone, and a fire running toward the start from the far end.
Run from anywhere; the map opens in Tiled.
"""
import os

from maplib import Grid, Deco, Objects, prop, write_map, BUSH, FLOWERS_RED, GRASS_TUFT, ROCK, SIGN_ARROW

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'data', 'maps', 'Bestiary.tmj')

W, H = 112, 22      # tiles
GROUND = 4          # world y of the ground's top


def main():
    g = Grid(W, H)
    g.fill(0, W, 0, GROUND)
    g.fill(0, 2, GROUND, H)
    g.fill(W - 2, W, GROUND, H)
    g.clear(24, 30, 1, GROUND)              # the leaping fish's pool
    g.fill(29, 30, 1, 2)                    # a step to climb out by

    deco = Deco(g)
    for x, t in ((4, GRASS_TUFT), (10, SIGN_ARROW), (17, BUSH), (34, FLOWERS_RED), (42, ROCK), (52, GRASS_TUFT),
                 (66, SIGN_ARROW), (76, BUSH), (98, FLOWERS_RED)):
        deco.stand(x, t, GROUND)

    objs = Objects(H)
    bounds = objs.rect('CameraBounds', 0, 0, W, H, name='CameraBounds')
    objs.point('LevelRig', 8, 8, props=[prop('CameraFollow.Bounds', 'object', bounds['id']),
                                         prop('LevelManager.LevelName', 'string', 'Bestiary'),
                                         prop('SoundManager.musicsGame', 'file', '../sounds/music_world1.ogg')])
    objs.point('Player', 5, GROUND + 0.05)
    for i, x in enumerate((5, 32, 56, 82)):
        objs.point('CheckPoint', x, GROUND, name='Start' if i == 0 else 'Check %d' % i)
    objs.point('Backgrounds', 8, 8)

    # A bird hanging in the air: its zone (10 x 8 around it) sets it flying at the player.
    objs.point('Bird', 14, GROUND + 3.5, name='Bird')
    # A fish hanging over the path: any hit kills it.
    objs.point('Fish', 20, GROUND + 1.5, name='Fish')
    # The pool: a fish waiting in the water leaps straight up when the player comes over it.
    objs.point('Water', 27, 2)
    objs.point('LeapingFish', 27, 1.5, name='LeapingFish')
    # A creature on a rope hanging from the sky drops when the player walks under it.
    objs.point('RopeMonster', 37, GROUND + 6.5, name='RopeMonster')
    # A fireball leaps four units out of the ground, again and again.
    objs.point('FireBall', 45, GROUND + 0.4, name='FireBall')
    # A launcher on the right fires every second to a point 8 units to its left, at chest height.
    dest = objs.point('', 58, GROUND + 1.2, name='LauncherTarget')
    objs.point('Launcher', 66, GROUND + 1.2, name='Launcher',
               props=[prop('PathedProjectileSpawner.Destination', 'object', dest['id'])])
    # Stepping into this zone starts the den's spawning (its Play) beyond it.
    objs.rect('MessageZone', 70, GROUND, 72, GROUND + 4, name='StartDen',
              props=[prop('DetectPlayerAndSendMessage.Targets', 'string', '["Den"]'),
                     prop('DetectPlayerAndSendMessage.message', 'string', 'Play')])
    objs.point('AutoSpawner', 79, GROUND, name='Den',
               props=[prop('AutoSpawn.SpawnObjects', 'string', '["Walker", "Charger"]'),
                      prop('AutoSpawn.maxItemsSpawned', 'int', 4)])
    # Two walkers and a bird, hidden until the player enters the group's zone.
    objs.rect('HiddenGroup', 86, GROUND, 96, GROUND + 6, name='Ambush')
    objs.point('Walker', 89, GROUND, name='AmbushWalker1')
    objs.point('Walker', 93, GROUND, name='AmbushWalker2')
    objs.point('Bird', 91, GROUND + 4, name='AmbushBird')
    # A fire running from the far end toward the start.
    objs.point('RunningFire', 104, GROUND, name='RunningFire')
    objs.rect('GameFinishFlag', 107, GROUND, 108, GROUND + 6, name='Finish')
    write_map(OUT, g, deco.gids(), objs)


if __name__ == '__main__':
    main()
