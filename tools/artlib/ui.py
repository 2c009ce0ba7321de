"""Screen-space art: panels, buttons, icons, on-screen controls, bars and the title logo.

Drawn at 1 px = 1 px for a 640x360 view; show at 2x on a 1280x720 window.
Panels and buttons are 9-slice images with a JSON file giving their borders.
"""
import math
import os

import numpy as np
from PIL import Image

from .core import (OUTLINE, ellipse, line, mix, new, outline, poly, px, rect,
                   rgba, save_png, scale, set_alpha, shade, write_json)

ICON = 32


def _nine(folder, name, img, border):
    save_png(img, os.path.join(folder, name + '.png'))
    write_json({'image': name + '.png', 'border': {'left': border, 'top': border, 'right': border,
                                                    'bottom': border}},
               os.path.join(folder, name + '.json'))


def _round_box(img, box, r, fill):
    x0, y0, x1, y1 = box
    rect(img, (x0 + r, y0, x1 - r, y1), fill)
    rect(img, (x0, y0 + r, x1, y1 - r), fill)
    for cx, cy in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
        ellipse(img, (cx - r, cy - r, cx + r, cy + r), fill)


def panels(folder):
    img = new(48, 48)
    _round_box(img, (0, 0, 47, 47), 6, OUTLINE)
    _round_box(img, (1, 1, 46, 46), 5, '#c8925a')
    _round_box(img, (3, 3, 44, 44), 4, '#8a5a36')
    _round_box(img, (5, 5, 42, 42), 3, '#3a2a3e')
    rect(img, (8, 6, 39, 6), '#54405a')
    for (x, y) in ((3, 3), (42, 3), (3, 42), (42, 42)):
        rect(img, (x, y, x + 2, y + 2), '#ffd23a')
        px(img, x, y, '#fff4b0')
    _nine(folder, 'panel', img, 12)
    # a plain translucent backing for HUD counters
    img = new(24, 24)
    _round_box(img, (0, 0, 23, 23), 5, (20, 14, 28, 150))
    _nine(folder, 'panel_hud', img, 8)
    # a title ribbon for panel headings
    img = new(48, 24)
    _round_box(img, (0, 0, 47, 23), 4, OUTLINE)
    _round_box(img, (1, 1, 46, 22), 3, '#d8402c')
    rect(img, (3, 2, 44, 3), '#ff8a6a')
    rect(img, (3, 19, 44, 21), '#8f2222')
    _nine(folder, 'ribbon', img, 8)


BUTTONS = {
    'orange': ('#c86a12', '#ff9a2a', '#ffd06a'),
    'green': ('#2a8a3a', '#4fc04a', '#a6e46a'),
    'blue': ('#2a5aa8', '#4a8ae0', '#a8d0ff'),
    'red': ('#a8222a', '#e03a3a', '#ff9a9a'),
    'grey': ('#4a4a5a', '#7a7a8a', '#b4b4c4'),
}


def _button(colors, pressed, w=48, h=32, lit=False):
    dk, base, hi = colors
    if lit:  # hovered or holding the focus: a brighter face, same shape
        base, hi = shade(base, 1.2), shade(hi, 1.12)
    img = new(w, h)
    off = 3 if pressed else 0
    _round_box(img, (0, 3, w - 1, h - 1), 6, OUTLINE)
    _round_box(img, (1, 4, w - 2, h - 2), 5, shade(dk, 0.8))
    _round_box(img, (0, off, w - 1, h - 4 + off), 6, OUTLINE)
    _round_box(img, (1, 1 + off, w - 2, h - 5 + off), 5, base if not pressed else shade(base, 0.88))
    rect(img, (6, 2 + off, w - 7, 4 + off), hi)
    rect(img, (3, h - 8 + off, w - 4, h - 6 + off), dk)
    return img


