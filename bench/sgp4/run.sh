#!/usr/bin/env bash
# One run of the SGP4 benchmark: ORB21's SGP4 and secular steps (bench_sgp4) and satellite.js
# under node on the same element sets, then ns per step side by side. satellite.js is fetched
# with npm (pinned by bench/sgp4/package-lock.json) into .deps/sgp4-bench/ of the repository;
# ORB21 itself never uses it.
# Both SGP4 figures time the same work: minutes since the epoch in, TEME position and velocity
# out, for orbits initialised before the timing. ORB21: Propagate on an Sgp4Orbit
# (BM_Sgp4Step). satellite.js: sgp4(satrec, minutes), with the result objects it makes. Both
# keep the resonance integration's last step from one call to the next (satrec's atime, xli,
# xni; Sgp4Orbit's last_resonance_step).
#   bench/sgp4/run.sh [BUILD_DIR]   (default build; configure with the default preset first)
set -euo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$repo/build}"
here="$repo/bench/sgp4"
deps="$repo/.deps/sgp4-bench"
bench="$build/bench/sgp4/bench_sgp4"

cmake --build "$build" --target bench_sgp4 -j4 >/dev/null
if [[ ! -f "$deps/node_modules/satellite.js/package.json" ]] ||
   ! cmp -s "$here/package-lock.json" "$deps/package-lock.json"; then
  mkdir -p "$deps"
  cp "$here/package.json" "$here/package-lock.json" "$deps/"
  (cd "$deps" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
cp "$here/satellitejs_bench.mjs" "$deps/"

# The machine may be shared: each figure is the least of five runs, and the two halves take
# turns twice so that both see the same load.
runs=""
js=""
for turn in 1 2; do
  runs+="$("$bench" --benchmark_format=csv --benchmark_min_time=0.2 --benchmark_repetitions=3 \
    2>/dev/null | grep '^"BM_' | grep -v '_mean\|_median\|_stddev\|_cv')"$'\n'
  js+="$(node "$deps/satellitejs_bench.mjs")"$'\n'
done
# name (without the repetition suffix), label, least cpu time
ours="$(echo "$runs" | sed 's/"//g' | awk -F, 'NF > 7 {k = $1 "," $8; if (!(k in m) || $4 < m[k]) m[k] = $4}
  END {for (k in m) print k "," m[k]}' | sort)"
theirs="$(echo "$js" | awk 'NF == 3 {k = $2; if (!(k in m) || $3 < m[k]) m[k] = $3}
  END {for (k in m) print "satellite.js", k, m[k]}' | sort)"
echo "$ours" | awk -F, '{printf "%-26s %-5s %8.1f ns\n", $1, $2, $3}'
echo "$theirs" | awk '{printf "%-26s %-5s %8.1f ns\n", $1, $2, $3}'
for orbit in low deep; do
  mine="$(echo "$ours" | awk -F, -v o="$orbit" '$1 ~ /^BM_Sgp4Step/ && $2 == o {print $3}')"
  js="$(echo "$theirs" | awk -v o="$orbit" '$2 == o {print $3}')"
  awk -v m="$mine" -v j="$js" -v o="$orbit" \
    'BEGIN {printf "%-5s satellite.js / ORB21 SGP4 step: %.1fx\n", o, j / m}'
done
