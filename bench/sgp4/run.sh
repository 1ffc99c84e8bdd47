#!/usr/bin/env bash
# One run of the SGP4 benchmark: ORB21's SGP4 and secular steps (bench_sgp4) and satellite.js
# under node on the same element sets, then ns per step side by side. satellite.js is fetched
# with npm (pinned by bench/sgp4/package-lock.json) into .deps/sgp4-bench/ of the repository;
# ORB21 itself never uses it.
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

ours="$("$bench" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null)"
theirs="$(node "$deps/satellitejs_bench.mjs")"
echo "$ours" | grep '^"BM_' | sed 's/"//g' | awk -F, '{printf "%-26s %-5s %8.1f ns\n", $1, $NF, $4}'
echo "$theirs" | awk '{printf "%-26s %-5s %8.1f ns\n", $1, $2, $3}'
for orbit in low deep; do
  mine="$(echo "$ours" | sed 's/"//g' | awk -F, -v o="$orbit" '$1 ~ /^BM_Sgp4Step/ && $NF == o {print $4}')"
  js="$(echo "$theirs" | awk -v o="$orbit" '$2 == o {print $3}')"
  awk -v m="$mine" -v j="$js" -v o="$orbit" \
    'BEGIN {printf "%-5s satellite.js / ORB21 SGP4 step: %.1fx\n", o, j / m}'
done
