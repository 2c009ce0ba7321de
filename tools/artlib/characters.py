"""Player characters: a small posable figure drawn part by part.

Frames are 64x64 with the feet on the bottom row and the body centred, so the
sheet pivot is the feet centre (0.5, 0). The figure is about 26 px wide and
45 px tall (0.8 x 1.4 units). Characters face right.
"""
import math

from .core import (OUTLINE, Sheet, ellipse, flip_x, line, mix, new, outline,
                   paste, poly, px, rect, rgba, rotate, set_alpha, shade)

FW = FH = 64
CX = 32  # body centre column

STYLES = {
    'cinder': dict(
        skin='#f2c29b', hair='#e8641e', hair_dark='#a83a12', tunic='#d8402c',
        tunic_dark='#8f2222', trim='#ffc94a', pants='#4a3a5c', boots='#6b3a24',
        scarf='#ffb22e', scarf_dark='#c97412', headwear='spiky'),
    'moss': dict(
        skin='#e0a77e', hair='#3f7d2c', hair_dark='#25501c', tunic='#5aa83a',
        tunic_dark='#357025', trim='#d9c16a', pants='#6b4a2c', boots='#3d2a1c',
        scarf='#3f7d2c', scarf_dark='#25501c', headwear='hood'),
    'frost': dict(
        skin='#f7d4bc', hair='#2f5fb0', hair_dark='#1d3a78', tunic='#64b4f0',
        tunic_dark='#3678b8', trim='#ffffff', pants='#283c6a', boots='#5a4a78',
        scarf='#ffffff', scarf_dark='#b8d4ea', headwear='cap'),
}


def limb(start, a1, l1, a2, l2):
    """Two-segment limb from start; angles in degrees from straight down, + = forward."""
    x0, y0 = start
    x1 = x0 + l1 * math.sin(math.radians(a1))
    y1 = y0 + l1 * math.cos(math.radians(a1))
    x2 = x1 + l2 * math.sin(math.radians(a2))
    y2 = y1 + l2 * math.cos(math.radians(a2))
    return [(round(x0), round(y0)), (round(x1), round(y1)), (round(x2), round(y2))]


class Pose:
    def __init__(self, **kw):
        self.dy = 0            # body drop (px, + = down)
        self.lean = 0          # upper body shift forward (px)
        self.legs = ((0, 0), (0, 0))      # (thigh, shin) angles of front, back leg
        self.arms = ((10, 20), (-10, -5))  # (upper, fore) angles of front, back arm
        self.eyes = 'open'
        self.mouth = None
        self.item = None       # ('sword', angle) or ('blaster', flash)
        self.scarf = 0         # scarf tail lift
        self.flash = False
        self.dust = 0
        self.__dict__.update(kw)


def _layer():
    return new(FW, FH)


def _draw_leg(st, hip, ang, dark):
    pts = limb(hip, ang[0], 5, ang[1], 5)
    img = _layer()
    pants = shade(st['pants'], 0.75) if dark else rgba(st['pants'])
    boots = shade(st['boots'], 0.75) if dark else rgba(st['boots'])
    line(img, pts, pants, width=5)
    for p in pts[:2]:
        ellipse(img, (p[0] - 2, p[1] - 2, p[0] + 2, p[1] + 2), pants)
    ax, ay = pts[2]
    rect(img, (ax - 3, ay - 2, ax + 3, ay + 1), boots)
    rect(img, (ax + 3, ay - 1, ax + 4, ay + 1), boots)   # toe points forward
    rect(img, (ax - 3, ay + 1, ax + 4, ay + 1), shade(boots, 0.7))
    return outline(img)


def _draw_arm(st, shoulder, ang, dark, item=None):
    pts = limb(shoulder, ang[0], 5, ang[1], 5)
    img = _layer()
    sleeve = shade(st['tunic'], 0.7) if dark else rgba(st['tunic'])
    skin = shade(st['skin'], 0.8) if dark else rgba(st['skin'])
    line(img, pts[:2], sleeve, width=4)
    ellipse(img, (pts[0][0] - 2, pts[0][1] - 2, pts[0][0] + 2, pts[0][1] + 2), sleeve)
    line(img, pts[1:], sleeve if dark else shade(st['tunic'], 0.9), width=3)
    hx, hy = pts[2]
    ellipse(img, (hx - 2, hy - 2, hx + 2, hy + 2), skin)
    return outline(img), pts[2]


