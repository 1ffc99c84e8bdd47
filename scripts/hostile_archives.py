#!/usr/bin/env python3
"""Hostile distribution archives against the real extractor and orb21-install (not part of CI).

  hostile_archives.py --build DIR [--runs N] [--seed N] [--results DIR] [--keep]

Every run is decided by its seed. It makes an archive (a copy of the build's program.exe or
graphics.exe with bytes changed in its payload, index or trailer, cut short, or one built here
from the build's extractor with random entries: long names, names with separators, duplicate
names, modes with set-id, sticky or write bits, empty and large files), a target directory with
obstacles (files of the same names, links planted at the names, at NAME.part and at the
temporary-file pattern, a directory in the way, a mode-555 directory run as nobody, a small
tmpfs in a mount namespace of its own) and runs the extractor, sometimes with name patterns.
Some runs start orb21-install headless over a copy of the distribution with one archive damaged,
or install twice with edited catalogues between.

A run passes when:
  - the extractor ends within the timeout with 0, 1 or 2 (never a signal);
  - with 1 the target directory is exactly as it was (names, kinds, modes, bytes, link targets)
    and the message ends in "; nothing written";
  - with 0 every selected entry is placed as a plain file with its bytes and mode, the links
    planted were replaced, never followed, and nothing else in the directory changed;
  - files outside the target (what planted links point at) never change;
  - orb21-install exits 5 and writes nothing when an archive is damaged, 0 with every file when
    not, and a second install keeps the edited catalogues.
Failures are kept under --results with the seed and what the run saw. Prints the figures.
"""

import argparse
import hashlib
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

MAGIC = b"ORB21SFX"
TRAILER = 32


def read_index(whole):
    """(payload_start, [(name, offset, size, crc, mode)], index_at) of a whole archive."""
    trailer = len(whole) - TRAILER
    start, index_bytes, count, _ = struct.unpack_from("<QQII", whole, trailer)
    index_at = trailer - index_bytes
    entries, at = [], index_at
    for _ in range(count):
        (n,) = struct.unpack_from("<H", whole, at)
        name = whole[at + 2:at + 2 + n]
        offset, size, crc, mode = struct.unpack_from("<QQIH", whole, at + 2 + n)
        entries.append((name, offset, size, crc, mode))
        at += 2 + n + 22
    return start, entries, index_at


def build_archive(stub, files):
    """The extractor stub with files [(name bytes, content bytes, mode)] appended."""
    payload, index = b"", b""
    for name, content, mode in files:
        index += struct.pack("<H", len(name)) + name
        index += struct.pack("<QQIH", len(payload), len(content), zlib.crc32(content), mode)
        payload += content
    trailer = struct.pack("<QQII", len(stub), len(index), len(files), zlib.crc32(index)) + MAGIC
    return stub + payload + index + trailer


def snapshot(directory):
    """Everything about a directory's entries, links never followed."""
    state = {}
    for entry in sorted(os.listdir(directory)):
        path = os.path.join(directory, entry)
        st = os.lstat(path)
        if os.path.islink(path):
            state[entry] = ("link", os.readlink(path))
        elif os.path.isdir(path):
            state[entry] = ("dir", st.st_mode & 0o7777, tuple(sorted(os.listdir(path))))
        else:
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            state[entry] = ("file", st.st_mode & 0o7777, digest)
    return state


def digest(data):
    return hashlib.sha256(data).hexdigest()


def matches(pattern, name):
    """The extractor's DOS-style match, without case."""
    import fnmatch
    return fnmatch.fnmatchcase(name.lower(), pattern.lower().replace("[", "[[]"))


