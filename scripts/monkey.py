#!/usr/bin/env python3
"""Random key scripts against the headless ORB21 (the monkey run); started by scripts/monkey.sh.

  monkey.py campaign --orb21 BIN --ready DIR --results DIR [--seconds N] [--runs N] [--jobs N]
                     [--timeout S] [--seed N]
  monkey.py replay FAILDIR [--orb21 BIN]      run a kept failure again, print its outcome
  monkey.py minimise FAILDIR [--orb21 BIN]    shrink its key script while it still fails the same way
  monkey.py show SEED                          print the script and set-up a seed generates

Every run is decided by its seed: the scratch files (the ready directory, sometimes with missing,
empty, short or damaged catalogues, settings and help), the options (clock, printer, time zone,
monochrome, catalogue names) and the key script. The script is a random walk over a model of the
screens (main menu, submenus, text track set-up, the track, help, the problem and error dialogs)
with noise keys from the whole key alphabet, so the program's real state may leave the model's:
that is intended. A run passes when it exits 0 or 3 within the timeout, nothing was reported by
a sanitizer and no screen it snapped shows "nan" or "inf". A failure keeps its directory: seed,
script, options, the files before the run, stderr, the screens, and replay.sh, which repeats it.
"""

import argparse
import collections
import concurrent.futures
import json
import os
import random
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

OBJECT_BYTES = 89
OBSERVER_BYTES = 61
SYSTEM_BYTES = 463
COLOR_BYTES = 12

EXTENDED_KEYS = (["Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End", "Ins", "Del",
                  "Ctrl+Left", "Ctrl+Right", "Alt+X"]
                 + [f"F{i}" for i in range(1, 11)]
                 + [f"Alt+F{i}" for i in range(1, 11)]
                 + [f"Ctrl+F{i}" for i in range(1, 11)])
PLAIN_KEYS = ["Enter", "Esc", "Backspace", "Tab", "Ctrl+X"]
ALL_KEYS = PLAIN_KEYS + EXTENDED_KEYS
TEXT_CHARS = ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
              " .,:;-+*/\\!?#$%&'()[]{}<>=_@^~`|")
ODD_CHARS = ["é", "ü", "░", "→", "\t", "\x01", "\x7f", "ß", "€"]

# Texts that tell which screen a snapshot shows; counted once per run.
SCREEN_MARKS = collections.OrderedDict([
    ("main menu", lambda s: "MAIN MENU" in s),
    ("setup submenu", lambda s: "OBSERVERS" in s and "SATELLITES" in s),
    ("track submenu", lambda s: "GRAPHICS" in s and "TEXT" in s.split("\n")[11]),
    ("configure submenu", lambda s: "PRINTER" in s and "DISPLAY" in s),
    ("text track set-up", lambda s: "SELECT OBJECT AND OBSERVER" in s),
    ("text track, real time", lambda s: "REAL TIME TRACK" in s),
    ("text track, fast", lambda s: "FAST TRACK" in s),
    ("text track, pausing", lambda s: "PAUSING" in s),
    ("text track, printing", lambda s: "PRINTING" in s),
    ("help page", lambda s: "ORBITEER 2.1 ASSISTANT" in s and "NO HELP" not in s),
    ("help: no help file", lambda s: "THERE IS NO HELP AVAILABLE" in s),
    ("help: no such topic", lambda s: "NO HELP IS AVAILABLE FOR THIS TOPIC" in s),
    ("problem: no catalogue", lambda s: "CANNOT BEGIN SATELLITE TRACKING" in s),
    ("problem: cannot track", lambda s: "SORRY...CANNOT TRACK" in s),
    ("problem: tracking stopped", lambda s: "HAS STOPPED" in s),
    ("file error dialog", lambda s: ("Press the ESC key" in s or "press the ESC key" in s)
     and "PROBLEM EXISTS" in s),
])

SANITIZER_RE = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)"
                          r"|runtime error:|SUMMARY: \w+Sanitizer")


# ---------------------------------------------------------------------------------------------
# Files of a run


def real48(value):
    """A 6-byte real (exponent byte, 39-bit mantissa, sign in the top bit of the last byte)."""
    if value != value or value in (float("inf"), float("-inf")):
        return bytes([255, 255, 255, 255, 255, 0x7F if value > 0 else 0xFF])
    if value == 0:
        return bytes(6)
    sign = 0x80 if value < 0 else 0
    value = abs(value)
    exponent = 0
    mantissa = value
    while mantissa >= 2.0:
        mantissa /= 2.0
        exponent += 1
    while mantissa < 1.0:
        mantissa *= 2.0
        exponent -= 1
    e = exponent + 129
    if e <= 0:
        return bytes(6)
    if e > 255:
        return bytes([255, 255, 255, 255, 255, 0x7F | sign])
    m = int(round((mantissa - 1.0) * (1 << 39)))
    if m >= 1 << 39:
        m = (1 << 39) - 1
    raw = m.to_bytes(5, "little")
    return bytes([e]) + raw[:4] + bytes([raw[4] | sign])


WILD_REALS = [0.0, -0.0, 1e-30, -1e-30, 1e-6, 0.5, 0.999999, 1.0, 1.000001, 2.0, -1.0, 16.5, 17.5,
              25.0, 90.0, 180.0, 360.0, 361.0, -361.0, 1e6, -1e6, 1e20, 1.7e38, -1.7e38,
              float("inf"), float("nan")]

OBJECT_REALS = {"catalogue": 21, "epoch_day": 29, "decay": 35, "inclination": 41, "raan": 47,
                "eccentricity": 53, "perigee": 59, "anomaly": 65, "mean_motion": 71,
                "revolution": 77, "frequency": 83}
