"""The level's other dangers: a fire that runs along the ground, a fireball that leaps out of lava,
a launcher with its shots, and the spawner's den. Enemy pictures face left."""
import math

from .core import OUTLINE, Sheet, ellipse, line, new, outline, poly, px, rect, shade

FLAME = ('#c8200c', '#ff6a1a', '#ffc83a', '#fff4c0')


def _flame(img, cx, base, height, width, phase):
    """A tongue of fire standing on (cx, base), licking left and right with phase."""
    for k, col in enumerate(FLAME):
        w = width * (1 - k * 0.22)
        h = height * (1 - k * 0.2)
        sway = math.sin(phase + k * 0.8) * 2
        poly(img, [(cx - w, base), (cx - w * 0.6 + sway, base - h * 0.55), (cx + sway * 1.5, base - h),
                   (cx + w * 0.6 + sway, base - h * 0.5), (cx + w, base)], col)


def _running_fire(i):
    img = new(32, 32)
    phase = i * math.pi / 2
    # a trail of embers behind (to the right: it runs left)
    for k in range(3):
        x = 22 + k * 3 + (i + k) % 2
        y = 27 - ((i + k * 2) % 3) * 2
        px(img, x, y, FLAME[2])
        px(img, x + 1, y - 4 - k, FLAME[1])
    _flame(img, 14, 31, 24 - (i % 2) * 3, 9, phase)
    img = outline(img)
    # eyes: the fire is alive
    for x in (10, 15):
        rect(img, (x, 20, x + 1, 22), OUTLINE)
    px(img, 10, 20, '#ffffff')
    px(img, 15, 20, '#ffffff')
    return img


def running_fire(folder):
    s = Sheet('enemy_fire_run', 32, 32, (0.5, 0.0))
    s.clip('run', [_running_fire(i) for i in range(4)], fps=12, loop=True)
    s.save(folder)


def _leaping_ball(i):
    img = new(32, 32)
    # the ball on top, its flames trailing down: the way it looks rising
    for k in range(3):
        x = 16 + (k - 1) * 5 + ((i + k) % 2) * 2 - 1
        poly(img, [(x - 2, 16), (x, 29 - k * 2 - (i % 2) * 2), (x + 2, 16)], '#ff8a2a')
    for col, r in zip(FLAME, (9, 7, 5, 2)):
        ellipse(img, (16 - r, 12 - r, 16 + r, 12 + r), col)
    img = outline(img)
    for x in (12, 18):
        rect(img, (x, 9, x + 1, 11), OUTLINE)
    return img


def leaping_fireball(folder):
    s = Sheet('fireball_leap', 32, 32, (0.5, 0.5))
    s.clip('default', [_leaping_ball(i) for i in range(4)], fps=14, loop=True)
    s.save(folder)


def _launcher(recoil=0, glow=0):
    img = new(48, 48)
    stone, dark = '#6a6070', '#3e3644'
    # the base block
    rect(img, (8, 30, 40, 47), stone)
    rect(img, (8, 30, 40, 32), shade(stone, 1.3))
    for x in (14, 24, 34):
        line(img, [(x, 34), (x, 46)], dark)
    # the barrel, pointing left, pulled back by recoil
    bx = 4 + recoil
    rect(img, (bx, 16, 30 + recoil, 28), '#4a4454')
    rect(img, (bx, 16, 30 + recoil, 18), '#7a7088')
    rect(img, (bx - 2, 14, bx + 4, 30), '#2e2a36')
    ellipse(img, (24, 12, 40, 30), '#585064')
    ellipse(img, (27, 15, 35, 22), '#8a809a')
    img = outline(img)
    if glow:
        mouth = FLAME[3 - min(glow, 3)]
        ellipse(img, (bx - 4, 18, bx + 2, 26), mouth)
    return img


def launcher(folder):
    s = Sheet('launcher', 48, 48, (0.08, 0.54))  # the muzzle: shots leave from the object's point
    s.clip('idle', [_launcher()], fps=1, loop=True)
    s.clip('fire', [_launcher(3, 3), _launcher(2, 2), _launcher(1, 1), _launcher()], fps=16, loop=False)
    s.save(folder)


def _shot(i):
    img = new(24, 24)
    c = 12
    for k in range(8):
        a = k * math.pi / 4 + i * math.pi / 8
        r = 10 if k % 2 == 0 else 7
        poly(img, [(c + math.cos(a - 0.3) * 4, c + math.sin(a - 0.3) * 4), (c + math.cos(a) * r, c + math.sin(a) * r),
                   (c + math.cos(a + 0.3) * 4, c + math.sin(a + 0.3) * 4)], '#b03aa0')
    ellipse(img, (c - 5, c - 5, c + 5, c + 5), '#d65ac8')
    ellipse(img, (c - 3, c - 4, c + 1, c - 1), '#f4b0ec')
    return outline(img)


def pathed_shot(folder):
    s = Sheet('pathed_shot', 24, 24, (0.5, 0.5))
    s.clip('default', [_shot(i) for i in range(4)], fps=12, loop=True)
    s.save(folder)


def _den(i, flash=0):
    img = new(48, 48)
    rock = '#4a3e4e'
    ellipse(img, (2, 6, 46, 50), rock)
    ellipse(img, (4, 8, 44, 30), shade(rock, 1.25))
    img = outline(img)
    # the mouth: a swirl that turns
    ellipse(img, (10, 16, 38, 48), '#140c18')
    for k in range(3):
        a = i * math.pi / 3 + k * 2 * math.pi / 3
        x, y = 24 + math.cos(a) * 8, 34 + math.sin(a) * 6
        ellipse(img, (x - 2, y - 2, x + 2, y + 2), '#7a3aa8' if not flash else '#f0c0ff')
    if flash:
        ellipse(img, (18, 28, 30, 40), '#fff0ff')
    return img


def spawner(folder):
    s = Sheet('spawner_den', 48, 48, (0.5, 0.0))
    s.clip('idle', [_den(i) for i in range(6)], fps=8, loop=True)
    s.clip('spawn', [_den(0, 1), _den(1, 1), _den(2)], fps=10, loop=False)
    s.save(folder)


def build(folder):
    running_fire(folder)
    leaping_fireball(folder)
    launcher(folder)
    pathed_shot(folder)
    spawner(folder)