class Run:
    def __init__(self, seed, build, work, timeout):
        self.rng = random.Random(seed)
        self.seed = seed
        self.build = Path(build)
        self.work = Path(work)
        self.timeout = timeout
        self.notes = []
        self.kind = ""
        self.namespaces = False

    def fail(self, why):
        raise AssertionError(why)

    def run(self, argv, cwd, env=None):
        try:
            p = subprocess.run(argv, cwd=cwd, capture_output=True, timeout=self.timeout, env=env)
        except subprocess.TimeoutExpired:
            self.fail("timeout: " + " ".join(map(str, argv)))
        if p.returncode < 0:
            self.fail(f"ended by signal {-p.returncode}: {argv}")
        return p

    # -- the archive -------------------------------------------------------------------------

    def make_archive(self):
        rng = self.rng
        stub = (self.build / "tools/archive/orb21-unpack").read_bytes()
        choice = rng.choice(["real", "real", "synthetic", "synthetic", "synthetic"])
        if choice == "real":
            source = rng.choice(["program.exe", "graphics.exe"])
            whole = bytearray((self.build / "dist" / source).read_bytes())
            start, entries, index_at = read_index(bytes(whole))
            files = [(n, bytes(whole[start + o:start + o + s]), m) for n, o, s, _, m in entries]
            damage = rng.choice(["none", "flip", "flip", "truncate", "junk", "trailer"])
            self.kind = f"real-{source}-{damage}"
            if damage == "flip":
                for _ in range(rng.randint(1, 3)):
                    at = rng.randrange(start, len(whole))
                    whole[at] ^= 1 << rng.randrange(8)
            elif damage == "truncate":
                del whole[len(whole) - rng.randint(1, len(whole) - start):]
            elif damage == "junk":
                whole += os.urandom(rng.randint(1, 64))
            elif damage == "trailer":
                at = len(whole) - TRAILER + rng.randrange(TRAILER - len(MAGIC))
                whole[at] ^= 1 << rng.randrange(8)
            return bytes(whole), files, damage == "none"
        files = []
        for i in range(rng.randint(1, 8)):
            kind = rng.random()
            if kind < 0.03:
                name = b"n" * rng.choice([255, 256, 300, 1000])
            elif kind < 0.05:
                name = rng.choice([b"a/b", b"..", b".", b"../up", b"", b"x\\y"])
            elif kind < 0.12 and files:
                name = rng.choice(files)[0]  # a duplicate: the last one wins
            else:
                name = rng.choice([b"OBJECTS.DAT", b"MAP0.PRM", b"orb21", b"f%d" % i,
                                   b"objects.dat", b"u%d.txt" % i])
            mode = rng.choice([0o644, 0o755, 0o600, 0o700, 0o444, 0o555])
            if rng.random() < 0.04:
                mode = rng.choice([0o4755, 0o2755, 0o1755, 0o775, 0o777, 0o666, 0o10644])
            size = rng.choice([0, 1, 100, 4096, 70000, 300000])
            files.append((name, os.urandom(size), mode))
        self.kind = "synthetic"
        return build_archive(stub, files), files, True

    # -- the target --------------------------------------------------------------------------

    def plant(self, target, files, outside):
        rng = self.rng
        names = sorted({n for n, _, _ in files if n and b"/" not in n and n not in (b".", b"..")
                        and len(n) < 250})
        for n in names:
            name = n.decode("latin-1")
            r = rng.random()
            victim = outside / f"victim-{len(os.listdir(outside))}"
            if r < 0.15:
                victim.write_bytes(b"victim")
                victim.chmod(0o600)
                os.symlink(victim, target / name)
            elif r < 0.3:
                victim.write_bytes(b"victim")
                victim.chmod(0o600)
                os.symlink(victim, target / (name + ".part"))
                os.symlink(victim, target / ("." + name + ".orb21-AAAAAA"))
            elif r < 0.4:
                (target / name).write_bytes(b"old")
            elif r < 0.45:
                (target / name).mkdir()

    def extractor_run(self):
        rng = self.rng
        whole, files, sound = self.make_archive()
        base = self.work / "x"
        base.mkdir()
        archive = base / "a.exe"
        archive.write_bytes(whole)
        archive.chmod(0o755)
        target = base / "target"
        target.mkdir()
        outside = base / "outside"
        outside.mkdir()
        self.plant(target, files, outside)
        where = rng.choice(["plain", "plain", "plain", "tmpfs", "locked"])
        if where == "tmpfs" and not self.namespaces:
            where = "plain"
        self.kind += "-" + where
        patterns = []
        if rng.random() < 0.3:
            patterns = rng.sample(["*.DAT", "orb21", "MAP?.PRM", "f*", "*", "NONE"],
                                  rng.randint(1, 2))
        before, outside_before = snapshot(target), snapshot(outside)
        argv = ["./a.exe", "target"] + patterns
        if where == "tmpfs":
            size = rng.choice(["64k", "512k", "1m", "4m"])
            # The tmpfs hides the planted obstacles: it starts empty.
            script = (f"mount -t tmpfs -o size={size} none target && "
                      + " ".join(f"'{a}'" for a in argv) + "; echo $? > rc; "
                      + f"'{sys.executable}' '{os.path.abspath(__file__)}' --snapshot target > snap")
            before = {}
            p = self.run(["unshare", "--user", "--map-root-user", "--mount", "sh", "-c", script],
                         cwd=base)
            rc = int((base / "rc").read_text())
            after = eval((base / "snap").read_text())  # written by this script itself
            err = p.stderr.decode("latin-1")
        else:
            if where == "locked":
                target.chmod(0o555)
                if os.geteuid() == 0:
                    argv = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + argv
                before = snapshot(target)
            p = self.run(argv, cwd=base)
            rc, err = p.returncode, p.stderr.decode("latin-1")
            if where == "locked":
                target.chmod(0o755)
            after = snapshot(target)
        if rc not in (0, 1, 2):
            self.fail(f"exit {rc}: {err}")
        if snapshot(outside) != outside_before:
            self.fail("a file outside the target changed (a link was followed)")
        if rc == 1:
            if not err.rstrip("\n").endswith("; nothing written"):
                self.fail("message without '; nothing written': " + err)
            if after != before:
                self.fail(f"exit 1 but the target changed: {before} -> {after}")
            reason = err.strip().split(": ", 1)[-1].replace("; nothing written", "")
            if reason.startswith("cannot write"):
                reason = "cannot write: " + reason.rsplit(": ", 1)[-1]
            self.notes.append("refused: " + reason.split(" (")[0])
            return
        if rc == 2:
            self.fail("bad usage for a well-formed command line: " + err)
        if not sound:
            self.fail("a damaged archive was extracted")
        # The entries that should be there: the last of each selected name.
        placed = {}
        for name, content, mode in files:
            text = name.decode("latin-1")
            if not patterns or any(matches(pt, text) for pt in patterns):
                placed[text] = (content, mode)
        for name, (content, mode) in placed.items():
            st = after.get(name)
            if st != ("file", mode, digest(content)):
                self.fail(f"{name}: placed as {st}, expected mode {oct(mode)}")
            if mode & ~0o755:
                self.fail(f"{name}: mode {oct(mode)} beyond 755 was placed")
        for name, state in after.items():
            if name not in placed and before.get(name) != state:
                self.fail(f"{name} changed though not in the archive: {before.get(name)} -> {state}")
        self.notes.append("placed")

    # -- the installer -----------------------------------------------------------------------

    def installer_run(self):
        rng = self.rng
        dist = self.work / "dist"
        dist.mkdir()
        for name in ("orb21-install", "program.exe", "graphics.exe"):
            shutil.copy2(self.build / "dist" / name, dist / name)
        for d in ("p", "p/d", "p/m"):
            (dist / d).mkdir()
        damaged = rng.random() < 0.6
        self.kind = "installer-" + ("damaged" if damaged else "twice")
        if damaged:
            archive = dist / rng.choice(["program.exe", "graphics.exe"])
            whole = bytearray(archive.read_bytes())
            start, _, _ = read_index(bytes(whole))
            whole[rng.randrange(start, len(whole))] ^= 1 << rng.randrange(8)
            archive.write_bytes(whole)
        argv = ["./orb21-install", "--display=headless", "--snap-dir=snaps", "--keys-text=",
                "p", "p/d", "p/m"]
        p = self.run(argv, cwd=dist)
        names = snapshot(dist / "p")
        if damaged:
            if p.returncode != 5:
                self.fail(f"damaged archive: exit {p.returncode}")
            if names != snapshot_dirs_empty(dist / "p"):
                self.fail(f"damaged archive, yet files were written: {names}")
            self.notes.append("installer refused")
            return
        if p.returncode != 0:
            self.fail(f"sound archives: exit {p.returncode}")
        (dist / "p/d/OBJECTS.DAT").write_bytes(b"mine")
        p = self.run(argv, cwd=dist)
        if p.returncode != 0 or (dist / "p/d/OBJECTS.DAT").read_bytes() != b"mine":
            self.fail("the second install replaced the user's OBJECTS.DAT")
        self.notes.append("installed twice")


