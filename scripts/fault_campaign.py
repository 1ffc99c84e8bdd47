#!/usr/bin/env python3
"""The fault campaign: ORB21 and its tools against what goes wrong on a user's computer; started by
scripts/fault-campaign.sh. Not part of CI: it runs for a bounded time and reports figures.

  fault_campaign.py --build DIR --results DIR [--seconds N] [--seed N] [--jobs N] [--parts LIST]

Parts (all by default, the time shared among them):
  walker    monkey.py's random-key walk over every screen, with files damaged beyond its own
            damage: oversized catalogues, settings and help (megabytes), catalogues that cannot
            be read (a symbolic-link loop; owned by root with mode 600 while orb21 runs as nobody,
            when the campaign runs as root), and damaged map files in the map directory.
  kill      kill -9 at a random instant of a save: orbtool import (catalogue and side file),
            orbtool fetch (its kept copy), orb21 writing its settings at start-up and saving the
            satellite editor. Every file must be its old or its new content, never a mix.
  tmpfs     a full file system (a tmpfs of 64 KB mounted for the campaign; without one a full
            directory cannot be made and the part says so): imports, fetches, orb21 start-up and
            editor saves, the archive extractor. Nothing old may be lost, and no failure may be
            reported as success.
  archives  the distribution archives' extractor against truncated and flipped archives, entries
            named ../x, /x or a/b, over-wide modes (set-uid, 0777), symbolic links planted where
            files are placed, and entries beyond the payload.
  http      orbtool fetch against a hostile server on 127.0.0.1: junk bodies, lengths that
            disagree with the body, two lengths, slow drip, huge headers and names, more than 100
            satellites, broken chunks, a gzip bomb.

Every check is counted as passed, crash (signal or sanitizer report), hang (past its timeout),
data lost (a file of the user's changed or gone where it must not be), or wrong (a failure
reported as success, or a refusal that is not one). A fault whose fix is known to come from
another branch (issue 25 items 1-10) is counted with its item, so a run on a branch without that
fix reports it clearly instead of stopping. Findings are kept in RESULTS/findings/ with what
repeats them; the figures go to RESULTS/figures.txt. Exit code 1 when anything was found.
"""

import argparse
import collections
import concurrent.futures
import hashlib
import json
import os
import random
import shutil
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import monkey  # noqa: E402  (the walker, its file damage, its classification)

ISS = ("ISS (ZARYA)\n"
       "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\n"
       "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\n")
ISS_LATER = ("0 ISS\n"
             "1 25544U 98067A   08270.00000000  .00001000  00000-0  10000-4 0  2930\n"
             "2 25544  51.6400 220.0000 0006000 140.0000 300.0000 15.72200000564402\n")
AO7 = ("AO-07\n"
       "1 07530U 74089B   25350.06944444 -.00000032  00000+0 -16321-3 0  9995\n"
       "2 07530 101.9921 330.5173 0012416 112.0713 248.1692 12.53687415345175\n")
T0 = "2026-12-22T12:00:00"

# Faults whose fixes come from other branches: a finding of these kinds names its item.
KNOWN = {
    "unreadable catalogue rewritten": "issue 25 item 3",
    "records beyond 100 dropped": "issue 25 item 4",
    "damaged archive placed files": "issue 25 item 6",
    "extractor followed a planted link": "issue 25 item 7",
    "over-wide mode placed": "issue 25 item 7",
    "archive placed part-way": "issue 25 item 8",
}


def sha(data):
    return hashlib.sha256(data).hexdigest()[:16]


def tree_state(root):
    """Every entry under root: (relative name, kind, content hash or link target, mode)."""
    state = {}
    root = Path(root)
    for path in sorted(root.rglob("*")):
        rel = str(path.relative_to(root))
        st = path.lstat()
        if path.is_symlink():
            state[rel] = ("link", os.readlink(path), 0)
        elif path.is_dir():
            state[rel] = ("dir", "", st.st_mode & 0o7777)
        else:
            state[rel] = ("file", sha(path.read_bytes()), st.st_mode & 0o7777)
    return state


class Tally:
    """Outcomes of every check, by part, with the findings kept."""

    KINDS = ("passed", "crash", "hang", "data lost", "wrong")

    def __init__(self, results):
        self.results = results
        self.lock = threading.Lock()
        self.counts = collections.OrderedDict()
        self.findings = collections.OrderedDict()  # (part, kind, what) -> [details]
        self.runs = collections.Counter()
        self.seconds = collections.Counter()

    def run(self, part, n=1):
        with self.lock:
            self.runs[part] += n

    def add(self, part, kind, what="", detail="", repeat=None):
        with self.lock:
            c = self.counts.setdefault(part, collections.Counter())
            c[kind] += 1
            if kind == "passed":
                return
            key = (part, kind, what)
            items = self.findings.setdefault(key, [])
            items.append(detail)
            if repeat is not None and len(items) <= 3:
                where = self.results / "findings" / part
                where.mkdir(parents=True, exist_ok=True)
                name = f"{kind}-{len(self.findings)}-{len(items)}".replace(" ", "_")
                (where / (name + ".txt")).write_text(
                    f"{kind}: {what}\n{detail}\n\nrepeat:\n{repeat}\n")

    def check(self, part, ok, kind, what, detail="", repeat=None):
        self.add(part, "passed" if ok else kind, what, detail, repeat)
        return ok

    def process(self, part, code, stderr, what, repeat=None):
        """A finished program: crash or hang when it was one; True when it ended by itself."""
        if code is None:
            self.add(part, "hang", what, stderr[-2000:], repeat)
            return False
        sig = monkey.classify(code, stderr)
        if code < 0 or monkey.SANITIZER_RE.search(stderr):
            self.add(part, "crash", f"{what}: {sig}", stderr[-4000:], repeat)
            return False
        self.add(part, "passed")
        return True

    def figures(self, elapsed, seed):
        lines = ["fault campaign figures", f"  seed {seed}, {elapsed:.0f} s in all", "",
                 "  part        runs   checks   passed  crashes    hangs  data lost    wrong"]
        totals = collections.Counter()
        for part in ("walker", "kill", "tmpfs", "archives", "http"):
            if part not in self.runs and part not in self.counts:
                continue
            c = self.counts.get(part, collections.Counter())
            checks = sum(c.values())
            totals.update(c)
            totals["runs"] += self.runs[part]
            lines.append(f"  {part:<10}{self.runs[part]:6d}{checks:9d}{c['passed']:9d}"
                         f"{c['crash']:9d}{c['hang']:9d}{c['data lost']:11d}{c['wrong']:9d}"
                         f"   ({self.seconds[part]:.0f} s)")
        lines.append(f"  {'all':<10}{totals['runs']:6d}{sum(totals[k] for k in self.KINDS):9d}"
                     f"{totals['passed']:9d}{totals['crash']:9d}{totals['hang']:9d}"
                     f"{totals['data lost']:11d}{totals['wrong']:9d}")
        if self.findings:
            lines += ["", "  findings (count, part, kind: what):"]
            for (part, kind, what), items in self.findings.items():
                known = next((v for k, v in KNOWN.items() if what.startswith(k)), None)
                tag = f"  [{known}: its fix comes from another branch]" if known else ""
                lines.append(f"    {len(items):5d}  {part}, {kind}: {what}{tag}")
        else:
            lines += ["", "  nothing found"]
        return "\n".join(lines) + "\n"


