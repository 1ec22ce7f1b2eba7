"""Placeholder sound clips, synthesised: the content's clips until recorded ones replace them.

Writes content/audio/<clip id>.wav (16-bit mono). Run: python3 content/tools/sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 16000
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "audio")


def write(name, samples):
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def envelope(i, n, attack=0.01, release=0.3):
    t, a, r = i / RATE, attack, release
    total = n / RATE
    return min(1.0, t / a if a > 0 else 1.0) * min(1.0, (total - t) / r if r > 0 else 1.0)


def drone(seconds=6.0):
    # Two detuned low tones and a slow swell; the loop's ends meet at zero phase of the swell.
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        swell = 0.6 + 0.4 * math.sin(2 * math.pi * t / seconds)
        s = 0.3 * math.sin(2 * math.pi * 55 * t) + 0.2 * math.sin(2 * math.pi * 55.5 * t)
        s += 0.08 * math.sin(2 * math.pi * 110.3 * t)
        out.append(s * swell * 0.8)
    return out


def din(seconds=0.8):
    n = int(seconds * RATE)
    return [math.exp(-4 * i / RATE) * (0.6 * math.sin(2 * math.pi * 70 * i / RATE) +
                                         0.3 * math.sin(2 * math.pi * 141 * i / RATE)) for i in range(n)]


def footstep(seconds=0.18, seed=1):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, low = [], 0.0
    for i in range(n):
        low += (rnd.uniform(-1, 1) - low) * 0.15  # a dull thud: low-passed noise
        out.append(low * 2.5 * math.exp(-30 * i / RATE))
    return out


def door(seconds=1.2, seed=2):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        creak = math.sin(2 * math.pi * (300 + 120 * math.sin(2 * math.pi * 3 * t)) * t) * 0.25
        out.append((creak + rnd.uniform(-0.05, 0.05)) * envelope(i, n, 0.05, 0.3))
    return out


def scream(seconds=1.4, seed=3):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 700 + 500 * t + 60 * math.sin(2 * math.pi * 7 * t)
        phase += 2 * math.pi * f / RATE
        s = 0.5 * math.sin(phase) + 0.2 * math.sin(2 * phase) + rnd.uniform(-0.15, 0.15)
        out.append(s * envelope(i, n, 0.05, 0.5))
    return out


def drip(seconds=0.35):
    # A drop into a puddle: a short plink falling in pitch.
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (1400 - 900 * t / seconds) / RATE
        out.append(0.5 * math.sin(phase) * math.exp(-14 * t) * envelope(i, n, 0.002, 0.05))
    return out


def growl(seconds=1.2, seed=4):
    # A throaty rumble: a low tone wobbling in pitch under rough noise, swelling then dying.
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, phase, rough = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (85 + 25 * math.sin(2 * math.pi * 9 * t)) / RATE
        rough += (rnd.uniform(-1, 1) - rough) * 0.3
        s = 0.45 * math.sin(phase) + 0.2 * math.sin(2 * phase + 0.5) + 0.35 * rough
        out.append(s * envelope(i, n, 0.15, 0.5))
    return out


def bite(seconds=0.25, seed=5):
    # A snap: a sharp click and a short burst of noise.
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    return [(rnd.uniform(-1, 1) * 0.7 + 0.3 * math.sin(2 * math.pi * 220 * i / RATE)) * math.exp(-25 * i / RATE)
            for i in range(n)]


CLIPS = {
    "MenuMusic": drone,
    "StartDin": din,
    "Drone": lambda: drone(4.0),
    "Footstep": footstep,
    "Door": door,
    "Scream": scream,
    "Drip": drip,
    "Growl": growl,
    "Bite": bite,
}

if __name__ == "__main__":
    for name, make in CLIPS.items():
        write(name, make())
