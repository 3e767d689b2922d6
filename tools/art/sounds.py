"""Synthesised sound effects and three calm pentatonic loops (mono 16-bit WAV)."""
import math
import os
import wave

import numpy as np

FX_RATE = 44100
BGM_RATE = 22050


def write(path, data, rate, rms=None):
    data = np.asarray(data, np.float64)
    peak = np.max(np.abs(data)) or 1.0
    data = data / peak * 0.85
    if rms:  # loops at one loudness; peaks rounded off softly
        data = data * (rms / max(1e-9, np.sqrt(np.mean(data ** 2))))
        data = np.tanh(data / 0.9) * 0.9
    pcm = (np.clip(data, -1, 1) * 32767).astype("<i2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def t_axis(dur, rate):
    return np.arange(int(dur * rate)) / rate


def env(t, attack, decay):
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    return a * np.exp(-np.maximum(t - attack, 0) / decay)


def noise(n, seed):
    return np.random.RandomState(seed).uniform(-1, 1, n)


def lowpass(x, cutoff, rate):
    # one-pole filter, run twice for a gentler slope
    a = math.exp(-2 * math.pi * cutoff / rate)
    y = np.empty_like(x)
    for _ in range(2):
        acc = 0.0
        for i in range(len(x)):
            acc = (1 - a) * x[i] + a * acc
            y[i] = acc
        x = y.copy()
    return y


def fade_edges(x, rate, ms=4):
    n = int(rate * ms / 1000)
    x = x.copy()
    x[:n] *= np.linspace(0, 1, n)
    x[-n:] *= np.linspace(1, 0, n)
    return x


def bell(t, f, decay=0.8):
    parts = [(1, 1.0), (2.76, 0.4), (5.4, 0.2), (8.9, 0.08)]
    return sum(a * np.sin(2 * np.pi * f * r * t) * np.exp(-t / (decay / r ** 0.5)) for r, a in parts)


def pluck(t, f, decay=1.2, bright=1.0):
    out = np.zeros_like(t)
    for k in range(1, 9):
        out += (1 / k ** (1.3 / bright)) * np.sin(2 * np.pi * f * k * t + k) * np.exp(-t * (1 / decay + 0.9 * k))
    a = np.clip(t / 0.004, 0, 1)
    return out * a


def flute(t, f, dur, seed):
    vib = 1 + 0.006 * np.sin(2 * np.pi * 5.2 * t) * np.clip((t - 0.25) / 0.3, 0, 1)
    ph = 2 * np.pi * f * np.cumsum(vib) / (len(t) and (1 / (t[1] - t[0]) if len(t) > 1 else 1))
    tone = np.sin(ph) + 0.28 * np.sin(2 * ph) + 0.08 * np.sin(3 * ph)
    breath = noise(len(t), seed) * 0.05
    e = np.clip(t / 0.09, 0, 1) * np.clip((dur - t) / 0.25, 0, 1)
    return (tone + breath) * e


# ---------------------------------------------------------------------------
def effects(root):
    r = FX_RATE
    # click: a small wooden block
    t = t_axis(0.07, r)
    x = np.sin(2 * np.pi * 1750 * t) * np.exp(-t / 0.012) + 0.5 * np.sin(2 * np.pi * 3200 * t) * np.exp(-t / 0.006)
    x += noise(len(t), 1) * np.exp(-t / 0.003) * 0.4
    write(os.path.join(root, "click.wav"), fade_edges(x, r), r)
    # flash: a rising shimmer of little bells
    t = t_axis(0.9, r)
    x = np.zeros_like(t)
    for k, f in enumerate([784, 880, 1046.5, 1174.7, 1318.5, 1568]):
        s = int(k * 0.07 * r)
        tt = t[: len(t) - s]
        x[s:] += bell(tt, f, 0.5) * (0.8 + 0.04 * k)
    x *= np.clip((0.9 - t) / 0.2, 0, 1)
    write(os.path.join(root, "flash.wav"), fade_edges(x, r), r)
    # shot: a soft whoosh of qi, pitch falling
    t = t_axis(0.2, r)
    f = 1100 * np.exp(-t * 7) + 300
    ph = 2 * np.pi * np.cumsum(f) / r
    x = np.sin(ph) * env(t, 0.005, 0.05) * 0.6
    x += lowpass(noise(len(t), 2), 3000, r) * env(t, 0.004, 0.06) * 1.5
    write(os.path.join(root, "shot.wav"), fade_edges(x, r), r)
    # hit: a dull thud with a crack
    t = t_axis(0.25, r)
    f = 180 * np.exp(-t * 12) + 55
    ph = 2 * np.pi * np.cumsum(f) / r
    x = np.sin(ph) * env(t, 0.002, 0.08)
    x += noise(len(t), 3) * env(t, 0.001, 0.015) * 0.7
    write(os.path.join(root, "hit.wav"), fade_edges(x, r), r)
    # death: a low gong and a splash of noise fading down
    t = t_axis(0.8, r)
    x = bell(t, 110, 0.9) * 0.8 + bell(t, 164.8, 0.6) * 0.3
    x += lowpass(noise(len(t), 4), 900, r) * env(t, 0.01, 0.2) * 2.5
    x *= np.clip((0.8 - t) / 0.2, 0, 1)
    write(os.path.join(root, "death.wav"), fade_edges(x, r), r)
    # heal: three rising bell tones of the pentatonic scale
    t = t_axis(0.8, r)
    x = np.zeros_like(t)
    for k, f in enumerate([523.25, 659.25, 783.99, 1046.5]):
        s = int(k * 0.1 * r)
        x[s:] += bell(t[: len(t) - s], f, 0.45) * 0.7
    x *= np.clip((0.8 - t) / 0.2, 0, 1)
    write(os.path.join(root, "heal.wav"), fade_edges(x, r), r)


# ---------------------------------------------------------------------------
# Loops. Notes are placed on a beat grid; anything that rings past the end is
# folded back onto the start, so the loop has no seam.
SCALE = [0, 2, 4, 7, 9]  # gong mode pentatonic


def note_freq(base, degree):
    octave, step = divmod(degree, 5)
    return base * 2 ** ((12 * octave + SCALE[step]) / 12)


def render(length, rate, events):
    n = int(length * rate)
    buf = np.zeros(n + rate * 6)
    for start, dur, fn in events:
        s = int(start * rate)
        t = np.arange(int(dur * rate)) / rate
        y = fn(t)
        buf[s:s + len(y)] += y
    out = buf[:n].copy()
    tail = buf[n:]
    k = 0
    while k < len(tail):
        m = min(n, len(tail) - k)
        out[:m] += tail[k:k + m]
        k += m
    return out


def melody_events(phrases, beat, base, voice, start=0.0, vel=1.0):
    ev = []
    t = start
    for deg, beats in phrases:
        if deg is not None:
            ev.append((t, max(beats * beat + 2.5, 2.0), voice(base, deg, beats * beat, vel)))
        t += beats * beat
    return ev, t


def v_pluck(decay=1.6, gain=0.5, bright=1.0):
    def make(base, deg, dur, vel):
        f = note_freq(base, deg)
        return lambda t: pluck(t, f, decay, bright) * gain * vel
    return make


def v_flute(gain=0.35, seed=[0]):
    def make(base, deg, dur, vel):
        f = note_freq(base, deg)
        seed[0] += 1
        s = seed[0]
        return lambda t: flute(t, f, dur + 0.2, s) * gain * vel
    return make


def drum(t, f=70, decay=0.18):
    fr = f * (1 + 1.5 * np.exp(-t * 30))
    ph = 2 * np.pi * np.cumsum(fr) / BGM_RATE
    return np.sin(ph) * env(t, 0.002, decay)


def loops(root):
    r = BGM_RATE
    # title: slow qin plucks over a low drone, 64 bpm, 26 bars of... 24 s
    beat = 60 / 64
    length = beat * 32
    mel = [(5, 2), (7, 1), (8, 1), (7, 2), (5, 2), (4, 3), (2, 1), (3, 4),
           (5, 2), (4, 1), (2, 1), (1, 2), (2, 2), (0, 3), (1, 1), (0, 4)]
    ev, _ = melody_events(mel, beat, 220, v_pluck(2.2, 0.5))
    bass = [(0, 4), (-2, 4), (-5, 4), (-3, 4), (0, 4), (-2, 4), (-4, 4), (-5, 4)]
    ev2, _ = melody_events(bass, beat, 220, v_pluck(3.0, 0.45, 0.7))
    drone = [(0, length, lambda t: 0.06 * np.sin(2 * np.pi * 110 * t) * (0.7 + 0.3 * np.sin(2 * np.pi * t / length)))]
    x = render(length, r, ev + ev2 + drone)
    write(os.path.join(root, "bgm_title.wav"), x, r, rms=0.14)

    # map: a bamboo flute over a walking pluck pattern, 84 bpm
    beat = 60 / 84
    length = beat * 32
    mel = [(7, 2), (8, 1), (10, 1), (9, 2), (7, 2), (8, 1), (7, 1), (5, 2), (4, 4),
           (5, 2), (7, 1), (5, 1), (4, 2), (2, 2), (3, 1), (2, 1), (0, 2), (None, 4)]
    ev, _ = melody_events(mel, beat, 220, v_flute(0.32))
    pat = [(0, 1), (2, 1), (4, 1), (2, 1)] * 2 + [(-1, 1), (1, 1), (3, 1), (1, 1)] * 2 + \
          [(-2, 1), (0, 1), (2, 1), (0, 1)] * 2 + [(-3, 1), (0, 1), (1, 1), (-1, 1)] * 2
    ev2, _ = melody_events(pat, beat, 220, v_pluck(0.9, 0.32))
    x = render(length, r, ev + ev2)
    write(os.path.join(root, "bgm_map.wav"), x, r, rms=0.14)

    # battle: steady drums and a brisk pipa figure, 112 bpm, still in the same calm scale
    beat = 60 / 112
    length = beat * 48
    fig = [(5, 0.5), (7, 0.5), (8, 0.5), (7, 0.5), (5, 0.5), (4, 0.5), (5, 1),
           (4, 0.5), (2, 0.5), (4, 0.5), (5, 0.5), (4, 0.5), (2, 0.5), (0, 1)]
    seq = fig * 2 + [(d + 2, b) for d, b in fig] + [(d - 1, b) for d, b in fig] + fig + [(d + 1, b) for d, b in fig]
    ev, _ = melody_events(seq, beat, 220, v_pluck(0.5, 0.4, 1.4))
    bass = [(0, 4), (-2, 4), (-3, 4), (-5, 4)] * 3
    ev2, _ = melody_events(bass, beat, 110, v_pluck(1.2, 0.5, 0.6))
    drums = []
    for b in range(48):
        drums.append((b * beat, 0.5, (lambda t: drum(t, 70, 0.2) * 0.7) if b % 2 == 0 else (lambda t: drum(t, 120, 0.08) * 0.35)))
        if b % 8 == 7:
            drums.append(((b + 0.5) * beat, 0.5, lambda t: drum(t, 90, 0.12) * 0.5))
    x = render(length, r, ev + ev2 + drums)
    write(os.path.join(root, "bgm_battle.wav"), x, r, rms=0.14)
