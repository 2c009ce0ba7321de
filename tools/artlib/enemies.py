"""Enemies and bosses. Enemy sprites face left (the game turns them by scale)."""
import math

import numpy as np
from PIL import Image

from . import characters
from .core import (OUTLINE, Sheet, ellipse, flip_x, line, mix, new, outline,
                   paste, poly, px, rect, rgba, rotate, set_alpha, shade)


def blob(img, box, base, light=1.35, dark=0.7):
    """An ellipse shaded from the top-left."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    ellipse(img, box, shade(base, dark))
    ellipse(img, (x0, y0, x1 - max(1, w * 0.12), y1 - max(1, h * 0.14)), base)
    ellipse(img, (x0 + w * 0.18, y0 + h * 0.12, x0 + w * 0.42, y0 + h * 0.34), shade(base, light))


def eye(img, x, y, r=2, look=-1, state='open'):
    if state == 'x':
        line(img, [(x - r, y - r), (x + r, y + r)], OUTLINE)
        line(img, [(x - r, y + r), (x + r, y - r)], OUTLINE)
        return
    if state == 'closed':
        line(img, [(x - r, y), (x + r, y)], OUTLINE)
        return
    ellipse(img, (x - r, y - r, x + r, y + r), '#ffffff')
    pr = max(1, r // 2)
    ellipse(img, (x + look * (r - pr) - pr, y - pr, x + look * (r - pr) + pr, y + pr), OUTLINE)


def flash(img):
    a = np.array(img).astype(np.int32)
    m = a[:, :, 3] > 0
    a[m, :3] = (a[m, :3] + 255) // 2
    return Image.fromarray(a.astype(np.uint8), 'RGBA')


def _slime(squash=0.0, lunge=0, eyes='open', flat=False, col='#5ac85a'):
    img = new(32, 32)
    w = 12 * (1 + squash * 0.25)
    h = 11 * (1 - squash * 0.3)
    if flat:
        w, h = 15, 4
    cx, by = 16 - lunge, 31
    blob(img, (cx - w, by - 2 * h, cx + w, by), col)
    rect(img, (cx - w + 1, by - 2, cx + w - 1, by), shade(col, 0.7))
    if not flat:
        ey = int(by - h * 1.25)
        eye(img, int(cx - w * 0.45), ey, 2, -1, eyes)
        eye(img, int(cx + w * 0.05), ey, 2, -1, eyes)
        if lunge:
            rect(img, (int(cx - w * 0.55), ey + 4, int(cx - w * 0.1), ey + 5), '#7a1a2a')
    else:
        eye(img, int(cx - 5), by - 3, 1, -1, 'x')
        eye(img, int(cx + 3), by - 3, 1, -1, 'x')
    return outline(img)


def slime(folder, name='enemy_slime', col='#5ac85a', fps=8):
    s = Sheet(name, 32, 32, (0.5, 0.0))
    s.clip('walk', [_slime(q, col=col) for q in (0.0, 0.5, 0.0, -0.4)], fps=fps, loop=True)
    s.clip('attack', [_slime(0.6, col=col), _slime(-0.5, lunge=4, col=col), _slime(-0.3, lunge=6, col=col)],
           fps=10, loop=False)
    s.clip('hurt', [_slime(0.8, eyes='closed', col=col), flash(_slime(0.8, eyes='closed', col=col))], fps=12, loop=True)
    s.clip('dead', [_slime(flat=True, col=col)], fps=1, loop=False)
    s.save(folder)


IMP = dict(skin='#b05ad0', hair='#3a2a4a', hair_dark='#22182e', tunic='#5a4a3a', tunic_dark='#3a2e24',
           trim='#d8b04a', pants='#3a3040', boots='#2a2230', scarf='#c83a3a', scarf_dark='#8a1a2a',
           headwear='spiky')


def imp(folder):
    """A hooded imp that walks and shoots; drawn with the player figure, turned to face left."""
    st = dict(IMP, headwear='hood', hair='#4a3a5a', hair_dark='#2a2036')
    s = Sheet('enemy_imp', 64, 64, (0.5, 0.0))
    clips = {name: (frames, fps, loop) for name, frames, fps, loop in characters.poses()}
    def rend(p):
        return flip_x(characters.render(st, p))
    s.clip('walk', [rend(p) for p in clips['run'][0]], fps=8, loop=True)
    s.clip('shoot', [rend(p) for p in clips['shoot'][0]], fps=10, loop=False)
    s.clip('attack', [rend(p) for p in clips['melee'][0]], fps=14, loop=False)
    s.clip('hurt', [rend(p) for p in clips['hurt'][0]], fps=10, loop=True)
    dead = clips['dead'][0][0][1]
    s.clip('dead', [rotate(rend(dead), a, center=(32, 41)) for a in (0, 90, 180, 270)], fps=10, loop=True)
    s.save(folder)


def _snail(stretch=0, shell_only=False, wobble=0, eyes='open', upside=False):
    img = new(48, 32)
    body = '#e8c070'
    shell = '#c0562a'
    if not shell_only:
        # foot and head to the left, eye stalks up
        poly(img, [(4 - stretch, 31), (6 - stretch, 24), (14 - stretch, 22), (40, 26), (44, 31)], body)
        rect(img, (4 - stretch, 29, 44, 31), shade(body, 0.75))
        line(img, [(8 - stretch, 23), (5 - stretch, 12)], body, width=2)
        line(img, [(12 - stretch, 23), (11 - stretch, 13)], body, width=2)
    sh = new(48, 32)
    cx, cy = 27, 17
    blob(sh, (cx - 13, cy - 13, cx + 13, cy + 13), shell)
    for k in range(24):
        a = k * 0.55
        r = 11 - k * 0.42
        if r < 1:
            break
        px(sh, cx + r * math.cos(a), cy + r * math.sin(a), shade(shell, 0.55))
    sh = rotate(sh, wobble, center=(27, 28))
    img.alpha_composite(sh)
    if not shell_only:
        for (x, y) in ((5 - stretch, 11), (11 - stretch, 12)):
            ellipse(img, (x - 2, y - 2, x + 2, y + 2), '#ffffff')
            eye(img, x, y, 2, -1, eyes)
    img = outline(img)
    if upside:
        img = img.transpose(Image.FLIP_TOP_BOTTOM)
    return img


def snail(folder):
    s = Sheet('enemy_snail', 48, 32, (0.5, 0.0))
    s.clip('walk', [_snail(k) for k in (0, 1, 2, 1)], fps=6, loop=True)
    s.clip('hit', [_snail(shell_only=True)], fps=1, loop=True)
    s.clip('shake', [_snail(shell_only=True, wobble=w) for w in (-8, 0, 8, 0)], fps=12, loop=True)
    s.clip('hurt', [flash(_snail(0, eyes='closed')), _snail(0, eyes='closed')], fps=12, loop=True)
    s.clip('dead', [_snail(shell_only=True, upside=True)], fps=1, loop=False)
    s.save(folder)


def _bird(wing, eyes='open', dive=False, col='#4a8ad8'):
    img = new(48, 48)
    cx, cy = 24, 26
    back_wing = [(cx + 2, cy - 2), (cx + 14, cy - 4 - wing), (cx + 20, cy - 2 - wing * 1.3), (cx + 10, cy + 4)]
    poly(img, back_wing, shade(col, 0.7))
    # tail
    poly(img, [(cx + 8, cy + 2), (cx + 18, cy + 6), (cx + 17, cy + 10), (cx + 7, cy + 7)], shade(col, 0.8))
    blob(img, (cx - 10, cy - 9, cx + 10, cy + 9), col)
    ellipse(img, (cx - 7, cy, cx + 4, cy + 8), '#f4e0b0')     # belly
    poly(img, [(cx - 10, cy - 2), (cx - 17, cy + 1), (cx - 10, cy + 3)], '#ffb23a')   # beak
    img = outline(img)
    front = new(48, 48)
    poly(front, [(cx - 2, cy - 1), (cx + 8, cy - 8 - wing * 1.6), (cx + 16, cy - 6 - wing * 2), (cx + 8, cy + 5)],
         shade(col, 1.15))
    front = outline(front)
    img.alpha_composite(front)
    eye(img, cx - 5, cy - 4, 2, -1, eyes)
    line(img, [(cx - 8, cy - 8), (cx - 3, cy - 7)], OUTLINE)   # angry brow
    if dive:
        img = rotate(img, 35, center=(cx, cy))
    return img


def bird(folder):
    s = Sheet('enemy_bird', 48, 48, (0.5, 0.5))
    s.clip('fly', [_bird(w) for w in (6, 1, -5, 1)], fps=10, loop=True)
    s.clip('attack', [_bird(-6, dive=True), _bird(-4, dive=True)], fps=10, loop=True)
    s.clip('hurt', [_bird(0, eyes='closed'), flash(_bird(0, eyes='closed'))], fps=12, loop=True)
    s.clip('dead', [_bird(4, eyes='x').transpose(Image.FLIP_TOP_BOTTOM)], fps=1, loop=False)
    s.save(folder)


def _fish(tail, mouth=False, eyes='open', col='#e8643a'):
    img = new(32, 32)
    cx, cy = 15, 16
    t = tail
    poly(img, [(cx + 8, cy), (cx + 15, cy - 6 + t), (cx + 15, cy + 6 + t)], shade(col, 0.8))
    poly(img, [(cx - 2, cy - 7), (cx + 5, cy - 12), (cx + 8, cy - 6)], shade(col, 0.8))  # dorsal fin
    blob(img, (cx - 10, cy - 7, cx + 10, cy + 7), col)
    ellipse(img, (cx - 7, cy + 1, cx + 5, cy + 6), '#ffe0b0')
    if mouth:
        poly(img, [(cx - 11, cy - 2), (cx - 5, cy), (cx - 11, cy + 3)], '#7a1a2a')
        for x in (cx - 10, cx - 8):
            px(img, x, cy - 1, '#ffffff')
    img = outline(img)
    eye(img, cx - 5, cy - 2, 2, -1, eyes)
    line(img, [(cx + 1, cy - 4), (cx + 1, cy + 3)], shade(col, 0.6))
    return img


def fish(folder):
    s = Sheet('enemy_fish', 32, 32, (0.5, 0.5))
    s.clip('swim', [_fish(t) for t in (0, 2, 0, -2)], fps=8, loop=True)
    s.clip('attack', [_fish(2, True), _fish(-2, True)], fps=8, loop=True)
    s.clip('dead', [_fish(0, eyes='x').transpose(Image.FLIP_TOP_BOTTOM)], fps=1, loop=False)
    s.save(folder)


def _spider(phase, eyes='open'):
    img = new(32, 32)
    cx, cy = 16, 18
    line(img, [(16, 0), (16, cy - 6)], '#e0e0f0')
    for side in (-1, 1):
        for k in range(4):
            a = (k - 1.5) * 0.5 + math.sin(phase + k) * 0.15
            kx = cx + side * (7 + 2 * math.cos(a))
            ky = cy - 2 + k * 2
            fx = cx + side * 13
            fy = cy + 4 + k * 2 + (math.sin(phase + k * 1.3) * 2)
            line(img, [(cx, cy), (kx, ky - 4), (fx, fy)], '#2a2236', width=1)
    blob(img, (cx - 7, cy - 7, cx + 7, cy + 6), '#5a3a7a')
    img = outline(img)
    eye(img, cx - 3, cy - 1, 2, 0, eyes)
    eye(img, cx + 3, cy - 1, 2, 0, eyes)
    px(img, cx - 1, cy + 4, '#ffffff'), px(img, cx + 1, cy + 4, '#ffffff')
    return img


def spider(folder):
    s = Sheet('enemy_spider', 32, 32, (0.5, 0.5))
    s.clip('idle', [_spider(i * math.pi / 2) for i in range(4)], fps=8, loop=True)
    s.clip('dead', [_spider(0, 'x')], fps=1, loop=False)
    s.save(folder)


def fireball(folder):
    s = Sheet('fireball', 32, 32, (0.5, 0.5))
    frames = []
    for i in range(4):
        img = new(32, 32)
        # tail to the right: the ball flies left by default, turned by its path
        for k, (col, r) in enumerate((('#c8200c', 9), ('#ff6a1a', 7), ('#ffc83a', 5), ('#fff4c0', 2))):
            ellipse(img, (12 - r, 16 - r, 12 + r, 16 + r), col)
        for k in range(3):
            y = 16 + (k - 1) * 5 + ((i + k) % 2) * 2 - 1
            poly(img, [(16, y - 2), (29 - k * 2 - (i % 2) * 2, y), (16, y + 2)], '#ff8a2a')
        frames.append(outline(img))
    s.clip('default', frames, fps=14, loop=True)
    s.save(folder)


# --- bosses (128 x 128 frames, facing left) --------------------------------

class BossSheet(Sheet):
    def clip(self, name, imgs, fps=8, loop=True):
        return super().clip(name, [thick(i) for i in imgs], fps, loop)


def settle(img):
    """Shift a figure down so its lowest pixel rests on the bottom row."""
    a = np.array(img)
    rows = np.nonzero(a[:, :, 3].any(axis=1))[0]
    if len(rows) == 0:
        return img
    out = new(img.width, img.height)
    out.alpha_composite(img, (0, img.height - 1 - rows[-1]))
    return out


def thick(img):
    """Bosses get a 2 px outline so they read at their size."""
    return outline(img)

def _golem(step=0, arm=0, dy=0, eyes='open', crumble=0):
    img = new(128, 128)
    stone, dark, light = rgba('#7a7080'), rgba('#4a4250'), rgba('#a8a0b0')
    moss = rgba('#4fae3a')
    base = 127
    rng = np.random.default_rng(3)
    # legs
    for i, side in enumerate((-1, 1)):
        lx = 64 + side * 16 + (step if side < 0 else -step)
        lift = max(0, step * side) // 2
        rect(img, (lx - 10, base - 30 - lift + dy, lx + 10, base - lift), dark if side > 0 else stone)
        rect(img, (lx - 12, base - 8 - lift, lx + 12, base - lift), dark)
    # back arm
    ax = 86
    rect(img, (ax - 6, 44 + dy, ax + 10, 86 + dy), dark)
    # body: stacked boulders
    blob(img, (30, 30 + dy, 98, 100 + dy), stone)
    for (x, y) in ((44, 52), (70, 44), (58, 76), (80, 72)):
        line(img, [(x, y + dy), (x + 8, y + 4 + dy), (x + 4, y + 12 + dy)], dark)
    rect(img, (40, 34 + dy, 80, 38 + dy), moss)
    poly(img, [(40, 38 + dy), (44, 44 + dy), (48, 38 + dy)], moss)
    # head with glowing eyes (left-facing)
    blob(img, (34, 10 + dy, 74, 44 + dy), stone)
    rect(img, (36, 12 + dy, 70, 14 + dy), moss)
    glow = '#ffd23a' if eyes == 'open' else '#ff4a2a' if eyes == 'angry' else '#4a4250'
    for x in (42, 56):
        rect(img, (x, 24 + dy, x + 6, 28 + dy), glow)
    if eyes == 'x':
        for x in (42, 56):
            line(img, [(x, 23 + dy), (x + 6, 29 + dy)], OUTLINE, 2)
            line(img, [(x, 29 + dy), (x + 6, 23 + dy)], OUTLINE, 2)
    rect(img, (44, 34 + dy, 60, 36 + dy), dark)
    # front arm: a huge fist, raised by `arm` degrees
    sx, sy = 42, 50 + dy
    a = math.radians(arm)
    ex, ey = sx - 10 * math.sin(a) - 4, sy + 24 * math.cos(a) - 10 * math.sin(a)
    line(img, [(sx, sy), (ex, ey)], stone, width=14)
    blob(img, (ex - 13, ey - 11, ex + 11, ey + 13), stone)
    line(img, [(ex - 8, ey), (ex + 4, ey)], dark)
    img = outline(img)
    if crumble:
        a_ = np.array(img)
        mask = rng.random(a_.shape[:2]) < crumble
        a_[mask] = 0
        img = Image.fromarray(a_, 'RGBA')
        img = img.transform(img.size, Image.AFFINE, (1, 0, 0, 0, 1, -crumble * 40), resample=Image.NEAREST)
    return img


def golem(folder):
    s = BossSheet('boss_golem', 128, 128, (0.5, 0.0))
    s.clip('idle', [_golem(dy=d) for d in (0, 1, 2, 1)], fps=5, loop=True)
    s.clip('walk', [_golem(step=st, dy=abs(st) // 3) for st in (0, 6, 0, -6)], fps=6, loop=True)
    # ready: it closes in with its fist raised and its eyes red, so the blow never comes unseen;
    # attack: the fist up, then down 0.1 s later, when the blow lands
    s.clip('ready', [_golem(step=st, dy=abs(st) // 3, arm=150, eyes='angry') for st in (0, 6, 0, -6)], fps=6,
           loop=True)
    s.clip('attack', [_golem(arm=160, dy=-2, eyes='angry'), _golem(arm=40, dy=2, eyes='angry'),
                      _golem(arm=-10, dy=3, eyes='angry'), _golem(arm=-10, dy=3, eyes='angry'),
                      _golem(arm=-10, dy=2, eyes='angry'), _golem(arm=20, dy=1, eyes='angry')], fps=10,
           loop=False)
    s.clip('hurt', [flash(_golem(eyes='closed')), _golem(eyes='closed')], fps=12, loop=True)
    s.clip('dead', [_golem(eyes='x', dy=2), _golem(eyes='x', dy=4, crumble=0.15),
                    _golem(eyes='x', dy=6, crumble=0.35), _golem(eyes='x', dy=8, crumble=0.6)], fps=6, loop=False)
    s.save(folder)


def _ogre(arms=0, stone=False, dy=0, eyes='open', lean=0):
    """arms: 0 down, 1 raised overhead, 2 thrown forward."""
    img = new(128, 128)
    skin, dark = rgba('#6aa84a'), rgba('#3a6a2a')
    cloth = rgba('#8a5a3a')
    base = 127
    for side in (-1, 1):
        rect(img, (64 + side * 14 - 9, base - 28, 64 + side * 14 + 9, base), dark if side > 0 else skin)
        rect(img, (64 + side * 14 - 11, base - 6, 64 + side * 14 + 11, base), rgba('#4a3a2a'))
    # belly and loincloth
    blob(img, (30 + lean, 40 + dy, 98 + lean, 108 + dy), skin)
    rect(img, (36 + lean, 90 + dy, 92 + lean, 104 + dy), cloth)
    rect(img, (36 + lean, 90 + dy, 92 + lean, 92 + dy), shade(cloth, 1.3))
    # head (small, left-facing) with tusks
    hx, hy = 38 + lean * 2, 18 + dy
    blob(img, (hx, hy, hx + 34, hy + 32), skin)
    ellipse(img, (hx - 4, hy + 10, hx + 6, hy + 20), skin)       # ear? no: nose
    for x in (hx + 6, hx + 20):
        poly(img, [(x, hy + 26), (x + 3, hy + 20), (x + 5, hy + 26)], '#fff4d8')
    img = outline(img)
    f = new(128, 128)
    # arms and stone
    if arms == 0:
        pts = [(40, 56 + dy), (28, 80 + dy), (30, 96 + dy)]
        hand = pts[-1]
    elif arms == 1:
        pts = [(44, 52 + dy), (36, 30 + dy), (44, 10 + dy)]
        hand = pts[-1]
    else:
        pts = [(44, 56 + dy), (22, 50 + dy), (8, 56 + dy)]
        hand = pts[-1]
    line(f, pts, skin, width=13)
    ellipse(f, (hand[0] - 9, hand[1] - 9, hand[0] + 9, hand[1] + 9), skin)
    if stone:
        sx, sy = hand[0], hand[1] - 14 if arms == 1 else hand[1]
        blob(f, (sx - 14, sy - 14, sx + 14, sy + 12), rgba('#8a8290'))
    f = outline(f)
    img.alpha_composite(f)
    ex = hx + 10
    if eyes == 'x':
        for x in (ex, ex + 12):
            line(img, [(x - 3, hy + 8), (x + 3, hy + 14)], OUTLINE, 2)
            line(img, [(x - 3, hy + 14), (x + 3, hy + 8)], OUTLINE, 2)
    else:
        for x in (ex, ex + 12):
            eye(img, x, hy + 11, 3, -1, 'closed' if eyes == 'closed' else 'open')
        line(img, [(ex - 4, hy + 5), (ex + 16, hy + 8)], OUTLINE, 2)
    return img


def ogre(folder):
    s = BossSheet('boss_ogre', 128, 128, (0.5, 0.0))
    s.clip('idle', [_ogre(dy=d) for d in (0, 1, 2, 1)], fps=5, loop=True)
    s.clip('attack', [_ogre(0, True, 2), _ogre(1, True, 0), _ogre(1, True, -2), _ogre(2, False, 0, lean=-4),
                      _ogre(2, False, 1, lean=-4), _ogre(0, False, 1)], fps=8, loop=False)
    s.clip('hurt', [flash(_ogre(eyes='closed')), _ogre(eyes='closed')], fps=12, loop=True)
    dead = [_ogre(eyes='x', dy=d) for d in (2, 6)]
    dead.append(settle(rotate(_ogre(eyes='x', dy=8), -45, center=(64, 64))))
    dead.append(settle(rotate(_ogre(eyes='x', dy=8), -90, center=(64, 64))))
    s.clip('dead', dead, fps=6, loop=False)
    s.save(folder)


def _bat(wing, mouth=False, eyes='open', tilt=0):
    img = new(128, 128)
    body, dark, mem = rgba('#5a3a7a'), rgba('#3a2450'), rgba('#8a4a9a')
    cx, cy = 64, 60
    for side in (-1, 1):
        tipx = cx + side * 58
        tipy = cy - 18 - wing
        pts = [(cx + side * 12, cy - 8), (cx + side * 34, cy - 24 - wing * 0.6), (tipx, tipy),
               (cx + side * 50, cy + 6 - wing * 0.3), (cx + side * 38, cy + 2), (cx + side * 28, cy + 12),
               (cx + side * 16, cy + 8)]
        poly(img, pts, mem if side < 0 else shade(mem, 0.8))
        line(img, [(cx + side * 12, cy - 8), (cx + side * 34, cy - 24 - wing * 0.6), (tipx, tipy)], dark, width=3)
        for k in (0.4, 0.7):
            line(img, [(cx + side * 34, cy - 24 - wing * 0.6),
                       (cx + side * (16 + 34 * k), cy + 10 - 4 * k)], dark, width=2)
    blob(img, (cx - 20, cy - 22, cx + 20, cy + 24), body)
    # ears and face
    for x in (cx - 14, cx + 4):
        poly(img, [(x, cy - 16), (x + 5, cy - 34), (x + 10, cy - 16)], body)
    ellipse(img, (cx - 12, cy + 2, cx + 10, cy + 20), shade(body, 1.25))
    img = outline(img)
    for x in (cx - 9, cx + 3):
        if eyes == 'x':
            line(img, [(x - 3, cy - 9), (x + 3, cy - 3)], OUTLINE, 2)
            line(img, [(x - 3, cy - 3), (x + 3, cy - 9)], OUTLINE, 2)
        elif eyes == 'closed':
            line(img, [(x - 3, cy - 6), (x + 3, cy - 6)], OUTLINE, 2)
        else:
            ellipse(img, (x - 4, cy - 10, x + 4, cy - 2), '#ffd23a')
            ellipse(img, (x - 3, cy - 7, x, cy - 4), OUTLINE)
    if mouth:
        ellipse(img, (cx - 9, cy + 2, cx + 5, cy + 14), '#7a1a2a')
        for x in (cx - 7, cx + 1):
            poly(img, [(x, cy + 2), (x + 2, cy + 7), (x + 4, cy + 2)], '#ffffff')
    else:
        line(img, [(cx - 8, cy + 6), (cx + 4, cy + 6)], OUTLINE)
        for x in (cx - 6, cx + 1):
            poly(img, [(x, cy + 6), (x + 1, cy + 9), (x + 2, cy + 6)], '#ffffff')
    if tilt:
        img = rotate(img, tilt, center=(cx, cy))
    return img


def bat(folder):
    s = BossSheet('boss_bat', 128, 128, (0.5, 0.5))
    s.clip('idle', [_bat(w) for w in (14, 0, -14, 0)], fps=8, loop=True)
    s.clip('attack', [_bat(-16, True, tilt=25), _bat(-10, True, tilt=30), _bat(-16, True, tilt=25)], fps=10,
           loop=True)
    s.clip('hurt', [flash(_bat(6, eyes='closed')), _bat(6, eyes='closed')], fps=12, loop=True)
    s.clip('dead', [_bat(20, True, 'x', tilt=t) for t in (0, 60, 120, 180)], fps=8, loop=False)
    s.save(folder)


def boss_bar(folder):
    fr = new(64, 10)
    rect(fr, (0, 0, 63, 9), '#2a2230')
    rect(fr, (1, 1, 62, 8), '#5a4a5a')
    rect(fr, (2, 2, 61, 7), (20, 14, 24, 255))
    s = Sheet('boss_healthbar_frame', 64, 10, (0.5, 0.5))
    s.clip('default', [fr], fps=1, loop=True)
    s.save(folder)
    fill = new(60, 6)
    rect(fill, (0, 0, 59, 5), '#e0283a')
    rect(fill, (0, 0, 59, 1), '#ff8a8a')
    rect(fill, (0, 5, 59, 5), '#8a1020')
    s = Sheet('boss_healthbar_fill', 60, 6, (0.0, 0.5))
    s.clip('default', [fill], fps=1, loop=True)
    s.save(folder)


def build(folder):
    slime(folder)
    slime(folder, 'enemy_slime_red', '#e0643a', fps=12)  # the faster charger
    imp(folder)
    snail(folder)
    bird(folder)
    fish(folder)
    spider(folder)
    fireball(folder)
    golem(folder)
    ogre(folder)
    bat(folder)
    boss_bar(folder)