OBSERVER_REALS = {"longitude": 31, "latitude": 37, "time_zone": 43, "min_elevation": 49,
                  "height": 55}


def mutate_record(rng, record, reals, notes, label):
    record = bytearray(record)
    how = rng.choice(["real", "real", "real", "bytes", "name", "year"])
    if how == "real" or (how == "year" and len(record) != OBJECT_BYTES):
        field = rng.choice(sorted(reals))
        value = rng.choice(WILD_REALS) if rng.random() < 0.7 else rng.uniform(-1e4, 1e4)
        raw = real48(value) if rng.random() < 0.85 else bytes(rng.randrange(256) for _ in range(6))
        record[reals[field]:reals[field] + 6] = raw
        notes.append(f"{label}: {field} = {value if len(raw) == 6 else raw.hex()}")
    elif how == "bytes":
        for _ in range(rng.randint(1, 8)):
            i = rng.randrange(len(record))
            record[i] = rng.randrange(256)
        notes.append(f"{label}: random bytes")
    elif how == "name":
        record[0] = rng.choice([0, 1, 10, 20, 21, 30, 31, 200, 255])
        notes.append(f"{label}: name length byte {record[0]}")
    else:
        year = rng.choice([0, 1, 57, 99, 1900, 1957, 1987, 2001, 2026, 2099, 2100, 9999, 32767,
                           -1, -32768])
        record[27:29] = struct.pack("<h", year)
        notes.append(f"{label}: epoch year {year}")
    return bytes(record)


def mutate_table(rng, data, record_bytes, reals, notes, label):
    records = [data[i:i + record_bytes] for i in range(0, len(data) - record_bytes + 1, record_bytes)]
    if not records:
        return data
    if rng.random() < 0.3:
        # One field of every record, so whichever is chosen on the screens is damaged; a
        # strong negative decay makes every orbit fall during the track.
        field = rng.choice(sorted(reals))
        value = rng.choice(WILD_REALS)
        if "decay" in reals and rng.random() < 0.25:
            field, value = "decay", rng.choice([-0.01, -1.0, -100.0])
        for i, record in enumerate(records):
            record = bytearray(record)
            record[reals[field]:reals[field] + 6] = real48(value)
            records[i] = bytes(record)
        notes.append(f"{label}: {field} = {value} in every record")
        return b"".join(records)
    for _ in range(rng.randint(1, 2 * len(records))):
        i = rng.randrange(len(records))
        records[i] = mutate_record(rng, records[i], reals, notes, f"{label} record {i + 1}")
    return b"".join(records)


def set_text(record, offset, capacity, text):
    raw = text.encode("latin-1")[:capacity]
    record[offset] = len(raw)
    record[offset + 1:offset + 1 + capacity] = raw.ljust(capacity, b" ")


