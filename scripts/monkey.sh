#!/usr/bin/env bash
# The monkey run: random key scripts over every screen ORB21 has, against the ASan+UBSan build,
# many runs side by side for a bounded time.
#
#   MONKEY_SECONDS=30 scripts/monkey.sh          a campaign of 30 s (default 60)
#   scripts/monkey.sh replay RESULTS/fail-SEED    run one kept failure again (or its replay.sh)
#   scripts/monkey.sh minimise RESULTS/fail-SEED  shrink its script; writes keys.min.txt there
#   scripts/monkey.sh show SEED                   print what a seed would run
#
# Settings (environment):
#   MONKEY_SECONDS  time limit of the campaign in seconds (default 60; 0 = only MONKEY_RUNS)
#   MONKEY_RUNS     stop after this many runs (default 0 = no count limit)
#   MONKEY_JOBS     runs side by side (default 6, at most 6)
#   MONKEY_TIMEOUT  seconds one run may take before it counts as a hang (default 20)
#   MONKEY_SEED     first seed (default from the clock); run i uses seed MONKEY_SEED + i
#   MONKEY_BUILD    the sanitizer build directory (default build-asan, configured with the
#                   asan preset when it is missing); MONKEY_NO_BUILD=1 uses it as it is
#   MONKEY_RESULTS  where figures and failures go (default $MONKEY_BUILD/monkey/<date-time>)
#   MONKEY_KEEP=1   keep the directories of passing runs too
#
# Each run gets a scratch copy of the ready directory (catalogues, HELP.TXT, settings), which
# the seed sometimes damages (missing, empty, short or corrupt catalogues, a short SYSTEM.DEF,
# no HELP.TXT, a directory in place of a file) so the problem and error dialogs are reached,
# and runs `orb21 --display=headless --keys-text=...` with a random script. A run passes when it
# exits 0 (QUIT) or 3 (script used up) within the timeout, with no sanitizer report and no
# screen showing "nan" or "inf". Failures are kept with seed, script, options, the files,
# stderr and replay.sh. The figures at the end: runs, passes by exit code, failures by kind,
# time, and which screens the runs reached.
# Exits 1 when any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath -m "${MONKEY_BUILD:-build-asan}")
orb21="$build/src/app/orb21"

if [[ "${1:-}" == "replay" || "${1:-}" == "minimise" ]]; then
  [[ $# -eq 2 ]] || { echo "usage: $0 $1 FAILURE-DIRECTORY" >&2; exit 2; }
  exec python3 scripts/monkey.py "$1" "$2" --orb21 "$orb21" --timeout "${MONKEY_TIMEOUT:-20}"
fi
if [[ "${1:-}" == "show" ]]; then
  [[ $# -eq 2 ]] || { echo "usage: $0 show SEED" >&2; exit 2; }
  ready="$build/ready"
  [[ -f "$ready/OBJECTS.DAT" ]] || ready=build/ready
  exec python3 scripts/monkey.py show "$2" --orb21 "$orb21" --ready "$ready"
fi
if [[ $# -gt 0 ]]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi

if [[ "${MONKEY_NO_BUILD:-0}" != 1 ]]; then
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    if [[ "$build" == "$(realpath -m build-asan)" ]]; then
      cmake --preset asan >/dev/null
    else
      cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORB21_SANITIZE=ON \
        -DORB21_BUILD_BENCH=OFF >/dev/null
    fi
  fi
  if ! grep -q '^ORB21_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "monkey.sh: $build is not a sanitizer build (ORB21_SANITIZE=ON)" >&2
    exit 2
  fi
  # orb21 and the ready directory (help, sample catalogues) only; the tests are not needed.
  cmake --build "$build" --target ready -j "${MONKEY_BUILD_JOBS:-6}" >/dev/null
fi
[[ -x "$orb21" ]] || { echo "monkey.sh: no $orb21 (build it or unset MONKEY_NO_BUILD)" >&2; exit 2; }

ready="$build/ready"
[[ -f "$ready/OBJECTS.DAT" ]] || ready=build/ready
results=${MONKEY_RESULTS:-$build/monkey/$(date -u +%Y%m%d-%H%M%S)}

args=(campaign --orb21 "$orb21" --ready "$ready" --results "$results"
      --seconds "${MONKEY_SECONDS:-60}" --runs "${MONKEY_RUNS:-0}" --jobs "${MONKEY_JOBS:-6}"
      --timeout "${MONKEY_TIMEOUT:-20}")
[[ -n "${MONKEY_SEED:-}" ]] && args+=(--seed "$MONKEY_SEED")
[[ "${MONKEY_KEEP:-0}" == 1 ]] && args+=(--keep)
exec python3 scripts/monkey.py "${args[@]}"
