#!/usr/bin/env python3
"""Writes the player characters' animation state machines (data/sprites/player_*.anim.json).

The parameters are the ones the Player behaviour drives: floats "speed" and "height_speed",
bools "isGrounded" and "isWall", triggers "melee_attack", "range_attack", "reset", "finish" and
"dead". All three characters share one graph; only the sheet differs.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITES = os.path.join(HERE, '..', 'data', 'sprites')
CHARACTERS = ['player_cinder', 'player_frost', 'player_moss']


def graph(sheet):
    t = []

    def go(frm, to, *when, **extra):
        d = {'from': frm, 'to': to}
        if when:
            d['when'] = list(when) if len(when) > 1 else when[0]
        d.update(extra)
        t.append(d)

    # Ends of play win over everything; "reset" brings the character back after a respawn.
    go('*', 'dead', 'dead')
    go('*', 'finish', 'finish')
    go('*', 'idle', 'reset', restart=True)
    for attack, state in (('melee_attack', 'melee'), ('range_attack', 'shoot')):
        for frm in ('idle', 'run', 'jump', 'fall', 'wallslide', 'melee', 'shoot'):
            go(frm, state, attack, restart=True) if frm == state else go(frm, state, attack)
        go(state, 'idle', exitTime=1)
    go('idle', 'run', 'isGrounded', 'speed > 0.5')
    go('run', 'idle', 'isGrounded', 'speed < 0.5')
    for frm in ('idle', 'run'):
        go(frm, 'jump', '!isGrounded', 'height_speed > 0')
        go(frm, 'fall', '!isGrounded', 'height_speed < 0')
    go('jump', 'fall', 'height_speed < 0')
    for frm in ('jump', 'fall'):
        go(frm, 'wallslide', 'isWall')
        go(frm, 'idle', 'isGrounded')
    go('wallslide', 'idle', 'isGrounded')
    go('wallslide', 'fall', '!isWall', '!isGrounded')
    return {
        'sheet': sheet + '.json',
        'parameters': {
            'speed': 0, 'height_speed': 0, 'isGrounded': True, 'isWall': False,
            'melee_attack': 'trigger', 'range_attack': 'trigger', 'reset': 'trigger',
            'finish': 'trigger', 'dead': 'trigger',
        },
        'default': 'idle',
        'states': {
            'idle': {'clip': 'idle'},
            'run': {'clip': 'run'},
            'jump': {'clip': 'jump'},
            'fall': {'clip': 'fall'},
            'wallslide': {'clip': 'wallslide'},
            'melee': {'clip': 'melee', 'loop': False},
            'shoot': {'clip': 'shoot', 'loop': False},
            'dead': {'clip': 'dead'},
            'finish': {'clip': 'finish'},
        },
        'transitions': t,
    }


def main():
    for name in CHARACTERS:
        path = os.path.join(SPRITES, name + '.anim.json')
        with open(path, 'w') as f:
            json.dump(graph(name), f, indent=1)
            f.write('\n')
        print('wrote', os.path.relpath(path))


if __name__ == '__main__':
    main()
