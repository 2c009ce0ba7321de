#!/usr/bin/env python3
"""Writes the bosses' data: the prefabs Boss1, Boss2, Boss3, BossStone and BossGate, the bosses'
animation state machines, and a small arena map per boss in tests/data/maps/ (boss1_arena.tmj ...)
that shows each fight: the player walks in from the left through the gate, which shuts behind it
and starts the fight. Run from anywhere; the maps open in Tiled.
"""
import json
import os

from maplib import Grid, Objects, prop, write_map

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'data')
ARENAS = os.path.join(HERE, '..', 'tests', 'data', 'maps')


def write_json(path, obj):
    with open(path, 'w') as f:
        json.dump(obj, f, indent=1)
        f.write('\n')
    print('wrote', os.path.relpath(path))


# --- the bar on the screen ------------------------------------------------------------

def health_bar(title):
    """A canvas child of the boss: its name over a wide bar pinned at the bottom middle of the
    screen, between the corners the on-screen controls use. The boss shows it while the fight is
    on."""
    return {
        'name': 'HealthBar', 'layer': 'UI',
        'components': [
            {'type': 'UICanvas', 'sortOrder': 5},
            {'type': 'HealthBarEnemy', 'forceGroundSprite': 'HealthBar/Frame/Fill'},
        ],
        'children': [
            {'name': 'Title', 'layer': 'UI', 'position': [0, 62, 0],
             'components': [
                 {'type': 'UIRect', 'anchorMin': [0.5, 0], 'anchorMax': [0.5, 0], 'pivot': [0.5, 0],
                  'size': [512, 36]},
                 {'type': 'UIText', 'text': title, 'fontSize': 26, 'bold': True, 'alignment': 'MiddleCenter',
                  'color': [1, 0.93, 0.8, 1], 'outlineColor': [0.1, 0.05, 0.1, 1], 'outlineWidth': 2,
                  'raycastTarget': False},
             ]},
            {'name': 'Frame', 'layer': 'UI', 'position': [0, 20, 0],
             'components': [
                 {'type': 'UIRect', 'anchorMin': [0.5, 0], 'anchorMax': [0.5, 0], 'pivot': [0.5, 0],
                  'size': [512, 40]},
                 {'type': 'UIImage', 'sprite': 'sprites/boss_healthbar_frame.png', 'raycastTarget': False},
             ],
             'children': [
                 {'name': 'Fill', 'layer': 'UI', 'position': [16, 0, 0],
                  'components': [
                      {'type': 'UIRect', 'anchorMin': [0, 0.5], 'anchorMax': [0, 0.5], 'pivot': [0, 0.5],
                       'size': [480, 24]},
                      {'type': 'UIImage', 'sprite': 'sprites/boss_healthbar_fill.png', 'raycastTarget': False},
                  ]},
             ]},
        ],
    }


COMMON = {'health': 100, 'damagePerHit': 10, 'HealthBar': 'HealthBar',
          'deadSound': 'sounds/boss_dead.wav', 'hitSound': 'sounds/boss_hit.wav',
          'fightMusic': 'sounds/music_boss.ogg'}


# --- prefabs -------------------------------------------------------------------------

def boss1():
    # The golem: 4 x 4 units, facing left, its feet at the origin. The strike circle sits in front
    # of its fist; a strike costs the player 2 health, a touch 1.
    return {
        'name': 'Boss1', 'layer': 'Enemies',
        'components': [
            {'type': 'BoxCollider', 'size': [2.2, 3.0], 'offset': [0, 1.5], 'isTrigger': True},
            {'type': 'RigidBody', 'bodyType': 'Kinematic'},
            {'type': 'SpriteRenderer', 'sprite': 'sprites/boss_golem.json', 'orderInLayer': 40},
            {'type': 'Animator', 'controller': 'sprites/boss_golem.anim.json'},
            dict({'type': 'BOSS_1', 'speed': 1, 'distanceDetectPlayer': 10, 'playerLayer': ['Player'],
                  'centerPoint': 'StrikePoint', 'attackZone': 2, 'givePlayerDamage': 2, 'delayHit': 0.1, 'windUpZone': 1.5,
                  'attackSound': 'sounds/boss_strike.wav', 'DamageToPlayer': 1, 'rateDamage': 0.2,
                  'pushPlayer': [0, 10], 'canBeKillOnHead': False}, **COMMON),
        ],
        'children': [{'name': 'StrikePoint', 'position': [-1.3, 1.0, 0]}, health_bar('STONE GOLEM')],
    }


