"""Drawing primitives, colour helpers and sprite-sheet writing.

Everything is drawn at 1 art pixel = 1 image pixel (32 px = 1 world unit) with
no anti-aliasing, so sheets stay crisp when the renderer scales them up.
"""
import json
import math
import os

import numpy as np
from PIL import Image, ImageDraw

OUTLINE = (26, 16, 32, 255)
CLEAR = (0, 0, 0, 0)


def rgba(c, a=255):
    """Accept '#rrggbb' or a 3/4-tuple; return an RGBA tuple."""
    if isinstance(c, str):
        c = c.lstrip('#')
        return (int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16), a)
    if len(c) == 3:
        return (c[0], c[1], c[2], a)
    return tuple(c)


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def shade(c, f):
    """f < 1 darkens, f > 1 lightens toward white."""
    c = rgba(c)
    if f <= 1:
        return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3])
    t = min(1.0, f - 1)
    return mix(c, (255, 255, 255, c[3]), t)


def new(w, h, fill=CLEAR):
    return Image.new('RGBA', (w, h), fill)


def draw(img):
    return ImageDraw.Draw(img)


def ellipse(img, box, fill, outline=None):
    draw(img).ellipse(box, fill=rgba(fill), outline=rgba(outline) if outline else None)


def rect(img, box, fill):
    draw(img).rectangle(box, fill=rgba(fill))


def poly(img, pts, fill):
    draw(img).polygon([tuple(p) for p in pts], fill=rgba(fill))


def line(img, pts, fill, width=1):
    draw(img).line([tuple(p) for p in pts], fill=rgba(fill), width=width)


def px(img, x, y, c):
    if 0 <= x < img.width and 0 <= y < img.height:
        img.putpixel((int(x), int(y)), rgba(c))


def alpha_mask(img):
    return np.array(img)[:, :, 3] > 0


def outline(img, color=OUTLINE, diagonal=False):
    """Draw a 1 px outline around every opaque region, outside it."""
    a = np.array(img)
    m = a[:, :, 3] > 0
    d = np.zeros_like(m)
    d[1:, :] |= m[:-1, :]
    d[:-1, :] |= m[1:, :]
    d[:, 1:] |= m[:, :-1]
    d[:, :-1] |= m[:, 1:]
    if diagonal:
        d[1:, 1:] |= m[:-1, :-1]
        d[:-1, :-1] |= m[1:, 1:]
        d[1:, :-1] |= m[:-1, 1:]
        d[:-1, 1:] |= m[1:, :-1]
    ring = d & ~m
    a[ring] = rgba(color)
    return Image.fromarray(a, 'RGBA')


def inner_edge(img, color, side='bottom', width=1):
    """Tint opaque pixels that border transparency on one side (cheap shading)."""
    a = np.array(img)
    m = a[:, :, 3] > 0
    e = np.zeros_like(m)
    for k in range(1, width + 1):
        if side == 'bottom':
            e[:-k, :] |= m[:-k, :] & ~m[k:, :]
        elif side == 'top':
            e[k:, :] |= m[k:, :] & ~m[:-k, :]
        elif side == 'left':
            e[:, k:] |= m[:, k:] & ~m[:, :-k]
        elif side == 'right':
            e[:, :-k] |= m[:, :-k] & ~m[:, k:]
    e &= m
    a[e] = rgba(color)
    return Image.fromarray(a, 'RGBA')


def recolor(img, mapping):
    """Swap exact colours (palette swaps for character variants)."""
    a = np.array(img)
    out = a.copy()
    for src, dst in mapping.items():
        s = np.array(rgba(src), dtype=np.uint8)
        hit = np.all(a == s, axis=2)
        out[hit] = rgba(dst)
    return Image.fromarray(out, 'RGBA')


def paste(dst, src, x, y):
    """Alpha-composite src onto dst at integer (x, y); src may hang over edges."""
    w, h = src.size
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(dst.width, x + w), min(dst.height, y + h)
    if x1 <= x0 or y1 <= y0:
        return
    crop = src.crop((x0 - x, y0 - y, x1 - x, y1 - y))
    dst.alpha_composite(crop, (x0, y0))


