#!/usr/bin/python3
"""Synthesise the sound effects and music of Cinderhop.

Run with Debian's python3 (numpy): /usr/bin/python3 tools/gen_sound.py
Effects are 16-bit mono WAV at 22050 Hz. Music tracks are composed from fixed
seeds, rendered as exact loops (note tails wrap round to the start, so the
seam is silent-free) and encoded to OGG with oggenc when it is installed,
else written as WAV.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, 'data', 'sounds')


# --- oscillators and envelopes -------------------------------------------------

def t_axis(dur):
    return np.arange(int(dur * RATE)) / RATE


def phase_of(freq, dur):
    """Running phase (cycles) for a constant or per-sample frequency."""
    n = int(dur * RATE)
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    return np.cumsum(f) / RATE


def square(freq, dur, duty=0.5):
    ph = phase_of(freq, dur) % 1.0
    return np.where(ph < duty, 1.0, -1.0)


def triangle(freq, dur):
    ph = phase_of(freq, dur) % 1.0
    return 4 * np.abs(ph - 0.5) - 1


def sine(freq, dur):
    return np.sin(2 * np.pi * phase_of(freq, dur))


def noise(dur, seed=0):
    return np.random.default_rng(seed).uniform(-1, 1, int(dur * RATE))


def lowpass(x, alpha):
    """One-pole low-pass; alpha in (0, 1], smaller = darker."""
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc += alpha * (v - acc)
        y[i] = acc
    return y


def highpass(x, alpha):
    return x - lowpass(x, alpha)


def env(n, attack=0.005, decay=None, sustain=1.0, release=0.05, total=None):
    """Linear attack, optional exponential decay toward sustain, linear release."""
    total = total or n / RATE
    t = np.arange(n) / RATE
    e = np.ones(n)
    a = max(1, int(attack * RATE))
    e[:a] = np.linspace(0, 1, a)
    if decay:
        e[a:] = sustain + (1 - sustain) * np.exp(-(t[a:] - attack) / decay)
    r = max(1, int(release * RATE))
    if r < n:
        e[-r:] *= np.linspace(1, 0, r)
    return e


def sweep(f0, f1, dur, curve=1.0):
    n = int(dur * RATE)
    k = np.linspace(0, 1, n) ** curve
    return f0 * (f1 / f0) ** k


def note_hz(name):
    """'A4' style names, sharps as '#'."""
    names = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    n = names[name[0]]
    rest = name[1:]
    if rest.startswith('#'):
        n += 1
        rest = rest[1:]
    elif rest.startswith('b'):
        n -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((n + (octave - 4) * 12) / 12)


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def seq(notes, wave_fn=square, gap=0.0, **kw):
    """Concatenate (freq or name, seconds) notes, each with its own envelope."""
    parts = []
    for f, d in notes:
        f = note_hz(f) if isinstance(f, str) else f
        if f <= 0:
            parts.append(np.zeros(int(d * RATE)))
            continue
        x = wave_fn(f, d, **kw) if kw else wave_fn(f, d)
        parts.append(x * env(len(x), 0.004, decay=d * 0.6, sustain=0.3, release=min(0.03, d / 3)))
        if gap:
            parts.append(np.zeros(int(gap * RATE)))
    return np.concatenate(parts)


def write_wav(path, x, rate=RATE, max_rms=None):
    x = np.asarray(x, dtype=np.float64)
    peak = np.max(np.abs(x)) or 1.0
    gain = 0.85 / peak
    rms = np.sqrt(np.mean(x ** 2)) or 1.0
    if max_rms:
        # square waves at full peak are far louder than noisy effects: level them by power
        gain = min(gain, max_rms / rms)
    x = x * gain
    data = (np.clip(x, -1, 1) * 32767).astype('<i2')
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


# --- effects ---------------------------------------------------------------------

def fx_jump():
    d = 0.16
    return square(sweep(280, 720, d, 0.7), d, 0.25) * env(int(d * RATE), 0.003, decay=0.08, sustain=0.2)


def fx_land():
    d = 0.09
    n = lowpass(noise(d, 1), 0.12) * 2.5
    s = sine(sweep(110, 50, d), d)
    return (n + s) * env(int(d * RATE), 0.001, decay=0.03, sustain=0.0, release=0.01)


def fx_hurt():
    d = 0.3
    f = sweep(620, 180, d) * (1 + 0.06 * np.sin(2 * np.pi * 30 * t_axis(d)))
    return square(f, d, 0.4) * env(int(d * RATE), 0.002, decay=0.15, sustain=0.3)


def fx_dead():
    return seq([('G4', 0.12), ('E4', 0.12), ('C4', 0.12), ('G3', 0.14), ('F#3', 0.14), ('F3', 0.4)],
               square, duty=0.5)


def fx_coin():
    return np.concatenate([square(note_hz('B5'), 0.06, 0.5) * 0.8,
                           square(note_hz('E6'), 0.24, 0.5) * env(int(0.24 * RATE), 0.001, decay=0.08,
                                                                   sustain=0.0)])


def fx_checkpoint():
    return seq([('C5', 0.08), ('E5', 0.08), ('G5', 0.08), ('C6', 0.3)], square, duty=0.25)


def fx_shoot():
    d = 0.16
    tone = square(sweep(1100, 260, d, 0.5), d, 0.5) * 0.6
    hiss = highpass(noise(d, 2), 0.3) * 0.5
    return (tone + hiss) * env(int(d * RATE), 0.001, decay=0.05, sustain=0.0)


def fx_hit():
    d = 0.09
    return (lowpass(noise(d, 3), 0.5) + square(sweep(300, 90, d), d) * 0.5) * env(int(d * RATE), 0.001,
                                                                                 decay=0.03, sustain=0)


def fx_miss():
    """A shot that meets nothing it can hurt: a short dull puff."""
    d = 0.12
    puff = lowpass(noise(d, 9), 0.2) * 1.8
    thud = sine(sweep(180, 70, d), d) * 0.4
    return (puff + thud) * env(int(d * RATE), 0.001, decay=0.04, sustain=0.0, release=0.02)


def fx_break():
    d = 0.36
    x = lowpass(noise(d, 4), 0.35) * env(int(d * RATE), 0.001, decay=0.1, sustain=0)
    clicks = np.zeros_like(x)
    rng = np.random.default_rng(5)
    for _ in range(7):
        i = int(rng.integers(0, len(x) - 400))
        clicks[i:i + 300] += noise(300 / RATE, int(i)) * np.linspace(1, 0, 300)
    return x * 1.4 + clicks * 0.6


def fx_spring():
    d = 0.42
    t = t_axis(d)
    f = sweep(180, 720, d, 0.5) * (1 + 0.12 * np.sin(2 * np.pi * 18 * t))
    return (triangle(f, d) * 0.8 + square(f, d, 0.3) * 0.25) * env(len(t), 0.003, decay=0.18, sustain=0.1)


def fx_click():
    d = 0.035
    return square(1400, d, 0.5) * env(int(d * RATE), 0.001, decay=0.01, sustain=0, release=0.005)


def fx_alarm():
    notes = []
    for _ in range(4):
        notes += [(880, 0.12), (660, 0.12)]
    return seq(notes, square, duty=0.5)


def fx_timeup():
    d = 0.9
    t = t_axis(d)
    f = sweep(520, 260, d)
    return square(f, d, 0.5) * (0.6 + 0.4 * np.sin(2 * np.pi * 8 * t)) * env(len(t), 0.01, release=0.2)


def fx_levelfinished():
    mel = [('C5', 0.12), ('E5', 0.12), ('G5', 0.12), ('C6', 0.24), ('G5', 0.12), ('C6', 0.7)]
    har = [('E4', 0.12), ('G4', 0.12), ('C5', 0.12), ('E5', 0.24), ('E5', 0.12), ('E5', 0.7)]
    bass = [('C3', 0.36), ('G3', 0.36), ('C3', 0.82)]
    a = seq(mel, square, duty=0.25)
    b = seq(har, square, duty=0.5) * 0.5
    c = seq(bass, triangle) * 0.8
    n = max(len(a), len(b), len(c))
    return sum(np.pad(v, (0, n - len(v))) for v in (a, b, c))


def fx_gameover():
    mel = [('G4', 0.3), ('F#4', 0.3), ('F4', 0.3), ('E4', 0.9)]
    bass = [('C3', 0.6), ('B2', 0.6), ('C3', 0.6)]
    a = seq(mel, triangle)
    b = seq(bass, square, duty=0.5) * 0.3
    n = max(len(a), len(b))
    return sum(np.pad(v, (0, n - len(v))) for v in (a, b))


def fx_counting():
    # one tick in an exact 60 ms cell, so repeating it keeps an even rhythm
    d = 0.06
    x = np.zeros(int(d * RATE))
    tick = square(1760, 0.02, 0.5) * env(int(0.02 * RATE), 0.001, decay=0.006, sustain=0, release=0.003)
    x[:len(tick)] = tick
    return x


def periodic_noise(dur, seed, lo, hi):
    """Band-limited noise whose end joins its start (random phases on whole-cycle bins)."""
    n = int(dur * RATE)
    rng = np.random.default_rng(seed)
    spec = np.zeros(n // 2 + 1, complex)
    freqs = np.fft.rfftfreq(n, 1 / RATE)
    band = (freqs > lo) & (freqs < hi)
    spec[band] = np.exp(2j * np.pi * rng.random(band.sum()))
    return np.fft.irfft(spec, n)


def fx_wallslide():
    d = 0.6
    x = periodic_noise(d, 6, 900, 4200)
    t = t_axis(d)
    # a gentle flutter with a whole number of cycles in the clip, so the loop is seamless
    return x * (0.8 + 0.2 * np.sin(2 * np.pi * 6 * t / d))


def fx_melee():
    d = 0.2
    t = t_axis(d)
    x = noise(d, 7)
    y = np.zeros_like(x)
    acc = 0.0
    cut = 0.05 + 0.5 * np.sin(np.pi * t / d)
    for i, v in enumerate(x):
        acc += cut[i] * (v - acc)
        y[i] = acc
    return highpass(y, 0.1) * np.sin(np.pi * t / d) ** 2


def fx_pickup():
    return seq([('E5', 0.06), ('A5', 0.06), ('E6', 0.16)], triangle)


def fx_enemy_dead():
    d = 0.3
    pop = lowpass(noise(0.04, 8), 0.6) * np.linspace(1, 0, int(0.04 * RATE))
    tone = square(sweep(900, 120, d, 0.6), d, 0.5) * env(int(d * RATE), 0.002, decay=0.1, sustain=0.1) * 0.6
    out = tone.copy()
    out[:len(pop)] += pop
    return out


def fx_boss_hit():
    d = 0.45
    t = t_axis(d)
    thud = sine(sweep(140, 40, d), d) * env(len(t), 0.001, decay=0.12, sustain=0)
    ring = (sine(620, d) + 0.5 * sine(1530, d)) * env(len(t), 0.001, decay=0.15, sustain=0) * 0.35
    return thud + ring + lowpass(noise(d, 9), 0.4) * env(len(t), 0.001, decay=0.03, sustain=0) * 0.6


def fx_stomp():
    d = 0.16
    return (square(sweep(260, 70, d, 0.7), d, 0.5) * 0.6 + lowpass(noise(d, 10), 0.2)) * env(
        int(d * RATE), 0.001, decay=0.05, sustain=0)


def fx_explosion():
    d = 1.0
    t = t_axis(d)
    x = noise(d, 11)
    y = np.zeros_like(x)
    acc = 0.0
    cut = 0.5 * np.exp(-t / 0.25) + 0.03
    for i, v in enumerate(x):
        acc += cut[i] * (v - acc)
        y[i] = acc
    rumble = sine(sweep(70, 30, d), d) * 0.6
    return (y * 2 + rumble) * env(len(t), 0.002, decay=0.3, sustain=0, release=0.1)


def fx_splash():
    """A fish bursting out of the water: a wet hiss over a rising gulp."""
    d = 0.35
    t = t_axis(d)
    hiss = lowpass(noise(d, 12), 0.45) * env(len(t), 0.002, decay=0.12, sustain=0.15) * 1.4
    gulp = sine(sweep(220, 520, d * 0.5, 0.6), d * 0.5) * env(int(d * 0.5 * RATE), 0.002, decay=0.1, sustain=0) * 0.5
    out = hiss.copy()
    out[:len(gulp)] += gulp
    return out


def fx_screech():
    """Something dropping from above: a shrill wobbling cry."""
    d = 0.4
    f = sweep(1400, 700, d, 0.8) * (1 + 0.08 * np.sin(2 * np.pi * 24 * t_axis(d)))
    return square(f, d, 0.3) * env(int(d * RATE), 0.004, decay=0.2, sustain=0.2) * 0.7


def fx_launch():
    """A launcher's shot leaving: a low thump with a short whoosh."""
    d = 0.22
    t = t_axis(d)
    thump = sine(sweep(160, 60, d), d) * env(len(t), 0.001, decay=0.08, sustain=0)
    whoosh = highpass(lowpass(noise(d, 13), 0.5), 0.1) * env(len(t), 0.01, decay=0.1, sustain=0) * 0.8
    return thump + whoosh


