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


def bite(seconds=0.3, seed=5):
    # A snap: two clacks of teeth and a short tearing burst under a low grunt.
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, tear = [], 0.0
    for i in range(n):
        t = i / RATE
        clack = sum(math.exp(-300 * (t - at)) * (1 if t >= at else 0) for at in (0.0, 0.045))
        tear += (rnd.uniform(-1, 1) - tear) * 0.5
        grunt = math.sin(2 * math.pi * 110 * t) * math.exp(-12 * t)
        s = 0.8 * clack * rnd.uniform(-1, 1) + 0.5 * tear * math.exp(-18 * (t - 0.05) ** 2 * 40) + 0.35 * grunt
        out.append(s * envelope(i, n, 0.001, 0.08))
    return out


def wood_step(seconds=0.2, seed=1, weight=1.0, sharp=0.0):
    # A foot on old boards: a dull low thud, a board's short knock and, running, a scuff.
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, low, high = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        noise = rnd.uniform(-1, 1)
        low += (noise - low) * 0.12
        high += (noise - high) * 0.6
        knock = math.sin(2 * math.pi * (180 - 200 * t) * t) * math.exp(-45 * t)
        s = weight * (2.2 * low * math.exp(-28 * t) + 0.35 * knock) + sharp * high * 0.5 * math.exp(-60 * t)
        out.append(s * envelope(i, n, 0.002, 0.05))
    return out


def cloth_shuffle(seconds=0.35, seed=6):
    # Crawling: knees and hands dragging, a soft swell of filtered noise.
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        low += (rnd.uniform(-1, 1) - low) * 0.25
        out.append(low * 1.1 * math.sin(math.pi * t / seconds))
    return out


def vent_step(seconds=0.4, seed=7):
    # A hand on a sheet-metal duct: a hollow bong with a rattle.
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        ring = sum(a * math.sin(2 * math.pi * f * t) for f, a in ((310, 0.3), (447, 0.2), (731, 0.12), (1190, 0.06)))
        out.append((ring * math.exp(-9 * t) + rnd.uniform(-0.2, 0.2) * math.exp(-40 * t)) * envelope(i, n, 0.002, 0.1))
    return out


def monster_step(seconds=0.35, seed=8):
    # Something heavy: a deep thump felt more than heard, and a drag.
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        low += (rnd.uniform(-1, 1) - low) * 0.08
        thump = math.sin(2 * math.pi * (60 - 40 * t) * t) * math.exp(-12 * t)
        out.append((0.7 * thump + 2.0 * low * math.exp(-6 * t)) * envelope(i, n, 0.005, 0.1))
    return out


def chime(notes, seconds=0.5):
    # Bell-like notes one after another: a pickup, a claimed reward.
    n = int(seconds * RATE)
    step = n // len(notes)
    out = []
    for i in range(n):
        k = min(i // step, len(notes) - 1)
        t = (i - k * step) / RATE
        f = notes[k]
        s = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2.76 * f * t) * math.exp(-8 * t)
        out.append(0.35 * s * math.exp(-6 * t) * envelope(i, n, 0.003, 0.1))
    return out


def crackle(seconds=2.0, seed=9):
    # A burning torch: a soft roar with random pops; loops (both ends fade to the roar's floor).
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, roar, pop = [], 0.0, 0.0
    for i in range(n):
        roar += (rnd.uniform(-1, 1) - roar) * 0.05
        if rnd.random() < 0.0025:
            pop = rnd.uniform(0.4, 0.9) * (1 if rnd.random() < 0.5 else -1)
        pop *= 0.93
        out.append(0.6 * roar + pop * rnd.uniform(0.5, 1))
    return out


def hit_sting(seconds=0.6, seed=10):
    # Being hurt: a hard dissonant stab over a thud, dying fast.
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        stab = sum(math.sin(2 * math.pi * f * t) for f in (466, 494, 932)) / 3
        thud = math.sin(2 * math.pi * 70 * t) * math.exp(-15 * t)
        out.append((0.55 * stab * math.exp(-5 * t) + 0.5 * thud + rnd.uniform(-0.1, 0.1) * math.exp(-30 * t))
                   * envelope(i, n, 0.002, 0.2))
    return out


def heartbeat(seconds=1.0):
    # Lub-dub, once a second; the loop's ends are silent.
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        beat = 0.0
        for at, amp in ((0.05, 1.0), (0.3, 0.7)):
            if t >= at:
                u = t - at
                beat += amp * math.sin(2 * math.pi * 48 * u) * math.exp(-22 * u)
        out.append(0.8 * beat)
    return out


CLIPS = {
    "MenuMusic": drone,
    "StartDin": din,
    "Drone": lambda: drone(4.0),
    "Footstep": wood_step,
    "Door": door,
    "Scream": scream,
    "Drip": drip,
    "Growl": growl,
    "Bite": bite,
    "FootstepRun": lambda: wood_step(0.18, seed=11, weight=1.2, sharp=0.8),
    "CrawlStep": cloth_shuffle,
    "VentStep": vent_step,
    "MonsterStep": monster_step,
    "Pickup": lambda: chime([880, 1320], 0.35),
    "Claim": lambda: chime([660, 880, 1320], 0.7),
    "TorchCrackle": crackle,
    "HitSting": hit_sting,
    "Heartbeat": heartbeat,
}

if __name__ == "__main__":
    for name, make in CLIPS.items():
        write(name, make())
