#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into content/audio/.

Effects are short mono WAV files (16-bit, 16 kHz) written with the standard library's
`wave` module; they load fast and play without decoding. Music loops are rendered the same
way and then encoded to Ogg Vorbis with `sox` (Debian package "sox"), which keeps each loop
to a few tens of kilobytes. Every sound is drawn from a fixed seed and the Ogg stream serial
is fixed too, so running the script again writes the same bytes.

    python3 scripts/make_sounds.py            # writes content/audio/sfx and content/audio/music
"""
import math
import pathlib
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

RATE = 16000
ROOT = pathlib.Path(__file__).resolve().parent.parent
AUDIO = ROOT / "content" / "audio"
TAU = 2 * math.pi


# ---- Building blocks -------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(buf, part, at=0.0, gain=1.0, wrap=False):
    """Adds `part` into `buf` from `at` seconds; with `wrap` a tail past the end continues
    from the start, which makes a loop seamless."""
    start = int(at * RATE)
    n = len(buf)
    for i, v in enumerate(part):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def envelope(n, attack, decay_rate):
    a = max(1, int(attack * RATE))
    return [(i / a if i < a else 1.0) * math.exp(-decay_rate * max(0, i - a) / RATE) for i in range(n)]


def tone(freq, seconds, shape="sine", attack=0.005, decay=6.0, sweep_to=None, vibrato=0.0):
    """One note; `sweep_to` glides the pitch exponentially over the note."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        f = freq * ((sweep_to / freq) ** t) if sweep_to else freq
        if vibrato:
            f *= 1 + 0.012 * math.sin(TAU * vibrato * i / RATE)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "pluck":  # a plucked string: a few decaying harmonics
            v = math.sin(TAU * p) + 0.5 * math.sin(2 * TAU * p) * (1 - t) + 0.25 * math.sin(3 * TAU * p) * (1 - t) ** 2
            v /= 1.75
        else:
            raise ValueError(shape)
        out.append(v * env[i])
    return out


def noise(seconds, rng, attack=0.002, decay=10.0, cutoff=1.0, cutoff_to=None):
    """White noise through a one-pole low-pass whose coefficient may glide (0..1, 1 = open)."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out, y = [], 0.0
    for i in range(n):
        c = cutoff if cutoff_to is None else cutoff + (cutoff_to - cutoff) * i / n
        y += c * (rng.uniform(-1, 1) - y)
        out.append(y * env[i])
    return out


def swell(part, rise):
    """Fades `part` in over its first `rise` share, for whooshes."""
    n = len(part)
    return [v * min(1.0, i / max(1, rise * n)) for i, v in enumerate(part)]


def normalise(buf, peak):
    top = max(1e-9, max(abs(v) for v in buf))
    return [v * peak / top for v in buf]


def trim_tail(buf, floor=0.003):
    """Drops the inaudible end of a decaying effect."""
    end = len(buf)
    while end > 1 and abs(buf[end - 1]) < floor:
        end -= 1
    return buf[:end]


def fade_edges(buf, seconds=0.004):
    """A few milliseconds of fade at both ends, so an effect never starts or stops on a click."""
    k = max(1, int(seconds * RATE))
    for i in range(min(k, len(buf))):
        buf[i] *= i / k
        buf[-1 - i] *= i / k
    return buf


def note(name):
    """'A4', 'C#5' and the like to hertz."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((semis + 12 * (int(rest) - 4)) / 12)


# ---- Writing -----------------------------------------------------------------------------------

def pcm16(buf):
    return b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in buf)


def write_wav(path, buf):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm16(buf))