def boss2():
    # The ogre: stands and throws BossStones from its raised hand; it does not hurt by touch.
    return {
        'name': 'Boss2', 'layer': 'Enemies',
        'components': [
            {'type': 'BoxCollider', 'size': [2.4, 3.0], 'offset': [0, 1.5], 'isTrigger': True},
            {'type': 'RigidBody', 'bodyType': 'Kinematic'},
            {'type': 'SpriteRenderer', 'sprite': 'sprites/boss_ogre.json', 'orderInLayer': 40},
            {'type': 'Animator', 'controller': 'sprites/boss_ogre.anim.json'},
            dict({'type': 'BOSS_2', 'Stone': 'BossStone', 'attackPoint': 'Hand', 'MinAttackTime': 2,
                  'MaxAttackTime': 4, 'throwSound': 'sounds/boss_throw.wav'}, **COMMON),
        ],
        'children': [{'name': 'Hand', 'position': [-0.6, 3.4, 0]}, health_bar('OGRE')],
    }


def boss3():
    # The bat: its feet (the origin) under its body, the picture on the child Body. It dives at
    # 8 units/s; a touch costs the player 1 health.
    return {
        'name': 'Boss3', 'layer': 'Enemies',
        'components': [
            {'type': 'BoxCollider', 'size': [2.0, 1.6], 'offset': [0, 1.0], 'isTrigger': True},
            {'type': 'RigidBody', 'bodyType': 'Kinematic', 'freezeRotation': True},
            dict({'type': 'BOSS_3', 'speedFly': 3, 'speedAttack': 8, 'attackMin': 5, 'attackMax': 10,
                  'attackSound': 'sounds/boss_dive.wav', 'DamageToPlayer': 1, 'rateDamage': 0.2,
                  'pushPlayer': [0, 10], 'canBeKillOnHead': False}, **COMMON),
        ],
        'children': [
            {'name': 'Body', 'position': [0, 1.4, 0],
             'components': [
                 {'type': 'SpriteRenderer', 'sprite': 'sprites/boss_bat.json', 'orderInLayer': 40},
                 {'type': 'Animator', 'controller': 'sprites/boss_bat.anim.json'},
             ]},
            health_bar('GIANT BAT'),
        ],
    }


def boss_stone():
    return {
        'name': 'BossStone', 'layer': 'Hazards', 'scale': [1.4, 1.4, 1],
        'components': [
            {'type': 'CircleCollider', 'radius': 0.35, 'isTrigger': True},
            {'type': 'SpriteRenderer', 'sprite': 'sprites/stone.json', 'clip': 'default', 'orderInLayer': 45},
            {'type': 'ChasingStone', 'speedMin': 4, 'speedMax': 6},
            {'type': 'GiveDamageToPlayer', 'DamageToPlayer': 1, 'isDestroyWhenHitPlayer': True,
             'DestroyFx': 'HitSpark'},
            {'type': 'AutoDestroy', 'destroyAfterTime': 6},
        ],
    }


def boss_gate():
    # The trigger lies inside the arena, clear of the gate's column, so the gate never comes down
    # on the player who set it off.
    return {
        'name': 'BossGate', 'layer': 'Triggers',
        'components': [
            {'type': 'BoxCollider', 'size': [2, 3], 'offset': [2.5, 1.5], 'isTrigger': True},
            {'type': 'CloseGateBoss', 'TheGate': 'Gate', 'arenaSide': 1, 'closeSound': 'sounds/gate_close.wav'},
        ],
        'children': [
            {'name': 'Gate', 'layer': 'Ground', 'position': [0, 3, 0],
             'components': [
                 {'type': 'BoxCollider', 'size': [1, 3], 'offset': [0, 1.5]},
                 {'type': 'SpriteRenderer', 'sprite': 'sprites/gate.json', 'orderInLayer': 30},
             ]},
        ],
    }


# --- animation state machines ----------------------------------------------------------

def golem_anim():
    # It walks with its fist raised ("near") once the player is close to its strike circle.
    return {
        'sheet': 'boss_golem.json',
        'parameters': {'walk': False, 'near': False, 'attack': 'trigger', 'hit': 'trigger', 'die': 'trigger',
                       'isDead': False},
        'default': 'idle',
        'states': {'idle': {'clip': 'idle'}, 'walk': {'clip': 'walk'}, 'ready': {'clip': 'ready'},
                   'attack': {'clip': 'attack'}, 'hurt': {'clip': 'hurt'}, 'dead': {'clip': 'dead'}},
        'transitions': [
            {'from': '*', 'to': 'dead', 'when': 'die'},
            {'from': '*', 'to': 'attack', 'when': ['attack', '!isDead']},
            {'from': 'idle', 'to': 'hurt', 'when': 'hit'},
            {'from': 'walk', 'to': 'hurt', 'when': 'hit'},
            {'from': 'ready', 'to': 'hurt', 'when': 'hit'},
            {'from': 'idle', 'to': 'ready', 'when': ['walk', 'near']},
            {'from': 'idle', 'to': 'walk', 'when': 'walk'},
            {'from': 'walk', 'to': 'ready', 'when': 'near'},
            {'from': 'walk', 'to': 'idle', 'when': '!walk'},
            {'from': 'ready', 'to': 'idle', 'when': '!walk'},
            {'from': 'ready', 'to': 'walk', 'when': '!near'},
            {'from': 'hurt', 'to': 'idle', 'exitTime': 2},
            {'from': 'attack', 'to': 'idle', 'exitTime': 1},
        ],
    }