def run(command, cwd, timeout, env=None, user=None):
    """Runs a program; (exit code or None on a hang, stderr text, seconds)."""
    prefix = []
    if user is not None:
        prefix = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", "--"]
    started = time.monotonic()
    proc = subprocess.Popen(prefix + [str(c) for c in command], cwd=cwd, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, start_new_session=True)
    try:
        _, err = proc.communicate(timeout=timeout)
        code = proc.returncode
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        _, err = proc.communicate()
        code = None
    return code, err.decode(errors="replace"), time.monotonic() - started


def tool_env(now=T0):
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    env.update({"ORBTOOL_NOW": now, "no_proxy": "*", "NO_PROXY": "*", "TZ": "UTC",
                "ASAN_OPTIONS": "detect_leaks=1:halt_on_error=1",
                "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1"})
    return env


def orb21_env(run_dir):
    return monkey.run_env({"env": {"TZ": "UTC"}}, Path(run_dir))


def records(data, size):
    return [data[i:i + size] for i in range(0, len(data) - size + 1, size)]


# ---------------------------------------------------------------------------------------------
# Part 1: the walker over every screen with damaged files


MAP_FILES = ("MAP0.BMP", "MAP0.IMG", "MAP0.MGB", "MAP0.MGT", "MAP0.PRM")