def _draw_torso(st, pose):
    img = _layer()
    x0 = CX - 6 + pose.lean // 2
    y0 = 40 + pose.dy
    tunic, dark, trim = rgba(st['tunic']), rgba(st['tunic_dark']), rgba(st['trim'])
    rect(img, (x0, y0, x0 + 12, y0 + 11), tunic)
    rect(img, (x0 - 1, y0 + 8, x0 + 13, y0 + 12), tunic)           # flared hem
    rect(img, (x0, y0, x0 + 2, y0 + 12), dark)                      # back-side shade
    rect(img, (x0 - 1, y0 + 7, x0 + 13, y0 + 8), shade(st['boots'], 0.9))  # belt
    rect(img, (x0 + 7, y0 + 7, x0 + 8, y0 + 8), trim)                # buckle
    rect(img, (x0 - 1, y0 + 12, x0 + 13, y0 + 12), trim)             # hem trim
    return outline(img)


def _draw_scarf(st, pose):
    img = _layer()
    y0 = 39 + pose.dy
    x0 = CX - 7 + pose.lean // 2
    lift = pose.scarf
    sc, scd = rgba(st['scarf']), rgba(st['scarf_dark'])
    rect(img, (x0, y0, x0 + 14, y0 + 2), sc)
    # tail flows behind the back, lifted by speed
    tail = [(x0 + 1, y0), (x0 - 6, y0 + 3 - lift), (x0 - 8, y0 + 6 - lift * 2),
            (x0 - 4, y0 + 6 - lift), (x0 + 2, y0 + 3)]
    poly(img, tail, scd)
    rect(img, (x0, y0 + 2, x0 + 14, y0 + 2), scd)
    return outline(img)


