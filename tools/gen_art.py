#!/usr/bin/python3
"""Draw every sprite sheet, the tileset and the UI images of Cinderhop.

Run with Debian's python3 (PIL and numpy): /usr/bin/python3 tools/gen_art.py
Output goes to data/sprites, data/tiles and data/ui. The drawing is
deterministic (fixed seeds), so a re-run reproduces the committed files.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from artlib import backgrounds, characters, enemies, objects, specials, tiles, ui  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CHARACTERS = ['cinder', 'moss', 'frost']


def main():
    sprites = os.path.join(ROOT, 'data', 'sprites')
    for name in CHARACTERS:
        characters.build(name, sprites)
    objects.build(sprites)
    enemies.build(sprites)
    specials.build(sprites)
    backgrounds.build(sprites)
    tiles.build(os.path.join(ROOT, 'data', 'tiles'))
    ui.build(os.path.join(ROOT, 'data', 'ui'), sprites)
    print('art written to data/sprites, data/tiles, data/ui')


if __name__ == '__main__':
    main()