def ogre_anim():
    # The stone leaves at the fourth frame of the throw, after the wind-up overhead; a hit during
    # the throw flashes once the throw is over, so it never swallows a stone.
    return {
        'sheet': 'boss_ogre.json',
        'parameters': {'Attack': 'trigger', 'Dead': 'trigger', 'hit': 'trigger'},
        'default': 'idle',
        'states': {'idle': {'clip': 'idle'},
                   'attack': {'clip': 'attack', 'events': [{'frame': 3, 'call': 'ThrowStone'}]},
                   'hurt': {'clip': 'hurt'}, 'dead': {'clip': 'dead'}},
        'transitions': [
            {'from': '*', 'to': 'dead', 'when': 'Dead'},
            {'from': 'idle', 'to': 'attack', 'when': 'Attack'},
            {'from': 'hurt', 'to': 'attack', 'when': 'Attack'},
            {'from': 'idle', 'to': 'hurt', 'when': 'hit'},
            {'from': 'hurt', 'to': 'idle', 'exitTime': 2},
            {'from': 'attack', 'to': 'idle', 'exitTime': 1},
        ],
    }


def bat_anim():
    return {
        'sheet': 'boss_bat.json',
        'parameters': {'attack': False, 'hit': 'trigger', 'Dead': 'trigger'},
        'default': 'idle',
        'states': {'idle': {'clip': 'idle'}, 'attack': {'clip': 'attack'}, 'hurt': {'clip': 'hurt'},
                   'dead': {'clip': 'dead'}},
        'transitions': [
            {'from': '*', 'to': 'dead', 'when': 'Dead'},
            {'from': 'idle', 'to': 'hurt', 'when': 'hit'},
            {'from': 'attack', 'to': 'hurt', 'when': 'hit'},
            {'from': 'idle', 'to': 'attack', 'when': 'attack'},
            {'from': 'attack', 'to': 'idle', 'when': '!attack'},
            {'from': 'hurt', 'to': 'idle', 'exitTime': 2},
        ],
    }


# --- arenas --------------------------------------------------------------------------

W, H = 40, 14
GROUND = 2
GATE_X = 14


def arena(name, place_boss):
    g = Grid(W, H)
    g.fill(0, W, 0, GROUND)
    g.fill(0, 1, GROUND, H)
    g.fill(W - 1, W, GROUND, H)
    objs = Objects(H)
    bounds = objs.rect('CameraBounds', 0, 0, W, H, name='CameraBounds')
    objs.point('LevelRig', 4, 6, props=[prop('CameraFollow.Bounds', 'object', bounds['id']),
                                        prop('LevelManager.LevelName', 'string', name),
                                        prop('LevelManager.timer', 'int', 300),
                                        prop('SoundManager.musicsGame', 'file', '../../../data/sounds/music_world1.ogg')])
    objs.point('Player', 3, GROUND, name='Player')
    objs.point('CheckPoint', 3, GROUND, name='Start')
    objs.point('Backgrounds', 4, 6)
    boss = place_boss(objs)
    objs.point('BossGate', GATE_X, GROUND, name='Gate', props=[prop('boss', 'object', boss['id'])])
    return g, objs


def boss1_arena(objs):
    return objs.point('Boss1', 26, GROUND, name='Boss')


def boss2_arena(objs):
    return objs.point('Boss2', 28, GROUND, name='Boss')


def boss3_arena(objs):
    points = [objs.point('', x, GROUND + y, name='Perch %d' % i)
              for i, (x, y) in enumerate([(20, 4), (26, 5.5), (32, 4)])]
    return objs.point('Boss3', 26, GROUND + 5, name='Boss',
                      props=[prop('PointBackUps', 'string', json.dumps([p['id'] for p in points]))])


def write_arena(file, title, place):
    g, objs = arena(title, place)
    path = os.path.join(ARENAS, file)
    write_map(path, g, [0] * (W * H), objs)
    # write_map names the tileset as seen from data/maps/
    with open(path) as f:
        m = json.load(f)
    m['tilesets'][0]['source'] = '../../../data/tiles/terrain.tsj'
    write_json(path, m)


def main():
    prefabs = os.path.join(DATA, 'prefabs')
    for fn in (boss1, boss2, boss3, boss_stone, boss_gate):
        p = fn()
        write_json(os.path.join(prefabs, p['name'] + '.json'), p)
    sprites = os.path.join(DATA, 'sprites')
    write_json(os.path.join(sprites, 'boss_golem.anim.json'), golem_anim())
    write_json(os.path.join(sprites, 'boss_ogre.anim.json'), ogre_anim())
    write_json(os.path.join(sprites, 'boss_bat.anim.json'), bat_anim())
    write_arena('boss1_arena.tmj', 'Golem Arena', boss1_arena)
    write_arena('boss2_arena.tmj', 'Ogre Arena', boss2_arena)
    write_arena('boss3_arena.tmj', 'Bat Arena', boss3_arena)


if __name__ == '__main__':
    main()