def buttons(folder):
    for name, cols in BUTTONS.items():
        suffix = '' if name == 'orange' else '_' + name
        _nine(folder, 'button%s_normal' % suffix, _button(cols, False), 10)
        _nine(folder, 'button%s_pressed' % suffix, _button(cols, True), 10)
        _nine(folder, 'button%s_highlighted' % suffix, _button(cols, False, lit=True), 10)
    # round buttons for icons and level numbers
    faces = {'normal': ('#f0a822', '#ffc84a'), 'pressed': ('#d8901a', '#e8a82a'),
             'highlighted': ('#ffc040', '#ffe07a')}
    for state in ('normal', 'pressed', 'highlighted'):
        img = new(48, 52)
        off = 4 if state == 'pressed' else 0
        ellipse(img, (0, 4, 47, 51), OUTLINE)
        ellipse(img, (1, 5, 46, 50), '#8a4a0a')
        ellipse(img, (0, off, 47, 47 + off), OUTLINE)
        ellipse(img, (1, 1 + off, 46, 46 + off), faces[state][0])
        ellipse(img, (5, 4 + off, 42, 40 + off), faces[state][1])
        ellipse(img, (10, 6 + off, 22, 14 + off), '#fff0b0')
        save_png(img, os.path.join(folder, 'button_round_%s.png' % state))
    img = new(48, 52)
    ellipse(img, (0, 4, 47, 51), OUTLINE)
    ellipse(img, (0, 0, 47, 47), OUTLINE)
    ellipse(img, (1, 1, 46, 46), '#6a6a7a')
    ellipse(img, (5, 4, 42, 40), '#8a8a9a')
    save_png(img, os.path.join(folder, 'button_round_locked.png'))


# --- icons ------------------------------------------------------------------

def _i():
    return new(ICON, ICON)


def icon_coin():
    img = _i()
    ellipse(img, (4, 4, 27, 27), '#d89a1a')
    ellipse(img, (5, 5, 25, 25), '#ffd23a')
    ellipse(img, (9, 9, 22, 22), '#d89a1a')
    ellipse(img, (10, 10, 22, 22), '#ffd23a')
    poly(img, [(13, 19), (16, 11), (19, 19)], '#d89a1a')
    line(img, [(8, 10), (8, 18)], '#fff4b0')
    return outline(img)


def icon_heart(col='#e8283c'):
    img = _i()
    ellipse(img, (3, 5, 16, 18), col)
    ellipse(img, (15, 5, 28, 18), col)
    poly(img, [(3, 13), (28, 13), (16, 27)], col)
    ellipse(img, (6, 8, 11, 12), '#ffb0b8')
    return outline(img)


def icon_bullet():
    img = _i()
    for x in (7, 14, 21):
        rect(img, (x, 10, x + 4, 26), '#d89a1a')
        ellipse(img, (x, 4, x + 4, 14), '#c0c8d8')
        rect(img, (x, 22, x + 4, 26), '#8a5a10')
        line(img, [(x + 1, 8), (x + 1, 21)], '#fff4b0')
    return outline(img)


def icon_life():
    """A little face of the hero: lives left."""
    img = _i()
    rect(img, (8, 8, 24, 25), '#f2c29b')
    rect(img, (7, 5, 25, 11), '#e8641e')
    for x, hgt in ((8, 4), (13, 5), (18, 5), (23, 3)):
        poly(img, [(x - 2, 6), (x, 6 - hgt), (x + 3, 6)], '#e8641e')
    rect(img, (6, 8, 9, 18), '#e8641e')
    rect(img, (17, 14, 18, 18), OUTLINE)
    rect(img, (21, 14, 22, 18), OUTLINE)
    rect(img, (18, 22, 21, 22), OUTLINE)
    rect(img, (8, 25, 24, 27), '#d8402c')
    return outline(img)


def _white_glyph(draw_fn):
    img = _i()
    draw_fn(img, '#ffffff')
    return outline(img)


def icon_pause():
    return _white_glyph(lambda im, c: (rect(im, (8, 6, 13, 25), c), rect(im, (18, 6, 23, 25), c)))


def _speaker(im, c):
    rect(im, (4, 12, 9, 19), c)
    poly(im, [(9, 12), (16, 6), (16, 25), (9, 19)], c)


def icon_sound_on():
    def d(im, c):
        _speaker(im, c)
        for r in (5, 9):
            for k in range(-3, 4):
                a = k * 0.3
                px(im, 17 + r * math.cos(a), 15.5 + r * math.sin(a), c)
                px(im, 18 + r * math.cos(a), 15.5 + r * math.sin(a), c)
    return _white_glyph(d)


def icon_sound_off():
    def d(im, c):
        _speaker(im, c)
        line(im, [(19, 11), (27, 20)], '#ff5a5a', width=3)
        line(im, [(27, 11), (19, 20)], '#ff5a5a', width=3)
    return _white_glyph(d)


def icon_home():
    def d(im, c):
        poly(im, [(3, 15), (16, 4), (28, 15)], c)
        rect(im, (7, 15, 24, 27), c)
        rect(im, (13, 19, 18, 27), (0, 0, 0, 0))
        rect(im, (21, 6, 24, 11), c)
    return _white_glyph(d)


