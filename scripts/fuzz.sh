#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a bounded time
# (ORB21_FUZZ_SECONDS, default 15; ORB21_FUZZ_JOBS build jobs, default all cores). Names given
# as arguments (fuzz_key_script ...) build and run only those targets. Exits non-zero when a
# target crashes or a sanitizer reports.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${ORB21_FUZZ_SECONDS:-15}
build=$(realpath -m "${ORB21_FUZZ_BUILD:-build-fuzz}")
jobs=${ORB21_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is needed (Debian package clang)" >&2
  exit 1
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORB21_FUZZ=ON -DORB21_BUILD_TESTS=OFF -DORB21_BUILD_BENCH=OFF >/dev/null
if (($# > 0)); then
  cmake --build "$build" --target "$@" -j "$jobs"
else
  cmake --build "$build" --target orb21_fuzzers -j "$jobs"
fi

# Seeds: the shipped text sources for the text readers (a directory: each of its files); the
# record readers start from nothing (any bytes make records). The key parsers start from a line
# of what they read.
declare -A seeds=(
  [fuzz_tle]=data/satellites.tle
  [fuzz_sgp4]=data/satellites.tle
  [fuzz_observer_csv]=data/observers.csv
  [fuzz_element_formats]=tests/tools/element_samples
  [fuzz_hershey]=/usr/share/hershey-fonts/rowmans.jhf
)
declare -A seed_texts=(
  [fuzz_kept_response]=$'ORB21 kept response 1\nurl: https://example.org/gp?GROUP=amateur\nrequested: 2026-12-22T12:00:00\ndownloaded: 2026-12-22T10:00:00\netag: "v1"\nlast-modified: Tue, 22 Dec 2026 06:00:00 GMT\nbody-bytes: 4\n\nISS\n'
  [fuzz_hamlib_text]='RPRT -11'
  [fuzz_key_script]='Enter Esc "typed text" wait=3s wait=250ms snap=a F1 Alt+F10 Ctrl+F7 Ctrl+Left Alt+X'
  [fuzz_term_input]=$'\eOP\e[21~\e[18;3~\e[18;5~\e[1;5D\e[H\e[1~\e[[A\e\e[A\e[27;5;120~\e[120;3u\e[57399u\xc3\xa9\ex\e_Gi=31;OK\e\\\e[6;14;8t\e[4;350;640t\e[?62;4c\e'
)

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The targets run side by side, each for the same bounded time.
names=()
pids=()
for fuzzer in "$build"/fuzz/fuzz_*; do
  [[ -x "$fuzzer" && -f "$fuzzer" ]] || continue
  name=$(basename "$fuzzer")
  if (($# > 0)) && [[ " $* " != *" $name "* ]]; then continue; fi
  corpus="$build/fuzz-corpus/$name"
  artifacts="$build/fuzz-artifacts"
  mkdir -p "$corpus" "$artifacts"
  if [[ -n "${seeds[$name]:-}" && -d "${seeds[$name]}" ]]; then cp "${seeds[$name]}"/* "$corpus/"; fi
  if [[ -n "${seeds[$name]:-}" && -f "${seeds[$name]}" ]]; then cp "${seeds[$name]}" "$corpus/seed"; fi
  if [[ -n "${seed_texts[$name]:-}" ]]; then printf '%s' "${seed_texts[$name]}" >"$corpus/seed"; fi
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=20000 \
    -artifact_prefix="$artifacts/$name-" -print_final_stats=1 "$corpus" \
    >"$build/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
echo "fuzz.sh: running ${names[*]} for ${seconds}s each"

failed=()
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "$name: $(grep -E '^stat::number_of_executed_units' "$build/$name.log" | awk '{print $2}') runs, clean"
  else
    echo "== $name failed:" >&2
    tail -n 40 "$build/$name.log" >&2
    failed+=("$name")
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzz.sh: failed: ${failed[*]} (inputs in $build/fuzz-artifacts)" >&2
  exit 1
fi
echo "fuzz.sh: all targets ran clean"
