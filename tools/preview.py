#!/usr/bin/python3
"""Contact sheet of generated sprites for eyeballing (not shipped).

Usage: tools/preview.py OUT.png [NAME_PREFIX ...] [--scale N] [--bg RRGGBB]
Each clip of each matching sheet is laid out in a row at the given scale.
"""
import json
import os
import sys

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, 'data', 'sprites')


def main(argv):
    out = argv[0]
    scale, bg, prefixes = 2, (96, 120, 150), []
    i = 1
    while i < len(argv):
        if argv[i] == '--scale':
            scale = int(argv[i + 1]); i += 2
        elif argv[i] == '--bg':
            h = argv[i + 1]; bg = tuple(int(h[k:k + 2], 16) for k in (0, 2, 4)); i += 2
        else:
            prefixes.append(argv[i]); i += 1
    rows = []
    for fn in sorted(os.listdir(SPRITES)):
        if not fn.endswith('.json') or fn.endswith('.anim.json') or fn.startswith('_'):
            continue
        if prefixes and not any(fn.startswith(p) for p in prefixes):
            continue
        meta = json.load(open(os.path.join(SPRITES, fn)))
        sheet = Image.open(os.path.join(SPRITES, meta['image'])).convert('RGBA')
        fw, fh = meta['frameWidth'], meta['frameHeight']
        cols = sheet.width // fw
        for clip, c in meta['clips'].items():
            frames = []
            for idx in c['frames']:
                x, y = (idx % cols) * fw, (idx // cols) * fh
                frames.append(sheet.crop((x, y, x + fw, y + fh)))
            rows.append((fn[:-5] + ':' + clip, frames, fw, fh))
    width = max(140 + sum(f[2] * scale + 4 for _ in r[1]) for r in rows for f in [r]) if rows else 100
    width = min(width, 4000)
    height = sum(r[3] * scale + 6 for r in rows) + 4
    img = Image.new('RGBA', (width, height), bg + (255,))
    d = ImageDraw.Draw(img)
    y = 2
    for name, frames, fw, fh in rows:
        d.text((2, y + 2), name, fill=(255, 255, 255, 255))
        x = 140
        for f in frames:
            img.alpha_composite(f.resize((fw * scale, fh * scale), Image.NEAREST), (x, y))
            d.rectangle((x, y, x + fw * scale - 1, y + fh * scale - 1), outline=(0, 0, 0, 60))
            x += fw * scale + 4
        y += fh * scale + 6
    img.save(out)


if __name__ == '__main__':
    main(sys.argv[1:])