def icon_restart():
    def d(im, c):
        for k in range(40):
            a = math.radians(-60 + k * 7.5)
            cx, cy = 16 + 9 * math.cos(a), 16 + 9 * math.sin(a)
            ellipse(im, (cx - 2, cy - 2, cx + 2, cy + 2), c)
        poly(im, [(18, 2), (27, 9), (18, 14)], c)
    return _white_glyph(d)


def icon_next():
    def d(im, c):
        poly(im, [(6, 5), (19, 16), (6, 27)], c)
        poly(im, [(15, 5), (28, 16), (15, 27)], c)
    return _white_glyph(d)


def icon_back():
    def d(im, c):
        poly(im, [(4, 16), (15, 5), (15, 11), (27, 11), (27, 21), (15, 21), (15, 27)], c)
    return _white_glyph(d)


def icon_play():
    return _white_glyph(lambda im, c: poly(im, [(8, 4), (26, 16), (8, 28)], c))


def icon_close():
    def d(im, c):
        line(im, [(7, 7), (24, 24)], c, width=5)
        line(im, [(24, 7), (7, 24)], c, width=5)
    return _white_glyph(d)


def icon_lock():
    img = _i()
    for k in range(20):
        a = math.radians(180 + k * 9.5)
        cx, cy = 16 + 7 * math.cos(a), 14 + 7 * math.sin(a)
        ellipse(img, (cx - 2, cy - 2, cx + 2, cy + 2), '#b4b4c4')
    rect(img, (7, 14, 24, 28), '#ffc83a')
    rect(img, (7, 14, 24, 15), '#fff0a0')
    rect(img, (7, 26, 24, 28), '#c8900a')
    rect(img, (15, 18, 16, 23), OUTLINE)
    return outline(img)


def _star_pts(cx, cy, r0, r1):
    pts = []
    for k in range(10):
        r = r0 if k % 2 == 0 else r1
        a = math.pi * k / 5 - math.pi / 2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def icon_star(filled=True):
    img = _i()
    poly(img, _star_pts(16, 17, 14, 6), '#ffd23a' if filled else '#4a4250')
    if filled:
        poly(img, _star_pts(15, 16, 8, 3.5), '#fff4b0')
    return outline(img)


def icon_clock():
    """A stopwatch: the seconds left."""
    img = _i()
    rect(img, (13, 2, 18, 4), '#a8b0c0')
    rect(img, (15, 4, 16, 6), '#a8b0c0')
    ellipse(img, (4, 6, 27, 29), '#a8b0c0')
    ellipse(img, (6, 8, 25, 27), '#fff4e0')
    for k in range(12):
        a = math.radians(k * 30)
        px(img, 15.5 + 8 * math.cos(a), 17.5 + 8 * math.sin(a), '#8a5a3a')
    line(img, [(16, 18), (16, 11)], '#3a2a3e', width=2)
    line(img, [(16, 18), (21, 18)], '#d8402c', width=2)
    rect(img, (15, 17, 16, 18), OUTLINE)
    return outline(img)


def icon_trophy():
    img = _i()
    rect(img, (9, 4, 22, 14), '#ffd23a')
    ellipse(img, (9, 8, 22, 20), '#ffd23a')
    for sx in (5, 23):
        rect(img, (sx, 6, sx + 3, 8), '#d89a1a')
        rect(img, (sx if sx < 16 else sx + 1, 6, sx + 2 if sx < 16 else sx + 3, 13), '#d89a1a')
    rect(img, (14, 19, 17, 24), '#d89a1a')
    rect(img, (9, 24, 22, 28), '#8a5a3a')
    line(img, [(12, 6), (12, 14)], '#fff4b0')
    return outline(img)


def icon_leaderboard():
    img = _i()
    rect(img, (3, 16, 10, 28), '#a8b0c0')
    rect(img, (12, 8, 19, 28), '#ffd23a')
    rect(img, (21, 12, 28, 28), '#d8844a')
    return outline(img)


def icon_video():
    img = _i()
    _round_box(img, (2, 7, 23, 25), 3, '#4a8ae0')
    poly(img, [(23, 13), (29, 9), (29, 23), (23, 19)], '#4a8ae0')
    poly(img, [(9, 11), (17, 16), (9, 21)], '#ffffff')
    return outline(img)


def icon_character():
    img = _i()
    ellipse(img, (10, 3, 21, 14), '#f2c29b')
    _round_box(img, (6, 15, 25, 29), 5, '#d8402c')
    rect(img, (10, 2, 21, 6), '#e8641e')
    return outline(img)