def fx_portal():
    """An enemy released by a spawner: a bubbling rising warble."""
    d = 0.45
    f = sweep(200, 900, d, 1.4) * (1 + 0.15 * np.sin(2 * np.pi * 18 * t_axis(d)))
    return triangle(f, d) * env(int(d * RATE), 0.01, decay=0.25, sustain=0.3)


EFFECTS = {
    'jump': fx_jump, 'land': fx_land, 'hurt': fx_hurt, 'dead': fx_dead, 'coin': fx_coin,
    'checkpoint': fx_checkpoint, 'shoot': fx_shoot, 'hit': fx_hit, 'miss': fx_miss, 'break': fx_break, 'spring': fx_spring,
    'click': fx_click, 'alarm': fx_alarm, 'timeup': fx_timeup, 'levelfinished': fx_levelfinished,
    'gameover': fx_gameover, 'counting': fx_counting, 'wallslide': fx_wallslide, 'melee': fx_melee,
    'pickup': fx_pickup, 'enemy_dead': fx_enemy_dead, 'boss_hit': fx_boss_hit, 'stomp': fx_stomp,
    'explosion': fx_explosion, 'splash': fx_splash, 'screech': fx_screech, 'launch': fx_launch,
    'portal': fx_portal,
}


# --- bosses --------------------------------------------------------------------------