def extra_damage(rng, ready, run_dir, notes):
    """Damage monkey.py does not do; what is checked after the run goes to .campaign.json."""
    run_dir = Path(run_dir)
    side = {"locked": {}, "loops": [], "beyond": {}}
    r = rng.random()
    if r < 0.15:
        # Megabytes: records beyond the first 100, or junk after them.
        name, size = rng.choice([("OBJECTS.DAT", monkey.OBJECT_BYTES),
                                 ("OBSERVER.DAT", monkey.OBSERVER_BYTES)])
        path = run_dir / name
        if path.is_file():
            data = path.read_bytes()
            whole = records(data, size)
            if whole:
                if rng.random() < 0.5:
                    data = b"".join(whole) * (rng.randint(2, 6) * 1024 * 1024 // max(1, len(data)))
                    notes.append(f"{name}: {len(data) // size} records ({len(data)} bytes)")
                else:
                    data = b"".join(whole) * (110 // len(whole) + 1)
                    notes.append(f"{name}: {len(data) // size} records")
                path.write_bytes(data)
                if len(data) // size > 100:
                    side["beyond"][name] = [size, sha(data[100 * size:]), len(data) - 100 * size]
    elif r < 0.22:
        name = rng.choice(["HELP.TXT", "SYSTEM.DEF", "COLORS.DEF"])
        path = run_dir / name
        if path.is_file():
            extra = bytes(rng.randrange(256) for _ in range(4096)) * rng.randint(256, 1500)
            path.write_bytes(path.read_bytes() + extra)
            notes.append(f"{name}: {len(extra)} bytes appended")
    elif r < 0.32:
        name = rng.choice(["OBJECTS.DAT", "OBSERVER.DAT", "SYSTEM.DEF", "COLORS.DEF", "HELP.TXT"])
        path = run_dir / name
        if path.is_file() and not path.is_symlink():
            if os.geteuid() == 0 and shutil.which("setpriv") and rng.random() < 0.7:
                side["locked"][name] = sha(path.read_bytes())
                notes.append(f"{name}: another user's, mode 600")
            else:
                path.unlink()
                os.symlink(name, path)
                side["loops"].append(name)
                notes.append(f"{name}: a symbolic link to itself")
    elif r < 0.40:
        # Map files of the map directory (the run directory), one damaged.
        system = run_dir / "SYSTEM.DEF"
        if system.is_file() and system.stat().st_size >= monkey.SYSTEM_BYTES:
            data = bytearray(system.read_bytes())
            monkey.set_text(data, 170, 30, "./")
            system.write_bytes(bytes(data))
            for name in MAP_FILES:
                if (ready / name).is_file():
                    shutil.copy(ready / name, run_dir / name)
            victim = run_dir / rng.choice(MAP_FILES)
            if victim.is_file():
                data = bytearray(victim.read_bytes())
                how = rng.choice(["cut", "flip", "empty", "huge"])
                if how == "cut":
                    data = data[:rng.randrange(max(1, len(data)))]
                elif how == "flip":
                    for _ in range(rng.randint(1, 40)):
                        data[rng.randrange(len(data))] = rng.randrange(256)
                elif how == "empty":
                    data = bytearray()
                else:
                    data += bytes(rng.randrange(256) for _ in range(1024)) * 4096
                victim.write_bytes(bytes(data))
                notes.append(f"map {victim.name}: {how}")
    (run_dir / ".campaign.json").write_text(json.dumps(side))


def walker_execute(orb21, plan, run_dir, timeout):
    """monkey.execute, as nobody when a file is to be another user's."""
    run_dir = Path(run_dir)
    side = json.loads((run_dir / ".campaign.json").read_text())
    user = None
    if side["locked"]:
        user = 65534
        for path in [run_dir] + list(run_dir.rglob("*")):
            os.lchown(path, user, user)
        for name in side["locked"]:
            os.chown(run_dir / name, 0, 0)
            os.chmod(run_dir / name, 0o600)
    (run_dir / "snaps").mkdir(exist_ok=True)
    if user is not None:
        os.chown(run_dir / "snaps", user, user)
    command = [str(orb21)] + plan["args"] + ["--keys-text=" + " ".join(plan["tokens"])]
    prefix = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", "--"] if user else []
    started = time.monotonic()
    with open(run_dir / "stderr.txt", "wb") as err:
        proc = subprocess.Popen(prefix + command, cwd=run_dir, env=monkey.run_env(plan, run_dir),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err,
                                start_new_session=True)
        try:
            code = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            code = None
    return code, (run_dir / "stderr.txt").read_text(errors="replace"), time.monotonic() - started


def walker_checks(tally, run_dir, seed):
    run_dir = Path(run_dir)
    side = json.loads((run_dir / ".campaign.json").read_text())
    repeat = f"scripts/fault-campaign.sh walker-seed {seed}"
    for name, digest in side["locked"].items():
        path = run_dir / name
        same = path.is_file() and sha(path.read_bytes()) == digest
        what = "catalogue" if name.endswith(".DAT") else "settings file" if name.endswith(
            ".DEF") else "file"
        tally.check("walker", same, "data lost", f"unreadable {what} rewritten ({name}, another "
                    "user's)", f"seed {seed}", repeat)
    for name in side["loops"]:
        tally.check("walker", (run_dir / name).is_symlink(), "data lost",
                    f"unreadable catalogue rewritten ({name}, a link loop)", f"seed {seed}", repeat)
    # A catalogue given in the other one's place (the walker swaps them at times) is read with
    # the other record size: its records beyond 100 are not records of that file, so only a file
    # in its own place is checked for them.
    plan_file = run_dir / "plan.json"
    plan = json.loads(plan_file.read_text()) if plan_file.is_file() else {"args": []}
    given = [a.upper() for a in plan["args"] if not a.startswith("--")]
    swapped = given == ["OBSERVER.DAT", "OBJECTS.DAT"]
    for name, (size, digest, tail_bytes) in side["beyond"].items():
        if swapped:
            continue
        path = run_dir / name
        data = path.read_bytes() if path.is_file() else b""
        # The records beyond the first 100 are not shown by any editor: whatever was edited,
        # they are still there, after the table.
        kept = len(data) >= tail_bytes and sha(data[len(data) - tail_bytes:]) == digest
        tally.check("walker", kept, "data lost", f"records beyond 100 dropped ({name})",
                    f"seed {seed}: {len(data)} bytes after the run", repeat)


def walker_part(ctx, tally, seconds, only=None):
    orb21, ready = ctx["orb21"], ctx["ready"]
    results = ctx["results"] / "walker"
    results.mkdir(parents=True, exist_ok=True)
    template = monkey.make_template(orb21, ready, results)
    original_prepare = monkey.prepare_files

    def prepare(rng, template_dir, run_dir, notes):
        files = original_prepare(rng, template_dir, run_dir, notes)
        extra_damage(rng, ready, run_dir, notes)
        return files

    monkey.prepare_files = prepare
    monkey.execute = walker_execute
    work = results / "work"
    work.mkdir(exist_ok=True)
    deadline = time.monotonic() + seconds
    base = ctx["seed"] * 1000

    def one(seed):
        r = monkey.one_run(orb21, template, results, work, seed, ctx["timeout"], True)
        tally.run("walker")
        run_dir = work / f"run-{seed}"
        repeat = f"scripts/fault-campaign.sh walker-seed {seed}  (kept: {r['fail_dir']})"
        sig = r["signature"]
        if sig == "pass":
            tally.add("walker", "passed")
        elif sig.startswith("timeout"):
            tally.add("walker", "hang", sig, f"seed {seed}", repeat)
        elif sig.startswith("exit"):
            tally.add("walker", "wrong", sig, f"seed {seed}", repeat)
        else:
            tally.add("walker", "crash", sig, f"seed {seed}", repeat)
        if run_dir.is_dir():
            walker_checks(tally, run_dir, seed)
            if only is None:
                shutil.rmtree(run_dir, ignore_errors=True)
            else:
                print(f"fault campaign: the run is kept in {run_dir} (its files before the run:"
                      f" {r['fail_dir'] or 'as the plan says'}; plan.json there)", flush=True)

    if only is not None:
        one(only)
        return
    with concurrent.futures.ThreadPoolExecutor(max_workers=ctx["jobs"]) as pool:
        pending, i = set(), 0
        while True:
            while len(pending) < ctx["jobs"] * 2 and time.monotonic() < deadline:
                pending.add(pool.submit(one, base + i))
                i += 1
            if not pending:
                break
            done, pending = concurrent.futures.wait(pending, return_when="FIRST_COMPLETED")
            for f in done:
                f.result()
    shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Part 2: kill -9 during saves


def big_side_source(count, first=30000):
    """A text of count element sets, numbers from first on (valid checksums)."""
    lines = []
    for n in range(first, first + count):
        l1 = f"1 {n:05d}U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  292"
        l2 = f"2 {n:05d}  51.6416 247.4627 0006703 130.5360 325.0288 15.7212539156353"
        l1 += str(checksum(l1))
        l2 += str(checksum(l2))
        lines += [f"SAT {n}", l1, l2]
    return "\n".join(lines) + "\n"


def checksum(line):
    return sum(int(c) if c.isdigit() else 1 if c == "-" else 0 for c in line[:68]) % 10


def kill_at_random(command, cwd, env, delay, user=None):
    """Starts a program and kills it with SIGKILL after delay seconds (if it still runs)."""
    proc = subprocess.Popen([str(c) for c in command], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            start_new_session=True)
    time.sleep(delay)
    killed = proc.poll() is None
    if killed:
        os.killpg(proc.pid, signal.SIGKILL)
    _, err = proc.communicate()
    return killed, proc.returncode, err.decode(errors="replace")


def leftovers(directory):
    return [p for p in Path(directory).rglob("*") if ".orb21-" in p.name]


def kill_part(ctx, tally, seconds):
    rng = random.Random(ctx["seed"] + 2)
    orbtool, orb21 = ctx["orbtool"], ctx["orb21"]
    root = ctx["results"] / "kill"
    root.mkdir(parents=True, exist_ok=True)
    deadline = time.monotonic() + seconds

    # References: the files before and after each save, from runs that were not killed.
    ref = root / "ref"
    ref.mkdir()
    # Old side file of many sets (~3 MB) so that the save takes long enough to be hit.
    (ref / "iss.tle").write_text(ISS)
    (ref / "later.tle").write_text(ISS_LATER + AO7)
    env = tool_env()
    # The side file grows past 100 satellites' sets only through several imports; a catalogue
    # of 100 is the limit, so the many sets go to the side file of a catalogue they exceed:
    # build it by hand (the side file keeps every set imported).
    (ref / "OBJECTS.TLE").write_text(big_side_source(20000))
    code, err, _ = run([orbtool, "import", "iss.tle", "--objects", "OBJECTS.DAT"], ref, 120, env)
    if code != 0:
        tally.add("kill", "wrong", "the reference import failed", err)
        return
    before = {n: (ref / n).read_bytes() for n in ("OBJECTS.DAT", "OBJECTS.TLE")}
    after_dir = root / "after"
    shutil.copytree(ref, after_dir)
    started = time.monotonic()
    code, err, _ = run([orbtool, "import", "later.tle", "--objects", "OBJECTS.DAT"], after_dir,
                       120, env)
    duration = time.monotonic() - started
    after = {n: (after_dir / n).read_bytes() for n in ("OBJECTS.DAT", "OBJECTS.TLE")}

    # orb21's settings as its first start writes them, and its satellite editor's save.
    ready = ctx["ready"]
    o_ref = root / "orb21-ref"
    o_ref.mkdir()
    for name in ("HELP.TXT", "OBJECTS.DAT", "OBSERVER.DAT"):
        shutil.copy(ready / name, o_ref / name)
    start_keys = '"q"'
    edit_keys = 'wait=1s "s" wait=200ms "s" wait=500ms Esc wait=500ms Esc wait=200ms "q"'
    t = time.monotonic()
    run([orb21, "--display=headless", f"--clock={T0}", f"--keys-text={start_keys}"], o_ref, 60,
        orb21_env(o_ref))
    start_seconds = time.monotonic() - t
    settings = {n: (o_ref / n).read_bytes() for n in ("SYSTEM.DEF", "COLORS.DEF")
                if (o_ref / n).exists()}
    o_edit = root / "orb21-edit"
    shutil.copytree(o_ref, o_edit)
    t = time.monotonic()
    run([orb21, "--display=headless", f"--clock={T0}", f"--keys-text={edit_keys}"], o_edit, 60,
        orb21_env(o_edit))
    edit_seconds = time.monotonic() - t
    edited = (o_edit / "OBJECTS.DAT").read_bytes()
    original = (o_ref / "OBJECTS.DAT").read_bytes()

    i = 0
    while time.monotonic() < deadline:
        i += 1
        kind = rng.choice(["import", "import", "settings", "editor"])
        work = root / f"w{i}"
        if kind == "import":
            shutil.copytree(ref, work)
            delay = rng.uniform(0, duration * 1.1)
            killed, code, err = kill_at_random(
                [orbtool, "import", "later.tle", "--objects", "OBJECTS.DAT"], work, env, delay)
            tally.run("kill")
            for name in ("OBJECTS.DAT", "OBJECTS.TLE"):
                data = (work / name).read_bytes() if (work / name).exists() else None
                tally.check("kill", data in (before[name], after[name]), "data lost",
                            f"orbtool import killed: {name} neither old nor new",
                            f"killed after {delay:.3f} s; {len(data or b'')} bytes",
                            f"orbtool import later.tle --objects OBJECTS.DAT, SIGKILL after "
                            f"{delay:.3f} s, in a copy of {ref}")
            # The leftovers of the killed save go at the next run once they are old enough.
            for p in leftovers(work):
                old = time.time() - 600
                os.utime(p, (old, old))
            if leftovers(work):
                code, err, _ = run([orbtool, "import", "iss.tle", "--objects", "OBJECTS.DAT"],
                                   work, 120, env)
                tally.check("kill", not leftovers(work), "wrong",
                            "leftovers of a killed save stay after the next orbtool run",
                            ", ".join(p.name for p in leftovers(work)))
        elif kind == "settings":
            work.mkdir()
            for name in ("HELP.TXT", "OBJECTS.DAT", "OBSERVER.DAT"):
                shutil.copy(ready / name, work / name)
            delay = rng.uniform(0, start_seconds * 1.1)
            killed, code, err = kill_at_random(
                [orb21, "--display=headless", f"--clock={T0}", f"--keys-text={start_keys}"],
                work, orb21_env(work), delay)
            tally.run("kill")
            for name, whole in settings.items():
                data = (work / name).read_bytes() if (work / name).exists() else None
                tally.check("kill", data in (None, whole), "data lost",
                            f"orb21 killed while writing {name}: a part of it",
                            f"killed after {delay:.3f} s; {len(data or b'')} bytes")
        else:
            shutil.copytree(o_ref, work)
            delay = rng.uniform(0, edit_seconds * 1.1)
            killed, code, err = kill_at_random(
                [orb21, "--display=headless", f"--clock={T0}", f"--keys-text={edit_keys}"],
                work, orb21_env(work), delay)
            tally.run("kill")
            data = (work / "OBJECTS.DAT").read_bytes() if (work / "OBJECTS.DAT").exists() else None
            tally.check("kill", data in (original, edited), "data lost",
                        "orb21 killed while saving the satellite editor: OBJECTS.DAT neither "
                        "old nor new", f"killed after {delay:.3f} s; {len(data or b'')} bytes")
        if not killed and code is not None:
            tally.process("kill", code, err, f"{kind} (not killed)")
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Part 3: a full file system


def mount_tmpfs(where, size="64k"):
    where.mkdir(parents=True, exist_ok=True)
    if os.geteuid() != 0:
        return False
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", str(where)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return done.returncode == 0


def fill(directory, leave):
    """Fills the file system of directory until at most leave bytes are free."""
    filler = Path(directory) / "filler"
    with open(filler, "ab") as f:
        while True:
            free = os.statvfs(directory).f_bavail * os.statvfs(directory).f_frsize
            if free <= leave:
                break
            try:
                f.write(b"\0" * min(4096, free - leave if free - leave > 0 else 1))
                f.flush()
            except OSError:
                break
    return filler


def tmpfs_part(ctx, tally, seconds):
    rng = random.Random(ctx["seed"] + 3)
    root = ctx["results"] / "tmpfs"
    mnt = root / "mnt"
    if not mount_tmpfs(mnt):
        tally.add("tmpfs", "wrong", "no tmpfs could be mounted (not root, or not allowed): the "
                  "full-disk checks did not run; the tests' fault hooks (FileStep) cover them")
        return
    deadline = time.monotonic() + seconds
    orbtool, orb21 = ctx["orbtool"], ctx["orb21"]
    ready = ctx["ready"]
    server = HostileServer()
    try:
        i = 0
        while time.monotonic() < deadline:
            i += 1
            for p in list(mnt.iterdir()):
                if p.is_dir() and not p.is_symlink():
                    shutil.rmtree(p)
                else:
                    p.unlink()
            kind = rng.choice(["import", "fetch", "orb21 start", "orb21 editor", "extract"])
            leave = rng.choice([0, 512, 2048, 4096, 8192])
            tally.run("tmpfs")
            env = tool_env()
            if kind in ("import", "fetch"):
                (mnt / "iss.tle").write_text(ISS)
                code, err, _ = run([orbtool, "import", "iss.tle", "--objects", "OBJECTS.DAT"],
                                   mnt, 60, env)
                old = {n: (mnt / n).read_bytes() for n in ("OBJECTS.DAT", "OBJECTS.TLE")}
                (mnt / "big.tle").write_text(big_side_source(rng.randint(20, 99)))
                fill(mnt, leave)
                if kind == "import":
                    command = [orbtool, "import", "big.tle", "--objects", "OBJECTS.DAT"]
                else:
                    server.mode = "big"
                    command = [orbtool, "fetch", server.url("/big"), "--objects", "OBJECTS.DAT",
                               "--timeout", "10"]
                code, err, _ = run(command, mnt, 60, env)
                if not tally.process("tmpfs", code, err, f"{kind} on a full disk"):
                    continue
                for name, data in old.items():
                    now = (mnt / name).read_bytes() if (mnt / name).exists() else b""
                    if code != 0:
                        tally.check("tmpfs", now == data, "data lost",
                                    f"{kind} failed on a full disk and {name} changed",
                                    err[-400:])
                if code == 0:
                    # Success must mean both files hold the new sets, whole.
                    listed, lerr, _ = run([orbtool, "list", "objects", "OBJECTS.DAT"], mnt, 60,
                                          env)
                    side = (mnt / "OBJECTS.TLE").read_text(errors="replace")
                    tally.check("tmpfs", listed == 0 and "SAT " in side, "wrong",
                                f"{kind} said done on a full disk but did not write it", err)
                else:
                    tally.check("tmpfs", "disk" in err.lower() or "space" in err.lower() or
                                "cannot" in err.lower(), "wrong",
                                f"{kind} on a full disk failed without saying why", err[-400:])
            elif kind in ("orb21 start", "orb21 editor"):
                for name in ("HELP.TXT", "OBJECTS.DAT", "OBSERVER.DAT"):
                    shutil.copy(ready / name, mnt / name)
                if kind == "orb21 editor":
                    run([orb21, "--display=headless", f"--clock={T0}", '--keys-text="q"'], mnt,
                        60, orb21_env(mnt))
                old = {n: (mnt / n).read_bytes() for n in ("OBJECTS.DAT", "OBSERVER.DAT")}
                keys = ('"q"' if kind == "orb21 start" else
                        'wait=1s "s" wait=200ms "s" wait=500ms Esc wait=500ms Esc Esc Esc '
                        'Enter Esc wait=200ms "q"')
                # What the same keys make of the files with room to save: the editor's save
                # may write the table as it keeps it.
                roomy = root / "roomy"
                shutil.rmtree(roomy, ignore_errors=True)
                shutil.copytree(mnt, roomy)
                run([orb21, "--display=headless", f"--clock={T0}", f"--keys-text={keys}"], roomy,
                    60, orb21_env(roomy))
                saved = {n: (roomy / n).read_bytes() if (roomy / n).exists() else None
                         for n in old}
                fill(mnt, leave)
                code, err, _ = run([orb21, "--display=headless", f"--clock={T0}",
                                    f"--keys-text={keys}"], mnt, 60, orb21_env(mnt))
                if not tally.process("tmpfs", code, err, f"{kind} on a full disk"):
                    continue
                for name, data in old.items():
                    now = (mnt / name).read_bytes() if (mnt / name).exists() else b""
                    tally.check("tmpfs", now in (data, saved[name]), "data lost",
                                f"{kind} on a full disk: {name} neither as it was nor as saved",
                                err[-400:])
            else:
                program = ctx["dist"] / "program.exe"
                if not program.is_file():
                    continue
                target = mnt / "target"
                target.mkdir()
                (target / "OBJECTS.DAT").write_bytes(b"the user's own\n")
                fill(mnt, leave)
                code, err, _ = run([program, str(target)], mnt, 60, env)
                if not tally.process("tmpfs", code, err, "extract on a full disk"):
                    continue
                tally.check("tmpfs", code != 0, "wrong", "extract said done on a full disk", err)
                names = sorted(p.name for p in target.iterdir())
                mine = (target / "OBJECTS.DAT").read_bytes() == b"the user's own\n"
                partial = code != 0 and (names != ["OBJECTS.DAT"] or not mine)
                tally.check("tmpfs", not partial, "data lost",
                            "archive placed part-way on a full disk", " ".join(names))
    finally:
        server.close()
        subprocess.run(["umount", str(mnt)], stderr=subprocess.DEVNULL)


# ---------------------------------------------------------------------------------------------
# Part 4: hostile archives


def build_archive(stub, entries, size_of_first=None):
    """A self-extracting archive of (name bytes, content, mode, crc or None) after the stub;
    size_of_first gives the first entry another size than its content's (with a sound index)."""
    payload = b""
    index = b""
    for i, (name, content, mode, crc) in enumerate(entries):
        size = size_of_first if i == 0 and size_of_first is not None else len(content)
        index += struct.pack("<H", len(name)) + name
        index += struct.pack("<QQI", len(payload), size,
                             zlib.crc32(content) if crc is None else crc)
        index += struct.pack("<H", mode & 0xFFFF)
        payload += content
    trailer = struct.pack("<QQII", len(stub), len(index), len(entries), zlib.crc32(index))
    return stub + payload + index + trailer + b"ORB21SFX"


def archive_part(ctx, tally, seconds):
    rng = random.Random(ctx["seed"] + 4)
    unpack = ctx["unpack"]
    program = ctx["dist"] / "program.exe"
    if not unpack.is_file():
        tally.add("archives", "wrong", f"no extractor {unpack}: the archive checks did not run")
        return
    stub = unpack.read_bytes()
    real = program.read_bytes() if program.is_file() else None
    root = ctx["results"] / "archives"
    root.mkdir(parents=True, exist_ok=True)
    deadline = time.monotonic() + seconds
    i = 0
    while time.monotonic() < deadline:
        i += 1
        work = root / f"a{i}"
        target, outside = work / "target", work / "outside"
        target.mkdir(parents=True)
        outside.mkdir()
        (outside / "victim").write_bytes(b"a file outside the target\n")
        (target / "OBJECTS.DAT").write_bytes(b"the user's catalogue\n")
        args, sound, label = [], True, ""
        good = [(b"A.TXT", b"alpha\n", 0o644, None), (b"B.BIN", b"\x7fELF" + b"b" * 300, 0o755, None)]
        kind = rng.choice(["truncated", "flipped", "name", "mode", "planted link", "beyond",
                           "real truncated", "real flipped", "real pattern flipped", "sound"])
        if kind == "truncated":
            data = build_archive(stub, good)
            data = data[:rng.randrange(len(stub), len(data))]
            sound, label = False, f"cut at {len(data)}"
        elif kind == "flipped":
            data = bytearray(build_archive(stub, good))
            at = rng.randrange(len(stub), len(data) - 8)
            data[at] ^= 1 << rng.randrange(8)
            data, sound, label = bytes(data), False, f"bit flipped at {at}"
        elif kind == "name":
            name = rng.choice([b"../escape", b"../outside/victim", b"/tmp/orb21-abs", b"a/b",
                               b"..", b".", b"", b"x\x00y", b"A" * 300, b"dir\\..\\x"])
            data = build_archive(stub, good + [(name, b"evil\n", 0o644, None)])
            sound, label = False, f"entry named {name[:40]!r}"
        elif kind == "mode":
            mode = rng.choice([0o4755, 0o2755, 0o1777, 0o777, 0o666, 0o7777, 0o757])
            data = build_archive(stub, good + [(b"M.BIN", b"m\n", mode, None)])
            sound, label = False, f"entry mode {mode:o}"
        elif kind == "planted link":
            data = build_archive(stub, good)
            which = rng.choice(["A.TXT.part", "A.TXT", "B.BIN.part"])
            os.symlink(outside / "victim", target / which)
            label = f"{which} a link to a file outside"
        elif kind == "beyond":
            size = rng.choice([1 << 40, (1 << 64) - 1, 400, 100000])
            data = build_archive(stub, good, size)
            sound, label = False, f"the first entry's size {size}, beyond the payload"
        elif kind.startswith("real") and real is not None:
            data = bytearray(real)
            if kind == "real truncated":
                # Within the archive, not the extractor (a cut program is no finding).
                data = data[:rng.randrange(len(stub), len(data) - 1)]
                label = f"program.exe cut to {len(data)}"
            else:
                # A byte inside the payload: the extractor itself keeps working.
                at = rng.randrange(len(stub), len(data) - 40)
                data[at] ^= 0xFF
                label = f"program.exe byte {at} flipped"
                if kind == "real pattern flipped":
                    args = [rng.choice(["OBJECTS.DAT", "*.DAT", "HELP.TXT", "OBSERVER.DAT"])]
                    label += f", extracting {args[0]}"
            data, sound = bytes(data), False
        else:
            data = build_archive(stub, good)
            label = "a sound archive"
        exe = work / "archive.exe"
        exe.write_bytes(data)
        exe.chmod(0o755)
        before_target, before_outside = tree_state(target), tree_state(outside)
        code, err, _ = run([exe, str(target)] + args, work, 60, tool_env())
        tally.run("archives")
        repeat = f"kept archive: {work}" if ctx["keep"] else label
        if not tally.process("archives", code, err, f"{kind}: {label}", repeat):
            continue
        after_outside, after_target = tree_state(outside), tree_state(target)
        tally.check("archives", after_outside == before_outside and
                    not Path("/tmp/orb21-abs").exists(), "data lost",
                    f"extractor followed a planted link or wrote outside ({kind})", label)
        if Path("/tmp/orb21-abs").exists():
            os.unlink("/tmp/orb21-abs")
        if not sound:
            what = ("over-wide mode placed" if kind == "mode" else
                    "damaged archive placed files" if kind.startswith("real") or kind in
                    ("truncated", "flipped", "beyond") else "hostile entry placed files")
            tally.check("archives", code != 0, "wrong", f"{what}: the archive was taken ({kind})",
                        label)
            placed = {k for k in after_target if after_target[k] != before_target.get(k)}
            tally.check("archives", not placed, "data lost" if kind != "mode" else "wrong",
                        f"{what} ({kind})", f"{label}: {sorted(placed)}")
        else:
            ok = code == 0 or kind == "planted link"
            tally.check("archives", ok, "wrong", f"a sound archive was refused ({kind})",
                        f"{label}: {err[-300:]}")
        for rel, (k, _, mode) in after_target.items():
            tally.check("archives", k != "file" or mode & ~0o755 == 0 or rel == "OBJECTS.DAT",
                        "wrong", "over-wide mode placed: a file's mode", f"{label}: {rel} {mode:o}")
        if not ctx["keep"]:
            shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Part 5: a hostile web server


def omm_json(name, number=48274):
    return ("[{\"OBJECT_NAME\": \"" + name + "\", \"OBJECT_ID\": \"1998-067A\", "
            "\"EPOCH\": \"2025-12-16T12:27:14.999904\", \"MEAN_MOTION\": 15.49815437, "
            "\"ECCENTRICITY\": 0.0003915, \"INCLINATION\": 51.6312, \"RA_OF_ASC_NODE\": 145.2786, "
            "\"ARG_OF_PERICENTER\": 310.5481, \"MEAN_ANOMALY\": 49.5218, \"EPHEMERIS_TYPE\": 0, "
            "\"CLASSIFICATION_TYPE\": \"U\", \"NORAD_CAT_ID\": " + str(number) + ", "
            "\"ELEMENT_SET_NO\": 999, \"REV_AT_EPOCH\": 53912, \"BSTAR\": 0.00029964, "
            "\"MEAN_MOTION_DOT\": 0.00016717, \"MEAN_MOTION_DDOT\": 0}]\n")


def answer(body, headers=(), status="200 OK", length=None):
    head = f"HTTP/1.1 {status}\r\n"
    for h in headers:
        head += h + "\r\n"
    if length is not False:
        head += f"Content-Length: {len(body) if length is None else length}\r\n"
    return (head + "Connection: close\r\n\r\n").encode() + body


class HostileServer:
    """A server on 127.0.0.1 that answers every request as its mode says."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.mode = "good"
        self.stop = False
        self.requests = 0
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def close(self):
        self.stop = True
        self.sock.close()

    def serve(self):
        while not self.stop:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            threading.Thread(target=self.handle, args=(conn,), daemon=True).start()

    def handle(self, conn):
        try:
            conn.settimeout(10)
            head = b""
            while b"\r\n\r\n" not in head and len(head) < 65536:
                chunk = conn.recv(4096)
                if not chunk:
                    return
                head += chunk
            self.requests += 1
            mode = self.mode
            if mode == "drip":
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n")
                for _ in range(60):
                    if self.stop:
                        break
                    conn.sendall(b"1")
                    time.sleep(0.5)
                return
            if mode == "stall":
                time.sleep(30)
                return
            conn.sendall(self.reply(mode))
        except OSError:
            pass
        finally:
            conn.close()

    def reply(self, mode):
        iss = ISS.encode()
        later = (ISS_LATER + AO7).encode()
        if mode == "good":
            return answer(iss, ["ETag: \"v1\""])
        if mode == "big":
            return answer(big_side_source(60).encode())
        if mode == "html":
            return answer(b"<html><body>429 Too Many Requests</body></html>\n",
                          ["Content-Type: text/html"])
        if mode == "random":
            return answer(bytes(random.randrange(256) for _ in range(5000)))
        if mode == "empty":
            return answer(b"")
        if mode == "short":
            return answer(later[:50], length=len(later))
        if mode == "long":
            return answer(later + b"2 25544 and more\n", length=len(later))
        if mode == "two lengths":
            return (f"HTTP/1.1 200 OK\r\nContent-Length: {len(later)}\r\nContent-Length: 7\r\n"
                    "Connection: close\r\n\r\n").encode() + later
        if mode == "bad length":
            return answer(later, ["Content-Length: -5"], length=False)
        if mode == "huge header":
            return answer(later, ["ETag: \"" + "e" * 200000 + "\"",
                                  "Last-Modified: " + "m" * 50000])
        if mode == "huge name":
            return answer(omm_json("\u00d8" * (2 << 20)).encode())
        if mode == "huge tle name":
            return answer(("N" * (5 << 20) + "\n" + ISS.split("\n", 1)[1]).encode())
        if mode == "many satellites":
            return answer(big_side_source(150, 40000).encode())
        if mode == "broken chunks":
            return (b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                    b"10\r\n0123456789abcdef\r\nZZ\r\n")
        if mode == "gzip bomb":
            bomb = zlib.compressobj(9, zlib.DEFLATED, 31)
            data = bomb.compress(b"\0" * (64 << 20)) + bomb.flush()
            return answer(data, ["Content-Encoding: gzip"])
        if mode == "not modified":
            return b"HTTP/1.1 304 Not Modified\r\nConnection: close\r\n\r\n"
        if mode == "redirect loop":
            return answer(b"", ["Location: /loop"], status="302 Found")
        if mode == "redirect file":
            return answer(b"", ["Location: file:///etc/passwd"], status="302 Found")
        if mode == "status junk":
            return b"HTTP/1.1 2x0 WHAT\r\nConnection: close\r\n\r\n" + later
        if mode == "no http":
            return b"\x00\x01garbage that is no HTTP at all\r\n\r\n"
        return answer(iss)


# Each mode and what orbtool must make of it: "ok" imports, "fail" refuses with nothing written,
# "either" (a header larger than the library takes may be refused).
HTTP_MODES = {"html": "fail", "random": "fail", "empty": "fail", "short": "fail", "long": "fail",
              "two lengths": "fail", "bad length": "fail", "drip": "fail", "stall": "fail",
              "huge header": "either", "huge name": "ok", "huge tle name": "ok",
              "many satellites": "fail", "broken chunks": "fail", "gzip bomb": "fail",
              "not modified": "ok", "redirect loop": "fail", "redirect file": "fail",
              "status junk": "fail", "no http": "fail", "good": "ok"}


def http_part(ctx, tally, seconds):
    rng = random.Random(ctx["seed"] + 5)
    orbtool = ctx["orbtool"]
    root = ctx["results"] / "http"
    root.mkdir(parents=True, exist_ok=True)
    server = HostileServer()
    deadline = time.monotonic() + seconds
    timeout = 5
    i = 0
    try:
        while time.monotonic() < deadline:
            i += 1
            work = root / f"h{i}"
            work.mkdir()
            url = server.url("/gp.tle")
            # A good download first: the catalogue and its kept copy.
            server.mode = "good"
            code, err, _ = run([orbtool, "fetch", url, "--objects", "OBJECTS.DAT"], work, 60,
                               tool_env("2026-12-22T12:00:00"))
            if code != 0:
                tally.add("http", "wrong", "the first, good download failed", err)
                continue
            catalogue = (work / "OBJECTS.DAT").read_bytes()
            mode = rng.choice(sorted(HTTP_MODES))
            server.mode = mode
            started = time.monotonic()
            code, err, took = run([orbtool, "fetch", url, "--objects", "OBJECTS.DAT",
                                   "--timeout", str(timeout)], work, timeout + 60,
                                  tool_env("2026-12-22T15:00:00"))
            tally.run("http")
            repeat = f"server mode {mode!r}; orbtool fetch URL --objects OBJECTS.DAT --timeout {timeout}"
            if not tally.process("http", code, err, f"fetch, server {mode}", repeat):
                shutil.rmtree(work, ignore_errors=True)
                continue
            tally.check("http", took < timeout + 30, "hang",
                        f"fetch took {took:.0f} s with --timeout {timeout} ({mode})", err[-300:],
                        repeat)
            expected = HTTP_MODES[mode]
            tally.check("http", expected == "either" or (code == 0) == (expected == "ok"),
                        "wrong", f"fetch of a {mode!r} answer ended with {code}", err[-400:],
                        repeat)
            if code != 0:
                tally.check("http", (work / "OBJECTS.DAT").read_bytes() == catalogue,
                            "data lost", f"a failed fetch ({mode}) changed the catalogue",
                            err[-300:], repeat)
            # Everything orbtool wrote reads back: a listing, and an import into it.
            (work / "ao7.tle").write_text(AO7)
            lc, lerr, _ = run([orbtool, "list", "objects", "OBJECTS.DAT"], work, 60, tool_env())
            ic, ierr, _ = run([orbtool, "import", "ao7.tle", "--objects", "OBJECTS.DAT"], work,
                              60, tool_env())
            tally.check("http", lc == 0 and ic == 0, "data lost",
                        f"after a {mode!r} answer the files cannot be read back", lerr + ierr,
                        repeat)
            # Within the interval of that request the good copy is imported again, without
            # asking the server.
            asked = server.requests
            server.mode = "html"
            nc, nerr, _ = run([orbtool, "fetch", url, "--objects", "OBJECTS.DAT"], work, 60,
                              tool_env("2026-12-22T16:00:00"))
            tally.check("http", nc == 0 and server.requests == asked, "data lost",
                        f"after a {mode!r} answer the kept good copy is gone", nerr[-400:],
                        repeat)
            shutil.rmtree(work, ignore_errors=True)
    finally:
        server.close()


# ---------------------------------------------------------------------------------------------


PARTS = collections.OrderedDict([("walker", (walker_part, 0.40)), ("kill", (kill_part, 0.15)),
                                 ("tmpfs", (tmpfs_part, 0.15)), ("archives", (archive_part, 0.1)),
                                 ("http", (http_part, 0.2))])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="the (sanitizer) build directory")
    parser.add_argument("--results", required=True)
    parser.add_argument("--seconds", type=float, default=300)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--timeout", type=float, default=30, help="seconds a walker run may take")
    parser.add_argument("--parts", default=",".join(PARTS))
    parser.add_argument("--keep", action="store_true", help="keep the hostile archives")
    parser.add_argument("--walker-seed", type=int, help="repeat one walker run, keeping it")
    opts = parser.parse_args()
    build = Path(opts.build).resolve()
    results = Path(opts.results).resolve()
    results.mkdir(parents=True, exist_ok=True)
    seed = opts.seed if opts.seed is not None else int(time.time()) % 100000
    ready = build / "ready"
    ctx = {"orb21": build / "src/app/orb21", "orbtool": build / "tools/orbtool/orbtool",
           "unpack": build / "tools/archive/orb21-unpack", "dist": build / "dist",
           "ready": ready, "results": results, "seed": seed, "jobs": max(1, min(opts.jobs, 6)),
           "timeout": opts.timeout, "keep": opts.keep}
    for key in ("orb21", "orbtool"):
        if not ctx[key].is_file():
            print(f"fault campaign: no {ctx[key]}", file=sys.stderr)
            return 2
    tally = Tally(results)
    if opts.walker_seed is not None:
        walker_part(ctx, tally, 0, only=opts.walker_seed)
        print(tally.figures(0, seed), end="")
        return 1 if tally.findings else 0
    parts = [p for p in opts.parts.split(",") if p]
    share = sum(PARTS[p][1] for p in parts)
    print(f"fault campaign: seed {seed}, {opts.seconds:.0f} s, parts {', '.join(parts)}, "
          f"results in {results}", flush=True)
    started = time.monotonic()
    for part in parts:
        fn, weight = PARTS[part]
        t = time.monotonic()
        print(f"fault campaign: {part} ...", flush=True)
        fn(ctx, tally, opts.seconds * weight / share)
        tally.seconds[part] = time.monotonic() - t
    summary = tally.figures(time.monotonic() - started, seed)
    (results / "figures.txt").write_text(summary)
    print(summary, end="")
    return 1 if tally.findings else 0


if __name__ == "__main__":
    sys.exit(main())