def icon_shop():
    img = _i()
    poly(img, [(4, 10), (27, 10), (24, 27), (7, 27)], '#8a5a3a')
    rect(img, (4, 10, 27, 13), '#c8925a')
    for k in range(3):
        line(img, [(10 + k * 6, 5), (10 + k * 6 - 2, 10)], '#a8b0c0', width=2)
    ellipse(img, (12, 15, 19, 22), '#ffd23a')
    return outline(img)


def icon_share():
    def d(im, c):
        for (x, y) in ((8, 16), (23, 7), (23, 25)):
            ellipse(im, (x - 4, y - 4, x + 4, y + 4), c)
        line(im, [(8, 16), (23, 7)], c, width=2)
        line(im, [(8, 16), (23, 25)], c, width=2)
    return _white_glyph(d)


ICONS = {
    'coin': icon_coin, 'heart': icon_heart, 'bullet': icon_bullet, 'life': icon_life,
    'pause': icon_pause, 'sound_on': icon_sound_on, 'sound_off': icon_sound_off, 'home': icon_home,
    'restart': icon_restart, 'next': icon_next, 'back': icon_back, 'play': icon_play, 'close': icon_close,
    'lock': icon_lock, 'star': icon_star, 'star_empty': lambda: icon_star(False), 'trophy': icon_trophy,
    'leaderboard': icon_leaderboard, 'video': icon_video, 'character': icon_character, 'shop': icon_shop,
    'share': icon_share, 'clock': icon_clock,
}


def icons(folder):
    for name, fn in ICONS.items():
        save_png(fn(), os.path.join(folder, 'icon_%s.png' % name))


# --- on-screen controls -----------------------------------------------------

def _control(symbol, pressed):
    img = new(64, 64)
    ring = (255, 255, 255, 150 if pressed else 90)
    fill = (255, 255, 255, 90 if pressed else 40)
    ellipse(img, (1, 1, 62, 62), ring)
    ellipse(img, (4, 4, 59, 59), fill)
    g = (255, 255, 255, 230 if pressed else 170)
    if symbol == 'left':
        poly(img, [(18, 32), (38, 16), (38, 48)], g)
    elif symbol == 'right':
        poly(img, [(46, 32), (26, 16), (26, 48)], g)
    elif symbol == 'down':
        poly(img, [(32, 46), (16, 26), (48, 26)], g)
    elif symbol == 'jump':
        poly(img, [(32, 14), (48, 34), (38, 34), (38, 48), (26, 48), (26, 34), (16, 34)], g)
    elif symbol == 'shoot':
        ellipse(img, (22, 22, 42, 42), g)
        ellipse(img, (27, 27, 37, 37), fill)
        for (x0, y0, x1, y1) in ((32, 12, 32, 20), (32, 44, 32, 52), (12, 32, 20, 32), (44, 32, 52, 32)):
            line(img, [(x0, y0), (x1, y1)], g, width=3)
    elif symbol == 'melee':
        line(img, [(20, 44), (44, 20)], g, width=5)
        poly(img, [(40, 16), (48, 16), (48, 24)], g)
        line(img, [(16, 38), (26, 48)], g, width=4)
        line(img, [(14, 50), (20, 44)], g, width=4)
    return img


def controls(folder):
    for sym in ('left', 'right', 'down', 'jump', 'shoot', 'melee'):
        save_png(_control(sym, False), os.path.join(folder, 'control_%s.png' % sym))
        save_png(_control(sym, True), os.path.join(folder, 'control_%s_pressed.png' % sym))


def bars(folder):
    frame = new(100, 16)
    _round_box(frame, (0, 0, 99, 15), 4, OUTLINE)
    _round_box(frame, (1, 1, 98, 14), 3, '#c8925a')
    rect(frame, (4, 4, 95, 11), '#1a1020')
    save_png(frame, os.path.join(folder, 'healthbar_frame.png'))
    fill = new(92, 8)
    rect(fill, (0, 0, 91, 7), '#e0283a')
    rect(fill, (0, 0, 91, 1), '#ff8a8a')
    rect(fill, (0, 6, 91, 7), '#8a1020')
    save_png(fill, os.path.join(folder, 'healthbar_fill.png'))
    write_json({'frame': 'healthbar_frame.png', 'fill': 'healthbar_fill.png', 'fillOffset': [4, 4],
                'fillPivot': [0.0, 0.5]}, os.path.join(folder, 'healthbar.json'))


# --- title logo ---------------------------------------------------------------