def prepare_files(rng, template, run_dir, notes):
    """Copies the template into run_dir and damages some of it, as the seed decides."""
    files = {}
    for name in ("HELP.TXT", "OBJECTS.DAT", "OBSERVER.DAT", "SYSTEM.DEF", "COLORS.DEF"):
        path = template / name
        if path.exists():
            files[name] = path.read_bytes()

    # Settings: the factory files, none (written at start-up), or changed.
    r = rng.random()
    if r < 0.12:
        files.pop("SYSTEM.DEF", None)
        files.pop("COLORS.DEF", None)
        notes.append("no SYSTEM.DEF, COLORS.DEF")
    elif "SYSTEM.DEF" in files:
        system = bytearray(files["SYSTEM.DEF"])
        if rng.random() < 0.3:
            system[169] = 0
            notes.append("SYSTEM.DEF: local time")
        if rng.random() < 0.3:
            system[168] = 0
            notes.append("SYSTEM.DEF: English units")
        if rng.random() < 0.25:
            set_text(system, 232, 20, rng.choice(["ISS", "NOAA 19", "NOSUCH", "iss", ""]))
            notes.append("SYSTEM.DEF: default satellite")
        if rng.random() < 0.2:
            set_text(system, 400, 30, rng.choice(["Greenwich, UK", "nowhere", ""]))
            notes.append("SYSTEM.DEF: default observer")
        if rng.random() < 0.08:
            set_text(system, 201, 30, rng.choice(["nodir\\", "./", "sub/", "\\", "C:\\ORB\\DATA\\"]))
            notes.append("SYSTEM.DEF: data path")
        if rng.random() < 0.06:
            for _ in range(rng.randint(1, 20)):
                system[rng.randrange(SYSTEM_BYTES)] = rng.randrange(256)
            notes.append("SYSTEM.DEF: random bytes")
        if rng.random() < 0.07:
            cut = rng.randrange(SYSTEM_BYTES)
            system = system[:cut]
            notes.append(f"SYSTEM.DEF: cut to {cut} bytes")
        files["SYSTEM.DEF"] = bytes(system)
        if "COLORS.DEF" in files:
            colors = bytearray(files["COLORS.DEF"])
            if rng.random() < 0.1:
                for i in range(COLOR_BYTES):
                    if rng.random() < 0.5:
                        colors[i] = rng.randrange(256)
                notes.append("COLORS.DEF: random colours")
            if rng.random() < 0.04:
                cut = rng.randrange(COLOR_BYTES)
                colors = colors[:cut]
                notes.append(f"COLORS.DEF: cut to {cut} bytes")
            files["COLORS.DEF"] = bytes(colors)

    # Help: as shipped, missing, cut short, or with a broken topic line.
    if "HELP.TXT" in files:
        r = rng.random()
        if r < 0.08:
            files.pop("HELP.TXT")
            notes.append("no HELP.TXT")
        elif r < 0.12:
            cut = rng.randrange(len(files["HELP.TXT"]))
            files["HELP.TXT"] = files["HELP.TXT"][:cut]
            notes.append(f"HELP.TXT: cut to {cut} bytes")
        elif r < 0.15:
            lines = files["HELP.TXT"].split(b"\n")
            i = rng.randrange(len(lines))
            lines[i] = rng.choice([b"x", b"99999", b"-", b"", b"\x1a", b"1" * 300, b"12 34"])
            files["HELP.TXT"] = b"\n".join(lines)
            notes.append(f"HELP.TXT: line {i + 1} replaced")
        elif r < 0.17:
            files["HELP.TXT"] = b""
            notes.append("HELP.TXT: empty")

    # Catalogues: as shipped, missing, empty, a partial last record, more than 100, damaged.
    for name, size, reals in (("OBJECTS.DAT", OBJECT_BYTES, OBJECT_REALS),
                              ("OBSERVER.DAT", OBSERVER_BYTES, OBSERVER_REALS)):
        if name not in files:
            continue
        r = rng.random()
        if r < 0.05:
            files.pop(name)
            notes.append(f"no {name}")
        elif r < 0.09:
            files[name] = b""
            notes.append(f"{name}: empty")
        elif r < 0.12:
            files[name] = files[name] + files[name][:rng.randrange(1, size)]
            notes.append(f"{name}: partial last record")
        elif r < 0.14:
            files[name] = files[name] * (100 // max(1, len(files[name]) // size) + 2)
            notes.append(f"{name}: more than 100 records")
        elif r < 0.40:
            files[name] = mutate_table(rng, files[name], size, reals, notes, name)
        elif r < 0.42:
            files[name] = bytes(rng.randrange(256) for _ in range(size * rng.randint(1, 4)))
            notes.append(f"{name}: random records")

    run_dir.mkdir(parents=True, exist_ok=True)
    for name, data in files.items():
        (run_dir / name).write_bytes(data)
    # A directory where a file is expected gives the file error dialogs.
    if rng.random() < 0.04:
        name = rng.choice(["OBJECTS.DAT", "OBSERVER.DAT", "HELP.TXT", "SYSTEM.DEF", "COLORS.DEF"])
        target = run_dir / name
        if target.exists():
            target.unlink()
        target.mkdir()
        notes.append(f"{name} is a directory")
    return files


# ---------------------------------------------------------------------------------------------
# Key scripts


class Walker:
    """A random walk over a model of the screens, writing the keys it presses."""

    def __init__(self, rng, catalogues_ok, startup_dialogs, help_broken):
        self.rng = rng
        self.tokens = []
        self.snaps = 0
        self.state = "main"
        self.main_selection = 1
        self.sub = None
        self.sub_selection = 1
        self.choice = 1
        self.fast = False
        self.paused = False
        self.help_return = []
        self.catalogues_ok = catalogues_ok
        self.quit = False
        self.pending = ["dialog"] * startup_dialogs + (["waitenter"] if help_broken else [])
        if self.pending:
            self.state = self.pending.pop(0)

    # -- output
    def emit(self, token):
        self.tokens.append(token)

    def snap(self):
        if self.snaps < 60:
            self.emit(f"snap=s{self.snaps:03d}")
            self.snaps += 1

    def goto(self, state):
        if state != self.state:
            self.state = state
            if self.rng.random() < 0.8:
                self.snap()

    def text_token(self):
        rng = self.rng
        n = 1 if rng.random() < 0.7 else rng.randint(2, 12)
        chars = [rng.choice(ODD_CHARS) if rng.random() < 0.05 else rng.choice(TEXT_CHARS)
                 for _ in range(n)]
        return '"' + "".join(chars) + '"'

    def wait_token(self):
        rng = self.rng
        r = rng.random()
        if r < 0.6:
            return f"wait={rng.randint(10, 990)}ms"
        if r < 0.97:
            return f"wait={rng.randint(1, 10)}s"
        return f"wait={rng.randint(1, 2)}min"

    def noise_token(self):
        r = self.rng.random()
        if r < 0.6:
            return self.rng.choice(ALL_KEYS)
        if r < 0.9:
            return self.text_token()
        return self.wait_token()

    # -- the model: what one key does on the current screen
    def press(self, token):
        self.emit(token)
        for key in self.keys_of(token):
            self.step(key)

    @staticmethod
    def keys_of(token):
        if token.startswith('"'):
            return list(token[1:-1])
        if token.startswith("wait="):
            return []
        return [token]

    def open_help(self):
        self.help_return.append(self.state)
        self.goto("help")

    def step(self, key):
        s = self.state
        is_char = len(key) == 1
        if s == "quit":
            return
        if s == "dialog":
            if key == "Esc":
                self.goto(self.pending.pop(0) if self.pending else "main")
            return
        if s == "waitenter":
            if key == "Enter":
                self.goto(self.pending.pop(0) if self.pending else "main")
            return
        if s == "help":
            if key == "Esc":
                self.goto(self.help_return.pop() if self.help_return else "main")
            return
        if s == "problem":
            if key == "Enter":
                self.goto("sub")
            return
        if s == "main":
            letters = {"S": 1, "T": 2, "C": 3, "Q": 4}
            if key == "Up":
                self.main_selection = 4 if self.main_selection == 1 else self.main_selection - 1
            elif key == "Down":
                self.main_selection = 1 if self.main_selection == 4 else self.main_selection + 1
            elif key == "F1":
                self.open_help()
            elif key == "Enter" or (is_char and key.upper() in letters):
                if is_char:
                    self.main_selection = letters[key.upper()]
                if self.main_selection == 4:
                    self.goto("quit")
                    self.quit = True
                else:
                    self.sub = "STC"[self.main_selection - 1]
                    self.sub_selection = 1
                    self.goto("sub")
            return
        if s == "sub":
            words = {"S": "OS", "T": "GT", "C": "SPD"}[self.sub]
            if key == "Up":
                self.sub_selection = len(words) if self.sub_selection == 1 else self.sub_selection - 1
            elif key == "Down":
                self.sub_selection = 1 if self.sub_selection == len(words) else self.sub_selection + 1
            elif key == "F1":
                self.open_help()
            elif key == "Esc":
                self.goto("main")
            elif key == "Enter" or (is_char and key.upper() in words):
                if is_char:
                    self.sub_selection = words.index(key.upper()) + 1
                if self.sub == "T" and self.sub_selection == 2:
                    if self.catalogues_ok:
                        self.choice = 1
                        self.goto("choice")
                    else:
                        self.goto("problem")
            return
        if s == "choice":
            if key == "Esc":
                self.goto("sub")
            elif key == "F1":
                self.open_help()
            elif key == "Enter":
                self.choice += 1
                if self.choice > 3:
                    self.fast = False
                    self.paused = False
                    self.goto("track")
            return
        if s == "track":
            if key == "Esc":
                self.goto("sub")
            elif key == "F1":
                self.open_help()
            elif key == "F2":
                self.fast = not self.fast
            elif key == "F3":
                self.paused = not self.paused
            return

    # -- the policy: which key to press next on the current screen
    def choose(self):
        rng = self.rng
        s = self.state
        if rng.random() < 0.1:
            return [self.noise_token()]
        if s == "dialog":
            return [rng.choice(["Esc", "Esc", "Esc", "Enter", "Up", "F1", self.text_token()])]
        if s == "waitenter":
            return [rng.choice(["Enter", "Enter", "Enter", "Esc", "Down", self.text_token()])]
        if s == "help":
            return [rng.choice(["PgDn", "PgDn", "PgDn", "PgUp", "PgUp", "Up", "Down", "Home",
                                "Esc", "Esc", "End", "F1", self.text_token()])]
        if s == "problem":
            return [rng.choice(["Enter", "Enter", self.text_token(), self.text_token(),
                                "Backspace", "Esc", "Up"])]
        if s == "main":
            return [rng.choices(['"t"', '"T"', '"s"', '"c"', '"C"', "Up", "Down", "Enter", "F1",
                                 "Esc", '"q"', '"x"'],
                                [30, 5, 10, 10, 2, 6, 6, 5, 6, 2, 0.7, 1])[0]]
        if s == "sub":
            if self.sub == "T":
                return [rng.choices(['"t"', '"T"', '"g"', "Enter", "Up", "Down", "F1", "Esc"],
                                    [40, 5, 4, 8, 5, 5, 6, 8])[0]]
            return [rng.choices(['"o"', '"s"', '"p"', '"d"', "Enter", "Up", "Down", "F1", "Esc"],
                                [5, 5, 5, 5, 8, 8, 8, 12, 25])[0]]
        if s == "choice":
            burst = rng.choice(["Up", "Down"])
            return rng.choices([["Enter"], ["Up"], ["Down"], [burst] * rng.randint(2, 30),
                                ["F1"], ["Esc"], [self.text_token()]],
                               [40, 15, 15, 8, 5, 4, 3])[0]
        if s == "track":
            options = [["F2"], ["F3"], ["F4"], ["F10"], ["F1"], ["Esc"], [self.wait_token()]]
            weights = [10, 4, 7, 3, 3, 2, 10]
            if self.fast:
                field_walk = [rng.choice(["Left", "Right"])] * rng.randint(1, 10)
                burst = [rng.choice(["Up", "Down"])] * rng.randint(1, 60)
                # A key held down: thousands of steps with the year or the increment moving.
                hold = [rng.choice(["Up", "Down"])] * rng.randint(200, 3000)
                options += [field_walk, burst, hold, ["Up"], ["Down"], ["Left"], ["Right"]]
                weights += [10, 12, 0.6, 5, 5, 4, 4]
            else:
                options += [["Left"], ["Up"], [self.text_token()]]
                weights += [2, 2, 2]
            return rng.choices(options, weights)[0]
        return [rng.choice(ALL_KEYS)]

    def leave(self):
        """Keys that bring the model back to the main menu and quit."""
        for _ in range(12):
            if self.state in ("main", "quit"):
                break
            key = "Enter" if self.state in ("problem", "waitenter") else "Esc"
            self.press(key)
        if self.state == "main":
            self.press(self.rng.choice(['"q"', '"Q"']))

    def walk(self, length):
        while len(self.tokens) < length and not self.quit:
            for token in self.choose():
                self.press(token)
                if self.quit:
                    break
        return self.tokens


def plan_run(seed, template, run_dir):
    """Prepares run_dir for a seed; returns the options, environment notes and the tokens."""
    rng = random.Random(seed)
    notes = []
    files = prepare_files(rng, template, run_dir, notes)

    # Options and environment.
    args = ["--display=headless", "--snap-dir=snaps"]
    r = rng.random()
    if r < 0.8:
        clock = f"2026-12-{rng.randint(20, 31):02d}T{rng.randint(0, 23):02d}:" \
                f"{rng.randint(0, 59):02d}:{rng.randint(0, 59):02d}"
    else:
        clock = rng.choice(["0001-01-01T00:00:00", "1957-10-04T19:28:34", "1987-01-01T00:00:00",
                            "1999-12-31T23:59:59.99", "2000-02-29T12:00:00",
                            "2026-03-29T00:59:59", "2026-10-25T00:59:59", "2038-01-19T03:14:07",
                            "2099-12-31T23:59:59", "9999-12-31T23:59:59.99"])
    args.append(f"--clock={clock}")
    r = rng.random()
    if r < 0.5:
        pass  # ORB21.PRN in the run directory
    elif r < 0.7:
        args.append("--printer=out.prn")
    elif r < 0.8:
        args.append("--printer=|cat >/dev/null")
    elif r < 0.87:
        args.append("--printer=|true")
    elif r < 0.92:
        args.append("--printer=nodir/x.prn")
    elif r < 0.94:
        args.append("--printer=|sleep 60")  # a printer that takes nothing
    else:
        args.append("--printer=snaps")  # a directory
    if rng.random() < 0.1:
        args.append("--mono")
    if rng.random() < 0.08:
        args += rng.choice([["OBJECTS.DAT", "OBSERVER.DAT"], ["objects.dat", "observer.dat"],
                            ["MISSING.DAT", "OBSERVER.DAT"], ["OBSERVER.DAT", "OBJECTS.DAT"]])
    tz = rng.choice(["UTC"] * 4 + ["Europe/London", "America/New_York", "Asia/Kolkata",
                                   "Pacific/Chatham", "Australia/Lord_Howe", "Pacific/Kiritimati"])

    # What the model can know of the screens from the files.
    objects = files.get("OBJECTS.DAT", b"")
    observers = files.get("OBSERVER.DAT", b"")
    catalogues_ok = len(objects) >= OBJECT_BYTES and len(observers) >= OBSERVER_BYTES
    dialogs = sum(1 for n in notes if "cut to" in n and ".DEF" in n) + \
        sum(1 for n in notes if "is a directory" in n)
    help_broken = any(n.startswith("HELP.TXT:") for n in notes)

    walker = Walker(rng, catalogues_ok, dialogs, help_broken)
    walker.snap()
    # 20 to 2000 tokens, now and then a long session of up to 20 000.
    length = int(round(10 ** rng.uniform(1.3, 3.3 if rng.random() < 0.95 else 4.3)))
    walker.walk(length)
    if not walker.quit and rng.random() < 0.5:
        walker.leave()
    return {"seed": seed, "args": args, "env": {"TZ": tz}, "notes": notes,
            "tokens": walker.tokens}


# ---------------------------------------------------------------------------------------------
# Running


def run_env(plan, run_dir):
    env = {k: v for k, v in os.environ.items() if not k.startswith("ORB21_")}
    env.update(plan["env"])
    env["HOME"] = str(run_dir)
    env["XDG_DATA_HOME"] = str(run_dir / "xdg")
    env["ORB21_HOME"] = str(run_dir)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    return env


def execute(orb21, plan, run_dir, timeout):
    """Runs orb21 once in run_dir; returns (exit code or None on timeout, stderr text, seconds)."""
    (run_dir / "snaps").mkdir(exist_ok=True)
    command = [str(orb21)] + plan["args"] + ["--keys-text=" + " ".join(plan["tokens"])]
    started = time.monotonic()
    with open(run_dir / "stderr.txt", "wb") as err:
        proc = subprocess.Popen(command, cwd=run_dir, env=run_env(plan, run_dir),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err,
                                start_new_session=True)
        try:
            code = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait()
            code = None
    elapsed = time.monotonic() - started
    stderr = (run_dir / "stderr.txt").read_text(errors="replace")
    return code, stderr, elapsed


def classify(code, stderr):
    """'pass' or a failure signature: its kind and the first frame in the project's code."""
    report = SANITIZER_RE.search(stderr)
    if code is None:
        kind = "timeout"
    elif report:
        line = next((ln for ln in stderr.splitlines() if SANITIZER_RE.search(ln)), "")
        m = re.search(r"ERROR: \w+Sanitizer: ([\w-]+)", stderr)
        if m:
            kind = "memory leak" if "LeakSanitizer: detected" in stderr else m.group(1)
        elif "runtime error:" in line:
            kind = "UB: " + re.sub(r"^.*runtime error: ", "", line)
            kind = re.sub(r"0x[0-9a-f]+|-?\d+(\.\d+)?(e[+-]?\d+)?", "N", kind)[:90]
        else:
            kind = "sanitizer"
    elif code in (0, 3):
        return "pass"
    elif code < 0:
        kind = f"signal {signal.Signals(-code).name if -code in signal.valid_signals() else -code}"
    else:
        kind = f"exit {code}"
    frame = ""
    for ln in stderr.splitlines():
        # The first place in the project's own code (src/ or tools/), not the sanitizer's.
        m = re.search(r"(\S*?(?<![\w.-])(?:src|tools)/[\w./+-]+\.(?:cpp|h|cc|hpp):\d+)", ln)
        if m and "libsanitizer" not in m.group(1) and "/usr/" not in m.group(1):
            path = m.group(1)
            frame = re.sub(r"^.*?/?((?:src|tools)/)", r"\1", path, count=1)
            break
    return f"{kind} at {frame}" if frame else kind


NOT_A_NUMBER_RE = re.compile(r"(?<![A-Za-z])-?(nan|inf)(?![A-Za-z])", re.IGNORECASE)


def screen_fault(run_dir):
    """A number the program could not compute shown on a screen (never meant to happen)."""
    snaps = run_dir / "snaps"
    for path in sorted(snaps.glob("*.txt")) if snaps.is_dir() else []:
        m = NOT_A_NUMBER_RE.search(path.read_text(errors="replace"))
        if m:
            return f"screen shows {m.group(0).strip().lower()}"
    return None


def screens_seen(run_dir):
    seen = set()
    snaps = run_dir / "snaps"
    if not snaps.is_dir():
        return seen
    for path in snaps.glob("*.txt"):
        text = path.read_text(errors="replace")
        for name, test in SCREEN_MARKS.items():
            try:
                if test(text):
                    seen.add(name)
            except IndexError:
                pass
    return seen


REPLAY = """#!/usr/bin/env bash
# Repeats monkey run {seed}: a fresh copy of the files it started with, the same options,
# environment and key script. ORB21 defaults to the ASan build of this checkout.
set -u
here=$(cd "$(dirname "$0")" && pwd)
orb21=${{ORB21:-{orb21}}}
work=$(mktemp -d)
cp -a "$here/files/." "$work/" && mkdir -p "$work/snaps"
cd "$work"
echo "replaying in $work" >&2
{env} "$orb21" {args} --keys-text="$(cat "$here/keys.txt")"
code=$?
echo "exit code $code" >&2
exit $code
"""


def keep_failure(results, orb21, plan, run_dir, pristine, code, stderr, signature):
    fail_dir = results / f"fail-{plan['seed']}"
    if fail_dir.exists():
        shutil.rmtree(fail_dir)
    fail_dir.mkdir(parents=True)
    shutil.copytree(pristine, fail_dir / "files", symlinks=True)
    (fail_dir / "keys.txt").write_text(" ".join(plan["tokens"]) + "\n")
    (fail_dir / "plan.json").write_text(json.dumps(plan, indent=1) + "\n")
    (fail_dir / "stderr.txt").write_text(stderr)
    (fail_dir / "result.txt").write_text(
        f"seed {plan['seed']}\nexit {'timeout' if code is None else code}\n"
        f"signature {signature}\nfiles: {'; '.join(plan['notes']) or 'as shipped'}\n"
        f"options: {' '.join(plan['args'])}\nenvironment: TZ={plan['env']['TZ']}\n")
    if (run_dir / "snaps").is_dir():
        shutil.copytree(run_dir / "snaps", fail_dir / "snaps")
    write_replay(fail_dir, "replay.sh", "keys.txt", orb21, plan)
    return fail_dir


def write_replay(fail_dir, name, keys_name, orb21, plan):
    env = " ".join(f"{k}={shlex.quote(v)}" for k, v in plan["env"].items())
    args = " ".join(shlex.quote(a) for a in plan["args"])
    text = REPLAY.format(seed=plan["seed"], orb21=shlex.quote(str(orb21)), env=env, args=args)
    replay = fail_dir / name
    replay.write_text(text.replace('"$here/keys.txt"', f'"$here/{keys_name}"'))
    replay.chmod(0o755)


def one_run(orb21, template, results, work_root, seed, timeout, keep_passes):
    run_dir = work_root / f"run-{seed}"
    pristine = work_root / f"files-{seed}"
    if run_dir.exists():
        shutil.rmtree(run_dir)
    plan = plan_run(seed, template, pristine)
    shutil.copytree(pristine, run_dir, symlinks=True)
    code, stderr, elapsed = execute(orb21, plan, run_dir, timeout)
    signature = classify(code, stderr)
    if signature == "pass":
        signature = screen_fault(run_dir) or "pass"
    seen = screens_seen(run_dir)
    fail_dir = None
    if signature != "pass":
        fail_dir = keep_failure(results, orb21, plan, run_dir, pristine, code, stderr, signature)
    if keep_passes and signature == "pass":
        (run_dir / "plan.json").write_text(json.dumps(plan, indent=1) + "\n")
    else:
        shutil.rmtree(run_dir, ignore_errors=True)
    shutil.rmtree(pristine, ignore_errors=True)
    keys = sum(len(Walker.keys_of(t)) for t in plan["tokens"] if not t.startswith("snap="))
    return {"seed": seed, "code": code, "signature": signature, "elapsed": elapsed,
            "seen": seen, "keys": keys, "fail_dir": fail_dir}


def make_template(orb21, ready, results):
    """The ready directory's catalogues and help, with the settings files a first start writes."""
    template = results / "template"
    if template.exists():
        shutil.rmtree(template)
    template.mkdir(parents=True)
    for name in ("HELP.TXT", "OBJECTS.DAT", "OBSERVER.DAT", "SYSTEM.DEF", "COLORS.DEF"):
        if (ready / name).is_file():
            shutil.copy2(ready / name, template / name)
    if not (template / "SYSTEM.DEF").exists() or not (template / "COLORS.DEF").exists():
        with tempfile.TemporaryDirectory() as tmp:
            for name in ("HELP.TXT", "OBJECTS.DAT", "OBSERVER.DAT"):
                if (template / name).exists():
                    shutil.copy2(template / name, tmp)
            subprocess.run([str(orb21), "--display=headless", "--keys-text=\"q\"",
                            "--clock=2026-12-22T12:00:00", f"--snap-dir={tmp}"],
                           cwd=tmp, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           env=run_env({"env": {"TZ": "UTC"}}, Path(tmp)), timeout=60)
            for name in ("SYSTEM.DEF", "COLORS.DEF"):
                if (Path(tmp) / name).exists() and not (template / name).exists():
                    shutil.copy2(Path(tmp) / name, template / name)
    missing = [n for n in ("HELP.TXT", "OBJECTS.DAT", "OBSERVER.DAT") if not (template / n).exists()]
    if missing:
        print(f"monkey: the ready directory {ready} lacks {', '.join(missing)}", file=sys.stderr)
    return template


def campaign(opts):
    orb21 = Path(opts.orb21).resolve()
    results = Path(opts.results).resolve()
    results.mkdir(parents=True, exist_ok=True)
    template = make_template(orb21, Path(opts.ready).resolve(), results)
    work_root = results / "work"
    work_root.mkdir(exist_ok=True)
    base = opts.seed if opts.seed is not None else int(time.time()) % 100000 * 100000
    print(f"monkey: seeds from {base}, {opts.jobs} jobs, "
          f"{'%d s' % opts.seconds if opts.seconds else 'no time limit'}"
          f"{', at most %d runs' % opts.runs if opts.runs else ''}, timeout {opts.timeout} s a run,"
          f" results in {results}", flush=True)

    started = time.monotonic()
    deadline = started + opts.seconds if opts.seconds else None
    codes = collections.Counter()
    failures = collections.OrderedDict()
    coverage = collections.Counter()
    total_keys = 0
    slowest = 0.0
    next_index = 0
    lock = threading.Lock()
    done = 0

    def more():
        if opts.runs and next_index >= opts.runs:
            return False
        return deadline is None or time.monotonic() < deadline

    with concurrent.futures.ThreadPoolExecutor(max_workers=opts.jobs) as pool:
        pending = set()
        while True:
            while len(pending) < opts.jobs * 2 and more():
                seed = base + next_index
                next_index += 1
                pending.add(pool.submit(one_run, orb21, template, results, work_root, seed,
                                        opts.timeout, opts.keep))
            if not pending:
                break
            finished, pending = concurrent.futures.wait(
                pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in finished:
                r = future.result()
                with lock:
                    done += 1
                    total_keys += r["keys"]
                    slowest = max(slowest, r["elapsed"])
                    for name in r["seen"]:
                        coverage[name] += 1
                    if r["signature"] == "pass":
                        codes[r["code"]] += 1
                    else:
                        failures.setdefault(r["signature"], []).append(r["seed"])
                        print(f"monkey: FAIL seed {r['seed']}: {r['signature']} "
                              f"-> {r['fail_dir']}", flush=True)
                    if done % 500 == 0:
                        print(f"monkey: {done} runs, {sum(len(v) for v in failures.values())} "
                              f"failed, {time.monotonic() - started:.0f} s", flush=True)
    if not opts.keep:
        shutil.rmtree(work_root, ignore_errors=True)

    elapsed = time.monotonic() - started
    failed = sum(len(v) for v in failures.values())
    lines = [
        "monkey figures",
        f"  runs          {done} in {elapsed:.1f} s ({done / elapsed if elapsed else 0:.1f} a second,"
        f" {opts.jobs} jobs), seeds {base}..{base + next_index - 1}",
        f"  keys sent     {total_keys} ({total_keys // max(done, 1)} a run on average)",
        f"  passed        {sum(codes.values())}: exit 0 (QUIT) {codes[0]}, exit 3 (script used up)"
        f" {codes[3]}",
        f"  failed        {failed}",
        f"  slowest run   {slowest:.2f} s (timeout {opts.timeout} s)",
    ]
    for signature, seeds in failures.items():
        shown = ", ".join(str(s) for s in seeds[:5]) + (" ..." if len(seeds) > 5 else "")
        lines.append(f"    {len(seeds):5d} x {signature}  (seeds {shown})")
    lines.append("  screens reached (runs that showed each):")
    for name in SCREEN_MARKS:
        lines.append(f"    {coverage[name]:7d}  {name}")
    summary = "\n".join(lines) + "\n"
    (results / "figures.txt").write_text(summary)
    print(summary, end="")
    if failed:
        print(f"monkey: failures kept in {results}/fail-*; repeat one with its replay.sh, "
              f"shrink it with scripts/monkey.sh minimise DIR", file=sys.stderr)
    return 1 if failed else 0


# ---------------------------------------------------------------------------------------------
# Replay and minimise


def load_failure(fail_dir):
    plan = json.loads((fail_dir / "plan.json").read_text())
    return plan


def run_failure(orb21, fail_dir, plan, timeout):
    with tempfile.TemporaryDirectory(prefix="orb21-monkey-") as tmp:
        work = Path(tmp) / "run"
        shutil.copytree(fail_dir / "files", work, symlinks=True)
        code, stderr, _ = execute(orb21, plan, work, timeout)
        signature = classify(code, stderr)
        if signature == "pass":
            signature = screen_fault(work) or "pass"
    return code, stderr, signature


def kind_of(signature):
    return signature.split(" at ")[0]


def replay(opts):
    fail_dir = Path(opts.dir).resolve()
    plan = load_failure(fail_dir)
    code, stderr, signature = run_failure(Path(opts.orb21).resolve(), fail_dir, plan, opts.timeout)
    sys.stderr.write(stderr)
    print(f"seed {plan['seed']}: exit {'timeout' if code is None else code}: {signature}")
    return 0 if signature == "pass" else 1


def minimise(opts):
    """Delta debugging over the script's tokens: the smallest script with the same failure."""
    fail_dir = Path(opts.dir).resolve()
    orb21 = Path(opts.orb21).resolve()
    plan = load_failure(fail_dir)
    _, _, target = run_failure(orb21, fail_dir, plan, opts.timeout)
    if target == "pass":
        print("monkey: the failure does not repeat", file=sys.stderr)
        return 1
    print(f"monkey: minimising {len(plan['tokens'])} tokens failing with: {target}", flush=True)
    same = (lambda s: s == target) if not opts.loose else (lambda s: kind_of(s) == kind_of(target))
    cache = {}

    def fails(tokens):
        key = tuple(tokens)
        if key not in cache:
            trial = dict(plan, tokens=list(tokens))
            cache[key] = same(run_failure(orb21, fail_dir, trial, opts.timeout)[2])
        return cache[key]

    tokens = [t for t in plan["tokens"] if not t.startswith("snap=")]
    if not fails(tokens):
        tokens = list(plan["tokens"])
    n = 2
    while len(tokens) >= 2:
        chunk = max(1, len(tokens) // n)
        reduced = False
        for start in range(0, len(tokens), chunk):
            trial = tokens[:start] + tokens[start + chunk:]
            if trial and fails(trial):
                tokens = trial
                n = max(n - 1, 2)
                reduced = True
                break
        if not reduced:
            if chunk == 1:
                break
            n = min(len(tokens), n * 2)
    # Shorten what is left: long waits and long texts.
    for i, t in enumerate(list(tokens)):
        for shorter in shorter_forms(t):
            trial = tokens[:i] + [shorter] + tokens[i + 1:]
            if fails(trial):
                tokens = trial
                break
    small = dict(plan, tokens=tokens)
    # Options and environment that the failure does not need.
    for arg in [a for a in plan["args"]
                if not a.startswith(("--display=", "--snap-dir=", "--clock="))]:
        trial = dict(small, args=[a for a in small["args"] if a != arg])
        if same(run_failure(orb21, fail_dir, trial, opts.timeout)[2]):
            small = trial
    if small["env"].get("TZ") != "UTC":
        trial = dict(small, env=dict(small["env"], TZ="UTC"))
        if same(run_failure(orb21, fail_dir, trial, opts.timeout)[2]):
            small = trial
    # Whether the damaged files matter: the same script with the files as shipped.
    template = fail_dir.parent / "template"
    with_shipped = None
    if template.is_dir() and plan["notes"]:
        with tempfile.TemporaryDirectory() as tmp:
            probe = Path(tmp) / "probe"
            shutil.copytree(fail_dir, probe, ignore=shutil.ignore_patterns("snaps"))
            shutil.rmtree(probe / "files")
            shutil.copytree(template, probe / "files")
            with_shipped = same(run_failure(orb21, probe, small, opts.timeout)[2])
    code, stderr, signature = run_failure(orb21, fail_dir, small, opts.timeout)
    (fail_dir / "keys.min.txt").write_text(" ".join(tokens) + "\n")
    (fail_dir / "plan.min.json").write_text(json.dumps(small, indent=1) + "\n")
    (fail_dir / "stderr.min.txt").write_text(stderr)
    write_replay(fail_dir, "replay.min.sh", "keys.min.txt", orb21, small)
    print(f"monkey: {len(tokens)} tokens ({len(cache)} trials): {' '.join(tokens)}")
    print(f"monkey: exit {'timeout' if code is None else code}: {signature}")
    print(f"monkey: options needed: {' '.join(small['args'])}  TZ={small['env']['TZ']}")
    print(f"monkey: files: {'; '.join(plan['notes']) or 'as shipped'}"
          + ("" if with_shipped is None else
             "  (fails with the shipped files too)" if with_shipped else
             "  (needs these files: passes with the shipped ones)"))
    print(f"monkey: written to {fail_dir}/keys.min.txt, stderr.min.txt, replay.min.sh")
    return 0


def shorter_forms(token):
    if token.startswith('"') and len(token) > 3:
        return ['"' + token[1] + '"']
    m = re.match(r"wait=(\d+)(ms|s|min)$", token)
    if m:
        return ["wait=10ms", "wait=1s"]
    return []


def show(opts):
    with tempfile.TemporaryDirectory() as tmp:
        # The same template as a campaign's, so the seed gives the same run.
        template = make_template(Path(opts.orb21).resolve(), Path(opts.ready).resolve(), Path(tmp))
        plan = plan_run(opts.seed, template, Path(tmp) / "run")
    print(json.dumps(plan, indent=1))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    c = sub.add_parser("campaign")
    c.add_argument("--orb21", required=True)
    c.add_argument("--ready", required=True)
    c.add_argument("--results", required=True)
    c.add_argument("--seconds", type=float, default=60)
    c.add_argument("--runs", type=int, default=0)
    c.add_argument("--jobs", type=int, default=6)
    c.add_argument("--timeout", type=float, default=20)
    c.add_argument("--seed", type=int)
    c.add_argument("--keep", action="store_true", help="keep the directories of passing runs")
    for name in ("replay", "minimise"):
        p = sub.add_parser(name)
        p.add_argument("dir")
        p.add_argument("--orb21", required=True)
        p.add_argument("--timeout", type=float, default=20)
        if name == "minimise":
            p.add_argument("--loose", action="store_true",
                           help="any failure of the same kind counts, wherever it is reported")
    s = sub.add_parser("show")
    s.add_argument("seed", type=int)
    s.add_argument("--orb21", required=True)
    s.add_argument("--ready", required=True)
    opts = parser.parse_args()
    if opts.command == "campaign":
        opts.jobs = max(1, min(opts.jobs, 6))
        return campaign(opts)
    return {"replay": replay, "minimise": minimise, "show": show}[opts.command](opts)


if __name__ == "__main__":
    sys.exit(main())
