#!/usr/bin/env bash
# The fault campaign (not part of CI): ORB21, orbtool and the archives' extractor against damaged
# files, kill -9 during saves, a full file system, hostile archives and a hostile web server on
# 127.0.0.1, against the ASan+UBSan build, for a bounded time. See scripts/fault_campaign.py for
# what each part does and checks; the walker is scripts/monkey.py's.
#
#   FAULT_SECONDS=300 scripts/fault-campaign.sh      a campaign of 300 s (the default)
#   FAULT_PARTS=http,archives scripts/fault-campaign.sh   only these parts
#   scripts/fault-campaign.sh walker-seed SEED          repeat one walker run, kept
#
# Settings (environment):
#   FAULT_SECONDS   time of the whole campaign, shared among the parts (default 300)
#   FAULT_PARTS     walker,kill,tmpfs,archives,http (default all)
#   FAULT_SEED      the seed (default from the clock); the figures name it
#   FAULT_JOBS      walker runs side by side (default 4, at most 6)
#   FAULT_BUILD     the sanitizer build directory (default build-asan, configured with the asan
#                   preset when missing); FAULT_NO_BUILD=1 uses it as it is
#   FAULT_RESULTS   where figures and findings go (default $FAULT_BUILD/fault-campaign/<date-time>)
#   FAULT_KEEP=1    keep the hostile archives
#
# The full-disk part mounts a tmpfs of 64 KB (as root); the unreadable-file runs of the walker
# run orb21 as nobody with setpriv (as root). Without root both say what did not run.
# Prints the figures (runs, checks, crashes, hangs, data lost, wrong results) and the findings,
# each marked with its issue 25 item when its fix comes from another branch. Exits 1 when
# anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath -m "${FAULT_BUILD:-build-asan}")
if [[ $# -gt 0 && "$1" != "walker-seed" ]] || [[ "${1:-}" == "walker-seed" && $# -ne 2 ]]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
if [[ "${FAULT_NO_BUILD:-0}" != 1 ]]; then
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    if [[ "$build" == "$(realpath -m build-asan)" ]]; then
      cmake --preset asan >/dev/null
    else
      cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORB21_SANITIZE=ON \
        -DORB21_BUILD_BENCH=OFF >/dev/null
    fi
  fi
  cmake --build "$build" --target ready orbtool orb21-unpack orb21_dist \
    -j "${FAULT_BUILD_JOBS:-6}" >/dev/null
fi
results=${FAULT_RESULTS:-$build/fault-campaign/$(date -u +%Y%m%d-%H%M%S)}
args=(--build "$build" --results "$results" --seconds "${FAULT_SECONDS:-300}"
      --jobs "${FAULT_JOBS:-4}" --parts "${FAULT_PARTS:-walker,kill,tmpfs,archives,http}")
[[ -n "${FAULT_SEED:-}" ]] && args+=(--seed "$FAULT_SEED")
[[ "${FAULT_KEEP:-0}" == 1 ]] && args+=(--keep)
[[ "${1:-}" == "walker-seed" ]] && args+=(--walker-seed "$2")
exec python3 scripts/fault_campaign.py "${args[@]}"