def ogg_crc(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def fix_ogg_serial(data, serial):
    """The encoder picks a random stream serial; a fixed one (and each page's checksum redone)
    keeps the file the same from run to run."""
    out, pos = bytearray(), 0
    while pos < len(data):
        if data[pos:pos + 4] != b"OggS":
            raise ValueError("not an Ogg page at byte %d" % pos)
        segments = data[pos + 26]
        size = 27 + segments + sum(data[pos + 27:pos + 27 + segments])
        page = bytearray(data[pos:pos + size])
        page[14:18] = struct.pack("<I", serial)
        page[22:26] = b"\0\0\0\0"
        page[22:26] = struct.pack("<I", ogg_crc(page))
        out += page
        pos += size
    return bytes(out)


def write_ogg(path, buf, quality=0):
    sox = shutil.which("sox")
    if not sox:
        sys.exit("make_sounds: the music loops need sox (apt-get install sox libsox-fmt-base)")
    path.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = pathlib.Path(tmp) / "loop.wav"
        ogg = pathlib.Path(tmp) / "loop.ogg"
        write_wav(wav, buf)
        subprocess.run([sox, "-R", "-q", str(wav), "-C", str(quality), str(ogg)], check=True)
        path.write_bytes(fix_ogg_serial(ogg.read_bytes(), zlib.crc32(path.name.encode())))


# ---- Effects -----------------------------------------------------------------------------------

def fx_button_tap(rng):
    return tone(1320, 0.05, "sine", attack=0.001, decay=90) + silence(0.01)


def fx_hit(rng):
    buf = silence(0.18)
    mix_into(buf, tone(150, 0.16, "sine", attack=0.001, decay=22, sweep_to=55), gain=1.0)
    mix_into(buf, noise(0.1, rng, attack=0.001, decay=45, cutoff=0.6), gain=0.7)
    return buf


def fx_critical_hit(rng):
    buf = silence(0.34)
    mix_into(buf, tone(180, 0.26, "sine", attack=0.001, decay=14, sweep_to=45), gain=1.0)
    mix_into(buf, noise(0.16, rng, attack=0.001, decay=28, cutoff=0.9), gain=0.8)
    mix_into(buf, tone(1760, 0.3, "triangle", attack=0.002, decay=12), at=0.03, gain=0.25)
    mix_into(buf, tone(2637, 0.25, "sine", attack=0.002, decay=14), at=0.03, gain=0.2)
    return buf


def fx_dodge(rng):
    return swell(noise(0.26, rng, attack=0.01, decay=9, cutoff=0.05, cutoff_to=0.5), 0.6)


def fx_heal(rng):
    buf = silence(0.6)
    for k, name in enumerate(["C6", "E6", "G6", "C7"]):
        mix_into(buf, tone(note(name), 0.35, "sine", attack=0.01, decay=7), at=0.07 * k, gain=0.6)
    return buf


def fx_level_up(rng):
    buf = silence(1.0)
    for k, name in enumerate(["C5", "E5", "G5", "C6"]):
        mix_into(buf, tone(note(name), 0.22, "square", attack=0.003, decay=8), at=0.09 * k, gain=0.25)
    mix_into(buf, tone(note("C6"), 0.6, "triangle", attack=0.005, decay=4), at=0.36, gain=0.5)
    mix_into(buf, tone(note("G5"), 0.6, "triangle", attack=0.005, decay=4), at=0.36, gain=0.35)
    return buf


def fx_reward(rng):
    buf = silence(0.5)
    mix_into(buf, tone(note("B5"), 0.08, "square", attack=0.001, decay=2), gain=0.3)
    mix_into(buf, tone(note("E6"), 0.4, "square", attack=0.001, decay=9), at=0.08, gain=0.3)
    return buf


def fx_defeat(rng):
    buf = silence(1.4)
    for k, name in enumerate(["E4", "D#4", "D4"]):
        mix_into(buf, tone(note(name), 0.3, "triangle", attack=0.01, decay=3, vibrato=5), at=0.25 * k, gain=0.6)
    mix_into(buf, tone(note("C#4"), 0.7, "triangle", attack=0.01, decay=2.5, vibrato=5), at=0.75, gain=0.7)
    return buf


def fx_victory(rng):
    buf = silence(1.1)
    for k, (name, length) in enumerate([("G4", 0.12), ("C5", 0.12), ("E5", 0.12), ("G5", 0.5)]):
        mix_into(buf, tone(note(name), length + 0.2, "square", attack=0.003, decay=5), at=0.12 * k, gain=0.3)
    mix_into(buf, tone(note("C4"), 0.7, "triangle", attack=0.01, decay=3), at=0.36, gain=0.5)
    return buf


def fx_atb_meter_full(rng):
    buf = silence(0.16)
    mix_into(buf, tone(note("A5"), 0.06, "sine", attack=0.001, decay=40), gain=0.6)
    mix_into(buf, tone(note("E6"), 0.1, "sine", attack=0.001, decay=30), at=0.05, gain=0.6)
    return buf


def fx_token_hit(rng):
    return tone(note("A6"), 0.09, "sine", attack=0.001, decay=45)


def fx_token_miss(rng):
    return tone(140, 0.16, "square", attack=0.002, decay=18, sweep_to=100)


def fx_bird(rng):
    buf = silence(0.5)
    for k in range(3):
        mix_into(buf, tone(2600, 0.08, "sine", attack=0.005, decay=20, sweep_to=3800), at=0.12 * k, gain=0.6)
    return buf


def fx_jutsu_fire(rng):
    buf = noise(0.6, rng, attack=0.04, decay=4, cutoff=0.15, cutoff_to=0.35)
    for _ in range(14):  # crackles
        mix_into(buf, noise(0.012, rng, attack=0.0005, decay=300, cutoff=1.0), at=rng.uniform(0.02, 0.5), gain=0.9)
    return buf


def fx_jutsu_water(rng):
    buf = swell(noise(0.55, rng, attack=0.02, decay=5, cutoff=0.25, cutoff_to=0.08), 0.2)
    for _ in range(6):  # bubbles
        f = rng.uniform(400, 900)
        mix_into(buf, tone(f, 0.07, "sine", attack=0.002, decay=30, sweep_to=f * 2), at=rng.uniform(0.05, 0.45), gain=0.35)
    return buf


def fx_jutsu_earth(rng):
    buf = silence(0.7)
    mix_into(buf, tone(70, 0.7, "triangle", attack=0.02, decay=4, sweep_to=40), gain=1.0)
    mix_into(buf, noise(0.7, rng, attack=0.03, decay=5, cutoff=0.04), gain=2.0)
    for k in range(3):  # falling rocks
        mix_into(buf, tone(110, 0.1, "sine", attack=0.001, decay=30, sweep_to=60), at=0.15 + 0.14 * k, gain=0.5)
    return buf


def fx_jutsu_lightning(rng):
    buf = silence(0.45)
    for k in range(9):  # jagged zaps
        f = rng.uniform(180, 900)
        mix_into(buf, tone(f, 0.05, "square", attack=0.0005, decay=40, sweep_to=f * rng.uniform(0.4, 2.5)),
                 at=0.045 * k, gain=0.35)
    mix_into(buf, noise(0.45, rng, attack=0.001, decay=7, cutoff=0.9), gain=0.45)
    return buf


def fx_jutsu_wind(rng):
    part = noise(0.7, rng, attack=0.01, decay=3, cutoff=0.03, cutoff_to=0.3)
    return swell(part, 0.5)


def fx_jutsu_genjutsu(rng):
    buf = silence(0.8)
    for f in (note("E5"), note("F5") * 1.004, note("B5")):
        mix_into(buf, tone(f, 0.8, "sine", attack=0.15, decay=3, vibrato=6), gain=0.4)
    return buf


def fx_jutsu_taijutsu(rng):
    buf = swell(noise(0.14, rng, attack=0.005, decay=14, cutoff=0.08, cutoff_to=0.5), 0.7)
    buf += silence(0.14)
    mix_into(buf, tone(130, 0.14, "sine", attack=0.001, decay=25, sweep_to=60), at=0.13, gain=0.9)
    return buf


EFFECTS = {
    "button_tap": fx_button_tap,
    "hit": fx_hit,
    "critical_hit": fx_critical_hit,
    "dodge": fx_dodge,
    "heal": fx_heal,
    "level_up": fx_level_up,
    "reward": fx_reward,
    "defeat": fx_defeat,
    "victory": fx_victory,
    "atb_meter_full": fx_atb_meter_full,
    "token_hit": fx_token_hit,
    "token_miss": fx_token_miss,
    "bird": fx_bird,
    "jutsu_fire": fx_jutsu_fire,
    "jutsu_water": fx_jutsu_water,
    "jutsu_earth": fx_jutsu_earth,
    "jutsu_lightning": fx_jutsu_lightning,
    "jutsu_wind": fx_jutsu_wind,
    "jutsu_genjutsu": fx_jutsu_genjutsu,
    "jutsu_taijutsu": fx_jutsu_taijutsu,
}


# ---- Music -------------------------------------------------------------------------------------

# A pentatonic minor scale with a flattened second (the "in" scale), two octaves from the root.
def scale(root):
    steps = [0, 1, 5, 7, 8, 12, 13, 17, 19, 20, 24]
    return [root * 2 ** (s / 12) for s in steps]


def drum(kind, rng):
    if kind == "taiko":
        return tone(90, 0.35, "sine", attack=0.002, decay=9, sweep_to=45)
    if kind == "rim":
        return tone(700, 0.05, "triangle", attack=0.0005, decay=70)
    if kind == "hat":
        return noise(0.04, rng, attack=0.0005, decay=90, cutoff=1.0)
    raise ValueError(kind)


def render_loop(bpm, bars, melody, bass, drums, root, lead="pluck", lead_gain=0.5, seed=1):
    """A loop of `bars` bars of four beats. `melody` and `bass` are lists of (beat, scale
    degree, beats long); `drums` is one bar of (beat, kind), repeated. Notes that ring past
    the end wrap round to the start, so the loop joins without a seam."""
    rng = random.Random(seed)
    beat = 60.0 / bpm
    buf = silence(bars * 4 * beat)
    notes = scale(root)
    for at, degree, length in melody:
        mix_into(buf, tone(notes[degree], length * beat + 0.3, lead, attack=0.004, decay=3.5 / max(length * beat, 0.2)),
                 at=at * beat, gain=lead_gain, wrap=True)
    for at, degree, length in bass:
        mix_into(buf, tone(notes[degree] / 2, length * beat, "triangle", attack=0.01, decay=1.5),
                 at=at * beat, gain=0.45, wrap=True)
    for bar in range(bars):
        for at, kind in drums:
            mix_into(buf, drum(kind, rng), at=(bar * 4 + at) * beat, gain=0.5 if kind == "taiko" else 0.18, wrap=True)
    return normalise(buf, 0.7)


def phrase(pattern, offset=0.0):
    """'degree:beats' items in a row from `offset`: "0:1 2:0.5 3:0.5" (a '-' degree rests)."""
    out, at = [], offset
    for item in pattern.split():
        degree, length = item.split(":")
        if degree != "-":
            out.append((at, int(degree), float(length)))
        at += float(length)
    return out


def music_title():
    melody = phrase("5:2 4:1 3:1 2:2 3:1 4:1 5:3 -:1 7:2 6:1 5:1 4:2 3:2 2:3 -:1 "
                    "5:2 7:1 8:1 7:2 5:2 4:1 3:1 2:2 0:4")
    bass = phrase("0:4 0:4 3:4 0:4 2:4 2:4 3:4 0:4")
    return render_loop(84, 8, melody, bass, [(0, "taiko"), (2.5, "rim")], note("D4"), lead_gain=0.55, seed=11)


def music_village():
    melody = phrase("2:1 3:1 5:1 3:1 4:2 3:1 2:1 0:1 2:1 3:2 -:2 "
                    "5:1 6:1 7:1 6:1 5:2 4:1 3:1 2:1 3:1 0:2 -:2")
    bass = phrase("0:2 3:2 0:2 3:2 2:2 4:2 0:4 0:2 3:2 0:2 3:2 2:2 4:2 0:4")
    return render_loop(100, 8, melody, bass, [(0, "taiko"), (1, "hat"), (2, "rim"), (3, "hat")], note("A4"), seed=12)


def music_battle():
    melody = phrase("5:0.5 5:0.5 7:0.5 5:0.5 4:1 3:1 2:0.5 3:0.5 4:0.5 5:0.5 3:2 "
                    "7:0.5 7:0.5 8:0.5 7:0.5 6:1 5:1 4:0.5 3:0.5 2:0.5 3:0.5 0:2")
    bass = phrase(" ".join(["0:0.5"] * 8 + ["1:0.5"] * 8 + ["0:0.5"] * 8 + ["3:0.5"] * 4 + ["1:0.5"] * 4))
    drums = [(0, "taiko"), (0.5, "hat"), (1, "rim"), (1.5, "taiko"), (2, "taiko"), (2.5, "hat"), (3, "rim"), (3.5, "hat")]
    return render_loop(150, 4, melody, bass, drums, note("E4"), lead="square", lead_gain=0.22, seed=13)


def music_battle_boss():
    melody = phrase("0:0.5 1:0.5 0:0.5 1:0.5 5:1 4:1 0:0.5 1:0.5 0:0.5 1:0.5 7:1 6:1 "
                    "8:0.5 7:0.5 6:0.5 5:0.5 4:0.5 3:0.5 2:0.5 1:0.5 0:4")
    bass = phrase(" ".join(["0:0.5"] * 16 + ["1:0.5"] * 8 + ["0:0.5"] * 8))
    drums = [(0, "taiko"), (0.5, "taiko"), (1, "rim"), (1.5, "hat"), (2, "taiko"), (2.5, "taiko"), (3, "rim"), (3.5, "rim")]
    return render_loop(164, 4, melody, bass, drums, note("D4"), lead="square", lead_gain=0.22, seed=14)


def music_guild():
    melody = phrase("3:2 2:1 0:1 2:2 3:2 5:2 4:1 3:1 2:4 3:2 5:1 6:1 7:2 5:2 4:2 3:1 2:1 0:4")
    bass = phrase("0:4 2:4 3:4 0:4 0:4 2:4 3:4 0:4")
    return render_loop(92, 8, melody, bass, [(0, "taiko"), (2, "taiko"), (3, "rim")], note("G4"), seed=15)


def music_ninja_tower():
    melody = phrase("0:1 2:1 5:1 7:1 6:2 5:2 3:1 4:1 5:1 3:1 2:4 "
                    "0:1 2:1 5:1 7:1 8:2 7:2 6:1 5:1 4:1 3:1 0:4")
    bass = phrase("0:2 0:2 1:2 1:2 3:2 3:2 0:4 0:2 0:2 1:2 1:2 3:2 2:2 0:4")
    return render_loop(120, 8, melody, bass, [(0, "taiko"), (1, "rim"), (1.5, "rim"), (2, "taiko"), (3, "hat")],
                       note("C4"), seed=16)


def music_result():
    melody = phrase("5:1 7:1 8:1 7:1 5:2 3:2 4:1 5:1 7:2 5:4 "
                    "3:1 4:1 5:1 7:1 8:2 7:2 5:1 4:1 3:2 5:4")
    bass = phrase("0:4 3:4 2:4 0:4 0:4 3:4 2:4 0:4")
    return render_loop(108, 8, melody, bass, [(0, "taiko"), (1, "hat"), (2, "taiko"), (3, "hat")], note("F4"),
                       lead_gain=0.5, seed=17)


MUSIC = {
    "title": music_title,
    "village": music_village,
    "battle": music_battle,
    "battle_boss": music_battle_boss,
    "guild": music_guild,
    "ninja_tower": music_ninja_tower,
    "result": music_result,
}


def main():
    for name, make in EFFECTS.items():
        rng = random.Random(zlib.crc32(name.encode()))
        write_wav(AUDIO / "sfx" / (name + ".wav"), fade_edges(trim_tail(normalise(make(rng), 0.8))))
    for name, make in MUSIC.items():
        write_ogg(AUDIO / "music" / (name + ".ogg"), make())
    total = sum(p.stat().st_size for p in AUDIO.rglob("*") if p.suffix in (".wav", ".ogg"))
    print("make_sounds: %d effects and %d loops, %d KiB in %s" % (len(EFFECTS), len(MUSIC), total // 1024, AUDIO))


if __name__ == "__main__":
    main()