def _draw_head(st, pose):
    img = _layer()
    hx = CX - 8 + pose.lean
    hy = 25 + pose.dy
    skin = rgba(st['skin'])
    hair, hdark = rgba(st['hair']), rgba(st['hair_dark'])
    # face block with rounded corners
    rect(img, (hx + 1, hy, hx + 14, hy + 14), skin)
    rect(img, (hx, hy + 1, hx + 15, hy + 13), skin)
    rect(img, (hx + 1, hy + 12, hx + 14, hy + 14), shade(skin, 0.88))  # chin shade
    wear = st['headwear']
    if wear == 'spiky':
        rect(img, (hx, hy - 1, hx + 15, hy + 4), hair)
        rect(img, (hx - 1, hy + 1, hx + 4, hy + 10), hair)              # back hair
        rect(img, (hx + 4, hy + 6, hx + 5, hy + 8), shade(skin, 0.85))  # ear
        for i, (sx, sh) in enumerate([(0, 5), (4, 6), (8, 6), (12, 4)]):
            poly(img, [(hx + sx - 1, hy), (hx + sx + 1, hy - sh), (hx + sx + 4, hy)], hair)
        poly(img, [(hx - 1, hy + 2), (hx - 5, hy + 1), (hx - 1, hy + 6)], hair)
        rect(img, (hx + 10, hy + 3, hx + 15, hy + 4), hdark)            # fringe
        rect(img, (hx - 1, hy + 8, hx + 2, hy + 10), hdark)
    elif wear == 'hood':
        rect(img, (hx - 1, hy - 3, hx + 15, hy + 3), hair)
        rect(img, (hx - 2, hy - 1, hx + 4, hy + 14), hair)
        poly(img, [(hx - 1, hy - 2), (hx - 8, hy + 6 + pose.scarf // 2), (hx - 1, hy + 8)], hdark)
        rect(img, (hx + 4, hy + 3, hx + 15, hy + 3), hdark)              # brim shadow
        rect(img, (hx + 14, hy - 1, hx + 16, hy + 5), hair)
        rect(img, (hx - 2, hy + 11, hx + 3, hy + 14), hdark)
    elif wear == 'cap':
        rect(img, (hx - 1, hy - 4, hx + 16, hy + 4), hair)
        rect(img, (hx, hy - 6, hx + 15, hy - 3), hair)
        for sx in range(hx + 1, hx + 16, 3):                              # knit ribs
            rect(img, (sx, hy - 5, sx, hy + 2), hdark)
        rect(img, (hx - 1, hy + 2, hx + 16, hy + 4), rgba(st['trim']))   # band
        ellipse(img, (hx + 2, hy - 12, hx + 8, hy - 6), rgba(st['trim']))  # pom-pom
        rect(img, (hx - 1, hy + 5, hx + 2, hy + 10), shade(st['hair_dark'], 0.9))
    _face(img, hx, hy, pose)
    return outline(img)


def _face(img, hx, hy, pose):
    ex1, ex2, ey = hx + 11, hx + 7, hy + 6
    dark = OUTLINE
    if pose.eyes == 'open':
        for ex in (ex1, ex2):
            rect(img, (ex, ey, ex + 1, ey + 3), dark)
            px(img, ex + 1, ey, (255, 255, 255, 255))
    elif pose.eyes == 'closed':
        for ex in (ex1, ex2):
            rect(img, (ex - 1, ey + 2, ex + 1, ey + 2), dark)
    elif pose.eyes == 'hurt':
        for ex in (ex1, ex2):
            line(img, [(ex - 1, ey), (ex + 1, ey + 1), (ex - 1, ey + 2)], dark)
    elif pose.eyes == 'x':
        for ex in (ex1, ex2):
            line(img, [(ex - 1, ey), (ex + 1, ey + 2)], dark)
            line(img, [(ex + 1, ey), (ex - 1, ey + 2)], dark)
    elif pose.eyes == 'fierce':
        for ex in (ex1, ex2):
            rect(img, (ex, ey + 1, ex + 1, ey + 3), dark)
            line(img, [(ex - 1, ey - 1), (ex + 2, ey)], dark)
    # blush and mouth
    px(img, hx + 13, hy + 10, (240, 130, 130, 255))
    if pose.mouth == 'open':
        rect(img, (hx + 10, hy + 10, hx + 12, hy + 12), (120, 30, 40, 255))
    elif pose.mouth == 'smile':
        line(img, [(hx + 9, hy + 10), (hx + 10, hy + 11), (hx + 12, hy + 11), (hx + 13, hy + 10)], dark)
    else:
        rect(img, (hx + 10, hy + 11, hx + 11, hy + 11), dark)


def _draw_sword(hand, angle):
    img = _layer()
    hx, hy = hand
    a = math.radians(angle)
    dx, dy = math.sin(a), -math.cos(a)          # angle 0 = pointing up, + = forward
    tip = (hx + dx * 14, hy + dy * 14)
    line(img, [(hx + dx * 2, hy + dy * 2), tip], (220, 232, 245, 255), width=3)
    line(img, [(hx + dx * 3, hy + dy * 3), (hx + dx * 12, hy + dy * 12)], (255, 255, 255, 255), width=1)
    gx, gy = -dy, dx
    line(img, [(hx + dx * 2 - gx * 3, hy + dy * 2 - gy * 3), (hx + dx * 2 + gx * 3, hy + dy * 2 + gy * 3)],
         (255, 200, 60, 255), width=2)
    line(img, [(hx - dx * 2, hy - dy * 2), (hx, hy)], (120, 70, 40, 255), width=2)
    return outline(img)


def _draw_slash(center, a0, a1):
    """A white arc smear for the strike."""
    img = _layer()
    cx, cy = center
    for r, col in ((15, (255, 255, 255, 220)), (13, (200, 230, 255, 200)), (11, (150, 200, 255, 150))):
        steps = 12
        pts = []
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
        line(img, pts, col, width=2)
    return img


def _draw_blaster(hand, flash):
    img = _layer()
    hx, hy = hand
    rect(img, (hx - 2, hy - 3, hx + 6, hy), (90, 96, 120, 255))
    rect(img, (hx + 6, hy - 2, hx + 8, hy - 1), (60, 64, 84, 255))
    rect(img, (hx - 1, hy - 3, hx + 5, hy - 3), (150, 160, 190, 255))
    rect(img, (hx - 1, hy, hx + 1, hy + 2), (70, 50, 40, 255))
    rect(img, (hx + 2, hy - 2, hx + 3, hy - 1), (255, 160, 60, 255))
    img = outline(img)
    if flash:
        fx, fy = hx + 10, hy - 2
        poly(img, [(fx, fy - 4), (fx + 3, fy - 1), (fx + 7, fy), (fx + 3, fy + 1), (fx, fy + 4), (fx + 1, fy)],
             (255, 240, 140, 255))
        ellipse(img, (fx - 1, fy - 2, fx + 3, fy + 2), (255, 255, 255, 255))
    return img


def render(st, pose):
    img = new(FW, FH)
    hip_y = 51 + pose.dy
    sh_y = 42 + pose.dy
    front_hip = (CX + 2 + pose.lean // 3, hip_y)
    back_hip = (CX - 2 + pose.lean // 3, hip_y)
    shoulder_f = (CX + 3 + pose.lean // 2, sh_y)
    shoulder_b = (CX - 4 + pose.lean // 2, sh_y)

    back_arm, _ = _draw_arm(st, shoulder_b, pose.arms[1], True)
    paste(img, back_arm, 0, 0)
    paste(img, _draw_leg(st, back_hip, pose.legs[1], True), 0, 0)
    if st['headwear'] != 'hood':
        paste(img, _draw_scarf(st, pose), 0, 0)
    paste(img, _draw_leg(st, front_hip, pose.legs[0], False), 0, 0)
    paste(img, _draw_torso(st, pose), 0, 0)
    if st['headwear'] == 'hood':
        paste(img, _draw_scarf(st, pose), 0, 0)
    paste(img, _draw_head(st, pose), 0, 0)
    item = pose.item
    if item and item[0] == 'slash':
        paste(img, _draw_slash((shoulder_f[0] + 2, shoulder_f[1]), item[1], item[2]), 0, 0)
    front_arm, hand = _draw_arm(st, shoulder_f, pose.arms[0], False)
    if item and item[0] == 'sword':
        paste(img, _draw_sword(hand, item[1]), 0, 0)
    if item and item[0] == 'blaster':
        paste(img, _draw_blaster(hand, item[1]), 0, 0)
    paste(img, front_arm, 0, 0)
    if pose.dust:
        _dust(img, pose.dust)
    if pose.flash:
        img = _flash(img)
    return img


def _dust(img, phase):
    # wall-slide dust puffs at the front (wall) side near the hand
    for i, (dx, dy, r) in enumerate([(0, 0, 2), (-3, 5, 2), (1, 10, 1)]):
        yy = 40 + dy + (phase * 3 + i * 2) % 8
        ellipse(img, (45 + dx - r, yy - r, 45 + dx + r, yy + r), (235, 225, 210, 200))


def _flash(img):
    import numpy as np
    from PIL import Image
    a = np.array(img).astype(np.int32)
    m = a[:, :, 3] > 0
    a[m, :3] = (a[m, :3] + 255) // 2
    return Image.fromarray(a.astype(np.uint8), 'RGBA')


def poses():
    """All clips as (name, [Pose], fps, loop)."""
    out = []
    idle = []
    for i in range(4):
        b = 1 if i in (1, 2) else 0
        idle.append(Pose(dy=b, arms=((8, 18 - b * 6), (-8, -2 + b * 4)),
                         eyes='closed' if i == 3 else 'open'))
    out.append(('idle', idle, 6, True))

    run = []
    for i in range(6):
        p = i / 6 * 2 * math.pi
        s = math.sin(p)
        c = math.cos(p)
        lf = (50 * s, 50 * s - 70 * max(0, -c) - 5)
        lb = (-50 * s, -50 * s - 70 * max(0, c) - 5)
        run.append(Pose(dy=-1 if abs(s) < 0.5 else 0, lean=2,
                        legs=(lf, lb), arms=((-50 * s + 10, -50 * s + 80), (50 * s - 10, 50 * s + 60)),
                        scarf=2 + (i % 2), mouth=None))
    out.append(('run', run, 12, True))

    jump = [Pose(dy=-3, legs=((75, -15), (-10, -60)), arms=((-40, -70), (150, 170)), scarf=3, mouth='open'),
            Pose(dy=-3, legs=((85, -5), (0, -70)), arms=((-50, -80), (160, 175)), scarf=4, mouth='open')]
    out.append(('jump', jump, 8, True))

    fall = [Pose(dy=0, legs=((15, 5), (-15, 10)), arms=((70, 100), (-100, -130)), scarf=-1, mouth='open'),
            Pose(dy=0, legs=((20, 10), (-10, 15)), arms=((80, 110), (-110, -140)), scarf=-2, mouth='open')]
    out.append(('fall', fall, 8, True))

    ws = []
    for i in range(2):
        ws.append(Pose(dy=1, lean=1, legs=((30, -10), (-5, 5)), arms=((110, 140), (-60, -90)),
                       eyes='fierce', scarf=-2, dust=i + 1))
    out.append(('wallslide', ws, 8, True))

    hurt = [Pose(dy=0, lean=-3, legs=((20, 30), (-30, -10)), arms=((120, 60), (-120, -60)), eyes='hurt', mouth='open'),
            Pose(dy=0, lean=-3, legs=((20, 30), (-30, -10)), arms=((130, 70), (-130, -70)), eyes='hurt',
                 mouth='open', flash=True)]
    out.append(('hurt', hurt, 10, True))

    dead_base = Pose(dy=-2, legs=((25, 25), (-25, -25)), arms=((150, 150), (-150, -150)), eyes='x', mouth='open')
    out.append(('dead', [('rot', dead_base, a) for a in (0, 90, 180, 270)], 10, True))

    melee = [
        Pose(lean=-1, legs=((20, 0), (-20, 0)), arms=((-150, -170), (-30, -20)), item=('sword', -60), eyes='fierce'),
        Pose(lean=2, legs=((30, 0), (-25, 0)), arms=((150, 120), (-40, -20)), item=('sword', 60), eyes='fierce'),
        Pose(lean=3, legs=((35, 0), (-30, 0)), arms=((80, 80), (-40, -30)), item=('sword', 110),
             eyes='fierce', mouth='open'),
        Pose(lean=3, legs=((35, 0), (-30, 0)), arms=((60, 40), (-30, -20)), item=('slash', -40, 140), eyes='fierce'),
    ]
    # the smear frame still holds the sword at the end of the arc
    melee[3].item = ('slash', -40, 140)
    out.append(('melee', melee, 16, False))

    shoot = [
        Pose(legs=((15, 0), (-20, 0)), arms=((85, 90), (-20, 10)), item=('blaster', False), eyes='fierce'),
        Pose(lean=-1, legs=((15, 0), (-20, 0)), arms=((90, 95), (-20, 10)), item=('blaster', True), eyes='fierce'),
        Pose(lean=-2, legs=((15, 0), (-20, 0)), arms=((100, 110), (-20, 10)), item=('blaster', False), eyes='fierce'),
    ]
    out.append(('shoot', shoot, 12, False))

    finish = [
        Pose(dy=0, arms=((60, 140), (-150, -170)), eyes='closed', mouth='smile'),
        Pose(dy=-3, legs=((30, -20), (-30, -20)), arms=((70, 150), (-160, -175)), eyes='closed', mouth='smile'),
        Pose(dy=-4, legs=((40, -30), (-40, -10)), arms=((70, 150), (-165, -180)), eyes='closed', mouth='smile'),
        Pose(dy=-1, arms=((60, 140), (-155, -170)), eyes='closed', mouth='smile'),
    ]
    out.append(('finish', finish, 8, True))
    return out


def build(name, folder):
    st = STYLES[name]
    sheet = Sheet('player_' + name, FW, FH, pivot=(0.5, 0.0), columns=8)
    for clip, frames, fps, loop in poses():
        imgs = []
        for f in frames:
            if isinstance(f, tuple) and f[0] == 'rot':
                base = render(st, f[1])
                imgs.append(rotate(base, -f[2], center=(CX, 41)))
            else:
                # melee's last frame: smear plus sword at the end of the arc
                if f.item and f.item[0] == 'slash':
                    body = render(st, Pose(**{**f.__dict__, 'item': ('slash', -40, 140)}))
                    imgs.append(body)
                else:
                    imgs.append(render(st, f))
        sheet.clip(clip, imgs, fps=fps, loop=loop)
    sheet.save(folder)
    return sheet