GLYPHS = {
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.', '.....', '.....'],
    'i': ['.#.', '...', '##.', '.#.', '.#.', '.#.', '###', '...', '...'],
    'n': ['.....', '.....', '####.', '#...#', '#...#', '#...#', '#...#', '.....', '.....'],
    'd': ['....#', '....#', '.####', '#...#', '#...#', '#...#', '.####', '.....', '.....'],
    'e': ['.....', '.....', '.###.', '#...#', '#####', '#....', '.###.', '.....', '.....'],
    'r': ['.....', '.....', '#.##.', '##..#', '#....', '#....', '#....', '.....', '.....'],
    'h': ['#....', '#....', '####.', '#...#', '#...#', '#...#', '#...#', '.....', '.....'],
    'o': ['.....', '.....', '.###.', '#...#', '#...#', '#...#', '.###.', '.....', '.....'],
    'p': ['.....', '.....', '####.', '#...#', '#...#', '#...#', '####.', '#....', '#....'],
}


def logo(text='Cinderhop', k=5):
    cols = sum(len(GLYPHS[c][0]) for c in text) + len(text) - 1
    mask = np.zeros((9, cols), bool)
    x = 0
    for c in text:
        g = GLYPHS[c]
        for r, row in enumerate(g):
            for cx, ch in enumerate(row):
                if ch == '#':
                    mask[r, x + cx] = True
        x += len(g[0]) + 1
    big = np.kron(mask, np.ones((k, k), bool))
    h, w = big.shape
    pad = 8
    img = np.zeros((h + pad * 2 + 4, w + pad * 2, 4), np.uint8)
    grad = ['#fff4b0', '#ffd23a', '#ffa42a', '#f0661a', '#c8300c']
    for y in range(h):
        t = y / (7 * k)
        col = rgba(grad[min(len(grad) - 1, int(t * len(grad)))])
        for xx in np.nonzero(big[y])[0]:
            img[y + pad, xx + pad] = col
    # light top edge of every block row
    for y in range(1, h):
        for xx in np.nonzero(big[y] & ~big[y - 1])[0]:
            img[y + pad, xx + pad] = rgba('#ffffff')
    out = Image.fromarray(img, 'RGBA')
    out = outline(out, OUTLINE, diagonal=True)
    out = outline(out, OUTLINE, diagonal=True)
    shadow = Image.fromarray(np.where(np.array(out)[:, :, 3:4] > 0, np.array(rgba('#3a1a2a'), np.uint8),
                                      np.zeros(4, np.uint8)), 'RGBA')
    final = Image.new('RGBA', out.size)
    final.alpha_composite(shadow, (0, 3))
    final.alpha_composite(out)
    # an ember flame for the dot of the i
    ix = pad + (len(GLYPHS['C'][0]) + 1) * k + k // 2
    fl = new(final.width, final.height)
    poly(fl, [(ix - 4, pad + k + 1), (ix + 1, pad - 7), (ix + 6, pad + k + 1)], '#ff6a1a')
    poly(fl, [(ix - 1, pad + k), (ix + 1, pad - 2), (ix + 3, pad + k)], '#fff4b0')
    final.alpha_composite(outline(fl))
    return final


def splash(folder, sprites):
    bg = new(640, 360)
    for layer in ('far', 'mid', 'near'):
        bg.alpha_composite(Image.open(os.path.join(sprites, 'bg_grass_%s.png' % layer)).convert('RGBA'))
    lg = scale(logo(), 2)
    bg.alpha_composite(lg, ((640 - lg.width) // 2, 90))
    save_png(bg, os.path.join(folder, 'splash.png'))
    save_png(logo(), os.path.join(folder, 'logo.png'))
    # world cards for the world page
    for i, world in enumerate(('grass', 'snow', 'lava'), 1):
        card = new(640, 360)
        for layer in ('far', 'mid', 'near'):
            card.alpha_composite(Image.open(os.path.join(sprites, 'bg_%s_%s.png' % (world, layer))).convert('RGBA'))
        card = card.resize((128, 72), Image.NEAREST)
        framed = new(136, 80)
        _round_box(framed, (0, 0, 135, 79), 6, OUTLINE)
        _round_box(framed, (1, 1, 134, 78), 5, '#c8925a')
        framed.alpha_composite(card, (4, 4))
        save_png(framed, os.path.join(folder, 'world_%d.png' % i))


def build(folder, sprites):
    panels(folder)
    buttons(folder)
    icons(folder)
    controls(folder)
    bars(folder)
    splash(folder, sprites)