def fx_boss_strike():
    """The walker's fist: a rising whoosh, then a heavy thump."""
    d = 0.5
    n = int(d * RATE)
    whoosh = highpass(noise(d, 21), 0.6) * np.concatenate([np.linspace(0, 1, n // 3), np.linspace(1, 0, n - n // 3)])
    thump = np.zeros(n)
    k = int(0.16 * RATE)
    th = sine(sweep(110, 35, d - 0.16), d - 0.16)
    th = th * env(len(th), 0.001, decay=0.15, sustain=0)
    m = min(len(th), n - k)
    thump[k:k + m] = th[:m]
    return whoosh * 0.5 + thump


def fx_boss_throw():
    d = 0.35
    return highpass(noise(d, 22), 0.3) * env(int(d * RATE), 0.05, decay=0.2, sustain=0) * 0.8 + \
        square(sweep(180, 90, d), d, 0.3) * env(int(d * RATE), 0.01, decay=0.1, sustain=0) * 0.3


def fx_boss_dive():
    """The flyer's screech as it dives."""
    d = 0.6
    t = t_axis(d)
    f = sweep(1400, 500, d, 0.7) * (1 + 0.03 * np.sin(2 * np.pi * 30 * t))
    return (square(f, d, 0.3) * 0.5 + sine(f * 1.5, d) * 0.3) * env(len(t), 0.02, decay=0.3, sustain=0.3, release=0.1)


def fx_boss_dead():
    d = 1.4
    t = t_axis(d)
    groan = square(sweep(220, 45, d, 0.8), d, 0.4) * env(len(t), 0.01, decay=0.9, sustain=0.2) * 0.5
    rumble = lowpass(noise(d, 23), 0.08) * env(len(t), 0.05, decay=1.0, sustain=0) * 1.5
    return groan + rumble


def fx_gate_close():
    d = 0.6
    t = t_axis(d)
    grind = lowpass(noise(d, 24), 0.15) * (0.6 + 0.4 * np.sin(2 * np.pi * 18 * t)) * env(len(t), 0.02, decay=0.5, sustain=0)
    clang = (sine(180, d) + 0.6 * sine(433, d)) * env(len(t), 0.001, decay=0.25, sustain=0) * 0.4
    return grind + clang


def boss_effects():
    return {'boss_strike': fx_boss_strike, 'boss_throw': fx_boss_throw, 'boss_dive': fx_boss_dive,
            'boss_dead': fx_boss_dead, 'gate_close': fx_gate_close}


EFFECTS.update(boss_effects())


# --- music -------------------------------------------------------------------------

SCALES = {'major': [0, 2, 4, 5, 7, 9, 11], 'minor': [0, 2, 3, 5, 7, 8, 10], 'dorian': [0, 2, 3, 5, 7, 9, 10]}

TRACKS = {
    # name: key (midi of the tonic), scale, bpm, chords (scale degrees, one a bar), lead, seed, drums
    'music_menu': dict(key=60, scale='major', bpm=96, chords=[0, 5, 3, 4, 0, 5, 1, 4, 0, 3, 4, 0],
                       lead='triangle', seed=1, drums='soft'),
    'music_world1': dict(key=67, scale='major', bpm=132, chords=[0, 3, 4, 0, 5, 3, 0, 4] * 2,
                         lead='square25', seed=2, drums='bouncy'),
    'music_world2': dict(key=62, scale='dorian', bpm=112, chords=[0, 5, 2, 6, 0, 5, 3, 4] + [0, 6, 5, 4, 0, 4],
                         lead='bell', seed=3, drums='soft'),
    'music_world3': dict(key=57, scale='minor', bpm=144, chords=[0, 6, 5, 4] * 4 + [0, 4],
                         lead='square50', seed=4, drums='drive'),
}


def boss_tracks():
    """The fight music: fast, minor and driving, one track for every boss."""
    return {'music_boss': dict(key=52, scale='minor', bpm=160, chords=[0, 0, 5, 6, 0, 0, 3, 4] * 2,
                               lead='square50', seed=7, drums='drive')}


TRACKS.update(boss_tracks())

RHYTHMS = [
    [1, 1, 1, 1], [1, 0.5, 0.5, 1, 1], [0.5, 0.5, 1, 0.5, 0.5, 1], [1.5, 0.5, 1, 1], [2, 1, 1],
    [0.5, 0.5, 0.5, 0.5, 1, 1], [1, 1, 2], [0.75, 0.25, 1, 0.75, 0.25, 1],
]


def degree_to_midi(key, scale, deg):
    s = SCALES[scale]
    octave, idx = divmod(deg, len(s))
    return key + 12 * octave + s[idx]


def compose_phrase(rng, chords):
    """Melody notes for a run of bars: (start beat, length, scale degree)."""
    notes = []
    deg = 4 + int(rng.integers(0, 3))
    for bar, ch in enumerate(chords):
        rhythm = RHYTHMS[int(rng.integers(0, len(RHYTHMS)))]
        if bar == len(chords) - 1:
            rhythm = [2, 2] if rng.random() < 0.5 else [1, 1, 2]
        beat = 0.0
        for k, length in enumerate(rhythm):
            tones = [ch + o + 7 * r for r in range(3) for o in (0, 2, 4) if 5 <= ch + o + 7 * r <= 14]
            last = bar == len(chords) - 1 and k == len(rhythm) - 1
            if last:
                deg = min([t for t in tones if (t - ch) % 7 == 0], key=lambda c: abs(c - deg))
            elif beat in (0.0, 2.0) or rng.random() < 0.35:
                # strong beats move to a nearby chord tone, never the same note three times
                near = [c for c in tones if 0 < abs(c - deg) <= 3] or tones
                deg = int(rng.choice(near))
            else:
                deg += int(rng.choice([-2, -1, -1, 1, 1, 2]))
            deg = int(np.clip(deg, 5, 14))
            if rng.random() < 0.08 and 0 < k and not last:
                notes.append((bar * 4 + beat, length, None))   # a rest
            else:
                notes.append((bar * 4 + beat, length, deg))
            beat += length
    return notes


def lead_voice(kind, freq, dur):
    n = int(dur * RATE)
    if kind == 'triangle':
        x = triangle(freq, dur) * env(n, 0.01, decay=0.4, sustain=0.6, release=0.04)
    elif kind == 'square25':
        t = t_axis(dur)
        vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * t) * np.clip(t * 4, 0, 1)
        x = square(freq * vib, dur, 0.25) * env(n, 0.005, decay=0.25, sustain=0.5, release=0.04) * 0.55
    elif kind == 'square50':
        x = square(freq, dur, 0.5) * env(n, 0.004, decay=0.2, sustain=0.45, release=0.03) * 0.45
    else:  # bell
        x = (sine(freq, dur) + 0.35 * sine(freq * 2, dur) + 0.15 * sine(freq * 3.01, dur)) * env(
            n, 0.002, decay=0.35, sustain=0.15, release=0.05) * 0.8
    return x


def add_wrapped(buf, x, start):
    """Mix x into buf at start, wrapping past the end to the beginning (seamless loop)."""
    n = len(buf)
    i = int(start) % n
    end = i + len(x)
    if end <= n:
        buf[i:end] += x
    else:
        first = n - i
        buf[i:] += x[:first]
        rest = x[first:]
        while len(rest):
            k = min(n, len(rest))
            buf[:k] += rest[:k]
            rest = rest[k:]


def kick(d=0.18):
    return sine(sweep(150, 45, d, 0.5), d) * env(int(d * RATE), 0.001, decay=0.06, sustain=0)


def snare(seed, d=0.14):
    return (highpass(noise(d, seed), 0.35) * 0.8 + triangle(190, d) * 0.3) * env(int(d * RATE), 0.001,
                                                                                decay=0.04, sustain=0)


def hat(seed, d=0.04):
    return highpass(noise(d, seed), 0.6) * env(int(d * RATE), 0.001, decay=0.012, sustain=0)


def render_track(spec):
    rng = np.random.default_rng(spec['seed'])
    beat = 60.0 / spec['bpm']
    bars = len(spec['chords'])
    total = int(round(bars * 4 * beat * RATE))
    lead = np.zeros(total)
    bass = np.zeros(total)
    arp = np.zeros(total)
    drums = np.zeros(total)
    key, scale = spec['key'], spec['scale']
    chords = spec['chords']

    # phrases of four bars; a phrase over chords heard before repeats its tune
    # (with a small change the second time), except the third of every four,
    # which always gets a fresh tune: an A A' B A shape
    phrases = [tuple(chords[i:i + 4]) for i in range(0, bars, 4)]
    tunes = {}
    melody = []
    for pi, ph in enumerate(phrases):
        if pi % 4 == 2 or ph not in tunes:
            tune = compose_phrase(rng, ph)
            if pi % 4 != 2:
                tunes[ph] = tune
        else:
            tune = tunes[ph]
            if pi % 4 == 1:
                tune = [(b, l, d + 1 if d is not None and b >= 12 and b % 1 == 0 else d) for (b, l, d) in tune]
        melody += [(pi * 16 + b, l, d) for (b, l, d) in tune]
    for (b, l, d) in melody:
        if d is None:
            continue
        lead_key = key if spec['lead'] == 'bell' else key - 12
        f = midi_hz(degree_to_midi(lead_key, scale, d))
        x = lead_voice(spec['lead'], f, l * beat * 0.95)
        add_wrapped(lead, x, b * beat * RATE)

    for bar, ch in enumerate(chords):
        root = degree_to_midi(key, scale, ch) - 24
        fifth = degree_to_midi(key, scale, ch + 4) - 24
        triad = [degree_to_midi(key, scale, ch + k) for k in (0, 2, 4, 7)]
        for k in range(8):
            m = root if k % 4 != 3 else fifth
            if spec['drums'] == 'drive' and k % 2 == 1:
                m = root + 12
            x = triangle(midi_hz(m), beat * 0.48) * env(int(beat * 0.48 * RATE), 0.003, decay=0.2, sustain=0.6,
                                                        release=0.02)
            add_wrapped(bass, x, (bar * 4 + k * 0.5) * beat * RATE)
        for k in range(16):
            m = triad[k % 4] if (bar % 2 == 0) else triad[(3 - k) % 4]
            x = square(midi_hz(m), beat * 0.22, 0.125) * env(int(beat * 0.22 * RATE), 0.002, decay=0.05,
                                                              sustain=0.2, release=0.01)
            add_wrapped(arp, x, (bar * 4 + k * 0.25) * beat * RATE)
        style = spec['drums']
        for k in range(8):
            pos = (bar * 4 + k * 0.5) * beat * RATE
            if style == 'soft':
                if k in (0, 4):
                    add_wrapped(drums, kick() * 0.7, pos)
                if k in (2, 6):
                    add_wrapped(drums, hat(bar * 8 + k) * 0.8, pos)
            elif style == 'bouncy':
                if k in (0, 3, 4):
                    add_wrapped(drums, kick(), pos)
                if k in (2, 6):
                    add_wrapped(drums, snare(bar * 8 + k), pos)
                add_wrapped(drums, hat(bar * 16 + k) * 0.5, pos)
            else:
                if k in (0, 2, 4, 6):
                    add_wrapped(drums, kick(), pos)
                if k in (2, 6):
                    add_wrapped(drums, snare(bar * 8 + k), pos)
                add_wrapped(drums, hat(bar * 16 + k) * 0.6, pos)
                add_wrapped(drums, hat(bar * 16 + k + 500) * 0.4, pos + beat * 0.25 * RATE)

    mix_ = lead * 0.30 + bass * 0.28 + arp * 0.10 + drums * 0.22
    return mix_


def encode(path_wav, path_ogg):
    enc = shutil.which('oggenc')
    if not enc:
        return False
    # a fixed stream serial keeps re-runs byte-identical
    subprocess.run([enc, '-Q', '-q', '2', '--serial', '1', '-o', path_ogg, path_wav], check=True)
    return True


def main(argv):
    os.makedirs(OUT, exist_ok=True)
    only = set(argv)
    for name, fn in EFFECTS.items():
        if only and name not in only:
            continue
        write_wav(os.path.join(OUT, name + '.wav'), fn(), max_rms=0.25)
    for name, spec in TRACKS.items():
        if only and name not in only:
            continue
        x = render_track(spec)
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, name + '.wav')
            write_wav(wav, x)
            ogg = os.path.join(OUT, name + '.ogg')
            if encode(wav, ogg):
                stale = os.path.join(OUT, name + '.wav')
                if os.path.exists(stale):
                    os.remove(stale)
            else:
                shutil.copy(wav, os.path.join(OUT, name + '.wav'))
        print('%s: %.1f s' % (name, len(x) / RATE))
    print('sounds written to data/sounds')


if __name__ == '__main__':
    main(sys.argv[1:])