def rotate(img, deg, center=None):
    return img.rotate(deg, resample=Image.NEAREST, center=center)


def flip_x(img):
    return img.transpose(Image.FLIP_LEFT_RIGHT)


def scale(img, k):
    return img.resize((img.width * k, img.height * k), Image.NEAREST)


def set_alpha(img, a):
    arr = np.array(img)
    arr[:, :, 3] = (arr[:, :, 3].astype(np.int32) * a // 255).astype(np.uint8)
    return Image.fromarray(arr, 'RGBA')


def periodic_noise(rng, w, h, cells_x, cells_y):
    """Smooth value noise that wraps at the image edges (tileable)."""
    g = rng.random((cells_y, cells_x))
    ys = np.arange(h) * cells_y / h
    xs = np.arange(w) * cells_x / w
    y0 = np.floor(ys).astype(int)
    x0 = np.floor(xs).astype(int)
    fy = ys - y0
    fx = xs - x0
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    y1 = (y0 + 1) % cells_y
    x1 = (x0 + 1) % cells_x
    a = g[y0][:, x0]
    b = g[y0][:, x1]
    c = g[y1][:, x0]
    d = g[y1][:, x1]
    top = a + (b - a) * fx[None, :]
    bot = c + (d - c) * fx[None, :]
    return top + (bot - top) * fy[:, None]


BAYER4 = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0


def quantize(values, colors, dither=True):
    """Map values in [0,1] to a limited palette with ordered dithering."""
    h, w = values.shape
    n = len(colors)
    v = values * (n - 1)
    if dither:
        t = np.tile(BAYER4, (h // 4 + 1, w // 4 + 1))[:h, :w]
        idx = np.floor(v + t).astype(int)
    else:
        idx = np.round(v).astype(int)
    idx = np.clip(idx, 0, n - 1)
    pal = np.array([rgba(c) for c in colors], dtype=np.uint8)
    return Image.fromarray(pal[idx], 'RGBA')


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)


def save_png(img, path):
    ensure_dir(os.path.dirname(path))
    img.save(path, optimize=True)


def write_json(obj, path):
    ensure_dir(os.path.dirname(path))
    with open(path, 'w') as f:
        json.dump(obj, f, indent=2)
        f.write('\n')


class Sheet:
    """A grid of equal frames plus named clips, written as PNG + JSON."""

    def __init__(self, name, fw, fh, pivot=(0.5, 0.0), columns=8):
        self.name = name
        self.fw, self.fh = fw, fh
        self.pivot = pivot
        self.columns = columns
        self.frames = []
        self.clips = {}

    def add_frame(self, img):
        assert img.size == (self.fw, self.fh), (self.name, img.size)
        self.frames.append(img)
        return len(self.frames) - 1

    def clip(self, name, imgs, fps=8, loop=True):
        ids = [self.add_frame(i) for i in imgs]
        self.clips[name] = {'frames': ids, 'fps': fps, 'loop': loop}
        return ids

    def clip_ids(self, name, ids, fps=8, loop=True):
        self.clips[name] = {'frames': list(ids), 'fps': fps, 'loop': loop}

    def image(self):
        n = len(self.frames)
        cols = min(self.columns, n)
        rows = (n + cols - 1) // cols
        out = new(cols * self.fw, rows * self.fh)
        for i, f in enumerate(self.frames):
            out.alpha_composite(f, ((i % cols) * self.fw, (i // cols) * self.fh))
        return out

    def save(self, folder):
        save_png(self.image(), os.path.join(folder, self.name + '.png'))
        write_json({
            'image': self.name + '.png',
            'frameWidth': self.fw,
            'frameHeight': self.fh,
            'pixelsPerUnit': 32,
            'pivot': [self.pivot[0], self.pivot[1]],
            'clips': self.clips,
        }, os.path.join(folder, self.name + '.json'))


def single(name, img, folder, pivot=(0.5, 0.5)):
    s = Sheet(name, img.width, img.height, pivot)
    s.clip('default', [img], fps=1, loop=True)
    s.save(folder)
    return s