def snapshot_dirs_empty(program):
    """The program directory as it was before an install that wrote nothing."""
    return {"d": ("dir", os.lstat(program / "d").st_mode & 0o7777, ()),
            "m": ("dir", os.lstat(program / "m").st_mode & 0o7777, ())}


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--snapshot":
        print(repr(snapshot(sys.argv[2])))
        return 0
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--results", default=None)
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()
    build = Path(args.build).resolve()
    results = Path(args.results or build / "hostile-archives" / time.strftime("%Y%m%d-%H%M%S"))
    results.mkdir(parents=True, exist_ok=True)
    namespaces = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"],
                                capture_output=True).returncode == 0
    figures, failures = {}, 0
    started = time.time()
    for i in range(args.runs):
        seed = args.seed + i
        with tempfile.TemporaryDirectory(prefix="orb21-hostile-") as work:
            run = Run(seed, build, work, args.timeout)
            run.namespaces = namespaces
            try:
                if run.rng.random() < 0.15:
                    run.installer_run()
                else:
                    run.extractor_run()
                outcome = "pass"
            except AssertionError as e:
                failures += 1
                outcome = "FAIL"
                keep = results / f"fail-{seed}"
                shutil.copytree(work, keep, symlinks=True, dirs_exist_ok=True)
                (keep / "why.txt").write_text(f"seed {seed} ({run.kind}): {e}\n")
                print(f"FAIL seed {seed} ({run.kind}): {e}", file=sys.stderr)
            key = (run.kind.split("-")[0] + "-" + run.kind.split("-")[-1], outcome,
                   run.notes[-1] if run.notes else "")
            figures[key] = figures.get(key, 0) + 1
    print(f"{args.runs} runs from seed {args.seed} in {time.time() - started:.1f} s, "
          f"{failures} failed; results in {results}")
    for (kind, outcome, note), count in sorted(figures.items()):
        print(f"  {count:5d}  {outcome:4s}  {kind:24s}  {note}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
